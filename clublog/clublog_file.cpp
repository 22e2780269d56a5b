/*
 * Turns Club Log's XML, plain or gzip-compressed, into a ClubLogData. A compressed file is first
 * unpacked to a temporary and then takes the same path as a plain one. The XML reader sends start,
 * text and end events to one handler, which goes by depth: 1 is the root, 2 a section, 3 a record
 * and 4 a field. Field texts gather in an array reused from record to record and become a typed
 * record when the record's element closes. The first problem stops the walk, and the result then
 * carries a message and no records.
 */
#include "clublog/clublog_file.h"

#include <array>
#include <charconv>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/files.h"
#include "platform/gzip_stream.h"
#include "platform/numbers.h"
#include "platform/xml_events.h"

namespace corvane::clublog {

namespace {

// The most records a file may hold: Club Log's holds some tens of thousands.
constexpr std::size_t kMaxRecords = 1'000'000;
// The longest text of a field.
constexpr std::size_t kMaxFieldLength = 4096;
// The most that a ".gz" may unpack to: Club Log's file is 4 to 10 MB.
constexpr std::size_t kMaxUnpacked = std::size_t{64} << 20;

// Other stands for a section whose content is passed over.
enum class Section { Other, Entities, Exceptions, Prefixes, Invalid, ZoneExceptions };

// The values index kFieldNames, fields_ and present_, so a new field needs its name at the same
// place in kFieldNames. Count is both the size of those arrays and the mark for "no known field".
enum class Field : std::size_t {
  Adif,
  Name,
  Entity,
  Prefix,
  Call,
  Deleted,
  CqZone,
  Zone,
  Continent,
  Long,
  Lat,
  Start,
  End,
  Count
};
constexpr std::array<std::string_view, static_cast<std::size_t>(Field::Count)> kFieldNames = {
    "adif", "name", "entity", "prefix", "call",  "deleted", "cqz",
    "zone", "cont", "long",   "lat",    "start", "end"};

struct SectionKind {
  std::string_view section;
  std::string_view record;
  Section kind;
};
// Ties each section to the one record element read in it: an <entity> directly under <prefixes> is
// passed over, while one inside a <prefix> is a field.
constexpr SectionKind kSections[] = {
    {"entities", "entity", Section::Entities},
    {"exceptions", "exception", Section::Exceptions},
    {"prefixes", "prefix", Section::Prefixes},
    {"invalid_operations", "invalid", Section::Invalid},
    {"zone_exceptions", "zone_exception", Section::ZoneExceptions},
};

// Returning false from a handler method asks the reader to stop, and Problem() then says why. The
// data given to the constructor are filled in place and must outlive the walk.
class ClubLogWalk final : public platform::XmlHandler {
 public:
  explicit ClubLogWalk(ClubLogData& out) : out_(out) {}

  bool StartElement(std::string_view name,
                    std::span<const platform::XmlAttribute> attributes) override {
    // Counted also for elements passed over, because EndElement takes one off for each of them.
    ++depth_;
    if (skipBelow_ != 0) return true;
    if (depth_ == 1) {
      if (name != "clublog") {
        return Stop("It is no Club Log file: its root element is <" + std::string(name) +
                    ">, not <clublog>");
      }
      for (const platform::XmlAttribute& attribute : attributes) {
        if (attribute.Name == "date") out_.Date = attribute.Value;
      }
      foundRoot_ = true;
      return true;
    }
    if (depth_ == 2) {
      section_ = Section::Other;
      for (const SectionKind& kind : kSections) {
        if (name == kind.section) {
          section_ = kind.kind;
          recordName_ = kind.record;
        }
      }
      // Passes over the whole unknown section: skipBelow_ stays at 2 until that section's own end
      // tag.
      if (section_ == Section::Other) skipBelow_ = depth_;
      return true;
    }
    if (depth_ == 3) {
      if (name != recordName_) {
        skipBelow_ = depth_;
        return true;
      }
      // Counts the records of the five sections together, and stops before the one over the limit
      // is stored.
      if (++records_ > kMaxRecords) return Stop("It holds more than a million records");
      // Emptied for each record so that a field missing here does not keep the previous record's
      // text. The strings are reused, not built anew.
      for (std::string& text : fields_) text.clear();
      std::fill(present_.begin(), present_.end(), false);
      return true;
    }
    // A field of a record; anything inside it is passed over.
    field_ = Field::Count;
    for (std::size_t i = 0; i < kFieldNames.size(); ++i) {
      if (name == kFieldNames[i]) field_ = static_cast<Field>(i);
    }
    if (field_ != Field::Count) present_[Index(field_)] = true;
    // Elements inside the field are passed over, while text directly in it is still taken because
    // Text() tests textDepth_ instead. So <name>A<b>x</b>B</name> gives "AB".
    skipBelow_ = depth_;
    textDepth_ = depth_;
    return true;
  }

