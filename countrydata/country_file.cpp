// The conversion of the country file "cty.plist" into the country list. It is a line reader,
// not an XML parser: it looks for fixed tag texts in each line and takes a property's value
// from the line after the property's key.

#include <string>
#include <string_view>

#include "countrydata/country_data.h"
#include "countrydata/text.h"
#include "countrydata/text_file.h"

namespace corvane {

namespace {

// The six properties, in the order in which each line is tested for them.
enum Property { kCountry, kPrefix, kLat, kLong, kContinent, kExact, kPropertyCount };
constexpr std::string_view kPropertyNames[kPropertyCount] = {"Country", "Prefix", "Lat",
                                                             "Long",    "Cont",   "Exact"};

// What the conversion tests of a line, found in one scan over it.
struct LineFacts {
  unsigned properties = 0;  // bit p: the line contains "<key>" followed by kPropertyNames[p]
  bool opensDict = false;   // contains "<dict"
  bool closesDict = false;  // contains "</dict>"
  bool endsPlist = false;   // contains "/plist>"
};

LineFacts ScanLine(std::string_view line) {
  LineFacts facts;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '/') {
      if (line.substr(i).starts_with("/plist>")) facts.endsPlist = true;
      continue;
    }
    if (line[i] != '<') continue;
    const std::string_view rest = line.substr(i);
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

// The line's text with the given tags deleted, trimmed.
std::string ValueOf(std::string_view line, std::initializer_list<std::string_view> tags) {
  std::string value(line);
  for (const std::string_view tag : tags) DeleteAll(value, tag);
  return std::string(Trim(value));
}

// Reads the entries that follow the line opening the outer dictionary. An entry that the end
// of the file cuts off is dropped, and the conversion ends there.
class EntryReader {
 public:
  explicit EntryReader(TextFileReader& file) : file_(file) {}

  // Reads one entry into `record`; false when the file ended before the entry was complete.
  bool ReadEntry(std::string& record) {
    std::string fields[kPropertyCount];
    std::string key;
    if (!Read()) return false;
    if (!facts_.closesDict) key = ValueOf(line_, {"<key>", "</key>"});

    for (;;) {
      if (!Read()) return false;
      if (facts_.opensDict && !Read()) return false;  // the entry's own "<dict>" line
      const bool endsPlist = facts_.endsPlist;
      for (int p = 0; p < kPropertyCount; ++p) {
        if ((facts_.properties & (1U << p)) == 0) continue;
        if (p == kExact) fields[kExact] = "False";
        if (!Read()) return false;  // the value line, from now on the current line
        if (p == kExact) {
          if (Contains(line_, "<true/>")) fields[kExact] = "True";
        } else if (p == kLat || p == kLong) {
          fields[p] = ValueOf(line_, {"<real>", "</real>"});
        } else if (p == kPrefix) {
          fields[p] = ValueOf(line_, {"<string>", "</string>"});
        } else {
          fields[p] = ValueOf(line_, {"<string>", "</string>", "&amp;"});
        }
      }
      if (endsPlist || facts_.closesDict) break;
    }

    record.clear();
    for (const std::string* field : {&key, &fields[kPrefix], &fields[kCountry], &fields[kContinent],
                                     &fields[kLat], &fields[kLong], &fields[kExact]}) {
      record += *field;
      record += ';';
    }
    return true;
  }

  // True when the current line, the last one read, contains "/plist>".
  bool AtPlistEnd() const { return facts_.endsPlist; }

 private:
  bool Read() {
    if (!file_.Next(line_)) return false;
    facts_ = ScanLine(line_);
    return true;
  }

  TextFileReader& file_;
  std::string_view line_;
  LineFacts facts_;
};

}  // namespace

void CountryData::ConvertCountryFile() {
  host_->SetCountText("");
  list_.Clear();
  {
    TextFileReader file(PathOf(kCountryFileName));
    std::string_view line;
    bool outerDictFound = false;
    while (!outerDictFound && file.Next(line)) outerDictFound = line.starts_with("<dict>");

    EntryReader entries(file);
    std::string record;
    for (int pass = 1; outerDictFound; ++pass) {
      if (pass % 1000 == 0) list_.SaveToFile(PathOf(kDumpFileName));
      if (!entries.ReadEntry(record)) break;
      // A record with fields 2 to 6 or 3 to 7 all empty holds nothing worth keeping.
      if (!Contains(record, ";;;;;;")) list_.Add(record);
      if (entries.AtPlistEnd() || file.AtEnd()) break;
    }
  }
  list_.SaveToFile(PathOf(kListFileName));
  host_->Wait(std::chrono::milliseconds(1000));
  ShowCount();
}

}  // namespace corvane
