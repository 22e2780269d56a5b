#include "lookup/resolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "countrydata/record.h"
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

// FNV-1a: keys are a few characters long, where a call to a general hash costs more.
std::uint32_t HashOf(std::string_view key) {
  std::uint32_t hash = 2166136261U;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
  return hash;
}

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

std::string_view StatusText(ResolutionStatus status) {
  switch (status) {
    case ResolutionStatus::Resolved:
      return "resolved";
    case ResolutionStatus::MaritimeMobile:
      return "maritime mobile";
    case ResolutionStatus::AeronauticalMobile:
      return "aeronautical mobile";
    case ResolutionStatus::NotResolvable:
      break;
  }
  return "not resolvable";
}

Resolver::Resolver(const CountryList& list, const CountryFileZones* zones) : zones_(zones) {
  const int count = list.Count();
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) size += list.Get(i).size();
  text_.resize(size);
  entries_.reserve(static_cast<std::size_t>(count));

  std::size_t used = 0;
  std::size_t exactCount = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& record = list.Get(i);
    // The lookup reads no entry from a record of ten characters or fewer; neither does this.
    if (record.size() <= 10) continue;
    char* const start = text_.data() + used;
    std::copy(record.begin(), record.end(), start);
    used += record.size();

    const std::string_view text(start, record.size());
    std::array<std::string_view, kRecordFieldCount> fields;
    LeadingFieldsOf(text, std::span(fields).first(2));
    Entry entry{fields[FieldIndex(RecordField::Key)], fields[FieldIndex(RecordField::MainPrefix)],
                text};
    // Most records end in their seventh field; the others are read in full.
    const auto separators = std::count(text.begin(), text.end(), ';');
    if (separators == 7 && text.ends_with(";False;")) {
      entry.exact = false;
    } else if (separators == 7 && text.ends_with(";True;")) {
      entry.exact = true;
    } else {
      LeadingFieldsOf(text, fields);
      entry.exact = fields[FieldIndex(RecordField::Exact)] == "True";
    }
    // Nor does the lookup stop at a prefix entry without a main prefix.
    if (entry.key.empty() || (entry.prefix.empty() && !entry.exact)) continue;
    // Keys match calls, which are upper-cased, whatever case the operator wrote them in.
    char* const key = start + (entry.key.data() - start);
    for (std::size_t k = 0; k < entry.key.size(); ++k) key[k] = UpperCase(key[k]);

    entry.hash = HashOf(entry.key);
    exactCount += entry.exact ? 1 : 0;
    entries_.push_back(entry);
  }

  // The index, a second pass: with every hash known, each slot is fetched a few entries ahead
  // of its use, so that the waits for memory overlap instead of adding up.
  exact_.Reserve(exactCount);
  prefixes_.Reserve(entries_.size() - exactCount);
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + kAhead < entries_.size()) {
      const Entry& later = entries_[i + kAhead];
      (later.exact ? exact_ : prefixes_).Prefetch(later.hash);
    }
    const Entry& entry = entries_[i];
    // The first entry of a key in list order wins, as in the lookup; a later one stays unused.
    if ((entry.exact ? exact_ : prefixes_).Add(entries_, static_cast<int>(i)) && !entry.exact) {
      longestPrefixKey_ = std::max(longestPrefixKey_, entry.key.size());
    }
  }
}

void Resolver::Index::Reserve(std::size_t keys) {
  // At most half full, so that probe runs stay short.
  slots_.assign(std::bit_ceil(2 * keys + 2), Slot{});
}

bool Resolver::Index::Add(const std::vector<Entry>& entries, int entry) {
  const std::string_view key = entries[static_cast<std::size_t>(entry)].key;
  const std::uint32_t hash = entries[static_cast<std::size_t>(entry)].hash;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.entry < 0) {
      slot = {hash, entry};
      return true;
    }
    if (slot.hash == hash && entries[static_cast<std::size_t>(slot.entry)].key == key) {
      return false;
    }
  }
}

