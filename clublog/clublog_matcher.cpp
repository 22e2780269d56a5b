/*
 * Finds what Club Log's data say of a call at a given moment. The constructor indexes invalid
 * operations, exceptions and zone exceptions by whole call and prefixes by their text, each key
 * holding ranges into one shared array of record numbers. Match splits the call at its slashes and
 * tries invalid operations, the mobile suffixes, exceptions and prefixes in that order, then looks
 * for a zone exception. The matcher refers to the data and its answers point into them, so the
 * data must outlive both and stay unchanged.
 */
#include "clublog/clublog_matcher.h"

#include <algorithm>
#include <functional>

#include "base/ascii.h"
#include "lookup/resolver.h"

namespace corvane::clublog {

// This and the getters for zone, continent and position read Record without a test, so they may be
// called only when Match has set it. The record's own value goes first and the entity's fills the
// gap; without a known entity the gap stays.
std::string_view Answer::Name() const {
  return !Record->Name.empty() || OfEntity == nullptr ? Record->Name : OfEntity->Name;
}
std::optional<int> Answer::CqZone() const {
  // A zone exception outranks the zones of both the record and its entity.
  if (Zone) return Zone;
  return Record->CqZone || OfEntity == nullptr ? Record->CqZone : OfEntity->CqZone;
}
std::string_view Answer::Continent() const {
  return !Record->Continent.empty() || OfEntity == nullptr ? Record->Continent
                                                           : OfEntity->Continent;
}
std::optional<double> Answer::Lat() const {
  return Record->Lat || OfEntity == nullptr ? Record->Lat : OfEntity->Lat;
}
std::optional<double> Answer::Long() const {
  return Record->Long || OfEntity == nullptr ? Record->Long : OfEntity->Long;
}
std::string_view Answer::Prefix() const {
  return OfEntity == nullptr ? std::string_view() : OfEntity->Prefix;
}

// Places the numbers of records with equal keys side by side, in file order, by counting first and
// filling afterwards. For the calls A, B, A and an empty grouped_, the counts are 2 and 1, the
// starts 0 and 2, and grouped_ becomes 0, 2, 1.
template <typename Record, typename Value, typename RangeOf>
void Matcher::Group(const std::vector<Record>& records, KeyIndex<Value>& index, RangeOf rangeOf) {
  // First each record's group, numbered as keys are met (a range's First holds it for now)...
  std::vector<std::uint32_t> groupOf(records.size());
  std::vector<std::uint32_t> groupStart;
  for (std::size_t i = 0; i < records.size(); ++i) {
    Range& range = rangeOf(*index.TryEmplace(records[i].Call, Value{}).first);
    if (range.Count == 0) {
      range.First = static_cast<std::uint32_t>(groupStart.size());
      groupStart.push_back(0);
    }
    ++range.Count;
    ++groupStart[range.First];
    groupOf[i] = range.First;
  }
  // ...then where each group starts, and the records in their places.
  std::uint32_t start = static_cast<std::uint32_t>(grouped_.size());
  // Turns the counts into starting places after what earlier calls of Group stored: with 10
  // entries there, counts 2 and 1 become starts 10 and 12, and `start` ends at 13.
  for (std::uint32_t& group : groupStart) {
    const std::uint32_t count = group;
    group = start;
    start += count;
  }
  // Must come before the last loop, which moves the starts forward. Keys without a record of this
  // kind are left alone, as their First holds no group number.
  index.ForEachValue([&](Value& value) {
    Range& range = rangeOf(value);
    if (range.Count > 0) range.First = groupStart[range.First];
  });
  grouped_.resize(start);
  for (std::size_t i = 0; i < records.size(); ++i) {
    grouped_[groupStart[groupOf[i]]++] = static_cast<std::uint32_t>(i);
  }
}

template <typename Record>
int Matcher::Valid(Range range, const std::vector<Record>& records, Time when) const {
  // Gives the first record in file order whose period holds `when`; an empty range gives -1.
  for (std::uint32_t k = range.First; k < range.First + range.Count; ++k) {
    const std::uint32_t i = grouped_[k];
    if (records[i].When.Holds(when)) return static_cast<int>(i);
  }
  return -1;
}

Matcher::Matcher(const ClubLogData& data) : data_(data) {
  calls_.Reserve(data.Exceptions.size() + data.Invalid.size() + data.ZoneExceptions.size());
  prefixes_.Reserve(data.Prefixes.size());
  grouped_.reserve(data.Exceptions.size() + data.Invalid.size() + data.ZoneExceptions.size() +
                   data.Prefixes.size());
  // The three kinds share calls_, so that one lookup of a call finds the ranges of them all.
  Group(data.Invalid, calls_, [](CallRanges& call) -> Range& { return call.Invalid; });
  Group(data.Exceptions, calls_, [](CallRanges& call) -> Range& { return call.Exceptions; });
  Group(data.ZoneExceptions, calls_, [](CallRanges& call) -> Range& { return call.Zones; });
  Group(data.Prefixes, prefixes_, [](Range& prefix) -> Range& { return prefix; });
  for (std::size_t i = 0; i < data.Entities.size(); ++i) {
    const int adif = data.Entities[i].Adif;
    // Codes outside this range get no place, which bounds the size of the table; EntityOf gives
    // null for them.
    if (adif < 0 || adif > 100000) continue;
    if (static_cast<std::size_t>(adif) >= entityByAdif_.size()) {
      entityByAdif_.resize(static_cast<std::size_t>(adif) + 1, -1);
    }
    // The first entity of a code counts.
    if (entityByAdif_[static_cast<std::size_t>(adif)] < 0) {
      entityByAdif_[static_cast<std::size_t>(adif)] = static_cast<int>(i);
    }
  }
}

const Entity* Matcher::EntityOf(int adif) const {
  if (adif < 0 || static_cast<std::size_t>(adif) >= entityByAdif_.size()) return nullptr;
  const int i = entityByAdif_[static_cast<std::size_t>(adif)];
  return i < 0 ? nullptr : &data_.Entities[static_cast<std::size_t>(i)];
}

// The callback returns true to take a prefix and false to refuse it, so a longer prefix that does
// not hold at `when` does not hide a shorter one that does. A prefix whose code has no entity is
// judged by its own period alone.
int Matcher::LongestPrefix(std::string_view text, Time when) const {
  int found = -1;
  prefixes_.LongestPrefix(text, [&](Range range) {
    for (std::uint32_t k = range.First; k < range.First + range.Count; ++k) {
      const std::uint32_t i = grouped_[k];
      const CallRecord& prefix = data_.Prefixes[i];
      if (!prefix.When.Holds(when)) continue;
      // A deleted entity answers only for the time it existed.
      if (const Entity* entity = EntityOf(prefix.Adif); entity && !entity->When.Holds(when)) {
        continue;
      }
      found = static_cast<int>(i);
      return true;
    }
    return false;
  });
  return found;
}

Answer Matcher::Match(std::string_view typed, Time when) const {
  Answer out;
  const std::string call = UpperCase(Trim(typed));
  if (call.empty()) {
    out.Reason = "empty call";
    return out;
  }
  // The parts between the "/"s, as the country-file resolver takes them.
  CallPartsRoom room;
  std::pmr::vector<std::string_view> parts = room.NewList();
  char areaDigit = 0;
  ResolutionStatus mobile = ResolutionStatus::Resolved;
  const std::string_view text = call;
  // Runs once more when the text ends in a slash; the empty part found then is passed over.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    const bool afterSlash = start > 0;
    start = end + 1;
    if (part.empty()) continue;
    // Suffixes count only after a slash, so the first part of "MM/K1ABC" is kept as a part of the
    // call.
    if (afterSlash && (part == "MM" || part == "AM")) {
      mobile =
          part == "MM" ? ResolutionStatus::MaritimeMobile : ResolutionStatus::AeronauticalMobile;
      continue;
    }
    if (afterSlash && IsOperatingModifier(part)) continue;
    // In "K1ABC/4" the 4 is remembered and only "K1ABC" is kept as a part. Of several such digits
    // the last counts.
    if (afterSlash && part.size() == 1 && IsDigit(part[0])) {
      areaDigit = part[0];
      continue;
    }
    parts.push_back(part);
  }
  std::string base;
  // Joins the kept parts again: "K1ABC/MM" gives "K1ABC".
  for (const std::string_view part : parts) base.append(base.empty() ? "" : "/").append(part);

