#include "countrydata/text.h"

#include <algorithm>

namespace corvane {

std::string_view Trim(std::string_view text) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCase(c);
  return result;
}

bool ContainsUpperCased(std::string_view haystack, std::string_view upperNeedle) {
  if (upperNeedle.empty() || upperNeedle.size() > haystack.size()) return false;
  const std::string_view::const_iterator match =
      std::search(haystack.begin(), haystack.end(), upperNeedle.begin(), upperNeedle.end(),
                  [](char h, char n) { return UpperCase(h) == n; });
  return match != haystack.end();
}

void DeleteAll(std::string& text, std::string_view what) {
  if (what.empty()) return;
  std::size_t found = text.find(what);
  if (found == std::string::npos) return;
  std::size_t write = found;
  for (std::size_t read = found + what.size();; read = found + what.size()) {
    found = text.find(what, read);
    const std::size_t end = found == std::string::npos ? text.size() : found;
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(read),
              text.begin() + static_cast<std::ptrdiff_t>(end),
              text.begin() + static_cast<std::ptrdiff_t>(write));
    write += end - read;
    if (found == std::string::npos) break;
  }
  text.resize(write);
}

}  // namespace corvane