  bool Text(std::string_view text) override {
    if (field_ == Field::Count || depth_ != textDepth_) return true;
    std::string& into = fields_[Index(field_)];
    // Tested before appending, so a field never grows past the limit. The text may come in several
    // pieces, which is why it is appended.
    if (into.size() + text.size() > kMaxFieldLength) {
      return Stop("The text of <" + std::string(kFieldNames[Index(field_)]) +
                  "> is longer than 4096 bytes");
    }
    into.append(text);
    return true;
  }

  // Undoes what StartElement set at the same depth. A field's end clears skipBelow_, so a record's
  // end finds it at 0 and the record is stored; a record that was itself passed over takes the
  // first branch and is not.
  bool EndElement(std::string_view name) override {
    bool goOn = true;
    if (depth_ == textDepth_) {
      field_ = Field::Count;
      textDepth_ = 0;
    }
    if (depth_ == skipBelow_) {
      skipBelow_ = 0;
    } else if (depth_ == 3 && skipBelow_ == 0) {
      goOn = EndRecord(name);
    }
    --depth_;
    return goOn;
  }

  bool FoundRoot() const { return foundRoot_; }
  const std::string& Problem() const { return problem_; }

 private:
  static constexpr std::size_t Index(Field field) { return static_cast<std::size_t>(field); }

