// The country file's zones kept between runs in the user's cache folder, as a small text file:
//
//   corvane zones 2
//   <the country file's full path>
//   <its version, as IdentityOf gives it>
//   <key> TAB <CQ zone> TAB <ITU zone> TAB <UTC offset>     one line per entry, empty if none
//   end <the number of entry lines> <checksum>
//
// The last line shows that the copy was written whole, and its checksum (FNV-1a of every byte
// before that line, in hex) that nothing in it changed since; anything unexpected makes it
// unused.

#include "countrydata/kept_zones.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "base/error.h"
#include "base/hash.h"
#include "countrydata/country_file_zones.h"
#include "platform/files.h"

namespace corvane {

namespace {

constexpr std::string_view kFirstLine = "corvane zones 2";

// The largest copy that is written or read: the full country file's is about 0.5 MB, and a copy
// many times that size would cost every run more than reading the country file.
constexpr std::size_t kMaxKeptSize = std::size_t{16} << 20;

// FNV-1a of the bytes, as 16 hex digits.
std::string HashText(std::string_view bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
  return text;
}

// The copy's file name, from the full path, so that each country file has its own.
std::string KeptName(const std::string& fullPath) { return "zones-" + HashText(fullPath) + ".txt"; }

// Takes the next line off `text`, without its "\n"; false when no whole line is left.
bool NextLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

// Takes the next tab-separated field off `line`.
std::string_view NextField(std::string_view& line) {
  const std::size_t end = line.find('\t');
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  return field;
}

template <typename Number>
bool ReadNumber(std::string_view text, std::optional<Number>& out) {
  if (text.empty()) return true;
  Number number{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  out = number;
  return true;
}

template <typename Number>
void WriteNumber(std::string& out, const std::optional<Number>& number) {
  if (!number) return;
  char text[32];
  // The shortest text that reads back as the same number.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, *number);
  if (ec == std::errc{}) out.append(text, end);
}

// The first bytes of a file, up to `limit` and one more, so that a longer file shows as such;
// empty when it cannot be read.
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

// The zones of a kept copy that names this identity; empty when it does not, or is damaged.
std::optional<CountryFileZones> ReadKept(const std::string& path,
                                         const platform::FileIdentity& identity) {
  const std::optional<std::string> content = ReadStart(path, kMaxKeptSize);
  if (!content || content->size() < 2 || content->size() > kMaxKeptSize ||
      !content->ends_with('\n')) {
    return std::nullopt;
  }
  // The last line first: "end <count> <checksum>", the checksum of every byte before it.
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
  if (!NextLine(body, line) || line != kFirstLine || !NextLine(body, line) ||
      line != identity.FullPath || !NextLine(body, line) || line != identity.Version) {
    return std::nullopt;
  }
  CountryFileZones zones;
  std::size_t count = 0;
  while (NextLine(body, line)) {
    const std::string_view key = NextField(line);
    EntryZones entry;
    if (!ReadNumber(NextField(line), entry.CqZone) || !ReadNumber(NextField(line), entry.ItuZone) ||
        !ReadNumber(NextField(line), entry.UtcOffset) || !line.empty()) {
      return std::nullopt;
    }
    // Only an offset that the country file could have given.
    if (entry.UtcOffset && !IsUtcOffset(*entry.UtcOffset)) return std::nullopt;
    zones.ByKey.try_emplace(std::string(key), entry);
    ++count;
  }
  if (count != stated) return std::nullopt;  // a line lost
  return zones;
}

// The copy's text; empty when a key or the path cannot be written in its lines.
std::string KeptText(const platform::FileIdentity& identity, const CountryFileZones& zones) {
  auto fits = [](std::string_view text, std::string_view refused) {
    return text.find_first_of(refused) == std::string_view::npos;
  };
  if (!fits(identity.FullPath, "\n\r")) return {};
  std::string out =
      std::string(kFirstLine) + '\n' + identity.FullPath + '\n' + identity.Version + '\n';
  for (const auto& [key, entry] : zones.ByKey) {
    if (!fits(key, "\t\n\r")) return {};
    out += key;
    out += '\t';
    WriteNumber(out, entry.CqZone);
    out += '\t';
    WriteNumber(out, entry.ItuZone);
    out += '\t';
    WriteNumber(out, entry.UtcOffset);
    out += '\n';
  }
  return out + "end " + std::to_string(zones.ByKey.size()) + ' ' + HashText(out) + '\n';
}

// Removes the copies in the folder, besides `kept`, whose country file no longer exists: nothing
// would use them again, and a script that resolves in many short-lived folders would otherwise
// fill the cache. Files that are no copy of this kind are left alone.
void ForgetCopiesOfVanishedFiles(const std::string& cacheFolder, const std::string& kept) {
  for (const std::string& name : platform::NamesIn(cacheFolder)) {
    const std::string path = cacheFolder + name;
    if (!name.starts_with("zones-") || !name.ends_with(".txt") || path == kept) continue;
    // The first two lines are enough: the kind of file and the country file it names.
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

CountryFileZones ReadCountryFileZonesKept(const std::string& path, const std::string& cacheFolder) {
  const std::optional<platform::FileIdentity> before =
      cacheFolder.empty() ? std::nullopt : platform::IdentityOf(path);
  if (!before) return ReadCountryFileZones(path);
  const std::string kept = cacheFolder + KeptName(before->FullPath);
  if (auto zones = ReadKept(kept, *before)) return std::move(*zones);

  CountryFileZones zones = ReadCountryFileZones(path);
  // Kept only when the file was read whole and did not change while it was read.
  const std::optional<platform::FileIdentity> after = platform::IdentityOf(path);
  if (!zones.Problem.empty() || !after || after->FullPath != before->FullPath ||
      after->Version != before->Version) {
    return zones;
  }
  const std::string text = KeptText(*before, zones);
  if (text.empty() || text.size() > kMaxKeptSize || !platform::MakeFolders(cacheFolder))
    return zones;
  try {
    platform::ReplaceFileContent(kept, text, platform::Durability::Unsynced);
  } catch (const Error&) {
    // Not kept: the next run reads the country file again.
    return zones;
  }
  ForgetCopiesOfVanishedFiles(cacheFolder, kept);
  return zones;
}

}  // namespace corvane
