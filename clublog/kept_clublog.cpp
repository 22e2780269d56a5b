// Club Log's data kept between runs in the user's cache folder, as a compact text file:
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
// Empty fields are absent values; times are seconds since 1970. The last line shows that the
// copy was written whole, and its checksum (FNV-1a of every byte before that line, in hex) that
// nothing in it changed since; anything unexpected makes it unused.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/error.h"
#include "base/hash.h"
#include "clublog/clublog_file.h"
#include "platform/files.h"

namespace corvane::clublog {

namespace {

constexpr std::string_view kFirstLine = "corvane clublog 1";
// The largest copy written or read: a copy of a 10 MB file takes about a third of it.
constexpr std::size_t kMaxKeptSize = std::size_t{64} << 20;

std::string HashText(std::string_view bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
  return text;
}

std::string KeptName(const std::string& fullPath) {
  return "clublog-" + HashText(fullPath) + ".txt";
}

bool NextLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

std::string_view NextField(std::string_view& line) {
  const std::size_t end = line.find('\t');
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  return field;
}

// Reads a number field into `out`, an empty field as none; false when it is no number.
template <typename Number>
bool ReadNumber(std::string_view text, std::optional<Number>& out) {
  if (text.empty()) return true;
  Number number{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  out = number;
  return true;
}

bool ReadTime(std::string_view text, Time& out) {
  std::optional<Time> time;
  if (!ReadNumber(text, time)) return false;
  if (time) out = *time;
  return true;
}

template <typename Number>
void WriteNumber(std::string& out, const std::optional<Number>& number) {
  if (!number) return;
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, *number);
  if (ec == std::errc{}) out.append(text, end);
}

void WriteTime(std::string& out, Time time, Time none) {
  if (time != none) WriteNumber(out, std::optional<Time>(time));
}

// The fields of a place after its kind: adif, name, cqz, cont, lat, long, start, end.
bool ReadPlace(std::string_view& line, Place& place) {
  std::optional<int> adif;
  if (!ReadNumber(NextField(line), adif)) return false;
  place.Adif = adif.value_or(0);
  place.Name = NextField(line);
  place.Continent.clear();
  return ReadNumber(NextField(line), place.CqZone) && (place.Continent = NextField(line), true) &&
         ReadNumber(NextField(line), place.Lat) && ReadNumber(NextField(line), place.Long) &&
         ReadTime(NextField(line), place.When.Start) && ReadTime(NextField(line), place.When.End);
}

void WritePlace(std::string& out, char kind, const Place& place) {
  out += kind;
  out += '\t';
  WriteNumber(out, std::optional<int>(place.Adif));
  out += '\t';
  out += place.Name;
  out += '\t';
  WriteNumber(out, place.CqZone);
  out += '\t';
  out += place.Continent;
  out += '\t';
  WriteNumber(out, place.Lat);
  out += '\t';
  WriteNumber(out, place.Long);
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

std::optional<std::string> ReadStart(const std::string& path, std::size_t limit) {
  std::string bytes;
  try {
    platform::InputFile file(path, platform::ReadErrors::Reason);
    for (std::size_t got = 1; got != 0 && bytes.size() <= limit;) {
      const std::size_t had = bytes.size();
      bytes.resize(std::min(had + (std::size_t{1} << 20), limit + 1));
      got = file.Read(bytes.data() + had, bytes.size() - had);
      bytes.resize(had + got);
    }
  } catch (const Error&) {
    return std::nullopt;
  }
  return bytes;
}

bool ReadRecord(std::string_view line, ClubLogData& data) {
  const std::string_view kind = NextField(line);
  if (kind == "E") {
    Entity entity;
    if (!ReadPlace(line, entity)) return false;
    entity.Prefix = NextField(line);
    const std::string_view deleted = NextField(line);
    if (deleted != "0" && deleted != "1") return false;
    entity.Deleted = deleted == "1";
    data.Entities.push_back(std::move(entity));
  } else if (kind == "X" || kind == "P") {
    CallRecord call;
    if (!ReadPlace(line, call)) return false;
    call.Call = NextField(line);
    (kind == "X" ? data.Exceptions : data.Prefixes).push_back(std::move(call));
  } else if (kind == "I") {
    InvalidOperation invalid;
    invalid.Call = NextField(line);
    if (!ReadTime(NextField(line), invalid.When.Start) ||
        !ReadTime(NextField(line), invalid.When.End)) {
      return false;
    }
    data.Invalid.push_back(std::move(invalid));
  } else if (kind == "Z") {
    ZoneException zone;
    zone.Call = NextField(line);
    std::optional<int> number;
    if (!ReadNumber(NextField(line), number) || !number ||
        !ReadTime(NextField(line), zone.When.Start) || !ReadTime(NextField(line), zone.When.End)) {
      return false;
    }
    zone.Zone = *number;
    data.ZoneExceptions.push_back(std::move(zone));
  } else {
    return false;
  }
  return line.empty();
}

std::optional<ClubLogData> ReadKept(const std::string& path,
                                    const platform::FileIdentity& identity) {
  const std::optional<std::string> content = ReadStart(path, kMaxKeptSize);
  if (!content || content->size() < 2 || content->size() > kMaxKeptSize ||
      !content->ends_with('\n')) {
    return std::nullopt;
  }
  const std::size_t lastLine = content->rfind('\n', content->size() - 2) + 1;
  std::string_view body = std::string_view(*content).substr(0, lastLine);
  std::string_view end = std::string_view(*content).substr(lastLine);
  end.remove_suffix(1);
  std::size_t stated = 0;
  if (!end.starts_with("end ")) return std::nullopt;
  end.remove_prefix(4);
  const auto [afterCount, ec] = std::from_chars(end.data(), end.data() + end.size(), stated);
  if (ec != std::errc{} ||
      end.substr(static_cast<std::size_t>(afterCount - end.data())) != " " + HashText(body)) {
    return std::nullopt;
  }
  std::string_view line;
  ClubLogData data;
  if (!NextLine(body, line) || line != kFirstLine || !NextLine(body, line) ||
      line != identity.FullPath || !NextLine(body, line) || line != identity.Version ||
      !NextLine(body, line)) {
    return std::nullopt;
  }
  data.Date = line;
  std::size_t count = 0;
  while (NextLine(body, line)) {
    if (!ReadRecord(line, data)) return std::nullopt;
    ++count;
  }
  if (count != stated) return std::nullopt;
  return data;
}

// The copy's text; empty when a text cannot be written in its lines.
std::string KeptText(const platform::FileIdentity& identity, const ClubLogData& data) {
  std::string out =
      std::string(kFirstLine) + '\n' + identity.FullPath + '\n' + identity.Version + '\n';
  out += data.Date + '\n';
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
  const std::size_t count = data.Entities.size() + data.Exceptions.size() + data.Prefixes.size() +
                            data.Invalid.size() + data.ZoneExceptions.size();
  // Each record is one line: a text with a tab or a line break in it would break that.
  if (static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) != count + 4 ||
      static_cast<std::size_t>(std::count(out.begin(), out.end(), '\r')) != 0) {
    return {};
  }
  return out + "end " + std::to_string(count) + ' ' + HashText(out) + '\n';
}

// Removes the copies in the folder, besides `kept`, whose file no longer exists.
void ForgetCopiesOfVanishedFiles(const std::string& cacheFolder, const std::string& kept) {
  for (const std::string& name : platform::NamesIn(cacheFolder)) {
    const std::string path = cacheFolder + name;
    if (!name.starts_with("clublog-") || !name.ends_with(".txt") || path == kept) continue;
    char head[8192];
    std::size_t size = 0;
    try {
      platform::InputFile file(path, platform::ReadErrors::TextFile);
      for (std::size_t got = 1; got != 0 && size < sizeof head; size += got) {
        got = file.Read(head + size, sizeof head - size);
      }
    } catch (const Error&) {
      continue;
    }
    std::string_view text(head, size);
    std::string_view first;
    std::string_view named;
    if (NextLine(text, first) && first == kFirstLine && NextLine(text, named) &&
        !platform::FileExists(std::string(named))) {
      platform::RemoveFile(path);
    }
  }
}

}  // namespace

ClubLogData ReadClubLogFileKept(const std::string& path, const std::string& cacheFolder) {
  const std::optional<platform::FileIdentity> before =
      cacheFolder.empty() ? std::nullopt : platform::IdentityOf(path);
  if (!before) return ReadClubLogFile(path, cacheFolder);
  const std::string kept = cacheFolder + KeptName(before->FullPath);
  if (auto data = ReadKept(kept, *before)) return std::move(*data);

  ClubLogData data = ReadClubLogFile(path, cacheFolder);
  const std::optional<platform::FileIdentity> after = platform::IdentityOf(path);
  if (!data.Problem.empty() || !after || after->FullPath != before->FullPath ||
      after->Version != before->Version) {
    return data;
  }
  const std::string text = KeptText(*before, data);
  if (text.empty() || text.size() > kMaxKeptSize || !platform::MakeFolders(cacheFolder)) {
    return data;
  }
  try {
    platform::ReplaceFileContent(kept, text, platform::Durability::Unsynced);
  } catch (const Error&) {
    return data;
  }
  ForgetCopiesOfVanishedFiles(cacheFolder, kept);
  return data;
}

}  // namespace corvane::clublog
