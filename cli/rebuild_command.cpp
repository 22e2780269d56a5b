// corvane-cli rebuild: converts the country file, applies the corrections and saves the list.

#include <iostream>
#include <memory>

#include "base/error.h"
#include "cli/command_line.h"
#include "countrydata/country_data.h"
#include "platform/files.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText = R"(Usage: corvane-cli rebuild [--dir DIR]
      Converts DIR/cty.plist into DIR/ctylist.txt, applies DIR/pfx-includes.txt and
      DIR/pfx-excludes.txt, saves the list and prints its number of entries.
        --dir DIR   the working folder; by default the current folder
)";

// Keeps the entry count that the country data shows, to print the final one, and prints the
// warnings about lines of its files and that it waits for another run.
class RebuildHost : public CountryDataHost {
 public:
  void CountChanged(const std::string& text) override { count = text; }
  void Warn(const std::string& path, int line, const std::string& text) override {
    ReportError(path + ":" + std::to_string(line) + ": warning: " + text);
  }
  // Once, at the first word of a wait for another run.
  void WaitingForFolder(const std::string& text, std::chrono::milliseconds /*waited*/) override {
    if (toldWaiting_) return;
    toldWaiting_ = true;
    ReportError(text);
  }
  void ListShrank(std::size_t before, std::size_t after) override {
    shrank = "warning: the new list holds " + std::to_string(after) + " entries, the list it " +
             "replaced " + std::to_string(before) + "; check the country file";
  }
  std::string count;
  std::string shrank;

 private:
  bool toldWaiting_ = false;
};

int Rebuild(const std::optional<std::string>& dir) {
  const std::string appDir = WorkingFolder(dir);
  RebuildHost host;
  CountryData data(appDir, host);
  try {
    data.RebuildCountryList();
  } catch (const Error& error) {
    // "File not found" and the like name no file: say which one, and how to get a country file
    // when it is missing.
    if (error.Path().empty()) throw;
    const std::string countryFile = appDir + kCountryFileName;
    if (error.Path() == countryFile && !platform::FileExists(countryFile)) {
      throw Error(error.Path() + ": " + error.what() + "; " + HowToGetACountryFile(appDir));
    }
    throw Error(error.Path() + ": " + error.what());
  }
  std::cout << host.count << '\n';
  if (!host.shrank.empty()) ReportError(appDir + kListFileName + ": " + host.shrank);
  return kSuccess;
}

}  // namespace

void AddRebuildCommand(Commands& commands) {
  auto dir = std::make_shared<std::optional<std::string>>();
  CLI::App& command =
      commands.Add("rebuild", "makes the country list ctylist.txt from the country file cty.plist",
                   kUsageText, [dir] { return Rebuild(*dir); });
  AddDirOption(command, *dir);
}

}  // namespace corvane::cli
