#include "lookup/resolver.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>
#include <unordered_map>

#include "countrydata/record.h"
#include "countrydata/text.h"
#include "dxcc/dxcc_table.h"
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

}  // namespace

bool IsOperatingModifier(std::string_view part) {
  return std::find(std::begin(kModifiers), std::end(kModifiers), part) != std::end(kModifiers);
}

std::string CallWithAreaDigit(std::string_view call, char digit) {
  std::string out(call);
  std::size_t start = 1;
  while (start < out.size() && !IsDigit(out[start])) ++start;
  if (start >= out.size()) return out;
  std::size_t end = start;
  while (end < out.size() && IsDigit(out[end])) ++end;
  out.replace(start, end - start, 1, digit);
  return out;
}

std::string_view StatusText(ResolutionStatus status) {
  switch (status) {
    case ResolutionStatus::Resolved:
      return "resolved";
    case ResolutionStatus::MaritimeMobile:
      return "maritime mobile";
    case ResolutionStatus::AeronauticalMobile:
      return "aeronautical mobile";
    case ResolutionStatus::InvalidOperation:
      return "invalid operation";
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
    if (IsShortRecord(record)) continue;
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

    exactCount += entry.exact ? 1 : 0;
    entries_.push_back(entry);
  }

  exact_.Reserve(exactCount);
  prefixes_.Reserve(entries_.size() - exactCount);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    // The first entry of a key in list order wins, as in the lookup; a later one stays unused.
    (entry.exact ? exact_ : prefixes_).TryEmplace(entry.key, static_cast<int>(i));
  }
}

int Resolver::Find(const Index& index, std::string_view key) {
  const int* entry = index.Find(key);
  return entry == nullptr ? -1 : *entry;
}

int Resolver::LongestPrefix(std::string_view text) const {
  int found = -1;
  prefixes_.LongestPrefix(text, [&found](int entry) {
    found = entry;
    return true;
  });
  return found;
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
  out.Call = UpperCase(Trim(call));
  if (out.Call.empty()) {
    out.Reason = "empty call";
    return out;
  }
  // An exact entry matches only the whole call: first as typed.
  if (const int entry = Find(exact_, out.Call); entry >= 0) {
    Matched(entry, out);
    return out;
  }

  // The parts between the "/"s; the parts after a "/" may say how or where the station works.
  CallPartsRoom room;
  std::pmr::vector<std::string_view> parts = room.NewList();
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
    if (afterSlash && IsOperatingModifier(part)) continue;
    if (afterSlash && part.size() == 1 && IsDigit(part[0])) {
      areaDigit = part[0];
      continue;
    }
    // Any other single letter after a "/" says how the station works (a rover's "R"), not
    // where: no country prefix.
    if (afterSlash && part.size() == 1) continue;
    parts.push_back(part);
  }
  if (parts.empty()) {
    out.Reason = "no entry matches";
    return out;
  }

  // Then the base call, without its modifiers.
  std::string base(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) base.append("/").append(parts[i]);
  // A call moved to another call area is no longer the station of its exact entry.
  if (base != out.Call && areaDigit == 0) {
    if (const int entry = Find(exact_, base); entry >= 0) {
      Matched(entry, out);
      return out;
    }
  }

  int entry = -1;
  if (parts.size() == 1) {
    entry = HomeCallEntry(areaDigit != 0 ? CallWithAreaDigit(parts.front(), areaDigit)
                                         : std::string(parts.front()));
  } else {
    // A compound call: a part that is a prefix key as a whole, in place of a part shaped as a
    // whole call (WE9G/VP2V); otherwise the shorter part that resolves as a prefix. Of parts
    // equally long, the earlier.
    // By length, of parts equally long the earlier (the parts are views into one call).
    std::pmr::vector<std::string_view> byLength = room.NewList();
    byLength.assign(parts.begin(), parts.end());
    std::sort(byLength.begin(), byLength.end(), [](std::string_view a, std::string_view b) {
      return a.size() != b.size() ? a.size() < b.size() : std::less<>()(a.data(), b.data());
    });
    for (const std::string_view part : byLength) {
      if ((entry = Find(prefixes_, part)) >= 0) break;
    }
    for (const std::string_view part : byLength) {
      if (entry >= 0) break;
      entry = LongestPrefix(part);
    }
  }
  if (entry < 0) {
    out.Reason = "no entry matches";
    return out;
  }
  Matched(entry, out);
  return out;
}

void Resolver::Matched(int entry, Resolution& out) {
  out.Status = ResolutionStatus::Resolved;
  out.Entry = entry;
}

