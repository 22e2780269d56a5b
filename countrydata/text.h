#pragma once

// Byte-text helpers shared by the readers. Texts are bytes (platform/text_encoding.h); all
// tests are case-sensitive and byte for byte.

#include <string>
#include <string_view>

namespace corvane {

// Removes leading and trailing characters whose code is 32 or less.
std::string_view Trim(std::string_view text);

// Upper-cases the letters a to z; every other byte stays as it is.
std::string UpperCase(std::string_view text);
inline char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// True when `upperNeedle` occurs in `haystack` once haystack's letters a to z are upper-cased.
// An empty needle occurs nowhere.
bool ContainsUpperCased(std::string_view haystack, std::string_view upperNeedle);

// Removes every occurrence of `what` from `text`.
void DeleteAll(std::string& text, std::string_view what);

inline bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

}  // namespace corvane
