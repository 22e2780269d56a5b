#pragma once

// The whole-callsign resolver: which entity a complete callsign such as DL1ABC/P, VK9/W1ABC,
// KH6/W1ABC/M or VE1ABC/VP9 belongs to, by the rules that loggers share. It stands beside
// LookupCallsign, which keeps the window's own rule (the first key that begins with the typed
// text), and changes nothing in the list.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "countrydata/country_list.h"
#include "platform/qt/country_file_zones.h"

namespace corvane {

enum class ResolutionStatus {
  Resolved,            // an entity was found
  MaritimeMobile,      // "/MM": at sea, no entity
  AeronauticalMobile,  // "/AM": airborne, no entity
  NotResolvable,       // no entity; Reason says why
};

struct Resolution {
  ResolutionStatus Status = ResolutionStatus::NotResolvable;
  std::string Reason;  // for NotResolvable: "empty call" or "no entry matches"
  std::string Call;    // the call upper-cased and trimmed

  // The entity, for Resolved.
  std::string Key;          // the key of the entry that matched
  bool ExactEntry = false;  // the entry holds one whole callsign
  std::string Country;
  std::string MainPrefix;  // without the "*" that marks an entity of the WAE list only
  bool WaeOnly = false;
  std::string Continent;
  std::optional<int> CqZone;  // empty for an entry of the operator's own, or without zones
  std::optional<int> ItuZone;
  std::optional<double> UtcOffset;  // hours east of Greenwich
  std::optional<double> Lat;        // degrees, north positive; empty when the entry has none
  std::optional<double> Long;       // degrees, east positive
  std::string Grid;                 // the four-character square of the position, or empty
};

// Answers whole callsigns from an index built once over a country list. The resolver keeps its
// own copy of what it needs: later changes to the list do not reach it.
class Resolver {
 public:
  // Indexes the list's entries; `zones`, when given, supplies zones and UTC offsets by key.
  explicit Resolver(const CountryList& list, const platform::CountryFileZones* zones = nullptr);

  // Resolves one call. Throws Error "'<text>' is not a valid floating point value" when the
  // matching entry's position is no number.
  Resolution Resolve(std::string_view call) const;

  int EntryCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::string key;
    bool exact = false;
    std::string country;
    std::string prefix;  // with its "*", if any
    std::string continent;
    std::string lat;   // as the list holds it: north positive
    std::string west;  // as the list holds it: west positive
    const platform::EntryZones* zones = nullptr;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using Index = std::unordered_map<std::string, int, Hash, std::equal_to<>>;

  // The entry of the longest prefix key that `text` begins with, or -1.
  int LongestPrefix(std::string_view text) const;
  // The entry for a home call without a "/": special cases first, then the longest prefix.
  int HomeCallEntry(std::string_view call) const;
  int Find(const Index& index, std::string_view key) const;
  Resolution Answer(int entry, Resolution out) const;

  std::vector<Entry> entries_;
  Index exact_;
  Index prefixes_;
  std::size_t longestPrefixKey_ = 0;
};

// The short and the long great-circle path from the operator's locator to a position.
struct Paths {
  double ShortBearing = 0;   // whole degrees, as BearingAndDistance gives it (the window's)
  double ShortDistance = 0;  // whole kilometres
  double LongBearing = 0;    // the short bearing's reverse, 0 to 359
  double LongDistance = 0;   // whole kilometres: the great circle less the short path
};

// The paths from the south-west corner of `myGrid` to the position (north and east positive),
// computed exactly as the window computes bearing and distance.
Paths PathsFrom(std::string_view myGrid, double lat, double eastLong);

enum class DistanceUnit { Kilometres, StatuteMiles, NauticalMiles };

// The unit named "km", "mi" or "nmi"; empty for any other name.
std::optional<DistanceUnit> DistanceUnitNamed(std::string_view name);
// Kilometres in the unit.
double ConvertDistance(double kilometres, DistanceUnit unit);

// The local time at a UTC offset (hours east of Greenwich) when the UTC time is `now`.
std::chrono::local_seconds LocalTimeAt(std::chrono::sys_seconds now, double utcOffsetHours);
// "YYYY-MM-DD HH:MM" of a local time.
std::string FormatLocalTime(std::chrono::local_seconds time);

}  // namespace corvane
