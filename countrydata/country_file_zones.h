#pragma once

// The zones and UTC offsets of the country file's entries, which the list file does not hold,
// read from the country file's XML (platform/xml_events.h).

#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace corvane {

// One entry's zones; a property the entry lacks, or whose text is no number, stays empty.
struct EntryZones {
  std::optional<int> CqZone;
  std::optional<int> ItuZone;
  // Hours east of Greenwich (UTC+1 is 1, UTC-5 is -5), as the file's GMTOffset states them;
  // empty beyond 24 hours either way (IsUtcOffset).
  std::optional<double> UtcOffset;
};

// Whether a number of hours can be a UTC offset: an offset beyond a day is no offset (nor is a
// number that is not one).
inline bool IsUtcOffset(double hours) { return std::abs(hours) <= 24; }

struct CountryFileZones {
  // Hashes keys given as any kind of string, so that a look-up by a string_view makes no string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  // By the entry's key, trimmed; the first entry of a key counts.
  std::unordered_map<std::string, EntryZones, KeyHash, std::equal_to<>> ByKey;
  // Empty when the file was read; otherwise why it was not, and ByKey is empty.
  std::string Problem;
};

// Reads the zones of every entry of a country file (the XML property list "cty.plist"): the
// outer dictionary of key and entry pairs, in each entry the CQZone, ITUZone and GMTOffset
// properties. A missing or malformed file gives no zones and says why in Problem; so does one
// that is no regular file (a FIFO, a device: never waited on), one with a line longer than
// kMaxLineLength, and one whose key or value text is longer than that (platform/line_bound.h).
CountryFileZones ReadCountryFileZones(const std::string& path);

}  // namespace corvane
