#pragma once

// The whole-callsign resolver: which entity a complete callsign such as DL1ABC/P, VK9/W1ABC,
// KH6/W1ABC/M or VE1ABC/VP9 belongs to, by the rules that loggers share. It stands beside
// LookupCallsign, which keeps the window's own rule (the first key that begins with the typed
// text), and changes nothing in the list.
//
// The rules, in order:
// 1. The call is upper-cased (a to z) and trimmed; an empty call is not resolvable.
// 2. An exact-callsign entry matches only the whole call: the call as typed.
// 3. A part after a "/" that says how the station works (P, M, PM, QRP, QRPP, QRO, LGT, A, B,
//    LH, J, BCN, YOTA, and any other single letter, such as a rover's R) is dropped; MM and AM
//    mean maritime and aeronautical mobile, no entity; a single digit replaces the call-area
//    digit (W1ABC/4 is resolved as W4ABC). Then an exact-callsign entry of the base call, the
//    call without those parts, matches, unless a digit moved the call to another call area
//    (N6BSC/6 is no longer the station of N6BSC's exact entry).
// 4. A compound call (VK9/W1ABC, W1ABC/VK9, KH6/W1ABC/M): a part that is a prefix key as a
//    whole wins over a part shaped as a whole call, whatever their order (WE9G/VP2V and
//    VP2V/WE9G are both British Virgin Islands); otherwise its shortest part that resolves
//    as a prefix gives the entity. Of parts equally long, the first. A digit part is not
//    applied there.
// 5. Otherwise the longest prefix key that the call begins with; exact entries do not count.
// 6. Special cases that the data cannot express come first for a call without "/": a KG4
//    call with a two-letter suffix is Guantanamo Bay, any other KG4 call the United States.
// Keys are matched upper-cased; of entries with the same key the first in list order counts.

#include <array>
#include <cstddef>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "countrydata/country_file_zones.h"
#include "countrydata/country_list.h"
#include "lookup/key_index.h"

namespace corvane {

enum class ResolutionStatus {
  Resolved,            // an entity was found
  MaritimeMobile,      // "/MM": at sea, no entity
  AeronauticalMobile,  // "/AM": airborne, no entity
  NotResolvable,       // no entity; Reason says why
  InvalidOperation,    // Club Log's data call the operation invalid: no entity
};

// "resolved", "maritime mobile", "aeronautical mobile", "not resolvable" or "invalid
// operation".
std::string_view StatusText(ResolutionStatus status);

struct Resolution {
  ResolutionStatus Status = ResolutionStatus::NotResolvable;
  std::string Reason;  // for NotResolvable: "empty call" or "no entry matches"
  std::string Call;    // the call upper-cased and trimmed

  // The entity, for Resolved.
  int Entry = -1;           // the entry's number, the same for every call it answers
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
  std::optional<int> Dxcc;   // the ADIF DXCC entity code; for a WAE-only entity, its parent's
  std::string DxccEntity;    // the DXCC entity's name
  bool FromClubLog = false;  // Club Log's data gave the entity (clublog/dated_resolver.h)
  // Club Log's data mark the DXCC entity deleted: VK9 before 1976 was Papua Territory.
  bool DeletedEntity = false;
};

// The zones that the entries of one entity carry, each once, in ascending order: an entity may
// span several (the United States three CQ zones).
struct EntityZones {
  std::vector<int> CqZones;
  std::vector<int> ItuZones;
};

// Answers whole callsigns from an index built once over a country list. The resolver keeps its
// own copy of what it needs: later changes to the list do not reach it.
class Resolver {
 public:
  // Indexes the list's entries; `zones`, when given, supplies zones and UTC offsets by key and
  // must outlive the resolver.
  explicit Resolver(const CountryList& list, const CountryFileZones* zones = nullptr);
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;
  Resolver(Resolver&&) = default;
  Resolver& operator=(Resolver&&) = default;

