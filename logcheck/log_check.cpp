// Checking a log against the resolver.

#include "logcheck/log_check.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "dxcc/dxcc_table.h"
#include "geo/locator.h"

namespace corvane::logcheck {

namespace {

constexpr bool InRange(char c, char low, char high) { return c >= low && c <= high; }

// Removes leading and trailing spaces, tabs and line breaks only (unlike Trim, which takes
// every control character for a blank): a value such as "\v14" stays no number, as it always
// was.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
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
// name. `named`: the table's entity of that name (FindDxccEntity), or null.
Verdict CountryVerdict(std::string_view inLog, const DxccTableEntity* named,
                       const Resolution& resolution,
                       const std::map<std::string, int, std::less<>>* moreNames) {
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

namespace {

// Whether `lowered` is `text` with its letters A to Z in lower case.
bool SameLowered(std::string_view lowered, std::string_view text) {
  if (lowered.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (lowered[i] != (InRange(c, 'A', 'Z') ? static_cast<char>(c - 'A' + 'a') : c)) return false;
  }
  return true;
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
constexpr std::size_t kMaxNamesKept = std::size_t{1} << 16;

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

// Finding the fields of kReadNames in a QSO, the one place that compares field names with them
// for Check: each field's name, when as long as one of them, is compared with one name only, the
// one of its slot (ReadSlot, by its length and its first and last letters), and as two words
// (NameWords), not letter by letter.
constexpr std::size_t kLongestReadName = 13;
constexpr std::size_t kReadSlots = 64;

// The slot of a name of 2 to kLongestReadName bytes; a name as written lands in the slot of its
// capitals (the first and last bytes of kReadNames are letters, whose case bit is left out).
constexpr std::size_t ReadSlot(std::string_view name) {
  const auto letter = [](char c) {
    return static_cast<std::size_t>(static_cast<unsigned char>(c) & 0xDFU);
  };
  return (name.size() * 3 + letter(name.front()) * 2 + letter(name.back())) % kReadSlots;
}

// The index into kReadNames of the name in each slot, or kReadCount.
constexpr std::array<std::size_t, kReadSlots> kReadBySlot = [] {
  std::array<std::size_t, kReadSlots> bySlot{};
  bySlot.fill(kReadCount);
  for (std::size_t i = 0; i < kReadCount; ++i) bySlot.at(ReadSlot(kReadNames.at(i))) = i;
  return bySlot;
}();
static_assert(
    [] {
      for (std::size_t i = 0; i < kReadCount; ++i) {
        const std::string_view name = kReadNames.at(i);
        if (name.size() < 2 || name.size() > kLongestReadName) return false;
        if (kReadBySlot.at(ReadSlot(name)) != i) return false;  // two names in one slot
        for (const char c : name) {
          if (!(InRange(c, 'A', 'Z') || c == '_')) return false;
        }
        if (!InRange(name.front(), 'A', 'Z') || !InRange(name.back(), 'A', 'Z')) return false;
      }
      return true;
    }(),
    "the names read are capitals and underscores, of 2 to kLongestReadName bytes, begin and end "
    "with a letter, and each has a slot of its own");

// A name of 2 to 16 bytes as two words: its first w bytes and its last w bytes (overlapping), w
// the largest of 8, 4 and 2 bytes that it holds.
struct NameWords {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};
template <std::size_t kWidth>
NameWords WordsOfWidth(const char* name, std::size_t size) {
  NameWords words;
  std::memcpy(&words.first, name, kWidth);
  std::memcpy(&words.last, name + size - kWidth, kWidth);
  return words;
}
NameWords WordsOf(std::string_view name) {
  if (name.size() >= 8) return WordsOfWidth<8>(name.data(), name.size());
  if (name.size() >= 4) return WordsOfWidth<4>(name.data(), name.size());
  return WordsOfWidth<2>(name.data(), name.size());
}

// A name of kReadNames as words, and the bits that a name as written must have as they are: all
// but the case bit of the letters.
struct ReadName {
  NameWords capitals;
  NameWords kept;
};
const std::array<ReadName, kReadCount> kReadNameWords = [] {
  std::array<ReadName, kReadCount> names{};
  for (std::size_t i = 0; i < kReadCount; ++i) {
    const std::string_view name = kReadNames.at(i);
    std::string kept;
    for (const char c : name) kept += static_cast<char>(c == '_' ? 0xFF : 0xDF);
    names.at(i) = {WordsOf(name), WordsOf(kept)};
  }
  return names;
}();

// The first field of each name in kReadNames (case ignored), or null, as Qso::Find gives them.
std::array<const adif::Field*, kReadCount> FieldsRead(const adif::Qso& qso) {
  std::array<const adif::Field*, kReadCount> found{};
  for (const adif::Field& field : qso.Fields) {
    const std::string_view name = field.Name;
    if (name.size() < 2 || name.size() > kLongestReadName) continue;
    const std::size_t i = kReadBySlot[ReadSlot(name)];
    if (i == kReadCount || found[i] != nullptr || kReadNames[i].size() != name.size()) continue;
    const ReadName& read = kReadNameWords[i];
    const NameWords words = WordsOf(name);
    if ((words.first & read.kept.first) == read.capitals.first &&
        (words.last & read.kept.last) == read.capitals.last) {
      found[i] = &field;
    }
  }
  return found;
}

// The field's value as written, or nothing when the QSO lacks it.
std::optional<std::string_view> ValueOf(const adif::Field* field) {
  if (field == nullptr) return std::nullopt;
  return field->Value;
}

std::string_view TextOf(const adif::Field* field) {
  return field ? field->Value : std::string_view();
}

// The changes of one QSO, set into the storage of the QSO's before, which keeps its capacity:
// views of the resolution's texts and whole numbers, nothing copied.
class ChangesInto {
 public:
  explicit ChangesInto(adif::QsoChangeViews& changes) : set_(changes.Set) { set_.clear(); }

  // `added`: the field as the copy adds it (adif::AddedField), or empty.
  void Add(std::string_view name, std::string_view text, std::string_view added) {
    set_.push_back({name, text, {}, added});
  }
  void Add(std::string_view name, long long number) { set_.push_back({name, {}, number, {}}); }

 private:
  std::vector<adif::FieldChange>& set_;
};

// The fields of a path that the copy writes, DISTANCE and ANT_AZ, in the order of PathNumbers.
constexpr std::array<Read, 2> kPathReads = {kDistance, kAntAz};

// The DISTANCE (whole kilometres) and ANT_AZ (whole degrees, the short-path bearing) of a path.
std::array<long long, 2> PathNumbers(const Paths& path) {
  return {std::llround(path.ShortDistance), std::llround(path.ShortBearing) % 360};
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

const DxccTableEntity* Checker::NamedEntity(std::string_view country) {
  // Logs write the same few hundred names again and again; the names kept are bounded.
  if (const auto found = namedEntities_.find(country); found != namedEntities_.end()) {
    return found->second;
  }
  const DxccTableEntity* named = FindDxccEntity(country);
  if (namedEntities_.size() < kMaxNamesKept) namedEntities_.emplace(country, named);
  return named;
}

ResolvedTexts::ResolvedTexts(const Resolution& resolution) {
  if (resolution.Status != ResolutionStatus::Resolved) return;
  auto digits = [](const std::optional<int>& number) {
    return number ? std::to_string(*number) : std::string();
  };
  Fields = {resolution.Country, resolution.Continent, digits(resolution.CqZone),
            digits(resolution.ItuZone)};
  Dxcc = digits(resolution.Dxcc);
  const auto added = [](std::string_view name, std::string_view value) {
    return value.empty() ? std::string() : adif::AddedField(name, value);
  };
  Added[0] = added(kComparedFields[0], CopiedCountry(resolution));
  for (std::size_t i = 1; i < Fields.size(); ++i)
    Added.at(i) = added(kComparedFields.at(i), Fields.at(i));
  Added.back() = added(kReadNames[kDxcc], Dxcc);
}

std::string_view CopiedCountry(const Resolution& resolution) {
  return resolution.WaeOnly && !resolution.DxccEntity.empty() ? resolution.DxccEntity
                                                              : resolution.Country;
}

QsoCheck CheckQso(const adif::Qso& qso, const Resolution& resolution, const CheckOptions& options,
                  const EntityZones* zones) {
  struct Owned {
    ResolvedTexts texts;
    Checker checker;
  };
  const auto owned = std::make_shared<Owned>(Owned{ResolvedTexts(resolution), Checker(options)});
  QsoCheck check;
  owned->checker.Check(qso, resolution, owned->texts, check, zones);
  check.Owned = owned;
  return check;
}

void Checker::Check(const adif::Qso& qso, const Resolution& resolution, const ResolvedTexts& texts,
                    QsoCheck& check, const EntityZones* zones) {
  check.Number = qso.Number;
  const std::array<const adif::Field*, kReadCount> read = FieldsRead(qso);
  check.Call = TextOf(read[kCall]);
  check.Date = TextOf(read[kDate]);
  check.Time = TextOf(read[kTime]);
  check.Band = TextOf(read[kBand]);
  check.Mode = TextOf(read[kMode]);
  auto says = [](const adif::Field* field) {
    return field != nullptr && EqualIgnoringCase(Trimmed(field->Value), "Y");
  };
  check.Confirmed = says(read[kLotwQslRcvd]) || says(read[kQslRcvd]);
  ChangesInto changes(check.Changes);
  check.Changes.Overwrite = options_.Overwrite;
  check.Changes.FixedNames = true;  // the names are literals
  check.PathTo = Target::None;
  check.Path.reset();

  const bool resolved = resolution.Status == ResolutionStatus::Resolved;
  bool differs = false;
  bool missing = false;
  bool unknownName = false;
  for (std::size_t i = 0; i < kComparedFields.size(); ++i) {
    FieldCheck& field = check.Fields.at(i);
    field.InLog = ValueOf(read.at(i));
    field.Resolved = resolved ? std::string_view(texts.Fields.at(i)) : std::string_view();
    if (field.Resolved.empty()) {
      field.Result = Verdict::NotResolvable;
    } else if (!field.InLog) {
      field.Result = Verdict::MissingInLog;
    } else if (i == 0) {
      field.Result = CountryVerdict(*field.InLog, NamedEntity(*field.InLog), resolution,
                                    options_.MoreEntityNames);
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
      changes.Add(kComparedFields.at(i), i == 0 ? CopiedCountry(resolution) : field.Resolved,
                  texts.Added.at(i));
    }
  }

  // The DXCC code, as a whole number.
  FieldCheck& dxcc = check.Dxcc;
  dxcc.InLog = ValueOf(read[kDxcc]);
  dxcc.Resolved = resolved ? std::string_view(texts.Dxcc) : std::string_view();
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
    changes.Add(kReadNames[kDxcc], dxcc.Resolved, texts.Added.back());
  }

  check.Overall = !resolved     ? Verdict::NotResolvable
                  : differs     ? Verdict::Differs
                  : unknownName ? Verdict::UnknownName
                  : missing     ? Verdict::MissingInLog
                                : Verdict::Same;

  // The bearing and distance, from the centre of the QSO's own locator or the operator's.
  std::optional<PathFinder> own;
  if (const auto myGridsquare = LocatorIn(read[kMyGridsquare])) own.emplace(*myGridsquare);
  const KeptPath* kept = nullptr;
  if (const auto gridsquare = LocatorIn(read[kGridsquare])) {
    check.PathTo = Target::Gridsquare;
    const std::string_view square = gridsquare->Text();
    if (own) {
      check.Path = own->ToCentreOf(*gridsquare);
    } else if (mine_) {
      // Logs name the same squares again and again; the squares kept are bounded.
      auto found = toSquares_.find(square);
      if (found == toSquares_.end() && toSquares_.size() < kMaxSquaresKept) {
        found = toSquares_.emplace(square, KeptPath(mine_->ToCentreOf(*gridsquare))).first;
      }
      if (found != toSquares_.end()) {
        kept = &found->second;
      } else {
        check.Path = mine_->ToCentreOf(*gridsquare);
      }
    }
  } else if (resolved && resolution.Lat && resolution.Long) {
    check.PathTo = Target::Entity;
    if (own) {
      check.Path = own->From(*resolution.Lat, *resolution.Long);
    } else if (mine_) {
      // Many QSOs go to the same few hundred positions, kept by their bits.
      const auto key = std::make_pair(std::bit_cast<std::uint64_t>(*resolution.Lat),
                                      std::bit_cast<std::uint64_t>(*resolution.Long));
      auto found = toEntities_.find(key);
      if (found == toEntities_.end()) {
        found = toEntities_.emplace(key, KeptPath(mine_->From(*resolution.Lat, *resolution.Long)))
                    .first;
      }
      kept = &found->second;
    }
  }
  if (kept != nullptr) check.Path = kept->path;
  if (!check.Path) return;

  const std::array<long long, 2> numbers = kept ? kept->numbers : PathNumbers(*check.Path);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const Read slot = kPathReads.at(i);
    const adif::Field* inLog = read.at(slot);
    if (inLog == nullptr || (options_.Overwrite && !SameWholeNumber(inLog->Value, numbers.at(i)))) {
      if (kept) {
        changes.Add(kReadNames.at(slot), kept->texts.at(i), kept->added.at(i));
      } else {
        changes.Add(kReadNames.at(slot), numbers.at(i));
      }
    }
  }
}

Checker::KeptPath::KeptPath(const Paths& to) : path(to), numbers(PathNumbers(to)) {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    texts.at(i) = std::to_string(numbers.at(i));
    added.at(i) = adif::AddedField(kReadNames.at(kPathReads.at(i)), texts.at(i));
  }
}

void Summary::Add(const QsoCheck& check, const Resolution& resolution) {
  ++QsosRead;
  if (check.Overall == Verdict::Differs) ++QsosDiffering;
  for (const FieldCheck& field : check.Fields) {
    if (field.Result == Verdict::MissingInLog) ++FieldsMissing;
  }
  if (resolution.Status != ResolutionStatus::Resolved) return;
  // The band in lower case: the one kept when the QSO before had it.
  const std::string_view written = Trimmed(check.Band);
  if (!SameLowered(band_, written)) {
    band_.assign(written);
    for (char& c : band_) {
      if (InRange(c, 'A', 'Z')) c = static_cast<char>(c - 'A' + 'a');
    }
    bandSeen_.reset();
  }
  const std::string& band = band_;
  // What this band and entry added before, when that is kept.
  Seen::Entry* seen = nullptr;
  if (resolution.Entry >= 0) {
    if (!bandSeen_) {
      auto found = std::find_if(seen_.begin(), seen_.end(),
                                [&band](const Seen& kept) { return kept.band == band; });
      if (found == seen_.end() && seen_.size() < kBandsSeen) {
        found = seen_.insert(seen_.end(), Seen{band, {}});
      }
      bandSeen_ = static_cast<std::size_t>(found - seen_.begin());
    }
    if (*bandSeen_ < seen_.size()) {
      std::vector<Seen::Entry>& entries = seen_[*bandSeen_].entries;
      const auto entry = static_cast<std::size_t>(resolution.Entry);
      if (entries.size() <= entry) entries.resize(entry + 1);
      seen = &entries[entry];
    }
  }
  // DXCC entities by code; an entity of the WAE list only apart, by name, and deleted entities
  // apart, by code.
  if (resolution.WaeOnly) WaeOnly.insert(resolution.Country);
  if (resolution.Dxcc) {
    const int code = *resolution.Dxcc;
    const bool deleted = resolution.DeletedEntity;
    if (deleted) DeletedNames.insert(resolution.DxccEntity);
    // The mode's group: the one kept when the QSO before had the same MODE.
    if (!modeGroup_ || mode_ != check.Mode) {
      mode_.assign(check.Mode);
      modeGroup_ = static_cast<std::size_t>(
          std::find(kModeGroups.begin(), kModeGroups.end(), ModeGroup(check.Mode)) -
          kModeGroups.begin());
    }
    const std::string_view group = kModeGroups.at(*modeGroup_);
    const auto bit = static_cast<std::uint8_t>(1U << *modeGroup_);
    // Counted already for this band, mode group and confirmation: the sets hold the code.
    const bool counted = seen != nullptr && seen->dxcc == code && (seen->worked & bit) != 0 &&
                         (!check.Confirmed || (seen->confirmed & bit) != 0);
    if (!counted) {
      const std::string groupName(group);
      for (Dxcc* counting :
           {deleted ? &DeletedEntities : &DxccEntities,
            deleted ? &DeletedByBand[band] : &DxccByBand[band],
            deleted ? &DeletedByModeGroup[groupName] : &DxccByModeGroup[groupName]}) {
        counting->Worked.insert(code);
        if (check.Confirmed) counting->Confirmed.insert(code);
      }
      if (seen != nullptr) {
        if (seen->dxcc != code) *seen = {seen->entity, code, 0, 0};
        seen->worked |= bit;
        if (check.Confirmed) seen->confirmed |= bit;
      }
    }
  } else {
    WithoutDxcc.insert(resolution.Country);
  }
  if (seen != nullptr && seen->entity != nullptr && *seen->entity == resolution.Country) return;
  Entities.insert(resolution.Country);
  const auto inBand = EntitiesByBand[band].insert(resolution.Country).first;
  if (seen != nullptr) seen->entity = &*inBand;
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
    for (const std::string_view group : kModeGroups) {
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
