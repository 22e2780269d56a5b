#include "clublog/clublog_matcher.h"

#include <algorithm>

#include "base/ascii.h"
#include "lookup/resolver.h"

namespace corvane::clublog {

std::string_view Answer::Name() const {
  return !Record->Name.empty() || OfEntity == nullptr ? Record->Name : OfEntity->Name;
}
std::optional<int> Answer::CqZone() const {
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

template <typename Record>
Matcher::Index Matcher::IndexOf(const std::vector<Record>& records) {
  Index index;
  index.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    index[records[i].Call].push_back(static_cast<std::uint32_t>(i));
  }
  return index;
}

template <typename Record>
int Matcher::Valid(const Index& index, const std::vector<Record>& records, std::string_view key,
                   Time when) {
  const auto found = index.find(key);
  if (found == index.end()) return -1;
  for (const std::uint32_t i : found->second) {
    if (records[i].When.Holds(when)) return static_cast<int>(i);
  }
  return -1;
}

Matcher::Matcher(const ClubLogData& data)
    : data_(data),
      exceptions_(IndexOf(data.Exceptions)),
      prefixes_(IndexOf(data.Prefixes)),
      invalid_(IndexOf(data.Invalid)),
      zones_(IndexOf(data.ZoneExceptions)) {
  for (const CallRecord& prefix : data.Prefixes) {
    longestPrefix_ = std::max(longestPrefix_, prefix.Call.size());
  }
  for (std::size_t i = 0; i < data.Entities.size(); ++i) {
    const int adif = data.Entities[i].Adif;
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

int Matcher::LongestPrefix(std::string_view text, Time when) const {
  for (std::size_t n = std::min(text.size(), longestPrefix_); n > 0; --n) {
    const auto found = prefixes_.find(text.substr(0, n));
    if (found == prefixes_.end()) continue;
    for (const std::uint32_t i : found->second) {
      const CallRecord& prefix = data_.Prefixes[i];
      if (!prefix.When.Holds(when)) continue;
      // A deleted entity answers only for the time it existed.
      if (const Entity* entity = EntityOf(prefix.Adif); entity && !entity->When.Holds(when)) {
        continue;
      }
      return static_cast<int>(i);
    }
  }
  return -1;
}

Answer Matcher::Match(std::string_view typed, Time when) const {
  Answer out;
  const std::string call(Trim(UpperCase(typed)));
  if (call.empty()) {
    out.Reason = "empty call";
    return out;
  }
  // The parts between the "/"s, as the country-file resolver takes them.
  std::vector<std::string_view> parts;
  char areaDigit = 0;
  ResolutionStatus mobile = ResolutionStatus::Resolved;
  const std::string_view text = call;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view part = text.substr(start, end - start);
    const bool afterSlash = start > 0;
    start = end + 1;
    if (part.empty()) continue;
    if (afterSlash && (part == "MM" || part == "AM")) {
      mobile =
          part == "MM" ? ResolutionStatus::MaritimeMobile : ResolutionStatus::AeronauticalMobile;
      continue;
    }
    if (afterSlash && IsOperatingModifier(part)) continue;
    if (afterSlash && part.size() == 1 && IsDigit(part[0])) {
      areaDigit = part[0];
      continue;
    }
    parts.push_back(part);
  }
  std::string base;
  for (const std::string_view part : parts) base.append(base.empty() ? "" : "/").append(part);

  // The whole call first, then the call without its dropped parts.
  auto byCall = [&](const Index& index, const auto& records) {
    int found = Valid(index, records, call, when);
    if (found < 0 && !base.empty() && base != call) found = Valid(index, records, base, when);
    return found;
  };
  if (byCall(invalid_, data_.Invalid) >= 0) {
    out.What = ResolutionStatus::InvalidOperation;
    return out;
  }
  if (mobile != ResolutionStatus::Resolved) {
    out.What = mobile;
    return out;
  }
  if (const int i = byCall(exceptions_, data_.Exceptions); i >= 0) {
    out.Record = &data_.Exceptions[static_cast<std::size_t>(i)];
    out.Exception = true;
  } else if (parts.size() == 1) {
    const int found = LongestPrefix(
        areaDigit != 0 ? CallWithAreaDigit(parts.front(), areaDigit) : std::string(parts.front()),
        when);
    if (found >= 0) out.Record = &data_.Prefixes[static_cast<std::size_t>(found)];
  } else if (parts.size() > 1) {
    std::vector<std::string_view> byLength = parts;
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
    for (const std::string_view part : byLength) {
      if (const int found = LongestPrefix(part, when); found >= 0) {
        out.Record = &data_.Prefixes[static_cast<std::size_t>(found)];
        break;
      }
    }
  }
  if (out.Record == nullptr) {
    out.Reason = "no entry matches";
    return out;
  }
  out.What = ResolutionStatus::Resolved;
  out.OfEntity = EntityOf(out.Record->Adif);
  if (const int zone = byCall(zones_, data_.ZoneExceptions); zone >= 0) {
    out.Zone = data_.ZoneExceptions[static_cast<std::size_t>(zone)].Zone;
  }
  return out;
}

}  // namespace corvane::clublog
