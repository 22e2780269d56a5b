// The country file's zones kept between runs (countrydata/kept_copy.h), as a small text file:
//
//   corvane zones 3
//   <the country file's full path>
//   <its version, as IdentityOf gives it>
//   <key> TAB <CQ zone> TAB <ITU zone> TAB <UTC offset>     one line per entry, empty if none
//   end <the number of entry lines> <checksum>

#include "countrydata/kept_zones.h"

#include <optional>
#include <string_view>

#include "countrydata/country_file_zones.h"
#include "countrydata/kept_copy.h"

namespace corvane {

namespace {

// The full country file's copy is about 0.5 MB; a copy many times that size would cost every
// run more than reading the country file.
constexpr KeptKind kKeptZones{"zones-", "corvane zones 3", std::size_t{16} << 20};

// The zones of a copy's lines; empty when one is damaged.
std::optional<CountryFileZones> ZonesOf(const KeptText& kept) {
  std::string_view lines = kept.Lines;
  std::string_view line;
  CountryFileZones zones;
  // A count beyond what the lines can hold is a damaged copy.
  if (kept.Count > lines.size()) return std::nullopt;
  zones.ByKey.reserve(kept.Count);
  std::size_t count = 0;
  while (NextKeptLine(lines, line)) {
    const std::string_view key = NextKeptField(line);
    EntryZones entry;
    if (!ReadKeptNumber(NextKeptField(line), entry.CqZone) ||
        !ReadKeptNumber(NextKeptField(line), entry.ItuZone) ||
        !ReadKeptNumber(NextKeptField(line), entry.UtcOffset) || !line.empty()) {
      return std::nullopt;
    }
    // Only an offset that the country file could have given.
    if (entry.UtcOffset && !IsUtcOffset(*entry.UtcOffset)) return std::nullopt;
    zones.ByKey.try_emplace(std::string(key), entry);
    ++count;
  }
  if (count != kept.Count) return std::nullopt;  // a line lost
  return zones;
}

// The copy's lines; empty when a key cannot be written in its line.
std::optional<KeptLines> LinesOf(const CountryFileZones& zones) {
  KeptLines out;
  for (const auto& [key, entry] : zones.ByKey) {
    if (key.find_first_of("\t\n\r") != std::string::npos) return std::nullopt;
    out.Lines += key;
    out.Lines += '\t';
    WriteKeptNumber(out.Lines, entry.CqZone);
    out.Lines += '\t';
    WriteKeptNumber(out.Lines, entry.ItuZone);
    out.Lines += '\t';
    WriteKeptNumber(out.Lines, entry.UtcOffset);
    out.Lines += '\n';
  }
  out.Count = zones.ByKey.size();
  return out;
}

}  // namespace

std::optional<CountryFileZones> ReadCountryFileZonesCopy(const std::string& path,
                                                         const std::string& cacheFolder) {
  const KeptCopy kept(kKeptZones, path, cacheFolder);
  const std::optional<KeptText> lines = kept.Read();
  return lines ? ZonesOf(*lines) : std::nullopt;
}

CountryFileZones ReadCountryFileZonesKept(const std::string& path, const std::string& cacheFolder) {
  const KeptCopy kept(kKeptZones, path, cacheFolder);
  if (const std::optional<KeptText> lines = kept.Read()) {
    if (auto zones = ZonesOf(*lines)) return std::move(*zones);
  }
  CountryFileZones zones = ReadCountryFileZones(path);
  // Kept only when the file was read whole.
  if (!zones.Problem.empty()) return zones;
  if (const std::optional<KeptLines> lines = LinesOf(zones)) kept.Write(*lines);
  return zones;
}

}  // namespace corvane
