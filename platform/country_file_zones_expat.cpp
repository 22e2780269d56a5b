#include <expat.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/error.h"
#include "platform/country_file_zones.h"
#include "platform/files.h"
#include "platform/line_bound.h"
#include "platform/numbers.h"

namespace corvane::platform {

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsXmlBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A whole number with an optional sign, nothing else; empty otherwise.
std::optional<int> WholeNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

// The property list's structure as the events of a streaming reader walk it: the "plist"
// element, its first "dict" of key and entry pairs, in each entry the key and value pairs.
// Only the three properties that give zones take their texts.
class ZonesReader {
 public:
  ZonesReader(XML_Parser parser, CountryFileZones& out) : parser_(parser), out_(out) {}

  void Start(std::string_view name) {
    ++depth_;
    // Elements inside a value, or inside an element passed over, are not read.
    if (skipBelow_ != 0) return;
    if (depth_ == 1) {
      if (name != "plist") Stop("No property list dictionary");
      return;
    }
    if (depth_ == 2) {
      if (name == "dict" && !foundDict_) {
        foundDict_ = true;
        inEntries_ = true;
      } else {
        skipBelow_ = depth_;
      }
      return;
    }
    if (!inEntries_) {
      skipBelow_ = depth_;
      return;
    }
    if (depth_ == 3) StartInEntries(name);
    if (depth_ == 4) StartInEntry(name);
  }

  void End() {
    if (text_ != Text::None && depth_ == textDepth_) EndText();
    if (depth_ == skipBelow_) skipBelow_ = 0;
    if (depth_ == 2 && inEntries_) inEntries_ = false;
    if (depth_ == 3 && inEntry_) {
      out_.ByKey.try_emplace(key_, zones_);
      inEntry_ = false;
    }
    if (depth_ == 1) {
      // The reader stops at the end of the property list, whatever follows it.
      finished_ = true;
      XML_StopParser(parser_, XML_FALSE);
    }
    --depth_;
  }

  // Texts are taken only from the elements that give them: the reader reports the rest, mostly
  // the blanks between elements, to no one.
  static void OnCharacters(void* data, const XML_Char* text, int length) {
    auto& reader = *static_cast<ZonesReader*>(data);
    if (reader.depth_ != reader.textDepth_) return;
    if (reader.buffer_.size() + static_cast<std::size_t>(length) > kMaxLineLength) {
      reader.Stop("A text is longer than 1 MiB");
      return;
    }
    reader.buffer_.append(text, static_cast<std::size_t>(length));
  }

  // Whether the element just started is a child element inside a key's text.
  bool InKeyText() const { return keyText_ && depth_ > textDepth_; }
  // Stops reading: the file is no property list.
  void Stop(std::string problem) {
    if (problem_.empty()) problem_ = std::move(problem);
    XML_StopParser(parser_, XML_FALSE);
  }

  bool FoundDict() const { return foundDict_; }
  bool Finished() const { return finished_; }
  const std::string& Problem() const { return problem_; }

 private:
  enum class Text { None, EntryKey, PropertyName, Value };
  enum class Property { Other, CqZone, ItuZone, GmtOffset };

  void StartInEntries(std::string_view name) {
    if (name == "key") {
      TakeText(Text::EntryKey);
    } else if (name == "dict" && haveKey_) {
      inEntry_ = true;
      zones_ = {};
      property_ = Property::Other;
      haveKey_ = false;
    } else {
      skipBelow_ = depth_;
      haveKey_ = false;
    }
  }

  void StartInEntry(std::string_view name) {
    if (name == "key") {
      TakeText(Text::PropertyName);
      return;
    }
    // A value that no column needs, or a dictionary or an array, is passed over.
    if (property_ == Property::Other || name == "dict" || name == "array") {
      skipBelow_ = depth_;
      property_ = Property::Other;
      return;
    }
    TakeText(Text::Value);
  }

  // From here to the element's end its own text is kept; a child element inside a key is an
  // error, inside a value it is passed over.
  void TakeText(Text text) {
    text_ = text;
    textDepth_ = depth_;
    buffer_.clear();
    XML_SetCharacterDataHandler(parser_, &OnCharacters);
    skipBelow_ = depth_;
    if (text != Text::Value) keyText_ = true;
  }