  // The whole call first, then the call without its dropped parts.
  static const CallRanges kNoRecords;
  const CallRanges* const ofCall = calls_.Find(call);
  // Left null when it equals the whole call, which saves a second lookup of the same key.
  const CallRanges* const ofBase = !base.empty() && base != call ? calls_.Find(base) : nullptr;
  // `kind` picks one of the three ranges. The base call is tried only when the whole call has no
  // record of that kind valid at `when`.
  auto byCall = [&](Range CallRanges::*kind, const auto& records) {
    int found = Valid((ofCall ? *ofCall : kNoRecords).*kind, records, when);
    if (found < 0) found = Valid((ofBase ? *ofBase : kNoRecords).*kind, records, when);
    return found;
  };
  // Comes before the mobile test, so an invalid operation is reported as such even with "/MM".
  if (byCall(&CallRanges::Invalid, data_.Invalid) >= 0) {
    out.What = ResolutionStatus::InvalidOperation;
    return out;
  }
  // A mobile station gets no entity, so exceptions and prefixes are not looked at.
  if (mobile != ResolutionStatus::Resolved) {
    out.What = mobile;
    return out;
  }
  if (const int i = byCall(&CallRanges::Exceptions, data_.Exceptions); i >= 0) {
    out.Record = &data_.Exceptions[static_cast<std::size_t>(i)];
    out.Exception = true;
  } else if (parts.size() == 1) {
    // The area digit matters only here, where a single part is left to apply it to.
    const int found = LongestPrefix(
        areaDigit != 0 ? CallWithAreaDigit(parts.front(), areaDigit) : std::string(parts.front()),
        when);
    if (found >= 0) out.Record = &data_.Prefixes[static_cast<std::size_t>(found)];
  } else if (parts.size() > 1) {
    // By length, of parts equally long the earlier (the parts are views into one call).
    std::pmr::vector<std::string_view> byLength = room.NewList();
    byLength.assign(parts.begin(), parts.end());
    std::sort(byLength.begin(), byLength.end(), [](std::string_view a, std::string_view b) {
      return a.size() != b.size() ? a.size() < b.size() : std::less<>()(a.data(), b.data());
    });
    // The shortest part goes first: in "PJ4/K1ABC", "PJ4" is tried before "K1ABC", and the first
    // part with a valid prefix decides.
    for (const std::string_view part : byLength) {
      if (const int found = LongestPrefix(part, when); found >= 0) {
        out.Record = &data_.Prefixes[static_cast<std::size_t>(found)];
        break;
      }
    }
  }
  // Also reached when no part was left, as for a call of only "/".
  if (out.Record == nullptr) {
    out.Reason = "no entry matches";
    return out;
  }
  out.What = ResolutionStatus::Resolved;
  out.OfEntity = EntityOf(out.Record->Adif);
  // Looked up by call whichever record matched, so it also applies to an answer found by prefix.
  if (const int zone = byCall(&CallRanges::Zones, data_.ZoneExceptions); zone >= 0) {
    out.Zone = data_.ZoneExceptions[static_cast<std::size_t>(zone)].Zone;
  }
  return out;
}

}  // namespace corvane::clublog
