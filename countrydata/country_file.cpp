// The conversion of the country file "cty.plist" into the country list. It is a line reader,
// not an XML parser: it looks for fixed tag texts in each line and takes a property's value
// from the line after the property's key.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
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

// What the conversion tests of a line, found in one scan over it. The facts are bits of one
// number, written and read whole: a copy of single bytes read back at once stalls the processor.
struct LineFacts {
  static constexpr unsigned kOpensDict = 1U << kPropertyCount;  // contains "<dict"
  static constexpr unsigned kClosesDict = kOpensDict << 1;      // contains "</dict>"
  static constexpr unsigned kEndsPlist = kClosesDict << 1;      // contains "/plist>"

  // Bit p: the line contains "<key>" followed by kPropertyNames[p].
  unsigned Properties() const { return bits & (kOpensDict - 1); }
  bool OpensDict() const { return (bits & kOpensDict) != 0; }
  bool ClosesDict() const { return (bits & kClosesDict) != 0; }
  bool EndsPlist() const { return (bits & kEndsPlist) != 0; }

  unsigned bits = 0;
};

// Calls `visit` with each place in the text that holds byte `a` or byte `b`, in order, until it
// returns false. Eight bytes are tested at a time: a line holds only a few such places.
template <typename Visit>
void VisitPlacesOf(std::string_view text, char a, char b, Visit visit) {
  if constexpr (std::endian::native == std::endian::little) {
    if (text.size() >= 8) {
      constexpr std::uint64_t kOnes = 0x0101010101010101;
      constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
      // The top bit of each byte of the word that is a or b, found without carries between bytes.
      auto places = [a, b](const char* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(a));
        const std::uint64_t y = word ^ (kOnes * static_cast<unsigned char>(b));
        return ~(((x & kLow7) + kLow7) | x | kLow7) | ~(((y & kLow7) + kLow7) | y | kLow7);
      };
      auto visitAll = [&visit](std::size_t base, std::uint64_t found) {
        for (; found != 0; found &= found - 1) {
          if (!visit(base + static_cast<std::size_t>(std::countr_zero(found)) / 8)) return false;
        }
        return true;
      };
      std::size_t i = 0;
      for (; i + 8 <= text.size(); i += 8) {
        if (!visitAll(i, places(text.data() + i))) return;
      }
      // The last eight bytes, without those the loop has tested.
      const std::size_t tested = i - (text.size() - 8);
      if (tested < 8) {
        const std::uint64_t found = places(text.data() + text.size() - 8);
        visitAll(text.size() - 8, found >> (8 * tested) << (8 * tested));
      }
      return;
    }
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((text[i] == a || text[i] == b) && !visit(i)) return;
  }
}

LineFacts ScanLine(std::string_view line) {
  LineFacts facts;
  // Every tag the conversion tests for begins with '<' or is "/plist>".
  // The line is captured by value, so that it can stay in registers.
  VisitPlacesOf(line, '<', '/', [line, &facts](std::size_t i) {
    const std::string_view rest = line.substr(i);
    if (rest.front() == '/') {
      if (rest.starts_with("/plist>")) facts.bits |= LineFacts::kEndsPlist;
    } else if (rest.starts_with("<key>")) {
      const std::string_view name = rest.substr(5);
      for (int p = 0; p < kPropertyCount; ++p) {
        if (name.starts_with(kPropertyNames[p])) facts.bits |= 1U << p;
      }
    } else if (rest.starts_with("<dict")) {
      facts.bits |= LineFacts::kOpensDict;
    } else if (rest.starts_with("</dict>")) {
      facts.bits |= LineFacts::kClosesDict;
    }
    return true;
  });
  return facts;
}

// True when the text holds the first byte of any of the tags, each '<' or '&'.
bool HoldsTagStart(std::string_view text, std::initializer_list<std::string_view> tags) {
  const bool amp = std::ranges::any_of(tags, [](std::string_view tag) { return tag[0] == '&'; });
  bool found = false;
  VisitPlacesOf(text, '<', amp ? '&' : '<', [&found](std::size_t) {
    found = true;
    return false;
  });
  return found;
}

// Sets `value` to the line's text with every occurrence of the given tags deleted (one tag after
// the other), trimmed. The tags are an opening tag, its closing tag, then any others; each holds
// its first byte ('<' or '&') only once.
void ValueOf(std::string_view line, std::initializer_list<std::string_view> tags,
             std::string& value) {
  // The usual line is the opening tag, a value and the closing tag between blanks. When the value
  // holds no first byte of any tag, the two tags are the only occurrences, and the trimmed value
  // is the answer without copying and editing the line.
  const std::string_view text = Trim(line);
  const std::string_view open = tags.begin()[0];
  const std::string_view close = tags.begin()[1];
  if (text.size() >= open.size() + close.size() && text.starts_with(open) &&
      text.ends_with(close)) {
    const std::string_view inner =
        text.substr(open.size(), text.size() - open.size() - close.size());
    if (!HoldsTagStart(inner, tags)) {
      value.assign(Trim(inner));
      return;
    }
  }
  std::string edited(line);
  for (const std::string_view tag : tags) DeleteAll(edited, tag);
  value.assign(Trim(edited));
}

