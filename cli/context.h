#pragma once

// What lookup, resolve and check set up before their first answer, in one place: the working
// folder and its country list; for the commands that write records also the zones, the resolver,
// My Grid for bearings, the unit, the format and the record writer. And the one loop that reads
// the lines of standard input for lookup and resolve.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_output.h"
#include "clublog/clublog_data.h"
#include "clublog/dated_resolver.h"
#include "countrydata/country_file_zones.h"
#include "countrydata/country_list.h"
#include "geo/paths.h"
#include "lookup/resolver.h"

namespace corvane::cli {

// The working folder and its country list. Throws Error as WorkingFolder and LoadCountryListOf do.
struct Context {
  explicit Context(const std::optional<std::string>& dir);
  // The folder as WorkingFolder gives it.
  struct Folder {
    std::string path;
  };
  explicit Context(Folder folder);

  std::string appDir;    // ending in "/"
  std::string listFile;  // the list's file, as messages name it
  CountryList list;
};

// A Context with what the commands that write records need besides. Set up in this order: the
// folder and list, the zones (a problem with them is reported and gives none), the resolver over
// both, Club Log's data and the dated resolver over them, My Grid for bearings
// (MyGridForBearings), the unit and the format; the writer only when the command starts writing,
// as it may write a header at once. The kept copies of the zones and of Club Log's data are read
// on threads of their own meanwhile (ReadCountryFileZonesCopy, ReadClubLogCopy); without them the
// files are read in their turn. All else, messages too, happens in this order as before.
struct RecordContext : Context {
  // `grid`, `unitName` and `formatName` as AddRecordOptions has checked them.
  RecordContext(const std::optional<std::string>& dir, const std::optional<std::string>& grid,
                const std::string& unitName, const std::string& formatName);
  RecordContext(const RecordContext&) = delete;
  RecordContext& operator=(const RecordContext&) = delete;

  // Makes the writer of the records to `out`.
  RecordWriter& StartWriting(std::ostream& out, const std::vector<std::string>& columns,
                             bool header);

  CountryFileZones zones;
  Resolver resolver;  // over list and zones
  // Club Log's data from the folder's cty.xml (or cty.xml.gz), kept between runs; none without
  // the file, and a problem with it is reported and gives none.
  clublog::ClubLogData clubLog;
  clublog::DatedResolver dated;  // over resolver and clubLog
  std::string myGrid;
  DistanceUnit unit;
  RecordFormat format;
  std::optional<RecordWriter> writer;

 private:
  class KeptCopies;
  RecordContext(const Folder& folder, const std::optional<std::string>& grid,
                const std::string& unitName, const std::string& formatName);
  RecordContext(Folder folder, KeptCopies&& kept, const std::optional<std::string>& grid,
                const std::string& unitName, const std::string& formatName);
};

// Club Log's file of the working folder: DIR/cty.xml, else DIR/cty.xml.gz; empty without either.
std::string ClubLogFileOf(const std::string& appDir);

// Club Log's data of the working folder (ClubLogFileOf), through the copy kept in the user's cache
// folder. Without the file, none; a file that cannot be read is reported on standard error and
// gives none.
clublog::ClubLogData LoadClubLogOf(const std::string& appDir);

// The longest line of standard input that resolve takes as a call: far beyond any callsign, and a
// bound on what a line can cost.
inline constexpr std::size_t kMaxLineLength = 4096;
// What is kept of a longer line, before "...".
inline constexpr std::size_t kShownOfLongLine = 40;

// No bound on a line: lookup takes every line whole.
inline constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max() - 1;

// Reads standard input line by line to its end and gives each line, without its "\n" and a "\r"
// before it, to `answer`, writing `prompt` (and flushing) before each line when it is not empty
// and a line end after the last. A line longer than `maxLength` is given as its first
// kShownOfLongLine bytes and "...", with `tooLong` set; reading goes on after it.
void ForEachInputLine(const std::string& prompt, std::size_t maxLength,
                      const std::function<void(const std::string& line, bool tooLong)>& answer);

}  // namespace corvane::cli
