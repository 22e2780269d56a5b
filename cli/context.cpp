#include "cli/context.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <future>
#include <iostream>
#include <type_traits>
#include <utility>

#include "cli/command_line.h"
#include "clublog/clublog_file.h"
#include "countrydata/country_data.h"
#include "countrydata/kept_zones.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace corvane::cli {

namespace {

// Lines of standard input, read in large pieces as they come. A line longer than the bound is
// not kept: its first bytes are, and it is marked too long.
class LineReader {
 public:
  explicit LineReader(std::size_t maxLength) : maxLength_(maxLength) {}

  // The next line without its "\n" (and "\r" before it); false at the end of the input.
  bool Next(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
      if (at_ < size_) {
        any = true;
        const char* const from = buffer_.data() + at_;
        const void* found = std::memchr(from, '\n', size_ - at_);
        const std::size_t length =
            found ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : size_ - at_;
        Keep(line, tooLong, from, length);
        at_ += found ? length + 1 : length;
        if (found) break;
      }
      const std::size_t got = platform::ReadStandardInput(buffer_.data(), buffer_.size());
      if (got == 0) {
        if (!any) return false;
        break;
      }
      at_ = 0;
      size_ = got;
    }
    if (!tooLong && !line.empty() && line.back() == '\r') line.pop_back();
    if (!tooLong && line.size() > maxLength_) Cut(line, tooLong);
    return true;
  }

 private:
  void Keep(std::string& line, bool& tooLong, const char* bytes, std::size_t length) const {
    if (tooLong) return;
    if (length <= maxLength_ + 1 - std::min(line.size(), maxLength_ + 1)) {  // + 1: a "\r"
      line.append(bytes, length);
      return;
    }
    line.append(bytes, std::min(length, kShownOfLongLine));
    Cut(line, tooLong);
  }
  static void Cut(std::string& line, bool& tooLong) {
    tooLong = true;
    line.resize(std::min(line.size(), kShownOfLongLine));
    line += "...";
  }

  std::size_t maxLength_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::size_t at_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

Context::Context(const std::optional<std::string>& dir) : Context(Folder{WorkingFolder(dir)}) {}

Context::Context(Folder folder)
    : appDir(std::move(folder.path)),
      listFile(appDir + kListFileName),
      list(LoadCountryListOf(appDir)) {}

// The kept copies of a folder's zones and Club Log's data, each read on a thread of its own, so
// that neither waits for the other nor for the country list; each is taken once. The threads
// only read.
class RecordContext::KeptCopies {
 public:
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
    return std::async(std::launch::async | std::launch::deferred, std::move(read));
  }

  std::future<std::optional<CountryFileZones>> zones_;
  std::future<std::optional<clublog::ClubLogData>> clubLog_;
};

RecordContext::RecordContext(const std::optional<std::string>& dir,
                             const std::optional<std::string>& grid, const std::string& unitName,
                             const std::string& formatName)
    : RecordContext(Folder{WorkingFolder(dir)}, grid, unitName, formatName) {}

RecordContext::RecordContext(const Folder& folder, const std::optional<std::string>& grid,
                             const std::string& unitName, const std::string& formatName)
    : RecordContext(folder, KeptCopies(folder.path), grid, unitName, formatName) {}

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
    answer(line, tooLong);
  }
  if (!prompt.empty()) std::cout << '\n';
}

}  // namespace corvane::cli
