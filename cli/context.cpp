/*
 * Sets up what the commands need before their first answer, and reads standard input for them. A
 * RecordContext first starts KeptCopies, whose two reads can run while the country list loads;
 * each result is taken when its member is initialized, and without a copy the file itself is read.
 * ForEachInputLine is separate: it hands lines to a callback until the input ends.
 */
#include "cli/context.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <type_traits>
#include <utility>

#include "cli/command_line.h"
#include "cli/line_reader.h"
#include "clublog/clublog_file.h"
#include "countrydata/country_data.h"
#include "countrydata/kept_zones.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace corvane::cli {

Context::Context(const std::optional<std::string>& dir) : Context(Folder{WorkingFolder(dir)}) {}

// The path is moved into appDir, so the other members must be built from appDir and not from
// folder; appDir has to stay declared before them.
Context::Context(Folder folder)
    : appDir(std::move(folder.path)),
      listFile(appDir + kListFileName),
      list(LoadCountryListOf(appDir)) {}

// The kept copies of a folder's zones and Club Log's data, each read on a thread of its own, so
// that neither waits for the other nor for the country list; each is taken once. The threads
// only read.
class RecordContext::KeptCopies {
 public:
  // Each lambda owns the text of its path, so a thread refers to nothing of the caller's.
  // ClubLogFileOf runs in the capture, hence on the calling thread.
  explicit KeptCopies(const std::string& appDir)
      : zones_(ReadAside([file = appDir + kCountryFileName] {
          return ReadCountryFileZonesCopy(file, platform::UserCacheFolder());
        })),
        clubLog_(ReadAside([file = ClubLogFileOf(appDir)] {
          return file.empty() ? std::nullopt
                              : clublog::ReadClubLogCopy(file, platform::UserCacheFolder());
        })) {}

  std::optional<CountryFileZones> Zones() { return zones_.get(); }
  std::optional<clublog::ClubLogData> ClubLog() { return clubLog_.get(); }

 private:
  // `read` on a thread of its own, or, with no thread to be had, when its result is taken.
  template <typename Read>
  static std::future<std::invoke_result_t<Read>> ReadAside(Read read) {
    // The future of a started thread waits for it when destroyed: if loading the list throws, the
    // error gets out only after that read has ended. An exception in the read itself comes out at
    // get().
    return std::async(std::launch::async | std::launch::deferred, std::move(read));
  }

  std::future<std::optional<CountryFileZones>> zones_;
  std::future<std::optional<clublog::ClubLogData>> clubLog_;
};

RecordContext::RecordContext(const std::optional<std::string>& dir,
                             const std::optional<std::string>& grid, const std::string& unitName,
                             const std::string& formatName)
    : RecordContext(Folder{WorkingFolder(dir)}, grid, unitName, formatName) {}

// The temporary KeptCopies is made before the delegated constructor begins, and lives until it
// ends. The folder is copied, not moved, because the order in which arguments are made is not
// fixed and KeptCopies needs the path intact.
RecordContext::RecordContext(const Folder& folder, const std::optional<std::string>& grid,
                             const std::string& unitName, const std::string& formatName)
    : RecordContext(folder, KeptCopies(folder.path), grid, unitName, formatName) {}

// The resolvers are given the addresses of zones and clubLog, so those members must stay declared
// before them.
RecordContext::RecordContext(Folder folder, KeptCopies&& kept,
                             const std::optional<std::string>& grid, const std::string& unitName,
                             const std::string& formatName)
    : Context(std::move(folder)),
      // Without a copy to use, each file is read here, and a copy kept, as it always was.
      zones([&] {
        std::optional<CountryFileZones> copy = kept.Zones();
        return copy ? std::move(*copy) : LoadZonesOf(appDir);
      }()),
      resolver(list, &zones),
      clubLog([&] {
        std::optional<clublog::ClubLogData> copy = kept.ClubLog();
        return copy ? std::move(*copy) : LoadClubLogOf(appDir);
      }()),
      dated(resolver, &clubLog),
      myGrid(MyGridForBearings(grid)),
      unit(DistanceUnitNamed(unitName).value_or(DistanceUnit::Kilometres)),
      format(RecordFormatNamed(formatName).value_or(RecordFormat::Text)) {}

RecordWriter& RecordContext::StartWriting(std::ostream& out,
                                          const std::vector<std::string>& columns, bool header) {
  // A second call would destroy the first writer and leave references to it dangling.
  return writer.emplace(out, format, columns, header, platform::DecimalSeparator());
}

std::string ClubLogFileOf(const std::string& appDir) {
  for (const char* name : {clublog::kClubLogFileName, clublog::kClubLogGzipName}) {
    if (platform::FileExists(appDir + name)) return appDir + name;
  }
  return {};
}

clublog::ClubLogData LoadClubLogOf(const std::string& appDir) {
  const std::string path = ClubLogFileOf(appDir);
  if (path.empty()) {
    // Having no file is a normal case: Problem is set, but nothing is reported.
    clublog::ClubLogData none;
    none.Problem = "no Club Log file";
    return none;
  }
  clublog::ClubLogData data = clublog::ReadClubLogFileKept(path, platform::UserCacheFolder());
  if (!data.Problem.empty()) {
    ReportError(data.Problem + "; entities come from the country file.");
  }
  return data;
}

void ForEachInputLine(const std::string& prompt, std::size_t maxLength,
                      const std::function<void(const std::string& line, bool tooLong)>& answer) {
  LineReader reader(maxLength);
  std::string line;
  bool tooLong = false;
  for (;;) {
    if (!prompt.empty()) std::cout << prompt << std::flush;
    if (!reader.Next(line, tooLong)) break;
    // The same string is filled again for the next line, so the callback must copy what it wants
    // to keep.
    answer(line, tooLong);
  }
  // The last prompt got no answer; this ends its line.
  if (!prompt.empty()) std::cout << '\n';
}

}  // namespace corvane::cli
