#pragma once

// Checks the QSOs of an ADIF log against the resolver: what the log says of each QSO's COUNTRY,
// CONT, CQZ and ITUZ against what its CALL resolves to, the bearing and distance, the fields
// that the completed copy fills in or changes, and the summary of the whole log.
//
// - COUNTRY is compared with letter case, punctuation and blanks ignored ("FED REP OF GERMANY"
//   is "Fed. Rep. of Germany"); CONT with case and surrounding blanks ignored; CQZ and ITUZ as
//   whole numbers ("05" is 5).
// - Bearing and distance go to the QSO's GRIDSQUARE (4, 6 or 8 characters; the centre of its
//   square) when it is a locator, else to the entity's position; they go from the centre of
//   MY_GRIDSQUARE of the QSO when it is a locator, else of the operator's locator.
// - The completed copy gets COUNTRY, CONT, CQZ, ITUZ, DISTANCE (whole kilometres) and ANT_AZ
//   (the short-path bearing, whole degrees) where the QSO lacks them; with Overwrite, fields
//   present whose value differs are changed too.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "geo/paths.h"
#include "lookup/resolver.h"

namespace corvane::logcheck {

enum class Verdict {
  Same,           // the log and the resolver agree
  Differs,        // the log holds another value
  MissingInLog,   // the log lacks the field, the resolver has it
  NotResolvable,  // the resolver has no value (no entity, or an entry without zones)
};

// "same", "differs", "missing in log" or "not resolvable".
std::string_view VerdictText(Verdict verdict);

// The fields compared, in this order.
inline constexpr std::array<std::string_view, 4> kComparedFields = {"COUNTRY", "CONT", "CQZ",
                                                                    "ITUZ"};

// One compared field of one QSO.
struct FieldCheck {
  std::optional<std::string> InLog;  // the log's value as written, empty when it lacks the field
  std::string Resolved;              // the resolver's value as the copy writes it, or empty
  Verdict Result = Verdict::NotResolvable;
};

// Where the bearing and distance go to.
enum class Target { None, Gridsquare, Entity };

struct QsoCheck {
  std::size_t Number = 0;              // counted from 1
  std::string Call, Date, Time, Band;  // CALL, QSO_DATE, TIME_ON, BAND as written
  std::array<FieldCheck, kComparedFields.size()> Fields;
  Verdict Overall = Verdict::NotResolvable;  // differs before missing in log before same
  Target PathTo = Target::None;
  std::optional<Paths> Path;  // empty without an own locator or a target
  adif::QsoChanges Changes;   // for the completed copy
};

struct CheckOptions {
  std::string MyGrid;  // the operator's locator when the QSO has no MY_GRIDSQUARE, or empty
  bool Overwrite = false;
};

// True when two entity names are equal with letter case, punctuation and blanks ignored.
bool SameCountry(std::string_view a, std::string_view b);

// Checks one QSO against the resolution of its CALL.
QsoCheck CheckQso(const adif::Qso& qso, const Resolution& resolution, const CheckOptions& options);

// Checks the QSOs of one run as CheckQso does, with what does not change done once: the
// operator's locator is read once, and the paths from it to each entity's position and to each
// square computed once.
class Checker {
 public:
  explicit Checker(CheckOptions options);
  // Checks one QSO into `check`, whose storage is reused.
  void Check(const adif::Qso& qso, const Resolution& resolution, QsoCheck& check);

 private:
  CheckOptions options_;
  std::optional<PathFinder> mine_;  // from the operator's locator
  std::map<std::pair<double, double>, Paths> toEntities_;
  std::map<std::string, Paths, std::less<>> toSquares_;  // by the square in capitals
};

// What the report ends with.
struct Summary {
  std::size_t QsosRead = 0;
  std::size_t QsosDiffering = 0;   // with at least one compared field that differs
  std::size_t FieldsMissing = 0;   // compared fields missing in the log that the resolver has
  std::set<std::string> Entities;  // the resolved entities worked
  // By band, as written in lower case; "" for QSOs without BAND.
  std::map<std::string, std::set<std::string>> EntitiesByBand;

  void Add(const QsoCheck& check, const Resolution& resolution);

 private:
  // The entity last added for each entry number, per band (the first kBandsSeen bands met):
  // a log meets the same entities on the same bands again and again, and Add then skips both
  // sets, which hold the entity already.
  static constexpr std::size_t kBandsSeen = 64;
  struct Seen {
    std::string band;
    std::vector<const std::string*> entities;  // by entry number; null before the first
  };
  std::vector<Seen> seen_;
};

// The summary for people, one line each, without line ends.
std::vector<std::string> SummaryLines(const Summary& summary);

}  // namespace corvane::logcheck