  void EndText() {
    const std::string_view text = Trimmed(buffer_);
    switch (text_) {
      case Text::EntryKey:
        key_.assign(text);
        haveKey_ = true;
        break;
      case Text::PropertyName:
        property_ = text == "CQZone"      ? Property::CqZone
                    : text == "ITUZone"   ? Property::ItuZone
                    : text == "GMTOffset" ? Property::GmtOffset
                                          : Property::Other;
        break;
      case Text::Value:
        StoreValue(text);
        property_ = Property::Other;
        break;
      case Text::None:
        break;
    }
    text_ = Text::None;
    keyText_ = false;
    XML_SetCharacterDataHandler(parser_, nullptr);
  }

  void StoreValue(std::string_view text) {
    if (property_ == Property::CqZone) {
      if (const auto number = WholeNumber(text)) zones_.CqZone = number;
    } else if (property_ == Property::ItuZone) {
      if (const auto number = WholeNumber(text)) zones_.ItuZone = number;
    } else if (property_ == Property::GmtOffset) {
      // Always with "." as the separator; an offset beyond a day is no offset.
      try {
        const double number = ParseNumber(text, '.');
        if (std::abs(number) <= 24) zones_.UtcOffset = number;
      } catch (const Error&) {
        // No number: no offset.
      }
    }
  }

  XML_Parser parser_;
  CountryFileZones& out_;
  int depth_ = 0;
  int skipBelow_ = 0;  // the depth of an element whose content is passed over, or 0
  bool foundDict_ = false;
  bool inEntries_ = false;
  bool inEntry_ = false;
  bool haveKey_ = false;
  bool finished_ = false;
  bool keyText_ = false;
  std::string key_;
  EntryZones zones_;
  Property property_ = Property::Other;
  Text text_ = Text::None;
  int textDepth_ = 0;
  std::string buffer_;
  std::string problem_;
};

}  // namespace

CountryFileZones ReadCountryFileZones(const std::string& path) {
  CountryFileZones out;
  const std::string context = "Cannot read zones from \"" + path + "\". ";
  // Only a regular file: a FIFO or a device would make the reading wait or never end.
  std::unique_ptr<InputFile> file;
  try {
    file = std::make_unique<InputFile>(path, ReadErrors::Reason);
  } catch (const Error& error) {
    out.Problem = context + error.what();
    return out;
  }
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                       &XML_ParserFree);
  ZonesReader reader(parser.get(), out);
  XML_SetUserData(parser.get(), &reader);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
        auto& zones = *static_cast<ZonesReader*>(data);
        zones.Start(name);
        if (zones.InKeyText()) zones.Stop("Expected character data.");
      },
      [](void* data, const XML_Char* /*name*/) { static_cast<ZonesReader*>(data)->End(); });

  // The file in large pieces, each handed to the reader as it comes; an empty piece ends it.
  // The reader would gather a line without end, so the lines are bound as rebuild binds them.
  std::vector<char> buffer(std::size_t{1} << 18);
  LineBound lines;
  bool ok = true;
  for (;;) {
    std::size_t got = 0;
    try {
      got = file->Read(buffer.data(), buffer.size());
    } catch (const Error& error) {
      out.ByKey.clear();
      out.Problem = context + error.what();
      return out;
    }
    if (!lines.Take(std::string_view(buffer.data(), got))) {
      out.ByKey.clear();
      out.Problem = context + LineTooLongText(lines.LineNumber());
      return out;
    }
    const bool last = got == 0;
    if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(got), last ? 1 : 0) !=
        XML_STATUS_OK) {
      ok = reader.Finished() && reader.Problem().empty();
      break;
    }
    if (last) break;
  }
  std::string problem = reader.Problem();
  if (ok && problem.empty() && !reader.FoundDict()) problem = "No property list dictionary";
  if (!ok && problem.empty()) problem = XML_ErrorString(XML_GetErrorCode(parser.get()));
  if (!problem.empty()) {
    out.ByKey.clear();
    out.Problem = context + problem + " (line " +
                  std::to_string(XML_GetCurrentLineNumber(parser.get())) + ")";
  }
  return out;
}

}  // namespace corvane::platform
