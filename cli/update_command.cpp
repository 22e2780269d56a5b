// corvane-cli update: fetches a new country file and rebuilds the list from it, only once the
// file has passed its checks; with a Club Log API key also fetches Club Log's cty.xml.

#include "cli/update_command.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>

#include "base/error.h"
#include "platform/console.h"
#include "platform/http_fetch.h"
#include "platform/settings_store.h"
#include "update/update.h"
#include "update/update_settings.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(Usage: corvane-cli update [--dir DIR] [--url URL] [--force] [--clublog-key KEY]
                          [--clublog-url URL] [--timeout SECONDS]
      Downloads the country file into DIR and, once it is complete and usable, keeps the
      current DIR/cty.plist as DIR/cty.plist.previous, puts the new one in its place and
      rebuilds the list as rebuild does; prints the new number of entries and the data
      release. Asks the server only for a newer file than the one it has ("already current").
      A download that fails or does not pass the checks changes nothing and exits with 1.
        --dir DIR          the working folder; by default the current folder
        --url URL          where the country file comes from: an http:// or https:// address,
                           a file:// address or a path; by default the setting UpdateUrl, else
                           https://www.country-files.com/cty/cty.plist
        --force            takes a file of fewer than 90% of the current list's entries
        --clublog-key KEY  also fetches Club Log's cty.xml with this API key; by default the
                           setting ClubLogKey. The key is never shown.
        --clublog-url URL  Club Log's address for cty.xml (the key is added as ?api=KEY); by
                           default the setting ClubLogUrl, else https://cdn.clublog.org/cty.php
        --timeout SECONDS  gives up when the server sends nothing for this long, and on a
                           connection not made in this time; by default the setting
                           UpdateTimeout, else 60 and 30
)";

// An empty optional leaves the value from the settings in force; a given one replaces it for this
// run.
struct UpdateArguments {
  std::optional<std::string> dir;
  std::optional<std::string> url;
  std::optional<std::string> clubLogKey;
  std::optional<std::string> clubLogUrl;
  std::optional<int> timeout;
  bool force = false;
};

