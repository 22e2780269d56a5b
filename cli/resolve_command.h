#pragma once

// The records of corvane-cli resolve, apart from reading calls and writing them: what the command
// and the benchmarks share.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/record_output.h"
#include "clublog/clublog_data.h"
#include "clublog/dated_resolver.h"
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
  Dxcc,
  DxccEntity,
  Source,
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
  // With Club Log's data beside the country file, when `dated` has them: each call is then
  // resolved at the moment Write is given.
  ResolveRecords(const clublog::DatedResolver& dated, const std::string& myGrid, DistanceUnit unit,
                 std::chrono::sys_seconds now, RecordWriter& writer,
                 std::optional<std::chrono::year_month_day> sunDay = std::nullopt);

  // Writes the call's record, resolved at `when` (by default now). Throws Error as
  // Resolver::Resolve does, having written nothing.
  void Write(std::string_view call, std::optional<clublog::Time> when = std::nullopt);

  // Where the warning naming an entity that the DXCC table lacks goes: by default ReportError.
  void SendWarningsTo(std::function<void(const std::string& message)> warn);

 private:
  // Where a run of formatted columns lies in entryColumns_: start and size.
  using Span = std::pair<std::size_t, std::size_t>;

  // The formatted columns of the entry that a call matched, from its entity on; the match is
  // described when its entry first answers.
  std::string_view EntryColumns(Resolution& r);
  // The same for a call that Club Log's data answer.
  std::string_view DatedColumns(clublog::DatedResolver::Match& match);
  // The columns after the head of a call without an entity, from Club Log or not.
  const std::string& NoEntityColumns(bool fromClubLog);
  // Formats the columns of a described resolution, from its entity on, into entryColumns_.
  Span KeepColumns(const Resolution& r);
  std::string_view KeptColumns(Span span) const;
  // The fields of a resolved call's record, into `fields`, whose strings keep their capacity.
  void Fields(const Resolution& resolution, std::vector<Field>& fields);
  const std::string& LocalTime(double utcOffsetHours);
  const Paths& PathsTo(double lat, double eastLong);

  const Resolver& resolver_;
  const clublog::DatedResolver* dated_ = nullptr;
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
  std::vector<Field> fields_;
  // Per entry number, where its formatted columns lie, or nothing before the entry first
  // answers.
  std::vector<std::optional<Span>> entrySpans_;
  std::string entryColumns_;
  std::set<std::string, std::less<>> withoutDxcc_;  // the entities warned of, once each
  std::function<void(const std::string& message)> warn_;
  // By what decides the columns of Club Log's answer: the many exceptions of a place share
  // them.
  std::unordered_map<clublog::DatedResolver::EntityKey, Span, clublog::DatedResolver::EntityKeyHash>
      datedSpans_;
  // The same by Club Log's record, zone exception and entry that a call matched.
  std::unordered_map<clublog::DatedResolver::MatchKey, Span, clublog::DatedResolver::MatchKeyHash>
      matchSpans_;
  std::optional<std::string> noEntity_[2];  // from the country file, from Club Log
};

}  // namespace corvane::cli
