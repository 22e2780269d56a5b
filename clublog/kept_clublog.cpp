// Club Log's data kept between runs (countrydata/kept_copy.h), as a compact text file:
//
//   corvane clublog 2
//   <the file's full path>
//   <its version, as platform::IdentityOf gives it>
//   <the file's own date>
//   <entities> TAB <exceptions> TAB <prefixes> TAB <invalid operations> TAB <zone exceptions>
//   E TAB adif TAB name TAB cqz TAB cont TAB lat TAB long TAB start TAB end TAB prefix TAB deleted
//   X TAB adif TAB entity TAB cqz TAB cont TAB lat TAB long TAB start TAB end TAB call
//   P ... as X, for a prefix
//   I TAB call TAB start TAB end
//   Z TAB call TAB zone TAB start TAB end
//   end <the number of record lines> <checksum>
//
// Empty fields are absent values; times are seconds since 1970. The numbers of records of each
// kind come first, so that each kind's records are stored at once; the records' texts are views
// into the copy as it was read.

#include <algorithm>
#include <optional>
#include <string_view>

#include "clublog/clublog_file.h"
#include "countrydata/kept_copy.h"

namespace corvane::clublog {

namespace {

// A copy of a 10 MB file takes about a third of the bound.
constexpr KeptKind kKeptClubLog{"clublog-", "corvane clublog 2", std::size_t{64} << 20};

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
    data.Entities.push_back(entity);
  } else if (kind == "X" || kind == "P") {
    CallRecord call;
    if (!ReadPlace(line, call)) return false;
    call.Call = NextKeptField(line);
    (kind == "X" ? data.Exceptions : data.Prefixes).push_back(call);
  } else if (kind == "I") {
    InvalidOperation invalid;
    invalid.Call = NextKeptField(line);
    if (!ReadTime(NextKeptField(line), invalid.When.Start) ||
        !ReadTime(NextKeptField(line), invalid.When.End)) {
      return false;
    }
    data.Invalid.push_back(invalid);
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
    data.ZoneExceptions.push_back(zone);
  } else {
    return false;
  }
  return line.empty();
}

// The data of a copy's lines, viewing them; empty when one is damaged.
std::optional<ClubLogData> DataOf(KeptText& kept) {
  std::string_view lines = kept.Lines;
  std::string_view line;
  ClubLogData data;
  if (!NextKeptLine(lines, line)) return std::nullopt;
  data.Date = line;
  // The number of records of each kind, which add up to the count of the last line.
  std::size_t counts[5] = {};
  std::size_t sum = 0;
  if (!NextKeptLine(lines, line)) return std::nullopt;
  for (std::size_t& count : counts) {
    std::optional<std::size_t> number;
    if (!ReadKeptNumber(NextKeptField(line), number) || !number || *number > kept.Count) {
      return std::nullopt;
    }
    count = *number;
    sum += count;
  }
  if (!line.empty() || sum != kept.Count) return std::nullopt;
  data.Entities.reserve(counts[0]);
  data.Exceptions.reserve(counts[1]);
  data.Prefixes.reserve(counts[2]);
  data.Invalid.reserve(counts[3]);
  data.ZoneExceptions.reserve(counts[4]);

  while (NextKeptLine(lines, line)) {
    if (!ReadRecord(line, data)) return std::nullopt;
  }
  if (data.Entities.size() != counts[0] || data.Exceptions.size() != counts[1] ||
      data.Prefixes.size() != counts[2] || data.Invalid.size() != counts[3] ||
      data.ZoneExceptions.size() != counts[4]) {
    return std::nullopt;
  }
  data.Texts.Take(std::move(kept.Bytes));
  return data;
}

// The copy's lines; empty when a text cannot be written in its lines.
std::optional<KeptLines> LinesOf(const ClubLogData& data) {
  KeptLines kept;
  std::string& out = kept.Lines;
  out = data.Date + '\n';
  for (const std::size_t count :
       {data.Entities.size(), data.Exceptions.size(), data.Prefixes.size(), data.Invalid.size(),
        data.ZoneExceptions.size()}) {
    if (out.back() != '\n') out += '\t';
    out += std::to_string(count);
  }
  out += '\n';
  for (const Entity& entity : data.Entities) {
    WritePlace(out, 'E', entity);
    out += entity.Prefix;
    out += entity.Deleted ? "\t1\n" : "\t0\n";
  }
  for (const CallRecord& call : data.Exceptions) {
    WritePlace(out, 'X', call);
    out += call.Call;
    out += '\n';
  }
  for (const CallRecord& call : data.Prefixes) {
    WritePlace(out, 'P', call);
    out += call.Call;
    out += '\n';
  }
  for (const InvalidOperation& invalid : data.Invalid) {
    out += "I\t";
    out += invalid.Call;
    WritePeriod(out, invalid.When);
  }
  for (const ZoneException& zone : data.ZoneExceptions) {
    out += "Z\t";
    out += zone.Call;
    out += '\t' + std::to_string(zone.Zone);
    WritePeriod(out, zone.When);
  }
  kept.Count = data.Entities.size() + data.Exceptions.size() + data.Prefixes.size() +
               data.Invalid.size() + data.ZoneExceptions.size();
  // Each record is one line, after the date's and the counts': a text with a tab or a line
  // break in it would break that.
  if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) != kept.Count + 2 ||
      std::find(out.begin(), out.end(), '\r') != out.end()) {
    return std::nullopt;
  }
  return kept;
}

}  // namespace

std::optional<ClubLogData> ReadClubLogCopy(const std::string& path,
                                           const std::string& cacheFolder) {
  const KeptCopy kept(kKeptClubLog, path, cacheFolder);
  std::optional<KeptText> lines = kept.Read();
  return lines ? DataOf(*lines) : std::nullopt;
}

ClubLogData ReadClubLogFileKept(const std::string& path, const std::string& cacheFolder) {
  const KeptCopy kept(kKeptClubLog, path, cacheFolder);
  if (std::optional<KeptText> lines = kept.Read()) {
    if (auto data = DataOf(*lines)) return std::move(*data);
  }
  ClubLogData data = ReadClubLogFile(path, cacheFolder);
  if (!data.Problem.empty()) return data;
  if (const std::optional<KeptLines> lines = LinesOf(data)) kept.Write(*lines);
  return data;
}

}  // namespace corvane::clublog
