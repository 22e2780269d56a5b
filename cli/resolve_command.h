#pragma once

// The records of corvane-cli resolve, apart from reading calls and writing them: what the command
// and the benchmarks share.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/record_output.h"
#include "geo/paths.h"
#include "lookup/resolver.h"

namespace corvane::cli {

// The columns of a resolve record, in order; ResolveColumns names them.
enum class ResolveColumn : std::size_t {
  Call,
  Status,
  Reason,
  Entity,
  MainPrefix,
  WaeOnly,
  Continent,
  CqZone,
  ItuZone,
  UtcOffset,
  LocalTime,
  Lat,
  Long,
  Grid,
  ShortBearing,
  ShortDistance,
  LongBearing,
  LongDistance,
  Error,
  Sunrise,
  Sunset,
  MySunrise,
  MySunset,
  GreyLine,
  Count
};
constexpr std::size_t Index(ResolveColumn column) { return static_cast<std::size_t>(column); }

// The names of the columns of a resolve record, in the order of ResolveColumn.
const std::vector<std::string>& ResolveColumns();

// Writes the record of each call, for one resolver, one operator's locator, one unit, one "now"
// and one day of sunrise and sunset: the locator is read once, each UTC offset's local time and
// the operator's sun times worked out once, and the columns that come from an entry (its sun
// times and grey line among them) are formatted when the entry first answers and reused after.
class ResolveRecords {
 public:
  // `myGrid` empty or a well-formed locator; empty gives no bearings and distances. The writer
  // has the columns of ResolveColumns.
  // Sunrise and sunset are those of `sunDay`, by default the UTC date of `now`; the grey line is
  // that of `now`.
  ResolveRecords(const Resolver& resolver, const std::string& myGrid, DistanceUnit unit,
                 std::chrono::sys_seconds now, RecordWriter& writer,
                 std::optional<std::chrono::year_month_day> sunDay = std::nullopt);

  // Writes the call's record. Throws Error as Resolver::Resolve does, having written nothing.
  void Write(const std::string& call);

 private:
  // The formatted columns of the entry that a call matched, from its entity on; the match is
  // described when its entry first answers.
  std::string_view EntryColumns(Resolution& match);
  // The fields of a resolved call's record, into `fields`, whose strings keep their capacity.
  void Fields(const Resolution& resolution, std::vector<Field>& fields);
  const std::string& LocalTime(double utcOffsetHours);
  const Paths& PathsTo(double lat, double eastLong);

  const Resolver& resolver_;
  RecordWriter& writer_;
  std::optional<PathFinder> finder_;
  std::optional<LatLong> mine_;  // the centre of the operator's square
  std::chrono::year_month_day sunDay_;
  std::string mySunrise_;
  std::string mySunset_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Paths> paths_;  // by the position's bits
  DistanceUnit unit_;
  std::chrono::sys_seconds now_;
  std::vector<std::pair<double, std::string>> localTimes_;  // by UTC offset, as met
  std::vector<Field> head_;                                 // call, status and reason
  std::vector<Field> fields_;
  // Per entry number, where its formatted columns lie in entryColumns_: start and size, or
  // nothing before the entry first answers.
  std::vector<std::optional<std::pair<std::size_t, std::size_t>>> entrySpans_;
  std::string entryColumns_;
};

}  // namespace corvane::cli