  // Resolves one call: Match, then Describe. Throws Error "'<text>' is not a valid floating
  // point value" when the matching entry's position is no number.
  Resolution Resolve(std::string_view call) const;
  // Which entry answers the call, without reading the entry: Status, Reason, Call and Entry.
  Resolution Match(std::string_view call) const;
  // Fills in the entity of `out`, a Resolved match, from its entry; throws as Resolve does. A
  // caller that meets an entry many times may describe it once.
  void Describe(Resolution& out) const;

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // What entry number `entry` says of its entity, read without its position and zones: the
  // country's name as the list writes it ("&amp;" dropped), whether the entity is of the WAE
  // list only and whether the entry holds one whole call, as Describe gives them.
  struct EntryEntity {
    std::string_view ListName;
    bool WaeOnly = false;
    bool ExactEntry = false;
  };
  EntryEntity EntityOfEntry(int entry) const;
  // The ITU zone and UTC offset of entry number `entry`, as Describe gives them, without the
  // rest; throws as Describe does.
  struct EntryZones {
    std::optional<int> ItuZone;
    std::optional<double> UtcOffset;
  };
  EntryZones ZonesOfEntry(int entry) const;
  // The zones of every entry of the entity that entry number `entry` answers for (the entries
  // of the same main prefix); empty without zones.
  EntityZones ZonesOfEntity(int entry) const;
  // ZonesOfEntity of every entry, worked out in one pass over the entries, for a caller that
  // asks for many entities: each entity's zones once, and by entry number where they stand.
  struct EveryEntityZones {
    std::vector<EntityZones> Entities;  // one per main prefix
    std::vector<std::size_t> OfEntry;   // by entry number, the index into Entities
    const EntityZones& Of(int entry) const {
      return Entities.at(OfEntry.at(static_cast<std::size_t>(entry)));
    }
  };
  EveryEntityZones ZonesOfEveryEntity() const;

 private:
  // Views into text_: the key, upper-cased, and the main prefix, trimmed, and the whole record,
  // whose other fields are read when the entry answers.
  struct Entry {
    std::string_view key;
    std::string_view prefix;  // with its "*", if any
    std::string_view record;
    bool exact = false;
  };
  // From key (a view into text_) to entry number.
  using Index = KeyIndex<int>;

  // The entry of the longest prefix key that `text` begins with, or -1.
  int LongestPrefix(std::string_view text) const;
  // The entry for a home call without a "/": special cases first, then the longest prefix.
  int HomeCallEntry(std::string_view call) const;
  // The entry number of the key in `index`, or -1.
  static int Find(const Index& index, std::string_view key);
  static void Matched(int entry, Resolution& out);
  // The entry's position, north and east positive, when it has one; throws as Describe does.
  static std::optional<std::pair<double, double>> PositionOf(std::string_view record);
  // Adds the zones of the entry's key, when zones_ has them (not null), to `out`.
  void AddZonesOf(const Entry& entry, EntityZones& out) const;

  // The records read, one after another; a vector, so that moving keeps the views valid.
  std::vector<char> text_;
  std::vector<Entry> entries_;
  Index exact_;
  Index prefixes_;
  const CountryFileZones* zones_ = nullptr;
};

// Room on the stack for lists of the parts of a call (views into the call between its "/"s):
// resolving allocates nothing for a call of a few parts, and a call of very many goes on to the
// heap. Lists made here live no longer than the room.
class CallPartsRoom {
 public:
  std::pmr::vector<std::string_view> NewList() {
    return std::pmr::vector<std::string_view>(&arena_);
  }

 private:
  std::array<std::byte, 1024> room_;
  std::pmr::monotonic_buffer_resource arena_{room_.data(), room_.size()};
};

// Whether a part after a "/" says how a station operates (P, QRP...), not where: dropped.
bool IsOperatingModifier(std::string_view part);
// The call with its call-area digits (the first run of digits after the first character)
// replaced by `digit`: W1ABC and 4 give W4ABC. A call without such digits stays as it is.
std::string CallWithAreaDigit(std::string_view call, char digit);

}  // namespace corvane
