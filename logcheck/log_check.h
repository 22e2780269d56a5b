#pragma once

// Checks the QSOs of an ADIF log against the resolver: what the log says of each QSO's COUNTRY,
// CONT, CQZ and ITUZ against what its CALL resolves to, the bearing and distance, the fields
// that the completed copy fills in or changes, and the summary of the whole log.
//
// - COUNTRY is compared by entity: a name the DXCC table knows (either spelling, letter case,
//   punctuation and blanks ignored) is the same when its DXCC code is the resolved one ("United
//   States" is "United States of America", "Italy" is the same DXCC entity as "Sicily"); other
//   names are compared as names, and one that is not the resolved entity's is an unknown name,
//   unless it is one of CheckOptions::MoreEntityNames (Club Log's, deleted entities among them),
//   which is compared by its code.
//   CONT is compared with case and surrounding blanks ignored; CQZ and ITUZ as whole numbers
//   ("05" is 5), a zone that another entry of the entity carries being possible; DXCC as a whole
//   number.
// - Bearing and distance go to the QSO's GRIDSQUARE (4, 6 or 8 characters; the centre of its
//   square) when it is a locator, else to the entity's position; they go from the centre of
//   MY_GRIDSQUARE of the QSO when it is a locator, else of the operator's locator.
// - The completed copy gets COUNTRY, CONT, CQZ, ITUZ, DXCC, DISTANCE (whole kilometres) and
//   ANT_AZ (the short-path bearing, whole degrees) where the QSO lacks them; with Overwrite,
//   fields present whose value differs are changed too, an unknown name among them (never a
//   COUNTRY or DXCC naming the same entity, nor a possible zone). The COUNTRY written for an entity
//   of the WAE list only is its DXCC entity's name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "base/hash.h"
#include "dxcc/dxcc_table.h"
#include "geo/paths.h"
#include "lookup/resolver.h"

namespace corvane::logcheck {

enum class Verdict {
  Same,           // the log and the resolver agree
  Differs,        // the log holds another value
  MissingInLog,   // the log lacks the field, the resolver has it
  NotResolvable,  // the resolver has no value (no entity, or an entry without zones)
  Possible,       // a zone that the resolved entry lacks but another entry of its entity has
  UnknownName,    // a COUNTRY that names no entity the DXCC table knows
};

// "same", "differs", "missing in log", "not resolvable", "possible" or "unknown name".
std::string_view VerdictText(Verdict verdict);

// The fields compared, in this order.
inline constexpr std::array<std::string_view, 4> kComparedFields = {"COUNTRY", "CONT", "CQZ",
                                                                    "ITUZ"};

// One compared field of one QSO.
struct FieldCheck {
  // The log's value as written (a view into the QSO's bytes), empty when it lacks the field.
  std::optional<std::string_view> InLog;
  // The resolver's value as the copy writes it (a view into the ResolvedTexts checked with), or
  // empty.
  std::string_view Resolved;
  Verdict Result = Verdict::NotResolvable;
};

// The resolver's values of one resolution as a check gives them (FieldCheck::Resolved): the
// country's name, the continent, the CQ and ITU zones and the DXCC code, each empty when the
// resolution has none (all of them when it is not Resolved). Worked out once for each entity
// met, and kept beside its resolution by whoever keeps that (CheckResolutions in corvane-cli),
// so that checking a QSO copies none of them.
struct ResolvedTexts {
  ResolvedTexts() = default;
  explicit ResolvedTexts(const Resolution& resolution);