// True when the record holds ";;;;;;" (six semicolons in a row).
bool HasSixSemicolonsInARow(std::string_view record) {
  // Every six bytes in a row include one at place 5, 11, 17, ...: only runs through those count.
  for (std::size_t i = 5; i < record.size(); i += 6) {
    if (record[i] != ';') continue;
    std::size_t first = i;
    std::size_t last = i;
    while (first > 0 && record[first - 1] == ';') --first;
    while (last + 1 < record.size() && record[last + 1] == ';') ++last;
    if (last - first >= 5) return true;
  }
  return false;
}

// Reads the entries that follow the line opening the outer dictionary. An entry that the end
// of the file cuts off is dropped, and the conversion ends there.
class EntryReader {
 public:
  explicit EntryReader(TextFileReader& file) : file_(file) {}

  // Reads one entry into `record`; false when the file ended before the entry was complete.
  bool ReadEntry(std::string& record) {
    // The field texts keep their buffers from entry to entry.
    for (std::string& field : fields_) field.clear();
    key_.clear();
    if (!Read()) return false;
    if (!facts_.ClosesDict()) ValueOf(line_, {"<key>", "</key>"}, key_);

    for (;;) {
      if (!Read()) return false;
      if (facts_.OpensDict() && !Read()) return false;  // the entry's own "<dict>" line
      const bool endsPlist = facts_.EndsPlist();
      for (int p = 0; facts_.Properties() >> p != 0; ++p) {
        if ((facts_.Properties() & (1U << p)) == 0) continue;
        if (p == kExact) fields_[kExact] = "False";
        if (!Read()) return false;  // the value line, from now on the current line
        if (p == kExact) {
          if (Contains(line_, "<true/>")) fields_[kExact] = "True";
        } else if (p == kLat || p == kLong) {
          ValueOf(line_, {"<real>", "</real>"}, fields_[p]);
        } else if (p == kPrefix) {
          ValueOf(line_, {"<string>", "</string>"}, fields_[p]);
        } else {
          ValueOf(line_, {"<string>", "</string>", "&amp;"}, fields_[p]);
        }
      }
      // "/plist>" counts on the turn's first line, "</dict>" on the last line read: keep apart.
      if (endsPlist || facts_.ClosesDict()) break;
    }

    const std::string* inRecordOrder[kRecordFieldCount] = {};
    inRecordOrder[FieldIndex(RecordField::Key)] = &key_;
    for (int p = 0; p < kPropertyCount; ++p)
      inRecordOrder[FieldIndex(kPropertyFields[p])] = &fields_[p];
    std::size_t size = kRecordFieldCount;
    for (const std::string* field : inRecordOrder) size += field->size();
    record.clear();
    record.reserve(size);
    for (const std::string* field : inRecordOrder) {
      record += *field;
      record += ';';
    }
    return true;
  }

  // True when the current line, the last one read, contains "/plist>".
  bool AtPlistEnd() const { return facts_.EndsPlist(); }
  // True when any line read so far contains "/plist>": the file reached its end mark.
  bool PlistEndSeen() const { return plistEndSeen_; }

 private:
  bool Read() {
    std::string_view line;  // in registers until scanned
    if (!file_.Next(line)) return false;
    facts_ = ScanLine(line);
    line_ = line;
    plistEndSeen_ = plistEndSeen_ || facts_.EndsPlist();
    return true;
  }

  TextFileReader& file_;
  std::string fields_[kPropertyCount];
  std::string key_;
  std::string_view line_;
  LineFacts facts_;
  bool plistEndSeen_ = false;
};

}  // namespace

void CountryData::ConvertCountryFile() {
  host_->SetCountText("");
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
  auto failed = [&](const std::string& why) {
    throw Error("The country file \"" + path + "\" " + why + ". The list is unchanged");
  };
  try {
    std::string_view line;
    bool outerDictFound = false;
    while (!outerDictFound && file.Next(line)) outerDictFound = line.starts_with("<dict>");
    if (!outerDictFound) failed("is not a country file: no line begins with \"<dict>\"");
    bool plistEndSeen = Contains(line, "/plist>");

    EntryReader entries(file);
    // The records read since the list was last written to, put into it with one merge each
    // time the list is saved.
    std::vector<std::string> records;
    for (int pass = 1;; ++pass) {
      if (pass % 1000 == 0) {
        converted.AddMany(std::move(records));
        records.clear();
        converted.SaveToFile(PathOf(kDumpFileName), platform::Durability::Unsynced);
      }
      std::string record;  // built in a buffer of its own size, then moved into the list
      if (!entries.ReadEntry(record)) break;
      // A record with fields 2 to 6 or 3 to 7 all empty holds nothing worth keeping.
      if (!HasSixSemicolonsInARow(record)) records.push_back(std::move(record));
      if (entries.AtPlistEnd() || file.AtEnd()) break;
    }
    converted.AddMany(std::move(records));
    plistEndSeen = plistEndSeen || entries.PlistEndSeen();
    if (!plistEndSeen) failed("looks cut off: it ends before its closing \"</plist>\" line");
    if (converted.Count() == 0) failed("is not a country file: it holds no entries");
  } catch (const Error&) {
    ShowCount();
    throw;
  }

  converted.SaveToFile(PathOf(kListFileName));
  list_ = std::move(converted);
  host_->Wait(std::chrono::milliseconds(1000));
  ShowCount();
}

}  // namespace corvane
