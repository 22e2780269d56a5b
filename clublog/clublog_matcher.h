#pragma once

// Which entity Club Log's data give a whole call at a moment, in the order Club Log publishes:
// 1. an invalid operation of the call (the whole call, or the call without its dropped parts)
//    valid then: no entity;
// 2. "/MM" and "/AM": maritime and aeronautical mobile, no entity;
// 3. an exception of the whole call (or of the call without its dropped parts) valid then;
// 4. the longest prefix valid then, of an entity that existed then: of a call with one part, the
//    call (a "/digit" replacing its call-area digit); of a compound call, its shortest part that
//    has such a prefix;
// 5. a zone exception of the call valid then replaces the CQ zone.
// The parts after a "/" that are dropped are those the country-file resolver drops
// (lookup/resolver.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/hash.h"
#include "clublog/clublog_data.h"
#include "lookup/resolver.h"

namespace corvane::clublog {

struct Answer {
  ResolutionStatus What = ResolutionStatus::NotResolvable;
  std::string Reason;                  // for NotResolvable: "empty call" or "no entry matches"
  const CallRecord* Record = nullptr;  // for Resolved: the exception or prefix
  const Entity* OfEntity = nullptr;    // its entity, when the file has it
  bool Exception = false;              // Record is an exception, not a prefix
  std::optional<int> Zone;             // a zone exception's CQ zone

  // For Resolved: the record's fields, those it lacks from its entity.
  int Adif() const { return Record->Adif; }
  std::string_view Name() const;
  std::optional<int> CqZone() const;
  std::string_view Continent() const;
  std::optional<double> Lat() const;
  std::optional<double> Long() const;  // east positive
  // The entity's prefix, or empty.
  std::string_view Prefix() const;
};

class Matcher {
 public:
  // `data` must outlive the matcher.
  explicit Matcher(const ClubLogData& data);
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;

  Answer Match(std::string_view typed, Time when) const;

  // The entity of an ADIF code, or null.
  const Entity* EntityOf(int adif) const;

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return static_cast<std::size_t>(Fnv1a64(key));
    }
  };
  // From a call or prefix to the numbers of its records, in file order.
  using Index =
      std::unordered_map<std::string_view, std::vector<std::uint32_t>, KeyHash, std::equal_to<>>;

  template <typename Record>
  static Index IndexOf(const std::vector<Record>& records);
  // The first record of `key` valid at `when` in `records`, or -1.
  template <typename Record>
  static int Valid(const Index& index, const std::vector<Record>& records, std::string_view key,
                   Time when);
  // The longest valid prefix of `text`, or -1.
  int LongestPrefix(std::string_view text, Time when) const;

  const ClubLogData& data_;
  Index exceptions_;
  Index prefixes_;
  Index invalid_;
  Index zones_;
  std::size_t longestPrefix_ = 0;
  std::vector<int> entityByAdif_;  // by code, -1 for none
};

}  // namespace corvane::clublog
