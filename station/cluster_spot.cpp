/*
 * Turns one line of telnet text into a Spot, or into nothing when a part of it has the wrong
 * shape. ParseSpot trims the line and tries the live form, then the listing form; both cut the
 * text into words and test them by shape before filling the spot. The words are views into the
 * line, which lets Span recover a comment with its inner blanks. Raw lines must go through
 * CleanClusterLine first, since ParseSpot does not call it.
 */
#include "station/cluster_spot.h"

#include <charconv>
#include <vector>

#include "base/ascii.h"
#include "geo/locator.h"

namespace corvane::station {

namespace {

constexpr char kEscape = '\x1b';

// A frequency in kHz, from 100 to 300,000,000, written as digits with at most one ".".
std::optional<double> Frequency(std::string_view text) {
  // std::from_chars would also take a leading "-", "inf" and "nan", so the first byte must be a
  // digit.
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // A number followed by anything else is refused: in "14e3" the fixed format stops at the "e",
  // short of the end.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 100 || value > 300'000'000) return std::nullopt;
  return value;
}

// "HHMMZ" with HH below 24 and MM below 60; the "HHMM".
std::optional<std::string_view> Time(std::string_view word) {
  if (word.size() != 5 || (word[4] != 'Z' && word[4] != 'z')) return std::nullopt;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!IsDigit(word[i])) return std::nullopt;
  }
  // Both sides are two digits, so text order is number order. For the minutes the tens digit
  // decides alone: "2360Z" fails on its "6".
  if (word.substr(0, 2) > "23" || word[2] > '5') return std::nullopt;
  return word.substr(0, 4);
}

// "15-Dec-2026": one or two digits, "-", three letters, "-", four digits.
bool IsDate(std::string_view word) {
  const std::size_t dash = word.find('-');
  if (dash != 1 && dash != 2) return false;
  // From the first dash on there are 9 bytes: "15-Dec-2026" has that dash at 2, hence 11 bytes and
  // the second dash at 6.
  if (word.size() != dash + 9 || word[dash + 4] != '-') return false;
  for (std::size_t i = 0; i < dash; ++i) {
    if (!IsDigit(word[i])) return false;
  }
  for (std::size_t i = dash + 1; i < dash + 4; ++i) {
    if (!IsUpperLetter(UpperCase(word[i]))) return false;
  }
  for (std::size_t i = dash + 5; i < word.size(); ++i) {
    if (!IsDigit(word[i])) return false;
  }
  return true;
}

// The text from the start of `from` to the end of `to`, both views into `line`.
std::string_view Span(std::string_view line, std::string_view from, std::string_view to) {
  // The pointer differences hold only while both views lie in the line's own bytes, with `to` not
  // before `from`.
  const auto begin = static_cast<std::size_t>(from.data() - line.data());
  const auto end = static_cast<std::size_t>(to.data() + to.size() - line.data());
  return line.substr(begin, end - begin);
}

// The "DX de SPOTTER: FREQ CALL COMMENT HHMMZ [LOCATOR]" form.
std::optional<Spot> ClusterSpot(std::string_view line) {
  constexpr std::string_view kStart = "DX DE ";
  if (line.size() < kStart.size() || !EqualIgnoringCase(line.substr(0, kStart.size()), kStart)) {
    return std::nullopt;
  }
  std::string_view rest = line.substr(kStart.size());
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  const std::size_t colon = rest.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  Spot spot;
  spot.Spotter = std::string(rest.substr(0, colon));
  for (const char c : spot.Spotter) {
    if (IsBlank(c)) return std::nullopt;
  }
  rest.remove_prefix(colon + 1);
  const std::vector<std::string_view> words = Words(rest);
  if (words.size() < 2) return std::nullopt;
  const auto kilohertz = Frequency(words[0]);
  if (!kilohertz || !LooksLikeCall(words[1])) return std::nullopt;
  spot.FrequencyText = std::string(words[0]);
  spot.Kilohertz = *kilohertz;
  spot.Call = UpperCase(words[1]);
  // The time is the last word, or the last but a locator.
  std::size_t end = words.size();
  const std::size_t last = words.size() - 1;
  // Words 0 and 1 are the frequency and the call, so a time counts only from index 2 on; "1234Z"
  // has a call's shape too. In "14074.0 VK2ABC FT8 QF56 2153Z JO90" the last index is 5, JO90
  // becomes the locator, end becomes 4 and the comment is "FT8 QF56".
  if (const auto time = Time(words[last]); time && last > 1) {
    spot.Time = std::string(*time);
    end = last;
  } else if (const auto before = Time(words[last - 1]);
             before && last > 2 && IsLocator(words[last])) {
    spot.Time = std::string(*before);
    spot.Locator = UpperCase(words[last]);
    end = last - 1;
  }
  if (end > 2) spot.Comment = std::string(Span(rest, words[2], words[end - 1]));
  return spot;
}

// The "FREQ CALL DD-Mon-YYYY HHMMZ COMMENT <SPOTTER>" form of a listing.
std::optional<Spot> ListedSpot(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.size() < 5) return std::nullopt;
  const auto kilohertz = Frequency(words[0]);
  const auto time = Time(words[3]);
  const std::string_view last = words.back();
  if (!kilohertz || !LooksLikeCall(words[1]) || !IsDate(words[2]) || !time || last.size() < 3 ||
      last.front() != '<' || last.back() != '>') {
    return std::nullopt;
  }
  Spot spot;
  spot.FrequencyText = std::string(words[0]);
  spot.Kilohertz = *kilohertz;
  spot.Call = UpperCase(words[1]);
  spot.Date = std::string(words[2]);
  spot.Time = std::string(*time);
  spot.Spotter = std::string(last.substr(1, last.size() - 2));
  if (words.size() > 5) spot.Comment = std::string(Span(line, words[4], words[words.size() - 2]));
  return spot;
}

}  // namespace

std::string CleanClusterLine(std::string_view line) {
  std::string clean;
  clean.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == kEscape) {
      // For ESC "[31m" the index stops on the "m", which the loop's own step then passes. A
      // sequence without a final byte takes the rest of the line with it.
      if (i + 1 < line.size() && line[i + 1] == '[') {
        // A control sequence: parameters and intermediates up to a final byte from "@" on.
        i += 2;
        while (i < line.size() && (line[i] < '@' || line[i] > '~')) ++i;
      } else {
        ++i;
      }
      continue;
    }
    // Without the cast, a signed char would make bytes from 0x80 on negative, and UTF-8 text would
    // be dropped as control bytes.
    if (static_cast<unsigned char>(c) < 32 && c != '\t') continue;
    if (c == '\x7f') continue;
    clean += c;
  }
  while (!clean.empty() && IsBlank(clean.back())) clean.pop_back();
  return clean;
}

std::optional<Spot> ParseSpot(std::string_view line) {
  line = Trim(line);
  if (auto spot = ClusterSpot(line)) return spot;
  return ListedSpot(line);
}

bool LooksLikeCall(std::string_view text) {
  if (text.size() < 3 || text.size() > 20) return false;
  bool digit = false;
  bool letterAfterDigit = false;
  for (const char c : text) {
    if (IsDigit(c)) {
      digit = true;
    } else if (IsUpperLetter(UpperCase(c))) {
      // K1ABC passes at its "A"; in FN42 no letter follows a digit, so the flag stays false.
      letterAfterDigit = letterAfterDigit || digit;
    } else if (c != '/') {
      return false;
    }
  }
  return letterAfterDigit;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace corvane::station
