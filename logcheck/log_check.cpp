// Checking a log against the resolver.

#include "logcheck/log_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "dxcc/dxcc_table.h"
#include "geo/locator.h"

namespace corvane::logcheck {

namespace {

bool InRange(char c, char low, char high) { return c >= low && c <= high; }

// Removes leading and trailing spaces, tabs and line breaks only (unlike Trim, which takes
// every control character for a blank): a value such as "\v14" stays no number, as it always
// was.
std::string_view Trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// A whole number as written (blanks around allowed), or empty.
std::optional<long long> WholeNumber(std::string_view text) {
  text = Trimmed(text);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

// A decimal number as written, or empty.
std::optional<double> Number(std::string_view text) {
  text = Trimmed(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

// Whether the log's value agrees with the resolver's, for each compared field in turn but the
// country (CountryVerdict).
bool Agrees(std::size_t field, std::string_view inLog, std::string_view resolved) {
  if (field == 1) return EqualIgnoringCase(Trimmed(inLog), Trimmed(resolved));
  return WholeNumber(inLog) == WholeNumber(resolved);
}

// The log's COUNTRY judged by entity: the same DXCC code, or the same name; a name that
// neither the table nor `moreNames` knows and that is not the resolved entity's is an unknown
// name.
Verdict CountryVerdict(std::string_view inLog, const Resolution& resolution,
                       const std::map<std::string, int, std::less<>>* moreNames) {
  const DxccTableEntity* named = FindDxccEntity(inLog);
  if (named != nullptr && resolution.Dxcc) {
    return named->Code == *resolution.Dxcc ? Verdict::Same : Verdict::Differs;
  }
  if (SameCountry(inLog, resolution.Country)) return Verdict::Same;
  if (named != nullptr) return Verdict::Differs;
  // A name the table lacks, such as a deleted entity's, by the code Club Log's data give it.
  if (moreNames != nullptr) {
    if (const auto found = moreNames->find(ComparableEntityName(inLog));
        found != moreNames->end()) {
      return resolution.Dxcc == found->second ? Verdict::Same : Verdict::Differs;
    }
  }
  return Verdict::UnknownName;
}

// Whether a zone written in the log is one of `zones`.
bool AmongZones(std::string_view inLog, const std::vector<int>& zones) {
  const std::optional<long long> zone = WholeNumber(inLog);
  return zone && std::find(zones.begin(), zones.end(), *zone) != zones.end();
}

// Whether a present DISTANCE or ANT_AZ already says the whole number `wanted`.
bool SameWholeNumber(std::string_view inLog, long long wanted) {
  const std::optional<double> value = Number(inLog);
  return value && std::llround(*value) == wanted;
}

}  // namespace

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Same:
      return "same";
    case Verdict::Differs:
      return "differs";
    case Verdict::MissingInLog:
      return "missing in log";
    case Verdict::Possible:
      return "possible";
    case Verdict::UnknownName:
      return "unknown name";
    case Verdict::NotResolvable:
      break;
  }
  return "not resolvable";
}

bool SameCountry(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && !CountsInEntityName(a[i])) ++i;
    while (j < b.size() && !CountsInEntityName(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (UpperCase(a[i]) != UpperCase(b[j])) return false;
    ++i;
    ++j;
  }
}

namespace {

constexpr std::size_t kMaxSquaresKept = std::size_t{1} << 16;

// The fields that Check reads, found in one pass over a QSO's fields: the compared fields
// first, in their order.
enum Read : std::size_t {
  kCall = kComparedFields.size(),
  kDate,
  kTime,
  kBand,
  kMyGridsquare,
  kGridsquare,
  kDistance,
  kAntAz,
  kDxcc,
  kMode,
  kLotwQslRcvd,
  kQslRcvd,
  kReadCount
};
constexpr std::array<std::string_view, kReadCount> kReadNames = {kComparedFields[0],
                                                                 kComparedFields[1],
                                                                 kComparedFields[2],
                                                                 kComparedFields[3],
                                                                 "CALL",
                                                                 "QSO_DATE",
                                                                 "TIME_ON",
                                                                 "BAND",
                                                                 "MY_GRIDSQUARE",
                                                                 "GRIDSQUARE",
                                                                 "DISTANCE",
                                                                 "ANT_AZ",
                                                                 "DXCC",
                                                                 "MODE",
                                                                 "LOTW_QSL_RCVD",
                                                                 "QSL_RCVD"};

// The first field of each name in kReadNames (case ignored), or null, as Qso::Find gives them.
std::array<const adif::Field*, kReadCount> FieldsRead(const adif::Qso& qso) {
  std::array<const adif::Field*, kReadCount> found{};
  for (const adif::Field& field : qso.Fields) {
    for (std::size_t i = 0; i < kReadCount; ++i) {
      // Most names differ in length or first letter: SameName is called only for the others.
      if (found[i] == nullptr && field.Name.size() == kReadNames[i].size() &&
          UpperCase(field.Name.front()) == kReadNames[i].front() &&
          adif::SameName(field.Name, kReadNames[i])) {
        found[i] = &field;
        break;
      }
    }
  }
  return found;
}

// Sets `out` to the field's value as written, or to nothing when the QSO lacks it.
void ValueInto(const adif::Field* field, std::optional<std::string>& out) {
  if (field == nullptr) {
    out.reset();
  } else if (out) {
    out->assign(field->Value);
  } else {
    out.emplace(field->Value);
  }
}

void TextInto(const adif::Field* field, std::string& out) {
  out.assign(field ? field->Value : std::string_view());
}

// The locator written, trimmed, when it is one.
std::optional<Locator> LocatorIn(const adif::Field* field) {
  if (field == nullptr) return std::nullopt;
  return Locator::Parse(Trimmed(field->Value));
}

}  // namespace

Checker::Checker(CheckOptions options) : options_(std::move(options)) {
  if (const auto mine = Locator::Parse(options_.MyGrid)) mine_.emplace(*mine);
}

QsoCheck CheckQso(const adif::Qso& qso, const Resolution& resolution, const CheckOptions& options,
                  const EntityZones* zones) {
  Checker checker(options);
  QsoCheck check;
  checker.Check(qso, resolution, check, zones);
  return check;
}

void Checker::Check(const adif::Qso& qso, const Resolution& resolution, QsoCheck& check,
                    const EntityZones* zones) {
  check.Number = qso.Number;
  const std::array<const adif::Field*, kReadCount> read = FieldsRead(qso);
  TextInto(read[kCall], check.Call);
  TextInto(read[kDate], check.Date);
  TextInto(read[kTime], check.Time);
  TextInto(read[kBand], check.Band);
  TextInto(read[kMode], check.Mode);
  auto says = [](const adif::Field* field) {
    return field != nullptr && EqualIgnoringCase(Trimmed(field->Value), "Y");
  };
  check.Confirmed = says(read[kLotwQslRcvd]) || says(read[kQslRcvd]);
  check.Changes.Set.clear();
  check.Changes.Overwrite = options_.Overwrite;
  check.PathTo = Target::None;
  check.Path.reset();

  const bool resolved = resolution.Status == ResolutionStatus::Resolved;
  bool differs = false;
  bool missing = false;
  bool unknownName = false;
  for (std::size_t i = 0; i < kComparedFields.size(); ++i) {
    FieldCheck& field = check.Fields.at(i);
    ValueInto(read.at(i), field.InLog);
    field.Resolved.clear();
    if (resolved) {
      switch (i) {
        case 0:
          field.Resolved = resolution.Country;
          break;
        case 1:
          field.Resolved = resolution.Continent;
          break;
        case 2:
          if (resolution.CqZone) field.Resolved = std::to_string(*resolution.CqZone);
          break;
        default:
          if (resolution.ItuZone) field.Resolved = std::to_string(*resolution.ItuZone);
          break;
      }
    }
    // What the copy writes: never the name of an entity of the WAE list only as COUNTRY.
    const std::string_view written = i == 0 && resolution.WaeOnly && !resolution.DxccEntity.empty()
                                         ? std::string_view(resolution.DxccEntity)
                                         : std::string_view(field.Resolved);
    if (field.Resolved.empty()) {
      field.Result = Verdict::NotResolvable;
    } else if (!field.InLog) {
      field.Result = Verdict::MissingInLog;
    } else if (i == 0) {
      field.Result = CountryVerdict(*field.InLog, resolution, options_.MoreEntityNames);
    } else if (Agrees(i, *field.InLog, field.Resolved)) {
      field.Result = Verdict::Same;
    } else if (zones != nullptr && i >= 2 &&
               AmongZones(*field.InLog, i == 2 ? zones->CqZones : zones->ItuZones)) {
      field.Result = Verdict::Possible;
    } else {
      field.Result = Verdict::Differs;
    }
    missing = missing || field.Result == Verdict::MissingInLog;
    differs = differs || field.Result == Verdict::Differs;
    unknownName = unknownName || field.Result == Verdict::UnknownName;
    // An unknown name is no name of the resolved entity that the table knows: overwritten.
    const bool wrong = field.Result == Verdict::Differs || field.Result == Verdict::UnknownName;
    if (field.Result == Verdict::MissingInLog || (wrong && options_.Overwrite)) {
      check.Changes.Set.push_back({std::string(kComparedFields.at(i)), std::string(written)});
    }
  }

  // The DXCC code, as a whole number.
  FieldCheck& dxcc = check.Dxcc;
  ValueInto(read[kDxcc], dxcc.InLog);
  dxcc.Resolved.clear();
  if (resolved && resolution.Dxcc) dxcc.Resolved = std::to_string(*resolution.Dxcc);
  if (dxcc.Resolved.empty()) {
    dxcc.Result = Verdict::NotResolvable;
  } else if (!dxcc.InLog) {
    dxcc.Result = Verdict::MissingInLog;
  } else {
    dxcc.Result = WholeNumber(*dxcc.InLog) == *resolution.Dxcc ? Verdict::Same : Verdict::Differs;
  }
  missing = missing || dxcc.Result == Verdict::MissingInLog;
  differs = differs || dxcc.Result == Verdict::Differs;
  if (dxcc.Result == Verdict::MissingInLog ||
      (dxcc.Result == Verdict::Differs && options_.Overwrite)) {
    check.Changes.Set.push_back({"DXCC", dxcc.Resolved});
  }

  check.Overall = !resolved     ? Verdict::NotResolvable
                  : differs     ? Verdict::Differs
                  : unknownName ? Verdict::UnknownName
                  : missing     ? Verdict::MissingInLog
                                : Verdict::Same;

  // The bearing and distance, from the centre of the QSO's own locator or the operator's.
  std::optional<PathFinder> own;
  if (const auto myGridsquare = LocatorIn(read[kMyGridsquare])) own.emplace(*myGridsquare);
  if (const auto gridsquare = LocatorIn(read[kGridsquare])) {
    check.PathTo = Target::Gridsquare;
    const std::string_view square = gridsquare->Text();
    if (own) {
      check.Path = own->ToCentreOf(*gridsquare);
    } else if (mine_) {
      // Logs name the same squares again and again; the squares kept are bounded.
      if (const auto found = toSquares_.find(square); found != toSquares_.end()) {
        check.Path = found->second;
      } else {
        check.Path = mine_->ToCentreOf(*gridsquare);
        if (toSquares_.size() < kMaxSquaresKept) toSquares_.emplace(square, *check.Path);
      }
    }
  } else if (resolved && resolution.Lat && resolution.Long) {
    check.PathTo = Target::Entity;
    if (own) {
      check.Path = own->From(*resolution.Lat, *resolution.Long);
    } else if (mine_) {
      // Many QSOs go to the same few hundred positions.
      const auto key = std::make_pair(*resolution.Lat, *resolution.Long);
      auto found = toEntities_.find(key);
      if (found == toEntities_.end())
        found = toEntities_.emplace(key, mine_->From(key.first, key.second)).first;
      check.Path = found->second;
    }
  }
  if (!check.Path) return;

  const long long distance = std::llround(check.Path->ShortDistance);
  const long long bearing = std::llround(check.Path->ShortBearing) % 360;
  const std::pair<Read, long long> paths[] = {{kDistance, distance}, {kAntAz, bearing}};
  for (const auto& [slot, wanted] : paths) {
    const adif::Field* inLog = read.at(slot);
    if (inLog == nullptr || (options_.Overwrite && !SameWholeNumber(inLog->Value, wanted))) {
      check.Changes.Set.push_back({std::string(kReadNames.at(slot)), std::to_string(wanted)});
    }
  }
}

void Summary::Add(const QsoCheck& check, const Resolution& resolution) {
  ++QsosRead;
  if (check.Overall == Verdict::Differs) ++QsosDiffering;
  for (const FieldCheck& field : check.Fields) {
    if (field.Result == Verdict::MissingInLog) ++FieldsMissing;
  }
  if (resolution.Status != ResolutionStatus::Resolved) return;
  std::string band(Trimmed(check.Band));
  for (char& c : band) {
    if (InRange(c, 'A', 'Z')) c = static_cast<char>(c - 'A' + 'a');
  }
  // DXCC entities by code; an entity of the WAE list only apart, by name, and deleted entities
  // apart, by code.
  if (resolution.WaeOnly) WaeOnly.insert(resolution.Country);
  if (resolution.Dxcc) {
    const int code = *resolution.Dxcc;
    const std::string group(ModeGroup(check.Mode));
    const bool deleted = resolution.DeletedEntity;
    if (deleted) DeletedNames.insert(resolution.DxccEntity);
    for (Dxcc* counted : {deleted ? &DeletedEntities : &DxccEntities,
                          deleted ? &DeletedByBand[band] : &DxccByBand[band],
                          deleted ? &DeletedByModeGroup[group] : &DxccByModeGroup[group]}) {
      counted->Worked.insert(code);
      if (check.Confirmed) counted->Confirmed.insert(code);
    }
  } else {
    WithoutDxcc.insert(resolution.Country);
  }
  // What this band and entry added last time, when that is kept.
  const std::string** seen = nullptr;
  if (resolution.Entry >= 0) {
    auto found = std::find_if(seen_.begin(), seen_.end(),
                              [&band](const Seen& kept) { return kept.band == band; });
    if (found == seen_.end() && seen_.size() < kBandsSeen) {
      found = seen_.insert(seen_.end(), Seen{band, {}});
    }
    if (found != seen_.end()) {
      const auto entry = static_cast<std::size_t>(resolution.Entry);
      if (found->entities.size() <= entry) found->entities.resize(entry + 1);
      seen = &found->entities[entry];
      if (*seen != nullptr && **seen == resolution.Country) return;
    }
  }
  Entities.insert(resolution.Country);
  const auto inBand = EntitiesByBand[band].insert(resolution.Country).first;
  if (seen != nullptr) *seen = &*inBand;
}

std::string_view ModeGroup(std::string_view mode) {
  mode = Trimmed(mode);
  if (mode.empty()) return "";
  if (EqualIgnoringCase(mode, "CW")) return "CW";
  for (const std::string_view phone : {"SSB", "AM", "FM", "DIGITALVOICE", "USB", "LSB"}) {
    if (EqualIgnoringCase(mode, phone)) return "phone";
  }
  return "data";
}

std::vector<std::string> SummaryLines(const Summary& summary) {
  // ": a; b", or empty for none.
  auto names = [](const std::set<std::string>& entities) {
    std::string text;
    const char* separator = ": ";
    for (const std::string& entity : entities) {
      text += separator + entity;
      separator = "; ";
    }
    return text;
  };
  auto listed = [&names](const std::set<std::string>& entities) {
    return std::to_string(entities.size()) + names(entities);
  };
  std::vector<std::string> lines = {
      "QSOs read: " + std::to_string(summary.QsosRead),
      "QSOs that differ: " + std::to_string(summary.QsosDiffering),
      "fields missing: " + std::to_string(summary.FieldsMissing),
      "entities worked: " + listed(summary.Entities),
  };
  for (const auto& [band, entities] : summary.EntitiesByBand) {
    lines.push_back("  " + (band.empty() ? std::string("no band") : band) + ": " +
                    listed(entities));
  }
  // DXCC entities by code, worked and confirmed: the line of all, then one per band and one per
  // mode group.
  auto counts = [](const Summary::Dxcc& dxcc) {
    return "worked " + std::to_string(dxcc.Worked.size()) + ", confirmed " +
           std::to_string(dxcc.Confirmed.size());
  };
  auto dxccLines = [&](std::string line, const std::map<std::string, Summary::Dxcc>& byBand,
                       const std::map<std::string, Summary::Dxcc>& byModeGroup) {
    lines.push_back(std::move(line));
    for (const auto& [band, dxcc] : byBand) {
      lines.push_back("  " + (band.empty() ? std::string("no band") : band) + ": " + counts(dxcc));
    }
    for (const std::string_view group : {"CW", "phone", "data", ""}) {
      const auto found = byModeGroup.find(std::string(group));
      if (found == byModeGroup.end()) continue;
      lines.push_back("  " + (group.empty() ? std::string("no mode") : std::string(group)) + ": " +
                      counts(found->second));
    }
  };
  dxccLines("DXCC entities: " + counts(summary.DxccEntities), summary.DxccByBand,
            summary.DxccByModeGroup);
  lines.push_back("WAE-only entities worked (not counted above): " + listed(summary.WaeOnly));
  if (!summary.DeletedEntities.Worked.empty()) {
    dxccLines("deleted DXCC entities (not counted above): " + counts(summary.DeletedEntities) +
                  names(summary.DeletedNames),
              summary.DeletedByBand, summary.DeletedByModeGroup);
  }
  if (!summary.WithoutDxcc.empty()) {
    lines.push_back("entities without a DXCC code: " + listed(summary.WithoutDxcc));
  }
  return lines;
}

}  // namespace corvane::logcheck
