#pragma once

// Byte-text rules shared by every reader, check and output. Texts are bytes; only the ASCII
// letters a to z have a case, and every other byte is compared and kept as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// A blank is any byte whose code is 32 or less: spaces, tabs, line breaks and other controls.
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Removes leading and trailing blanks.
constexpr std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Upper-cases the letters a to z; every other byte stays as it is.
constexpr char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCase(c);
  return result;
}

// True when the texts are equal once their letters a to z are upper-cased.
constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  }
  return true;
}

// True when `text` begins with `start`, their letters a to z upper-cased.
constexpr bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualIgnoringCase(text.substr(0, start.size()), start);
}

}  // namespace corvane
