// The conversion of the country file "cty.plist" into the country list. It is a line reader,
// not an XML parser: it looks for fixed tag texts in each line and takes a property's value
// from the line after the property's key.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "countrydata/country_data.h"
#include "countrydata/record.h"
#include "countrydata/text.h"
#include "countrydata/text_file.h"

namespace corvane {

namespace {

// The six properties, in the order in which each line is tested for them.
enum Property { kCountry, kPrefix, kLat, kLong, kContinent, kExact, kPropertyCount };
constexpr std::string_view kPropertyNames[kPropertyCount] = {"Country", "Prefix", "Lat",
                                                             "Long",    "Cont",   "Exact"};
// The record field that each property fills.
constexpr RecordField kPropertyFields[kPropertyCount] = {
    RecordField::Country, RecordField::MainPrefix, RecordField::Lat,
    RecordField::Long,    RecordField::Continent,  RecordField::Exact};

// What the conversion tests of a line.
struct LineFacts {
  unsigned properties = 0;  // bit p: the line contains "<key>" followed by kPropertyNames[p]
  bool opensDict = false;   // contains "<dict"
  bool closesDict = false;  // contains "</dict>"
  bool endsPlist = false;   // contains "/plist>"
};

LineFacts ScanLine(std::string_view line) {
  LineFacts facts;
  facts.endsPlist = Contains(line, "/plist>");
  // Every other tag the conversion tests for begins with '<'.
  for (std::size_t open = line.find('<'); open != std::string_view::npos;
       open = line.find('<', open + 1)) {
    const std::string_view rest = line.substr(open);
    if (rest.starts_with("<key>")) {
      const std::string_view name = rest.substr(5);
      for (int p = 0; p < kPropertyCount; ++p) {
        if (name.starts_with(kPropertyNames[p])) facts.properties |= 1U << p;
      }
    } else if (rest.starts_with("<dict")) {
      facts.opensDict = true;
    } else if (rest.starts_with("</dict>")) {
      facts.closesDict = true;
    }
  }
  return facts;
}

// Sets `value` to the line's text with every occurrence of the given tags deleted (one tag after
// the other), trimmed.
void ValueInto(std::string& value, std::string_view line,
               std::initializer_list<std::string_view> tags) {
  value.assign(line);
  for (const std::string_view tag : tags) DeleteAll(value, tag);
  const std::string_view trimmed = Trim(value);
  const auto begin = static_cast<std::size_t>(trimmed.data() - value.data());
  value.erase(begin + trimmed.size());
  value.erase(0, begin);
}

// Reads the entries that follow the line opening the outer dictionary. An entry that the end
// of the file cuts off is dropped, and the conversion ends there.
class EntryReader {
 public:
  explicit EntryReader(TextFileReader& file) : file_(file) {}

  // Reads one entry into `record`; false when the file ended before the entry was complete.
  bool ReadEntry(std::string& record) {
    // The texts are kept from one entry to the next for their storage.
    for (std::string& field : fields_) field.clear();
    key_.clear();
    if (!Read()) return false;
    if (!facts_.closesDict) ValueInto(key_, line_, {"<key>", "</key>"});

    for (;;) {
      if (!Read()) return false;
      if (facts_.opensDict && !Read()) return false;  // the entry's own "<dict>" line
      const bool endsPlist = facts_.endsPlist;
      // The properties are those of the last line read: once a value line has been read, the
      // properties after it count only where that line names them too.
      for (int p = 0; p < kPropertyCount; ++p) {
        if ((facts_.properties & (1U << p)) == 0) continue;
        if (p == kExact) fields_[kExact] = "False";
        if (!Read()) return false;  // the value line, from now on the current line
        if (p == kExact) {
          if (Contains(line_, "<true/>")) fields_[kExact] = "True";
        } else if (p == kLat || p == kLong) {
          ValueInto(fields_[p], line_, {"<real>", "</real>"});
        } else if (p == kPrefix) {
          ValueInto(fields_[p], line_, {"<string>", "</string>"});
        } else {
          ValueInto(fields_[p], line_, {"<string>", "</string>", "&amp;"});
        }
      }
      // "/plist>" counts on the turn's first line, "</dict>" on the last line read: keep apart.
      if (endsPlist || facts_.closesDict) break;
    }

    const std::string* inRecordOrder[kRecordFieldCount] = {};
    inRecordOrder[FieldIndex(RecordField::Key)] = &key_;
    for (int p = 0; p < kPropertyCount; ++p)
      inRecordOrder[FieldIndex(kPropertyFields[p])] = &fields_[p];
    record.clear();
    for (const std::string* field : inRecordOrder) {
      record += *field;
      record += ';';
    }
    return true;
  }