  // Returns false so that callers can keep the reason and stop in one return statement.
  bool Stop(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  // The view points into fields_ and holds only until the next record clears it, so texts that
  // last must go through Texts.Keep.
  std::string_view Text(Field field) const { return Trim(fields_[Index(field)]); }
  // An element that is empty or holds only blanks counts as left out.
  bool Has(Field field) const { return present_[Index(field)] && !Text(field).empty(); }

  // A field that the record must have.
  bool Need(Field field, std::string_view record) {
    return Has(field) || Stop("<" + std::string(record) + "> without <" +
                              std::string(kFieldNames[Index(field)]) + ">");
  }

  // A field left out is no error and leaves `out` as it was.
  bool WholeNumber(Field field, std::optional<int>& out) {
    if (!Has(field)) return true;
    const std::string_view text = Text(field);
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "14a" is refused, and so are "+5" and a number too large for
    // an int.
    if (ec != std::errc{} || end != text.data() + text.size()) {
      return Stop("<" + std::string(kFieldNames[Index(field)]) + "> '" + std::string(text) +
                  "' is no whole number");
    }
    out = number;
    return true;
  }

  bool Number(Field field, std::optional<double>& out) {
    if (!Has(field)) return true;
    try {
      // The decimal separator is named here because the file's numbers use "." whatever the
      // operator's locale.
      out = platform::ParseNumber(Text(field), '.');
    } catch (const Error&) {
      return Stop("<" + std::string(kFieldNames[Index(field)]) + "> '" + std::string(Text(field)) +
                  "' is no number");
    }
    return true;
  }

  // A missing start or end keeps the open bound that Period begins with.
  bool When(Period& out) {
    for (const Field field : {Field::Start, Field::End}) {
      if (!Has(field)) continue;
      const std::optional<Time> time = ParseFileTime(Text(field));
      if (!time) {
        return Stop("<" + std::string(kFieldNames[Index(field)]) + "> '" +
                    std::string(Text(field)) + "' is no ISO 8601 date and time with its offset");
      }
      (field == Field::Start ? out.Start : out.End) = *time;
    }
    return true;
  }

  // `name` says which field holds the entity's name: <name> in an entity, <entity> in an exception
  // or a prefix.
  bool ReadPlace(Place& place, Field name) {
    std::optional<int> adif;
    if (!WholeNumber(Field::Adif, adif) || !WholeNumber(Field::CqZone, place.CqZone) ||
        !Number(Field::Lat, place.Lat) || !Number(Field::Long, place.Long) || !When(place.When)) {
      return false;
    }
    place.Adif = adif.value_or(0);
    place.Name = out_.Texts.Keep(Text(name));
    // UpperCase makes a temporary string, so the view must be of the copy that Keep makes.
    place.Continent = out_.Texts.Keep(UpperCase(Text(Field::Continent)));
    return true;
  }

  // Builds the record from the gathered fields and adds it only when every check has passed; false
  // stops the reading.
  bool EndRecord(std::string_view record) {
    switch (section_) {
      case Section::Entities: {
        Entity entity;
        if (!Need(Field::Adif, record) || !ReadPlace(entity, Field::Name)) return false;
        entity.Prefix = out_.Texts.Keep(Text(Field::Prefix));
        const std::string deleted = UpperCase(Text(Field::Deleted));
        // Any other text, or none, means not deleted.
        entity.Deleted = deleted == "TRUE" || deleted == "1" || deleted == "YES";
        out_.Entities.push_back(entity);
        return true;
      }
      case Section::Exceptions:
      case Section::Prefixes: {
        CallRecord call;
        if (!Need(Field::Call, record) || !ReadPlace(call, Field::Entity)) return false;
        // Stored in upper case because the matcher looks up calls in upper case.
        call.Call = out_.Texts.Keep(UpperCase(Text(Field::Call)));
        (section_ == Section::Exceptions ? out_.Exceptions : out_.Prefixes).push_back(call);
        return true;
      }
      case Section::Invalid: {
        InvalidOperation invalid;
        if (!Need(Field::Call, record) || !When(invalid.When)) return false;
        invalid.Call = out_.Texts.Keep(UpperCase(Text(Field::Call)));
        out_.Invalid.push_back(invalid);
        return true;
      }
      case Section::ZoneExceptions: {
        ZoneException zone;
        std::optional<int> number;
        if (!Need(Field::Call, record) || !Need(Field::Zone, record) ||
            !WholeNumber(Field::Zone, number) || !When(zone.When)) {
          return false;
        }
        zone.Call = out_.Texts.Keep(UpperCase(Text(Field::Call)));
        // Has a value here: Need has made sure that the field holds text, and WholeNumber that the
        // text is a number.
        zone.Zone = *number;
        out_.ZoneExceptions.push_back(zone);
        return true;
      }
      // Not reached from EndElement, since an unknown section is passed over from depth 2 on.
      case Section::Other:
        break;
    }
    return true;
  }

  ClubLogData& out_;
  int depth_ = 0;
  int skipBelow_ = 0;  // the depth of an element whose content is passed over, or 0
  int textDepth_ = 0;  // the depth of the field whose text is taken, or 0
  bool foundRoot_ = false;
  Section section_ = Section::Other;
  // Views a literal of kSections, so it stays valid from one event to the next.
  std::string_view recordName_;
  std::size_t records_ = 0;
  Field field_ = Field::Count;
  std::array<std::string, kFieldNames.size()> fields_;
  std::array<bool, kFieldNames.size()> present_{};
  std::string problem_;
};

// Reads the XML at `xmlPath`; problems name `path`, the file the operator gave.
ClubLogData ReadXml(const std::string& xmlPath, const std::string& path) {
  ClubLogData out;
  ClubLogWalk walk(out);
  const platform::XmlReadResult read = platform::ReadXmlEvents(xmlPath, walk);
  std::string problem = read.Problem;
  if (problem.empty()) {
    // The handler's messages carry no position, so the line where the reader stopped is added
    // here.
    if (!walk.Problem().empty()) {
      problem = walk.Problem() + platform::LineText(read.Line);
    } else if (!walk.FoundRoot()) {
      problem = "It is no Club Log file" + platform::LineText(read.Line);
    }
  }
  if (!problem.empty()) {
    // Drops the records read before the problem, so that a caller never gets part of a file.
    out = ClubLogData{};
    out.Problem = "Cannot read Club Log's data from \"" + path + "\". " + problem;
  }
  return out;
}

// Unpacks the gzip file at `path` into `into`. Throws Error "<why>" (without the path).
void Unpack(const std::string& path, platform::FileReplacement& into) {
  platform::InputFile file(path, platform::ReadErrors::Reason);
  // Unpacked bytes go to the file as they come, so the whole text is never held in memory here.
  platform::GzipStream gzip([&](std::string_view bytes) { into.Write(bytes); }, kMaxUnpacked);
  std::vector<char> buffer(std::size_t{1} << 16);
  try {
    for (std::size_t got = 0; (got = file.Read(buffer.data(), buffer.size())) != 0;) {
      gzip.Feed(std::string_view(buffer.data(), got));
    }
    gzip.Finish();
  } catch (const platform::GzipError& error) {
    switch (error.Failure()) {
      case platform::GzipFailure::AfterEnd:
        // The gzip data were complete before the extra bytes, so what has been written is kept.
        return;  // what follows the gzip data is passed over
      case platform::GzipFailure::NotGzip:
        // As zlib words a start that is not gzip's.
        throw Error("It is no gzip file: incorrect header check");
      case platform::GzipFailure::Damaged:
        throw Error("It is no gzip file: " +
                    (error.ZlibReason().empty() ? "damaged data" : error.ZlibReason()));
      case platform::GzipFailure::TooLarge:
        throw Error("It unpacks to more than " + std::to_string(kMaxUnpacked >> 20) + " MiB");
      case platform::GzipFailure::CutShort:
        // Leads to the throw after the switch; the other cases return or throw on their own.
        break;
    }
    throw Error("The compressed file is cut short");
  }
}

}  // namespace

ClubLogData ReadClubLogFile(const std::string& path, const std::string& scratchFolder) {
  // Only the exact lower-case ending counts as compressed; any other path is read as XML directly.
  if (!path.ends_with(".gz")) return ReadXml(path, path);
  ClubLogData out;
  const std::string prefix = "Cannot read Club Log's data from \"" + path + "\". ";
  if (scratchFolder.empty() || !platform::MakeFolders(scratchFolder)) {
    out.Problem = prefix + "There is no folder to unpack it in";
    return out;
  }
  // Read from the temporary, never put in place: it is removed when reading ends, also on an
  // interruption, and a later run removes one that a killed run left. Each run has its own.
  try {
    // The file name is appended as it stands, so `scratchFolder` must end with its separator.
    platform::FileReplacement unpacked(scratchFolder + "clublog-unpacked.xml",
                                       platform::Durability::Unsynced,
                                       platform::Target::RegularFile);
    Unpack(path, unpacked);
    // `unpacked` must live until ReadXml is done, since its temporary goes with it. Messages name
    // `path`, the file the operator knows.
    return ReadXml(unpacked.TemporaryPath(), path);
  } catch (const Error& error) {
    // Unpack's errors give only the reason, so the path is put in front here.
    out.Problem = prefix + error.what();
    return out;
  }
}

}  // namespace corvane::clublog
