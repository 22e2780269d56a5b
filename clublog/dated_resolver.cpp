#include "clublog/dated_resolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#include "base/hash.h"
#include "dxcc/dxcc_table.h"
#include "geo/locator.h"

namespace corvane::clublog {

namespace {

// One more value into a key's hash, as FNV-1a takes a byte.
void Mix(std::uint64_t& hash, std::uint64_t value) { hash = (hash ^ value) * 0x100000001b3ULL; }

}  // namespace

DatedResolver::DatedResolver(const Resolver& countryFile, const ClubLogData* clubLog)
    : countryFile_(countryFile) {
  if (clubLog != nullptr && clubLog->Problem.empty()) matcher_.emplace(*clubLog);
}

int DatedResolver::EntryOfCode(int code) const {
  if (!entryOfCode_) {
    entryOfCode_.emplace();
    // Every entry by its code, rank and place in the list: an entity's own before a WAE-only
    // one's and a prefix entry before an exact call's, then in list order. Codes come from the
    // entries' names, each name looked up once: entries are many, names a few hundred.
    for (int i = 0; i < countryFile_.EntryCount(); ++i) {
      const Resolver::EntryEntity entity = countryFile_.EntityOfEntry(i);
      const std::optional<int> entryCode = CodeOfName(entity.ListName);
      if (!entryCode) continue;
      const int rank = (entity.WaeOnly ? 2 : 0) + (entity.ExactEntry ? 1 : 0);
      byCode_.push_back({*entryCode, rank, i});
    }
    // Compared field by field: the arrays' own ordering is several times slower to sort.
    std::sort(byCode_.begin(), byCode_.end(),
              [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
                return std::tie(a[0], a[1], a[2]) < std::tie(b[0], b[1], b[2]);
              });
  }
  const auto [at, added] = entryOfCode_->try_emplace(code, -1);
  if (added) {
    // The first of the code's entries that describing does not fail.
    for (auto candidate =
             std::lower_bound(byCode_.begin(), byCode_.end(), std::array<int, 3>{code, -1, -1});
         candidate != byCode_.end() && (*candidate)[0] == code; ++candidate) {
      if (!FactsOf((*candidate)[2]).Fails) {
        at->second = (*candidate)[2];
        break;
      }
    }
  }
  return at->second;
}

std::optional<int> DatedResolver::CodeOfName(std::string_view listName) const {
  const auto [named, added] = codeOfName_.try_emplace(listName);
  if (added) named->second = DxccCode(WrittenEntityName(listName));
  return named->second;
}

const DatedResolver::EntryFacts& DatedResolver::FactsOf(int entry) const {
  if (entryFacts_.empty()) entryFacts_.resize(static_cast<std::size_t>(countryFile_.EntryCount()));
  EntryFacts& facts = entryFacts_.at(static_cast<std::size_t>(entry));
  if (!facts.Known) {
    facts.Known = true;
    // As Resolver::Describe gives them, each read on its own: most entries are met once.
    try {
      const Resolver::EntryZones zones = countryFile_.ZonesOfEntry(entry);
      const Resolver::EntryEntity entity = countryFile_.EntityOfEntry(entry);
      facts.Dxcc = CodeOfName(entity.ListName);
      facts.WaeOnly = entity.WaeOnly;
      facts.ExactEntry = entity.ExactEntry;
      facts.ItuZone = zones.ItuZone;
      facts.UtcOffset = zones.UtcOffset;
    } catch (const std::exception&) {
      facts.Fails = true;
    }
  }
  return facts;
}

DatedResolver::Match DatedResolver::Find(std::string_view call, Time when) const {
  Match out{countryFile_.Match(call), {}, {}};
  if (!matcher_) {
    out.Key = {0, std::nullopt, out.Result.Entry};
    return out;
  }
  out.ClubLog = matcher_->Match(call, when);
  Resolution& r = out.Result;
  r.FromClubLog = true;
  r.Reason = out.ClubLog.Reason;
  if (out.ClubLog.What != ResolutionStatus::Resolved) {
    r.Status = out.ClubLog.What;
    return out;
  }
  // The call's own entry in the country file when it is of the same entity, for its zones.
  const int adif = out.ClubLog.Adif();
  if (r.Status == ResolutionStatus::Resolved) {
    if (FactsOf(r.Entry).Dxcc.value_or(0) != adif) r.Entry = EntryOfCode(adif);
  } else {
    r.Entry = EntryOfCode(adif);
  }
  r.Status = ResolutionStatus::Resolved;
  // Record, zone exception and country-file entry decide the columns.
  const CallRecord* record = out.ClubLog.Record;
  out.Key = {reinterpret_cast<std::uintptr_t>(record), out.ClubLog.Zone, r.Entry};
  return out;
}

DatedResolver::EntityKey DatedResolver::KeyOf(const Match& match) const {
  EntityKey key;
  key.FromClubLog = match.Result.FromClubLog;
  if (!key.FromClubLog || match.Result.Status != ResolutionStatus::Resolved) return key;
  if (match.Result.Entry >= 0) {
    const EntryFacts& facts = FactsOf(match.Result.Entry);
    key.EntryFails = facts.Fails;
    key.ItuZone = facts.ItuZone;
    if (facts.UtcOffset) key.UtcOffsetBits = std::bit_cast<std::uint64_t>(*facts.UtcOffset);
  }
  const Answer& answer = match.ClubLog;
  key.Adif = answer.Adif();
  key.CqZone = answer.CqZone();
  if (const std::optional<double> lat = answer.Lat())
    key.LatBits = std::bit_cast<std::uint64_t>(*lat);
  if (const std::optional<double> eastLong = answer.Long()) {
    key.LongBits = std::bit_cast<std::uint64_t>(*eastLong);
  }
  key.Name = answer.Name();
  key.Prefix = answer.Prefix();
  key.Continent = answer.Continent();
  return key;
}

std::size_t DatedResolver::EntityKeyHash::operator()(const EntityKey& key) const {
  // The name and the position tell most places apart.
  std::uint64_t hash = Fnv1a64(key.Name);
  Mix(hash, static_cast<std::uint64_t>(key.ItuZone.value_or(-1)));
  Mix(hash, key.UtcOffsetBits.value_or(0));
  Mix(hash, static_cast<std::uint64_t>(key.Adif));
  Mix(hash, static_cast<std::uint64_t>(key.CqZone.value_or(-1)));
  Mix(hash, key.LatBits.value_or(0));
  Mix(hash, key.LongBits.value_or(0));
  return static_cast<std::size_t>(hash);
}

std::size_t DatedResolver::MatchKeyHash::operator()(const MatchKey& key) const {
  const auto& [record, zone, entry] = key;
  std::uint64_t hash = record;
  Mix(hash, zone ? static_cast<std::uint64_t>(*zone) : ~std::uint64_t{0});
  Mix(hash, static_cast<std::uint64_t>(entry));
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

void DatedResolver::Describe(Match& match) const {
  Resolution& r = match.Result;
  if (r.Status != ResolutionStatus::Resolved) return;
  if (!r.FromClubLog) {
    countryFile_.Describe(r);
    return;
  }
  // The country file's entity for the ITU zone and the UTC offset.
  if (r.Entry >= 0) {
    const EntryFacts& facts = FactsOf(r.Entry);
    if (facts.Fails) {
      Resolution entity = r;
      countryFile_.Describe(entity);  // throws its error
    }
    r.ItuZone = facts.ItuZone;
    r.UtcOffset = facts.UtcOffset;
  }
  const Answer& answer = match.ClubLog;
  r.Key = answer.Record->Call;
  r.ExactEntry = answer.Exception;
  r.Country = answer.Name();
  r.MainPrefix = answer.Prefix();
  r.WaeOnly = false;
  r.Continent = answer.Continent();
  r.CqZone = answer.CqZone();
  r.Lat = answer.Lat();
  r.Long = answer.Long();
  r.Grid = r.Lat && r.Long ? SquareHolding(*r.Lat, *r.Long) : std::string();
  r.Dxcc = answer.Adif();
  r.DeletedEntity = answer.OfEntity != nullptr && answer.OfEntity->Deleted;
  const std::string_view name = DxccEntityName(answer.Adif());
  r.DxccEntity = name.empty() ? answer.Name() : std::string(name);
}

Resolution DatedResolver::Resolve(std::string_view call, Time when) const {
  Match match = Find(call, when);
  Describe(match);
  return std::move(match.Result);
}

}  // namespace corvane::clublog
