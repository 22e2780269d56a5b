/*
 * Removes a substring in place, shifting the kept stretches left in one pass.
 */
#include "countrydata/text.h"

#include <algorithm>

namespace corvane {

void DeleteAll(std::string& text, std::string_view what) {
  // An empty text matches at every position, so the loop would never end.
  if (what.empty()) return;
  std::size_t found = text.find(what);
  if (found == std::string::npos) return;
  std::size_t write = found;
  for (std::size_t read = found + what.size();; read = found + what.size()) {
    // Searches only unread bytes, so a match formed by joining stays: "aabb" without "ab" gives
    // "ab".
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