  std::array<std::string, kComparedFields.size()> Fields;  // in the order of kComparedFields
  std::string Dxcc;
  // COUNTRY (CopiedCountry), CONT, CQZ, ITUZ and DXCC as the completed copy adds them
  // (adif::AddedField), in that order; empty where the resolution has no value.
  std::array<std::string, kComparedFields.size() + 1> Added;
};

// The COUNTRY that the completed copy writes for a resolution: never the name of an entity of the
// WAE list only, but that of its DXCC entity.
std::string_view CopiedCountry(const Resolution& resolution);

// Where the bearing and distance go to.
enum class Target { None, Gridsquare, Entity };

// What a check found in one QSO. The texts as the log writes them are views into the QSO's
// bytes: valid as long as those are (for a QSO from a Reader over a source, until its next Next).
// The resolver's values (FieldCheck::Resolved) are views into the ResolvedTexts that the QSO was
// checked with, valid as long as those are (for CheckResolutions' texts, as long as the
// resolutions); a check by CheckQso keeps its own (Owned).
struct QsoCheck {
  std::size_t Number = 0;  // counted from 1
  // CALL, QSO_DATE, TIME_ON, BAND, MODE as written.
  std::string_view Call, Date, Time, Band, Mode;
  std::array<FieldCheck, kComparedFields.size()> Fields;
  FieldCheck Dxcc;         // the log's DXCC against the resolved entity's code
  bool Confirmed = false;  // LOTW_QSL_RCVD or QSL_RCVD is Y
  // Differs before unknown name before missing in log before same (a possible zone is same).
  Verdict Overall = Verdict::NotResolvable;
  Target PathTo = Target::None;
  std::optional<Paths> Path;  // empty without an own locator or a target
  // For the completed copy: views into the names of the fields, the resolution's texts (valid as
  // long as those are) and the paths that the Checker keeps (valid as long as it is).
  adif::QsoChangeViews Changes;
  // What a check by CheckQso views, its texts and its Checker, kept with it and its copies; null
  // otherwise.
  std::shared_ptr<const void> Owned;
};

struct CheckOptions {
  std::string MyGrid;  // the operator's locator when the QSO has no MY_GRIDSQUARE, or empty
  bool Overwrite = false;
  // Entity names beyond the DXCC table's, by ComparableEntityName, with their DXCC codes: Club
  // Log's, whose deleted entities (Papua Territory, Canal Zone) the table lacks. May be null;
  // must outlive the checks.
  const std::map<std::string, int, std::less<>>* MoreEntityNames = nullptr;
};

// True when two entity names are equal with letter case, punctuation and blanks ignored, as
// ComparableEntityName compares them (without a string of its own).
bool SameCountry(std::string_view a, std::string_view b);

// Checks one QSO against the resolution of its CALL; `zones`, when given, are those of the
// resolved entity (Resolver::ZonesOfEntity). The check's views are into the QSO's bytes and into
// texts of the resolution that it keeps itself.
QsoCheck CheckQso(const adif::Qso& qso, const Resolution& resolution, const CheckOptions& options,
                  const EntityZones* zones = nullptr);

// Checks the QSOs of one run as CheckQso does, with what does not change done once: the
// operator's locator is read once, and the paths from it to each entity's position and to each
// square computed once; the resolver's values come as texts worked out once per entity.
class Checker {
 public:
  explicit Checker(CheckOptions options);
  // Checks one QSO into `check`, whose storage is reused; `texts` are ResolvedTexts(resolution),
  // which the check views, as it views the paths kept here (see QsoCheck).
  void Check(const adif::Qso& qso, const Resolution& resolution, const ResolvedTexts& texts,
             QsoCheck& check, const EntityZones* zones = nullptr);

 private:
  // The table's entity of a COUNTRY as the log writes it (FindDxccEntity), or null.
  const DxccTableEntity* NamedEntity(std::string_view country);

