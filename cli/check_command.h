#pragma once

// The resolutions and records of corvane-cli check, apart from reading the log: what the
// command and the benchmarks share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "adif/adif_reader.h"
#include "base/short_copy.h"
#include "cli/record_output.h"
#include "clublog/dated_resolver.h"
#include "geo/paths.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"

namespace corvane::cli {

// The columns of a check record, in order; CheckColumns names them.
enum class CheckColumn : std::size_t {
  Call,
  Qso,
  Date,
  Time,
  Band,
  Status,
  Verdict,
  LogCountry,
  Country,
  CountryVerdict,
  LogCont,
  Cont,
  ContVerdict,
  LogCqz,
  Cqz,
  CqzVerdict,
  LogItuz,
  Ituz,
  ItuzVerdict,
  Bearing,
  Distance,
  PathTo,
  Error,
  LogDxcc,
  Dxcc,
  DxccVerdict,
  Count
};
constexpr std::size_t Index(CheckColumn column) { return static_cast<std::size_t>(column); }

// The names of the columns of a check record, in the order of CheckColumn.
const std::vector<std::string>& CheckColumns();

// The fields of a checked QSO's record into `fields`, whose strings keep their capacity.
void CheckRecordFields(const logcheck::QsoCheck& check, const Resolution& resolution,
                       DistanceUnit unit, std::vector<Field>& fields);

// Writes the records of checked QSOs, each as RecordWriter::Write writes its CheckRecordFields,
// with the pieces that repeat from QSO to QSO formatted once: the empty columns, the statuses,
// verdicts and targets, the resolved columns of each entry met, and the bearings and distances
// met (up to a bound). The only place that check's records are put together piece by piece.
class CheckRecords {
 public:
  // `writer` has the columns of CheckColumns.
  CheckRecords(RecordWriter& writer, DistanceUnit unit);

  // A resolution of the country file's entry (resolved, with an entry number, not from Club
  // Log) must be the same object for every QSO of that entry, unchanged for the run, as
  // CheckResolutions keeps them: its resolved columns are formatted when it is first met.
  void Write(const logcheck::QsoCheck& check, const Resolution& resolution);

 private:
  // The pieces of the resolved columns (country, cont, cqz, ituz, dxcc) of one resolution.
  struct ResolvedPieces {
    const Resolution* of = nullptr;  // the resolution they were formatted for
    std::array<std::string, logcheck::kComparedFields.size() + 1> pieces;
  };
  // The resolved pieces of the QSO's resolution: kept for an entry's, formatted anew for others.
  const ResolvedPieces& PiecesOf(const logcheck::QsoCheck& check, const Resolution& resolution);

  // The record is put together in line_, whose first used_ bytes hold it so far: Room gives
  // `size` more bytes to write, growing line_ (Grow) when it must (its size is only its
  // capacity). Both are called for every column of every record: defined here, to be inlined.
  char* Room(std::size_t size) {
    if (line_.size() - used_ < size) Grow(size);
    char* const at = line_.data() + used_;
    used_ += size;
    return at;
  }
  void Grow(std::size_t size);
  void Put(std::string_view piece) { CopyShort(piece.data(), piece.size(), Room(piece.size())); }
  // Puts a text column as the writer's AppendText does (in tsv written here in place).
  void Text(CheckColumn column, std::string_view text);
  void Text(std::size_t column, std::string_view text);
  // Puts the piece of the qso column.
  void Number(std::size_t number);
  // Puts the piece of a number column.
  void AppendNumber(CheckColumn column, double value);

  static constexpr std::size_t kVerdicts = 6;
  static constexpr std::size_t kStatuses = 5;

  RecordWriter& writer_;
  DistanceUnit unit_;
  std::vector<std::string> empty_;                            // by column
  std::vector<std::array<std::string, kVerdicts>> verdicts_;  // by column, then verdict
  std::array<std::string, kStatuses> statuses_;               // by status
  std::string toGridsquare_, toEntity_;                       // path_to
  std::array<std::unordered_map<std::uint64_t, std::string>, 2> numbers_;  // bearing, distance
  // The resolved pieces of the entries met, and where each entry's stand (by entry number, -1
  // before it is met); those of other resolutions, formatted for each QSO.
  std::deque<ResolvedPieces> entries_;
  std::vector<int> entryPieces_;
  ResolvedPieces otherPieces_;
  bool tsv_;
  std::string end_;   // what ends a record
  std::string line_;  // the record being put together (see Room), kept for its capacity
  std::size_t used_ = 0;
  std::string piece_;  // a column's piece in the formats but tsv
};

// The resolution of each QSO's call as check resolves it, with what a check works out once for
// each entity met kept beside it: a log meets the same few hundred entities again and again.
class CheckResolutions {
 public:
  // `now`: the moment of a QSO without a readable date.
  CheckResolutions(const clublog::DatedResolver& dated, clublog::Time now);

  // A resolution as Of gives it, with the texts of its values as a check gives them and the zones
  // of its entity (Resolver::ZonesOfEntity; null for one of Club Log's, or not resolved).
  struct Resolved {
    Resolution resolution;
    logcheck::ResolvedTexts texts;
    const EntityZones* zones = nullptr;
  };

  // As Resolver::Resolve of the QSO's call; with Club Log's data, as DatedResolver::Resolve at
  // the QSO's QSO_DATE and TIME_ON, which are read only then. Valid until the next Of for a call
  // not resolved; for a resolved one, as long as this.
  const Resolved& Of(std::string_view call, const adif::Qso& qso);

 private:
  // The zones of the entity of a resolved resolution, worked out once per main prefix.
  const EntityZones* ZonesOf(const Resolution& resolution);
  // What is kept of a resolution met for the first time, described.
  Resolved Kept(Resolution resolution);

  const Resolver& resolver_;
  const clublog::DatedResolver& dated_;
  clublog::Time now_;
  std::map<clublog::DatedResolver::MatchKey, Resolved> datedDescribed_;
  Resolved current_;  // the call not resolved that Of gave last
  // The entries met, side by side in the order first met (a log meets them again in much the
  // same order), and where each entry's stands, by entry number (-1 before it is met).
  std::deque<Resolved> kept_;
  std::vector<int> keptOfEntry_;
  std::map<std::string, EntityZones, std::less<>> zones_;  // by main prefix
  std::optional<Resolver::EveryEntityZones> everyEntity_;  // made when first asked
};

}  // namespace corvane::cli
