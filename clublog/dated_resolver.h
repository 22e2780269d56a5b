#pragma once

// Whole calls resolved at a moment: by Club Log's data when the working folder has them, else by
// the country file as lookup/resolver.h resolves them. Club Log's data give the entity, its DXCC
// code, the CQ zone, the continent and the position; the ITU zone and the UTC offset, which they
// lack, come from the country file's entity of the same DXCC code: the entry the call itself
// resolves to there when it has that code, else the first entry of that code in list order.
// An entity that Club Log's data mark deleted (answered only for the time it existed) is marked
// so in the resolution (DeletedEntity).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "clublog/clublog_data.h"
#include "clublog/clublog_matcher.h"
#include "lookup/resolver.h"

namespace corvane::clublog {

class DatedResolver {
 public:
  // `countryFile` and `clubLog` must outlive the resolver; `clubLog` null or with a Problem
  // means the country file alone.
  DatedResolver(const Resolver& countryFile, const ClubLogData* clubLog);
  DatedResolver(const DatedResolver&) = delete;
  DatedResolver& operator=(const DatedResolver&) = delete;

  bool HasClubLog() const { return matcher_.has_value(); }
  const Resolver& CountryFile() const { return countryFile_; }

  // Club Log's record, its zone exception's zone (if any) and the country file's entry.
  using MatchKey = std::tuple<std::uintptr_t, std::optional<int>, int>;
  struct MatchKeyHash {
    std::size_t operator()(const MatchKey& key) const;
  };
  // Which answer the call has at `when`: Status, Reason and Call, and for a resolved call Entry
  // (the country file's entry, or -1) and a key, the same for every call whose record is the
  // same from the entity on.
  struct Match {
    Resolution Result;
    Answer ClubLog;  // Club Log's answer, when it decided
    MatchKey Key;
  };
  Match Find(std::string_view call, Time when) const;

  // What Describe gives a resolved Match of Club Log's from, but for its Key and ExactEntry: the
  // entity, its code, CQ zone, continent and position, and the ITU zone and UTC offset of the
  // country file's entry. Calls of different exceptions of the same place have equal keys, so
  // their columns can be made once. The views point into the Club Log data.
  struct EntityKey {
    std::optional<int> ItuZone;  // of the country file's entry
    std::optional<std::uint64_t> UtcOffsetBits;
    int Adif = 0;
    std::optional<int> CqZone;
    std::optional<std::uint64_t> LatBits;  // the position's bits: NaN equals itself
    std::optional<std::uint64_t> LongBits;
    std::string_view Name;
    std::string_view Prefix;
    std::string_view Continent;
    bool FromClubLog = false;
    bool EntryFails = false;  // Describe throws: such a key is never kept
    bool operator==(const EntityKey&) const = default;
  };
  struct EntityKeyHash {
    std::size_t operator()(const EntityKey& key) const;
  };
  EntityKey KeyOf(const Match& match) const;
  // Fills in the entity of a resolved Match. Throws Error as Resolver::Describe does.
  void Describe(Match& match) const;

  // Find, then Describe.
  Resolution Resolve(std::string_view call, Time when) const;

 private:
  // The country file's entry of a DXCC code, or -1.
  int EntryOfCode(int code) const;
  // What a country-file entry gives a call of Club Log's and EntryOfCode: its DXCC code, its
  // ITU zone and UTC offset, whether it is WAE-only or an exact call's; whether describing it
  // fails (Describe then throws again).
  struct EntryFacts {
    bool Known = false;  // worked out yet
    bool Fails = false;
    std::optional<int> Dxcc;
    bool WaeOnly = false;
    bool ExactEntry = false;
    std::optional<int> ItuZone;
    std::optional<double> UtcOffset;
  };
  // Worked out when the entry first answers, or is chosen by EntryOfCode.
  const EntryFacts& FactsOf(int entry) const;
  // The DXCC code of a country file's entity name as the list writes it, as Describe gives it.
  std::optional<int> CodeOfName(std::string_view listName) const;

  const Resolver& countryFile_;
  std::optional<Matcher> matcher_;
  // Filled when first needed: most calls resolve in both to the same entity. Each code's entry,
  // or -1, as met; the country file's entries with a code, as code, rank and entry, in order.
  mutable std::optional<std::unordered_map<int, int>> entryOfCode_;
  mutable std::vector<std::array<int, 3>> byCode_;
  mutable std::unordered_map<std::string_view, std::optional<int>> codeOfName_;
  mutable std::vector<EntryFacts> entryFacts_;  // by entry
};

}  // namespace corvane::clublog