  // True when the current line, the last one read, contains "/plist>".
  bool AtPlistEnd() const { return facts_.endsPlist; }
  // True when any line read so far contains "/plist>": the file reached its end mark.
  bool PlistEndSeen() const { return plistEndSeen_; }

 private:
  bool Read() {
    if (!file_.Next(line_)) return false;
    facts_ = ScanLine(line_);
    plistEndSeen_ = plistEndSeen_ || facts_.endsPlist;
    return true;
  }

  TextFileReader& file_;
  std::string_view line_;
  LineFacts facts_;
  bool plistEndSeen_ = false;
  std::string fields_[kPropertyCount];
  std::string key_;
};

}  // namespace

CountryList ReadCountryFile(TextFileReader& file, const std::string& shownPath,
                            const platform::Collator& collator, const CountryListDump& dump) {
  CountryList converted(collator);
  auto failed = [&](const std::string& why) {
    throw Error("The country file \"" + shownPath + "\" " + why + ". The list is unchanged");
  };
  std::string_view line;
  bool outerDictFound = false;
  while (!outerDictFound && file.Next(line)) outerDictFound = line.starts_with("<dict>");
  if (!outerDictFound) failed("is not a country file: no line begins with \"<dict>\"");
  bool plistEndSeen = Contains(line, "/plist>");

  EntryReader entries(file);
  // The records read since the list was last dumped, put into it with one merge each time.
  std::vector<std::string> records;
  for (int pass = 1;; ++pass) {
    if (pass % 1000 == 0) {
      converted.AddMany(std::move(records));
      records.clear();
      if (dump) dump(converted);
    }
    std::string record;
    if (!entries.ReadEntry(record)) break;
    // A record with fields 2 to 6 or 3 to 7 all empty holds nothing worth keeping.
    if (!Contains(record, ";;;;;;")) records.push_back(std::move(record));
    if (entries.AtPlistEnd() || file.AtEnd()) break;
  }
  converted.AddMany(std::move(records));
  plistEndSeen = plistEndSeen || entries.PlistEndSeen();
  if (!plistEndSeen) failed("looks cut off: it ends before its closing \"</plist>\" line");
  if (converted.Count() == 0) failed("is not a country file: it holds no entries");
  return converted;
}

void CountryData::ConvertCountryFile() {
  host_->CountChanged("");
  const std::string path = PathOf(kCountryFileName);
  // A file that cannot be opened ends the conversion with the list emptied, as it always has.
  TextFileReader file = [&] {
    try {
      return TextFileReader(path);
    } catch (const Error&) {
      list_.Clear();
      throw;
    }
  }();

  // The entries go into a list of their own that takes the list's place only when the whole
  // file has been read, so that a broken download never replaces a good list. On any failure
  // from here on the count box shows the kept list's count again.
  CountryList converted(*collator_);
  try {
    converted = ReadCountryFile(file, path, *collator_, [&](const CountryList& sofar) {
      sofar.SaveToFile(PathOf(kDumpFileName), platform::Durability::Unsynced);
    });
  } catch (const Error&) {
    ShowCount();
    throw;
  }

  converted.SaveToFile(PathOf(kListFileName));
  list_ = std::move(converted);
  host_->PauseAfterConversion(std::chrono::milliseconds(1000));
  ShowCount();
}

}  // namespace corvane