// "1.5 MB", "820 kB", "312 bytes".
std::string SizeText(std::uint64_t bytes) {
  // Units are decimal, not powers of 1024: 1500000 bytes give "1.5 MB" and 820000 give "820 kB".
  // The cast in the last branch matches %llu, as the type behind uint64_t differs between
  // platforms.
  char text[32];
  if (bytes >= 1000000) {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  } else if (bytes >= 1000) {
    std::snprintf(text, sizeof text, "%.0f kB", static_cast<double>(bytes) / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  }
  return text;
}

// Reports the warnings of the rebuild, and the download's progress on a terminal.
class UpdateCommandHost : public update::UpdateHost {
 public:
  // Progress is drawn only if standard error is a terminal, so a redirected log gets the warnings
  // without carriage returns and escape sequences.
  UpdateCommandHost() : progress_(platform::StandardErrorIsTerminal()) {}
  // Ends an open progress line also when Update is left by an exception it does not catch.
  ~UpdateCommandHost() override { EndProgress(); }
  UpdateCommandHost(const UpdateCommandHost&) = delete;
  UpdateCommandHost& operator=(const UpdateCommandHost&) = delete;

  // The progress line has no newline of its own, so it is ended first; the warning would otherwise
  // be appended to it. The other messages below do the same.
  void Warn(const std::string& path, int line, const std::string& text) override {
    EndProgress();
    ReportError(path + ":" + std::to_string(line) + ": warning: " + text);
  }
  // Told once per host, thus once per run, however often the wait is reported and for whichever of
  // the two downloads.
  void WaitingForFolder(const std::string& text, std::chrono::milliseconds /*waited*/) override {
    if (toldWaiting_) return;
    toldWaiting_ = true;
    EndProgress();
    ReportError(text);
  }
  void ListShrank(std::size_t before, std::size_t after) override {
    EndProgress();
    ReportError("warning: the new list holds " + std::to_string(after) + " entries, the list " +
                "it replaced " + std::to_string(before) + "; check the country file");
  }
  // Called repeatedly during a download, but redraws at most every 200 ms for one file. A new file
  // name is shown at once and restarts the clock for the speed.
  void Downloading(const std::string& file, std::uint64_t received, std::uint64_t total) override {
    if (!progress_) return;
    const auto now = std::chrono::steady_clock::now();
    if (file != file_) {
      EndProgress();
      file_ = file;
      started_ = now;
    } else if (now - shown_ < std::chrono::milliseconds(200)) {
      return;
    }
    shown_ = now;
    // Measured from the first report for this file, so the speed below is the average so far, not
    // the current one: 3000000 bytes after 2 seconds show as "1.5 MB/s".
    const double seconds = std::chrono::duration<double>(now - started_).count();
    std::string line = file + ": " + SizeText(received);
    // A total of 0 is taken as an unknown size, and only the received amount is shown.
    if (total > 0) line += " of " + SizeText(total);
    // In the first moments the elapsed time is zero or tiny, and dividing by it would give a
    // meaningless speed.
    if (seconds > 0.2) {
      line += ", " + SizeText(static_cast<std::uint64_t>(static_cast<double>(received) / seconds)) +
              "/s";
    }
    // The carriage return goes back to the start of the line and ESC [K erases what is left of a
    // longer text before it. No newline follows, so shownLine_ records that one is still owed.
    std::cerr << '\r' << line << "\x1b[K" << std::flush;
    shownLine_ = true;
  }
  // May be called at any time and repeatedly: it writes a newline only when a progress line is
  // open.
  void EndProgress() {
    if (shownLine_) std::cerr << '\n' << std::flush;
    shownLine_ = false;
  }

 private:
  bool progress_;
  bool toldWaiting_ = false;
  bool shownLine_ = false;
  std::string file_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point shown_;
};

// Runs two steps that fail separately: the country file, then Club Log's file if there is a key.
// An Error in the first is reported and the second still runs; the exit status is a failure if
// either failed.
int Update(const UpdateArguments& arguments) {
  const std::string appDir = WorkingFolder(arguments.dir);
  // Settings first, options over them; the order matters, as the reverse would let a setting undo
  // what was typed.
  update::UpdateOptions options = update::ReadUpdateOptions(platform::SettingsStore());
  if (arguments.url) options.CountryFileUrl = *arguments.url;
  if (arguments.clubLogKey) options.ClubLogKey = *arguments.clubLogKey;
  if (arguments.clubLogUrl) options.ClubLogUrl = *arguments.clubLogUrl;
  if (arguments.timeout) options.SetTimeout(std::chrono::seconds(*arguments.timeout));
  // Assigned without a test, unlike the others: only --force on this command line decides it.
  options.Force = arguments.force;

  // Declared before `data`, which is built with it; destruction runs in reverse, so the host is
  // still there when the data goes.
  UpdateCommandHost host;
  CountryData data(appDir, host);
  int status = kSuccess;
  try {
    const update::CountryFileUpdate result = update::UpdateCountryFile(data, options, host);
    // Progress goes to standard error and the result to standard output. On a terminal both share
    // the screen, so the open line is ended before the result is printed.
    host.EndProgress();
    // The address may have been typed with the key in it, so it passes through HideSecret before
    // it is printed. An empty setting stands for the default address, which is named instead.
    const std::string url = platform::HideSecret(
        options.CountryFileUrl.empty() ? update::DefaultCountryFileUrl() : options.CountryFileUrl,
        options.ClubLogKey);
    if (result.Current) {
      std::cout << "cty.plist: already current (" << url << ")\n";
    } else {
      std::cout << "cty.plist: updated from " << url << "; the list holds " << result.Count
                << " entries\n";
      if (result.Banner) std::cout << *result.Banner << '\n';
    }
  } catch (const Error& error) {
    host.EndProgress();
    // Error texts can quote an address that carries the key as a parameter, so they are filtered
    // as well.
    ReportError(platform::HideSecret(error.what(), options.ClubLogKey));
    status = kFailure;
  }
  // Without a key the run ends here, with the country file's result as the exit status.
  if (options.ClubLogKey.empty()) return status;
  // Puts the country file's result on the screen before the second download starts drawing its
  // progress on the other stream.
  std::cout << std::flush;
  try {
    // Uses the same data and host as the first step, so a folder wait already reported is not
    // reported again.
    const update::ClubLogUpdate result = update::UpdateClubLog(data, options, host);
    host.EndProgress();
    if (result.Current) {
      std::cout << "cty.xml: already current (Club Log)\n";
    } else {
      std::cout << "cty.xml: updated from Club Log; " << result.Entities << " entities, "
                << result.Prefixes << " prefixes\n";
    }
  } catch (const Error& error) {
    host.EndProgress();
    ReportError(platform::HideSecret(error.what(), options.ClubLogKey));
    // Only ever set to failure, so a success here does not hide a country file that failed before.
    status = kFailure;
  }
  return status;
}

}  // namespace

// The callback shares ownership of the arguments, which the parser fills only after this function
// has returned.
void AddUpdateCommand(Commands& commands) {
  auto arguments = std::make_shared<UpdateArguments>();
  CLI::App& command = commands.Add(
      "update", "downloads a new country file (and Club Log's cty.xml) and rebuilds the list",
      kUsageText, [arguments] { return Update(*arguments); });
  AddDirOption(command, arguments->dir);
  command.add_option("--url", arguments->url, "where the country file comes from");
  command.add_flag("--force", arguments->force, "takes a much smaller file");
  command.add_option("--clublog-key", arguments->clubLogKey, "the Club Log API key");
  command.add_option("--clublog-url", arguments->clubLogUrl, "Club Log's address for cty.xml");
  // Whole seconds from 1 to 3600, checked at parsing; a timeout taken from the settings does not
  // pass through this check.
  command.add_option("--timeout", arguments->timeout, "seconds without data before giving up")
      ->check(CLI::Range(1, 3600));
}

}  // namespace corvane::cli