  // The hash of the names kept, looked up by the log's text without a copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return static_cast<std::size_t>(Fnv1a64(name));
    }
  };

  CheckOptions options_;
  std::optional<PathFinder> mine_;  // from the operator's locator
  // By the COUNTRY as written.
  std::unordered_map<std::string, const DxccTableEntity*, NameHash, std::equal_to<>> namedEntities_;
  // The bits of a position's latitude and longitude, mixed.
  struct PositionHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& bits) const {
      return static_cast<std::size_t>(bits.first * 0x9E3779B97F4A7C15ULL ^ bits.second);
    }
  };
  // A path from the operator's locator, kept for a target met again: with the DISTANCE (whole
  // kilometres) and ANT_AZ (whole degrees) that the copy writes for it, as numbers, as texts
  // and as the fields added (adif::AddedField).
  struct KeptPath {
    explicit KeptPath(const Paths& to);
    Paths path;
    std::array<long long, 2> numbers{};
    std::array<std::string, 2> texts, added;
  };
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, KeptPath, PositionHash> toEntities_;
  // By the square in capitals.
  std::unordered_map<std::string, KeptPath, NameHash, std::equal_to<>> toSquares_;
};

// What the report ends with.
struct Summary {
  std::size_t QsosRead = 0;
  std::size_t QsosDiffering = 0;   // with at least one compared field that differs
  std::size_t FieldsMissing = 0;   // compared fields missing in the log that the resolver has
  std::set<std::string> Entities;  // the resolved entities worked
  // By band, as written in lower case; "" for QSOs without BAND.
  std::map<std::string, std::set<std::string>> EntitiesByBand;

  // DXCC entities by code, worked and confirmed: in all, per band (as above) and per mode group
  // (ModeGroup).
  struct Dxcc {
    std::set<int> Worked;
    std::set<int> Confirmed;
  };
  Dxcc DxccEntities;
  std::map<std::string, Dxcc> DxccByBand;
  std::map<std::string, Dxcc> DxccByModeGroup;
  std::set<std::string> WaeOnly;  // WAE-only entities worked, apart from the DXCC count
  // Deleted DXCC entities (Resolution::DeletedEntity), apart from the DXCC count and counted as
  // it is; their names as resolved.
  Dxcc DeletedEntities;
  std::map<std::string, Dxcc> DeletedByBand;
  std::map<std::string, Dxcc> DeletedByModeGroup;
  std::set<std::string> DeletedNames;
  std::set<std::string> WithoutDxcc;  // entities worked that the DXCC table lacks

  void Add(const QsoCheck& check, const Resolution& resolution);

 private:
  // What Add added last for each entry number, per band (the first kBandsSeen bands met): a
  // log meets the same entities on the same bands again and again, and Add then skips the sets
  // that hold the entity and its DXCC code already.
  static constexpr std::size_t kBandsSeen = 64;
  struct Seen {
    struct Entry {
      const std::string* entity = nullptr;  // the entity last added; null before the first
      int dxcc = 0;                         // the DXCC code counted, with:
      std::uint8_t worked = 0;              // the mode groups (bits in kModeGroups' order)
      std::uint8_t confirmed = 0;           // the mode groups it was counted confirmed in
    };
    std::string band;
    std::vector<Entry> entries;  // by entry number
  };
  std::vector<Seen> seen_;
  // What Add made of the band and mode of the QSO added last: logs give QSO after QSO the same.
  std::string band_;  // the band as the sets key it
  // Where band_ stands in seen_ (seen_.size() when seen_ is full), once looked for.
  std::optional<std::size_t> bandSeen_;
  std::string mode_;                      // the MODE as written
  std::optional<std::size_t> modeGroup_;  // its group, as an index into kModeGroups
};

// The groups of modes for awards, in the order of the summary.
inline constexpr std::array<std::string_view, 4> kModeGroups = {"CW", "phone", "data", ""};

// The group of a MODE for awards: "CW", "phone" (SSB, AM, FM, DIGITALVOICE), "data" (any other
// mode) or "" when the QSO has none.
std::string_view ModeGroup(std::string_view mode);

// The summary for people, one line each, without line ends.
std::vector<std::string> SummaryLines(const Summary& summary);

}  // namespace corvane::logcheck
