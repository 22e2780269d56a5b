#include "countrydata/country_file_zones.h"

#include <charconv>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/line_bound.h"
#include "platform/numbers.h"
#include "platform/xml_events.h"

namespace corvane {

namespace {

// A whole number with an optional sign, nothing else; empty otherwise.
std::optional<int> WholeNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

// The property list's structure as its events walk it: the "plist" element, its first "dict" of
// key and entry pairs, in each entry the key and value pairs. Only the three properties that
// give zones take their texts.
class ZonesWalk final : public platform::XmlHandler {
 public:
  explicit ZonesWalk(CountryFileZones& out) : out_(out) {}

  bool StartElement(std::string_view name,
                    std::span<const platform::XmlAttribute> /*attributes*/) override {
    ++depth_;
    // Elements inside a value, or inside an element passed over, are not read; inside a key
    // they are an error.
    if (skipBelow_ != 0) return !keyText_ || Stop("Expected character data.");
    if (depth_ == 1) return name == "plist" || Stop("No property list dictionary");
    if (depth_ == 2) {
      if (name == "dict" && !foundDict_) {
        foundDict_ = true;
        inEntries_ = true;
      } else {
        skipBelow_ = depth_;
      }
      return true;
    }
    if (!inEntries_) {
      skipBelow_ = depth_;
      return true;
    }
    if (depth_ == 3) StartInEntries(name);
    if (depth_ == 4) StartInEntry(name);
    return true;
  }

  bool EndElement(std::string_view /*name*/) override {
    if (text_ != Taking::None && depth_ == textDepth_) EndText();
    if (depth_ == skipBelow_) skipBelow_ = 0;
    if (depth_ == 2 && inEntries_) inEntries_ = false;
    if (depth_ == 3 && inEntry_) {
      out_.ByKey.try_emplace(key_, zones_);
      inEntry_ = false;
    }
    --depth_;
    return true;
  }

  // Texts are taken only from the elements that give them, not from their children: the rest,
  // mostly the blanks between elements, is passed over.
  bool Text(std::string_view text) override {
    if (text_ == Taking::None || depth_ != textDepth_) return true;
    if (buffer_.size() + text.size() > platform::kMaxLineLength) {
      return Stop("A text is longer than 1 MiB");
    }
    buffer_.append(text);
    return true;
  }

  bool FoundDict() const { return foundDict_; }
  // Why the walk stopped: the file is no property list; empty when it did not stop.
  const std::string& Problem() const { return problem_; }

 private:
  enum class Taking { None, EntryKey, PropertyName, Value };
  enum class Property { Other, CqZone, ItuZone, GmtOffset };

  bool Stop(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  void StartInEntries(std::string_view name) {
    if (name == "key") {
      TakeText(Taking::EntryKey);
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
      TakeText(Taking::PropertyName);
      return;
    }
    // A value that no column needs, or a dictionary or an array, is passed over.
    if (property_ == Property::Other || name == "dict" || name == "array") {
      skipBelow_ = depth_;
      property_ = Property::Other;
      return;
    }
    TakeText(Taking::Value);
  }

  // From here to the element's end its own text is kept; a child element inside a key is an
  // error, inside a value it is passed over.
  void TakeText(Taking text) {
    text_ = text;
    textDepth_ = depth_;
    buffer_.clear();
    skipBelow_ = depth_;
    if (text != Taking::Value) keyText_ = true;
  }

  void EndText() {
    const std::string_view text = Trim(buffer_);
    switch (text_) {
      case Taking::EntryKey:
        key_.assign(text);
        haveKey_ = true;
        break;
      case Taking::PropertyName:
        property_ = text == "CQZone"      ? Property::CqZone
                    : text == "ITUZone"   ? Property::ItuZone
                    : text == "GMTOffset" ? Property::GmtOffset
                                          : Property::Other;
        break;
      case Taking::Value:
        StoreValue(text);
        property_ = Property::Other;
        break;
      case Taking::None:
        break;
    }
    text_ = Taking::None;
    keyText_ = false;
  }

  void StoreValue(std::string_view text) {
    if (property_ == Property::CqZone) {
      if (const auto number = WholeNumber(text)) zones_.CqZone = number;
    } else if (property_ == Property::ItuZone) {
      if (const auto number = WholeNumber(text)) zones_.ItuZone = number;
    } else if (property_ == Property::GmtOffset) {
      // Always with "." as the separator.
      try {
        const double number = platform::ParseNumber(text, '.');
        if (IsUtcOffset(number)) zones_.UtcOffset = number;
      } catch (const Error&) {
        // No number: no offset.
      }
    }
  }

  CountryFileZones& out_;
  int depth_ = 0;
  int skipBelow_ = 0;  // the depth of an element whose content is passed over, or 0
  bool foundDict_ = false;
  bool inEntries_ = false;
  bool inEntry_ = false;
  bool haveKey_ = false;
  bool keyText_ = false;
  std::string key_;
  EntryZones zones_;
  Property property_ = Property::Other;
  Taking text_ = Taking::None;
  int textDepth_ = 0;
  std::string buffer_;
  std::string problem_;
};

}  // namespace

CountryFileZones ReadCountryFileZones(const std::string& path) {
  CountryFileZones out;
  ZonesWalk walk(out);
  const platform::XmlReadResult read = platform::ReadXmlEvents(path, walk);
  std::string problem = read.Problem;
  if (problem.empty()) {
    if (!walk.Problem().empty()) {
      problem = walk.Problem() + platform::LineText(read.Line);
    } else if (!walk.FoundDict()) {
      problem = "No property list dictionary" + platform::LineText(read.Line);
    }
  }
  if (!problem.empty()) {
    out.ByKey.clear();
    out.Problem = "Cannot read zones from \"" + path + "\". " + problem;
  }
  return out;
}

}  // namespace corvane
