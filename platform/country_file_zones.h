#pragma once

// The zones and UTC offsets of the country file's entries, which the list file does not hold,
// read with an XML reader (Linux: Expat; Windows: XmlLite), and kept between runs.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvane::platform {

// One entry's zones; a property the entry lacks, or whose text is no number, stays empty.
struct EntryZones {
  std::optional<int> CqZone;
  std::optional<int> ItuZone;
  // Hours east of Greenwich (UTC+1 is 1, UTC-5 is -5), as the file's GMTOffset states them;
  // empty beyond 24 hours either way.
  std::optional<double> UtcOffset;
};

// Hashes keys given as any kind of string, so that a look-up by a string_view makes no string.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct CountryFileZones {
  // By the entry's key, trimmed; the first entry of a key counts.
  std::unordered_map<std::string, EntryZones, KeyHash, std::equal_to<>> ByKey;
  // Empty when the file was read; otherwise why it was not, and ByKey is empty.
  std::string Problem;
};

// Reads the zones of every entry of a country file (the XML property list "cty.plist") with an
// XML reader. A missing or malformed file gives no zones and says why in Problem; so does one
// that is no regular file (a FIFO, a device: never waited on), one with a line longer than
// kMaxLineLength, and one whose key or value text is longer than that (platform/line_bound.h).
CountryFileZones ReadCountryFileZones(const std::string& path);

// The same zones, kept between runs: reading the XML country file costs a run far more than the
// rest of its start, and the file changes a few times a month. A copy of the zones is kept in
// `cacheFolder` (see UserCacheFolder) under a name made from the country file's full path, and
// is used only while it names that file's current identity (path, size, times of change, file
// number). Otherwise the file is read with ReadCountryFileZones and the copy written anew, for
// the next run; then the copies of country files that no longer exist are removed. A copy that
// is missing, stale, damaged or edited (its checksum no longer fits), or larger than 16 MiB, is
// read past; one that cannot be written, or would be larger than 16 MiB, only costs time. An
// empty `cacheFolder` keeps no copy.
CountryFileZones ReadCountryFileZonesKept(const std::string& path, const std::string& cacheFolder);

}  // namespace corvane::platform