namespace {

// Each zone once, in ascending order.
void SortZones(EntityZones& zones) {
  for (std::vector<int>* list : {&zones.CqZones, &zones.ItuZones}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
}

}  // namespace

void Resolver::AddZonesOf(const Entry& entry, EntityZones& out) const {
  const auto found = zones_->ByKey.find(entry.key);
  if (found == zones_->ByKey.end()) return;
  if (found->second.CqZone) out.CqZones.push_back(*found->second.CqZone);
  if (found->second.ItuZone) out.ItuZones.push_back(*found->second.ItuZone);
}

EntityZones Resolver::ZonesOfEntity(int entry) const {
  EntityZones out;
  const Entry& answered = entries_.at(static_cast<std::size_t>(entry));
  if (zones_ == nullptr) return out;
  for (const Entry& other : entries_) {
    if (other.prefix == answered.prefix) AddZonesOf(other, out);
  }
  SortZones(out);
  return out;
}

Resolver::EveryEntityZones Resolver::ZonesOfEveryEntity() const {
  EveryEntityZones out;
  out.OfEntry.reserve(entries_.size());
  std::unordered_map<std::string_view, std::size_t> byPrefix;
  for (const Entry& entry : entries_) {
    const auto [at, added] = byPrefix.try_emplace(entry.prefix, out.Entities.size());
    if (added) out.Entities.emplace_back();
    out.OfEntry.push_back(at->second);
    if (zones_ != nullptr) AddZonesOf(entry, out.Entities[at->second]);
  }
  for (EntityZones& zones : out.Entities) SortZones(zones);
  return out;
}

Resolver::EntryEntity Resolver::EntityOfEntry(int entry) const {
  const Entry& answered = entries_.at(static_cast<std::size_t>(entry));
  std::array<std::string_view, FieldIndex(RecordField::Country) + 1> fields;
  LeadingFieldsOf(answered.record, fields);
  return {fields[FieldIndex(RecordField::Country)], answered.prefix.starts_with('*'),
          answered.exact};
}

Resolver::EntryZones Resolver::ZonesOfEntry(int entry) const {
  const Entry& answered = entries_.at(static_cast<std::size_t>(entry));
  PositionOf(answered.record);  // throws as Describe does
  EntryZones out;
  if (zones_ != nullptr) {
    if (const auto found = zones_->ByKey.find(answered.key); found != zones_->ByKey.end()) {
      out.ItuZone = found->second.ItuZone;
      out.UtcOffset = found->second.UtcOffset;
    }
  }
  return out;
}

std::optional<std::pair<double, double>> Resolver::PositionOf(std::string_view record) {
  std::array<std::string_view, FieldIndex(RecordField::Long) + 1> fields;
  LeadingFieldsOf(record, fields);
  const std::string_view latText = fields[FieldIndex(RecordField::Lat)];
  const std::string_view westText = fields[FieldIndex(RecordField::Long)];
  if (latText.empty() || westText.empty()) return std::nullopt;
  const double lat = platform::ParseNumber(latText, '.');
  // The list holds longitudes west positive; subtracting from 0 gives 0, not -0, for 0.
  const double eastLong = 0.0 - platform::ParseNumber(westText, '.');
  return std::make_pair(lat, eastLong);
}

void Resolver::Describe(Resolution& out) const {
  const Entry& entry = entries_.at(static_cast<std::size_t>(out.Entry));
  out.Key = entry.key;
  out.ExactEntry = entry.exact;
  std::array<std::string_view, FieldIndex(RecordField::Continent) + 1> fields;
  LeadingFieldsOf(entry.record, fields);
  // The list file drops the country file's "&amp;"; the name as written has its "&" back.
  out.Country = WrittenEntityName(fields[FieldIndex(RecordField::Country)]);
  out.WaeOnly = entry.prefix.starts_with('*');
  out.MainPrefix = entry.prefix.substr(out.WaeOnly ? 1 : 0);
  out.Continent = fields[FieldIndex(RecordField::Continent)];
  out.Dxcc = DxccCode(out.Country);
  if (out.Dxcc) out.DxccEntity = DxccEntityName(*out.Dxcc);
  // Zones are looked up by key when an entry answers, not for every entry when the index is
  // built: most runs meet few of the entries.
  if (zones_ != nullptr) {
    if (const auto found = zones_->ByKey.find(entry.key); found != zones_->ByKey.end()) {
      out.CqZone = found->second.CqZone;
      out.ItuZone = found->second.ItuZone;
      out.UtcOffset = found->second.UtcOffset;
    }
  }
  if (const auto position = PositionOf(entry.record)) {
    out.Lat = position->first;
    out.Long = position->second;
    out.Grid = SquareHolding(position->first, position->second);
  }
}

}  // namespace corvane
