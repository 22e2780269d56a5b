#include "lookup/resolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "countrydata/extract_field.h"
#include "countrydata/text.h"
#include "geo/bearing.h"
#include "geo/locator.h"
#include "platform/numbers.h"

namespace corvane {

namespace {

// Parts after a "/" that say how a station operates, not where: dropped before resolving.
constexpr std::string_view kModifiers[] = {"P", "M",  "PM", "QRP", "QRPP", "LGT", "A",
                                           "B", "LH", "J",  "BCN", "YOTA", "QRO"};
constexpr std::string_view kMaritimeMobile = "MM";
constexpr std::string_view kAeronauticalMobile = "AM";

// Calls that the country data cannot tell apart and that peers decide in code, one row each.
struct SpecialCase {
  std::string_view begins;        // the home call begins with this
  std::size_t letterSuffix;       // and then holds exactly this many letters and nothing else:
  std::string_view key;           // the prefix entry of this key;
  std::string_view otherwiseKey;  // any other call that begins so: the entry of this key
};
constexpr SpecialCase kSpecialCases[] = {
    // KG4 calls with a two-letter suffix are issued only at Guantanamo Bay; United States
    // stations hold every other KG4 call, which the data's KG4 entry would otherwise claim.
    {"KG4", 2, "KG4", "K"},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool IsModifier(std::string_view part) {
  return std::find(std::begin(kModifiers), std::end(kModifiers), part) != std::end(kModifiers);
}

// The call with its call-area digits (the first run of digits after the first character)
// replaced by `digit`: W1ABC and 4 give W4ABC. A call without such digits stays as it is.
std::string WithAreaDigit(std::string_view call, char digit) {
  std::string out(call);
  std::size_t start = 1;
  while (start < out.size() && !IsDigit(out[start])) ++start;
  if (start >= out.size()) return out;
  std::size_t end = start;
  while (end < out.size() && IsDigit(out[end])) ++end;
  out.replace(start, end - start, 1, digit);
  return out;
}

}  // namespace

Resolver::Resolver(const CountryList& list, const platform::CountryFileZones* zones) {
  const int count = list.Count();
  entries_.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string& record = list.Get(i);
    // The lookup reads no entry from a record of ten characters or fewer, nor a prefix entry
    // without a main prefix; neither does the resolver.
    if (record.size() <= 10) continue;
    const std::string_view key = Trim(ExtractField(record, ';', 1));
    const std::string_view prefix = Trim(ExtractField(record, ';', 2));
    const bool exact = Trim(ExtractField(record, ';', 7)) == "True";
    if (key.empty() || (prefix.empty() && !exact)) continue;

    // The first entry of a key in list order wins, as in the lookup.
    Index& index = exact ? exact_ : prefixes_;
    const auto [at, added] = index.try_emplace(UpperCase(key), static_cast<int>(entries_.size()));
    if (!added) continue;
    if (!exact) longestPrefixKey_ = std::max(longestPrefixKey_, at->first.size());

    Entry entry;
    entry.key = key;
    entry.exact = exact;
    entry.prefix = prefix;
    entry.country = Trim(ExtractField(record, ';', 3));
    entry.continent = Trim(ExtractField(record, ';', 4));
    entry.lat = Trim(ExtractField(record, ';', 5));
    entry.west = Trim(ExtractField(record, ';', 6));
    if (zones != nullptr) {
      if (const auto found = zones->ByKey.find(entry.key); found != zones->ByKey.end()) {
        entry.zones = &found->second;
      }
    }
    entries_.push_back(std::move(entry));
  }
}

int Resolver::Find(const Index& index, std::string_view key) const {
  const auto found = index.find(key);
  return found == index.end() ? -1 : found->second;
}

int Resolver::LongestPrefix(std::string_view text) const {
  for (std::size_t n = std::min(text.size(), longestPrefixKey_); n > 0; --n) {
    if (const int entry = Find(prefixes_, text.substr(0, n)); entry >= 0) return entry;
  }
  return -1;
}

int Resolver::HomeCallEntry(std::string_view call) const {
  for (const SpecialCase& special : kSpecialCases) {
    if (!call.starts_with(special.begins)) continue;
    const std::string_view suffix = call.substr(special.begins.size());
    const bool matches = suffix.size() == special.letterSuffix &&
                         std::all_of(suffix.begin(), suffix.end(), IsLetter);
    if (const int entry = Find(prefixes_, matches ? special.key : special.otherwiseKey);
        entry >= 0) {
      return entry;
    }
  }
  return LongestPrefix(call);
}

Resolution Resolver::Resolve(std::string_view call) const {
  Resolution out;
  out.Call = Trim(UpperCase(call));
  if (out.Call.empty()) {
    out.Reason = "empty call";
    return out;
  }
  // An exact entry matches only the whole call: first as typed.
  if (const int entry = Find(exact_, out.Call); entry >= 0) return Answer(entry, std::move(out));

  // The parts between the "/"s; the parts after a "/" may say how or where the station works.
  std::vector<std::string_view> parts;
  char areaDigit = 0;
  const std::string_view text = out.Call;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    const bool afterSlash = start > 0;
    start = end + 1;
    if (part.empty()) continue;
    if (afterSlash && (part == kMaritimeMobile || part == kAeronauticalMobile)) {
      // At sea or in the air the station is in no entity, whatever its call.
      out.Status = part == kMaritimeMobile ? ResolutionStatus::MaritimeMobile
                                           : ResolutionStatus::AeronauticalMobile;
      return out;
    }
    if (afterSlash && IsModifier(part)) continue;
    if (afterSlash && part.size() == 1 && IsDigit(part[0])) {
      areaDigit = part[0];
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) {
    out.Reason = "no entry matches";
    return out;
  }

  // Then the base call, without its modifiers.
  std::string base(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) base.append("/").append(parts[i]);
  if (base != out.Call) {
    if (const int entry = Find(exact_, base); entry >= 0) return Answer(entry, std::move(out));
  }

  int entry = -1;
  if (parts.size() == 1) {
    entry = HomeCallEntry(areaDigit != 0 ? WithAreaDigit(parts.front(), areaDigit)
                                         : std::string(parts.front()));
  } else {
    // A compound call: the shorter part that resolves as a prefix, the earlier of equal ones.
    std::vector<std::string_view> byLength = parts;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
    for (const std::string_view part : byLength) {
      if ((entry = LongestPrefix(part)) >= 0) break;
    }
  }
  if (entry < 0) {
    out.Reason = "no entry matches";
    return out;
  }
  return Answer(entry, std::move(out));
}

Resolution Resolver::Answer(int index, Resolution out) const {
  const Entry& entry = entries_[static_cast<std::size_t>(index)];
  out.Status = ResolutionStatus::Resolved;
  out.Key = entry.key;
  out.ExactEntry = entry.exact;
  out.Country = entry.country;
  out.WaeOnly = entry.prefix.starts_with('*');
  out.MainPrefix = out.WaeOnly ? entry.prefix.substr(1) : entry.prefix;
  out.Continent = entry.continent;
  if (entry.zones != nullptr) {
    out.CqZone = entry.zones->CqZone;
    out.ItuZone = entry.zones->ItuZone;
    out.UtcOffset = entry.zones->UtcOffset;
  }
  if (!entry.lat.empty() && !entry.west.empty()) {
    const double lat = platform::ParseNumber(entry.lat, '.');
    // The list holds longitudes west positive; subtracting from 0 gives 0, not -0, for 0.
    const double eastLong = 0.0 - platform::ParseNumber(entry.west, '.');
    out.Lat = lat;
    out.Long = eastLong;
    out.Grid = LatLongToGrid(lat, eastLong);
  }
  return out;
}

Paths PathsFrom(std::string_view myGrid, double lat, double eastLong) {
  // The window passes the position as the texts it shows; so does this, for the same result.
  const BearingDistance shortPath = BearingAndDistance(myGrid, platform::FormatNumber(lat, '.'),
                                                       platform::FormatNumber(eastLong, '.'), '.');
  Paths paths;
  paths.ShortBearing = shortPath.Bearing;
  paths.ShortDistance = shortPath.Distance;
  paths.LongBearing = std::fmod(shortPath.Bearing + 180, 360);
  paths.LongDistance = std::trunc(2 * std::numbers::pi * kEarthRadius - shortPath.Distance + 0.5);
  return paths;
}

std::optional<DistanceUnit> DistanceUnitNamed(std::string_view name) {
  if (name == "km") return DistanceUnit::Kilometres;
  if (name == "mi") return DistanceUnit::StatuteMiles;
  if (name == "nmi") return DistanceUnit::NauticalMiles;
  return std::nullopt;
}

double ConvertDistance(double kilometres, DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::StatuteMiles:
      return kilometres / 1.609344;
    case DistanceUnit::NauticalMiles:
      return kilometres / 1.852;
    case DistanceUnit::Kilometres:
      break;
  }
  return kilometres;
}

std::chrono::local_seconds LocalTimeAt(std::chrono::sys_seconds now, double utcOffsetHours) {
  const auto offset = std::chrono::seconds(std::llround(utcOffsetHours * 3600));
  return std::chrono::local_seconds(now.time_since_epoch() + offset);
}

std::string FormatLocalTime(std::chrono::local_seconds time) {
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(time - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()),
                static_cast<long>(clock.minutes().count()));
  return text;
}

}  // namespace corvane
