#pragma once

// Byte-text helpers shared by the readers. Texts are bytes (platform/text_encoding.h); all
// tests are case-sensitive and byte for byte.

#include <string>
#include <string_view>

#include "base/ascii.h"

namespace corvane {

// True when `upperNeedle` occurs in `haystack` once haystack's letters a to z are upper-cased.
// An empty needle occurs nowhere.
inline bool ContainsUpperCased(std::string_view haystack, std::string_view upperNeedle) {
  if (upperNeedle.empty() || upperNeedle.size() > haystack.size()) return false;
  // Only the places where the whole needle still fits are tried.
  const std::size_t lastStart = haystack.size() - upperNeedle.size();
  for (std::size_t start = 0; start <= lastStart; ++start) {
    if (UpperCase(haystack[start]) != upperNeedle.front()) continue;
    std::size_t k = 1;
    while (k < upperNeedle.size() && UpperCase(haystack[start + k]) == upperNeedle[k]) ++k;
    if (k == upperNeedle.size()) return true;
  }
  return false;
}

// Removes every occurrence of `what` from `text`.
void DeleteAll(std::string& text, std::string_view what);

inline bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

}  // namespace corvane