void Resolver::Index::Prefetch(std::uint32_t hash) const {
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

int Resolver::Index::Find(const std::vector<Entry>& entries, std::string_view key) const {
  if (slots_.empty()) return -1;
  const std::uint32_t hash = HashOf(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry < 0) return -1;
    if (slot.hash == hash && entries[static_cast<std::size_t>(slot.entry)].key == key) {
      return slot.entry;
    }
  }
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
                         std::all_of(suffix.begin(), suffix.end(), IsUpperLetter);
    if (const int entry = Find(prefixes_, matches ? special.key : special.otherwiseKey);
        entry >= 0) {
      return entry;
    }
  }
  return LongestPrefix(call);
}

Resolution Resolver::Resolve(std::string_view call) const {
  Resolution out = Match(call);
  if (out.Status == ResolutionStatus::Resolved) Describe(out);
  return out;
}

Resolution Resolver::Match(std::string_view call) const {
  Resolution out;
  out.Call = Trim(UpperCase(call));
  if (out.Call.empty()) {
    out.Reason = "empty call";
    return out;
  }
  // An exact entry matches only the whole call: first as typed.
  if (const int entry = Find(exact_, out.Call); entry >= 0) return Matched(entry, std::move(out));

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
    if (const int entry = Find(exact_, base); entry >= 0) return Matched(entry, std::move(out));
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
  return Matched(entry, std::move(out));
}

Resolution Resolver::Matched(int entry, Resolution out) {
  out.Status = ResolutionStatus::Resolved;
  out.Entry = entry;
  return out;
}

void Resolver::Describe(Resolution& out) const {
  const Entry& entry = entries_.at(static_cast<std::size_t>(out.Entry));
  out.Key = entry.key;
  out.ExactEntry = entry.exact;
  std::array<std::string_view, FieldIndex(RecordField::Long) + 1> fields;
  LeadingFieldsOf(entry.record, fields);
  const std::string_view latText = fields[FieldIndex(RecordField::Lat)];
  const std::string_view westText = fields[FieldIndex(RecordField::Long)];
  out.Country = fields[FieldIndex(RecordField::Country)];
  out.WaeOnly = entry.prefix.starts_with('*');
  out.MainPrefix = entry.prefix.substr(out.WaeOnly ? 1 : 0);
  out.Continent = fields[FieldIndex(RecordField::Continent)];
  // Zones are looked up by key when an entry answers, not for every entry when the index is
  // built: most runs meet few of the entries.
  if (zones_ != nullptr) {
    if (const auto found = zones_->ByKey.find(entry.key); found != zones_->ByKey.end()) {
      out.CqZone = found->second.CqZone;
      out.ItuZone = found->second.ItuZone;
      out.UtcOffset = found->second.UtcOffset;
    }
  }
  if (!latText.empty() && !westText.empty()) {
    const double lat = platform::ParseNumber(latText, '.');
    // The list holds longitudes west positive; subtracting from 0 gives 0, not -0, for 0.
    const double eastLong = 0.0 - platform::ParseNumber(westText, '.');
    out.Lat = lat;
    out.Long = eastLong;
    out.Grid = SquareHolding(lat, eastLong);
  }
}

Paths PathsFrom(std::string_view myGrid, double lat, double eastLong) {
  return PathFinder(myGrid).From(lat, eastLong);
}

PathFinder::PathFinder(std::string_view myGrid) {
  const LatLong centre = LocatorCentre(myGrid);
  lat_ = centre.Lat;
  long_ = centre.Long;
}

Paths PathFinder::From(double lat, double eastLong) const {
  // The window passes the position as the texts it shows, 15 significant digits; so does this,
  // for the same result.
  auto asShown = [](double value) {
    return platform::ParseNumber(platform::FormatNumber(value, '.'), '.');
  };
  const BearingDistance shortPath =
      BearingAndDistance(lat_, long_, asShown(lat), asShown(eastLong));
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
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()),
                static_cast<long>(clock.minutes().count()));
  return text;
}

}  // namespace corvane
