// Club Log's data kept between runs (countrydata/kept_copy.h), as a compact text file:
//
//   corvane clublog 1
//   <the file's full path>
//   <its version, as platform::IdentityOf gives it>
//   <the file's own date>
//   E TAB adif TAB name TAB cqz TAB cont TAB lat TAB long TAB start TAB end TAB prefix TAB deleted
//   X TAB adif TAB entity TAB cqz TAB cont TAB lat TAB long TAB start TAB end TAB call
//   P ... as X, for a prefix
//   I TAB call TAB start TAB end
//   Z TAB call TAB zone TAB start TAB end
//   end <the number of record lines> <checksum>
//
// Empty fields are absent values; times are seconds since 1970.

#include <algorithm>
#include <optional>
#include <string_view>

#include "clublog/clublog_file.h"
#include "countrydata/kept_copy.h"

namespace corvane::clublog {

namespace {

// A copy of a 10 MB file takes about a third of the bound.
constexpr KeptKind kKeptClubLog{"clublog-", "corvane clublog 1", std::size_t{64} << 20};

bool ReadTime(std::string_view text, Time& out) {
  std::optional<Time> time;
  if (!ReadKeptNumber(text, time)) return false;
  if (time) out = *time;
  return true;
}

void WriteTime(std::string& out, Time time, Time none) {
  if (time != none) WriteKeptNumber(out, std::optional<Time>(time));
}

// The fields of a place after its kind: adif, name, cqz, cont, lat, long, start, end.
bool ReadPlace(std::string_view& line, Place& place) {
  std::optional<int> adif;
  if (!ReadKeptNumber(NextKeptField(line), adif)) return false;
  place.Adif = adif.value_or(0);
  place.Name = NextKeptField(line);
  place.Continent.clear();
  return ReadKeptNumber(NextKeptField(line), place.CqZone) &&
         (place.Continent = NextKeptField(line), true) &&
         ReadKeptNumber(NextKeptField(line), place.Lat) &&
         ReadKeptNumber(NextKeptField(line), place.Long) &&
         ReadTime(NextKeptField(line), place.When.Start) &&
         ReadTime(NextKeptField(line), place.When.End);
}

void WritePlace(std::string& out, char kind, const Place& place) {
  out += kind;
  out += '\t';
  WriteKeptNumber(out, std::optional<int>(place.Adif));
  out += '\t';
  out += place.Name;
  out += '\t';
  WriteKeptNumber(out, place.CqZone);
  out += '\t';
  out += place.Continent;
  out += '\t';
  WriteKeptNumber(out, place.Lat);
  out += '\t';
  WriteKeptNumber(out, place.Long);
  out += '\t';
  WriteTime(out, place.When.Start, kNoStart);
  out += '\t';
  WriteTime(out, place.When.End, kNoEnd);
  out += '\t';
}

void WritePeriod(std::string& out, const Period& when) {
  out += '\t';
  WriteTime(out, when.Start, kNoStart);
  out += '\t';
  WriteTime(out, when.End, kNoEnd);
  out += '\n';
}

bool ReadRecord(std::string_view line, ClubLogData& data) {
  const std::string_view kind = NextKeptField(line);
  if (kind == "E") {
    Entity entity;
    if (!ReadPlace(line, entity)) return false;
    entity.Prefix = NextKeptField(line);
    const std::string_view deleted = NextKeptField(line);
    if (deleted != "0" && deleted != "1") return false;
    entity.Deleted = deleted == "1";
    data.Entities.push_back(std::move(entity));
  } else if (kind == "X" || kind == "P") {
    CallRecord call;
    if (!ReadPlace(line, call)) return false;
    call.Call = NextKeptField(line);
    (kind == "X" ? data.Exceptions : data.Prefixes).push_back(std::move(call));
  } else if (kind == "I") {
    InvalidOperation invalid;
    invalid.Call = NextKeptField(line);
    if (!ReadTime(NextKeptField(line), invalid.When.Start) ||
        !ReadTime(NextKeptField(line), invalid.When.End)) {
      return false;
    }
    data.Invalid.push_back(std::move(invalid));
  } else if (kind == "Z") {
    ZoneException zone;
    zone.Call = NextKeptField(line);
    std::optional<int> number;
    if (!ReadKeptNumber(NextKeptField(line), number) || !number ||
        !ReadTime(NextKeptField(line), zone.When.Start) ||
        !ReadTime(NextKeptField(line), zone.When.End)) {
      return false;
    }
    zone.Zone = *number;
    data.ZoneExceptions.push_back(std::move(zone));
  } else {
    return false;
  }
  return line.empty();
}

// The data of a copy's lines; empty when one is damaged.
std::optional<ClubLogData> DataOf(const KeptLines& kept) {
  std::string_view lines = kept.Lines;
  std::string_view line;
  ClubLogData data;
  if (!NextKeptLine(lines, line)) return std::nullopt;
  data.Date = line;
  std::size_t count = 0;
  while (NextKeptLine(lines, line)) {
    if (!ReadRecord(line, data)) return std::nullopt;
    ++count;
  }
  if (count != kept.Count) return std::nullopt;
  return data;
}

// The copy's lines; empty when a text cannot be written in its lines.
std::optional<KeptLines> LinesOf(const ClubLogData& data) {
  KeptLines kept;
  std::string& out = kept.Lines;
  out = data.Date + '\n';
  for (const Entity& entity : data.Entities) {
    WritePlace(out, 'E', entity);
    out += entity.Prefix + '\t' + (entity.Deleted ? "1" : "0") + '\n';
  }
  for (const CallRecord& call : data.Exceptions) {
    WritePlace(out, 'X', call);
    out += call.Call + '\n';
  }
  for (const CallRecord& call : data.Prefixes) {
    WritePlace(out, 'P', call);
    out += call.Call + '\n';
  }
  for (const InvalidOperation& invalid : data.Invalid) {
    out += "I\t" + invalid.Call;
    WritePeriod(out, invalid.When);
  }
  for (const ZoneException& zone : data.ZoneExceptions) {
    out += "Z\t" + zone.Call + '\t' + std::to_string(zone.Zone);
    WritePeriod(out, zone.When);
  }
  kept.Count = data.Entities.size() + data.Exceptions.size() + data.Prefixes.size() +
               data.Invalid.size() + data.ZoneExceptions.size();
  // Each record is one line, after the date's: a text with a tab or a line break in it would
  // break that.
  if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) != kept.Count + 1 ||
      std::find(out.begin(), out.end(), '\r') != out.end()) {
    return std::nullopt;
  }
  return kept;
}

}  // namespace

ClubLogData ReadClubLogFileKept(const std::string& path, const std::string& cacheFolder) {
  const KeptCopy kept(kKeptClubLog, path, cacheFolder);
  if (const std::optional<KeptLines> lines = kept.Read()) {
    if (auto data = DataOf(*lines)) return std::move(*data);
  }
  ClubLogData data = ReadClubLogFile(path, cacheFolder);
  if (!data.Problem.empty()) return data;
  if (const std::optional<KeptLines> lines = LinesOf(data)) kept.Write(*lines);
  return data;
}

}  // namespace corvane::clublog
