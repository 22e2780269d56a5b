/*
 * Cuts leading fields off a view, so the result points into the caller's bytes.
 */
#include "countrydata/extract_field.h"

namespace corvane {

std::string_view ExtractField(std::string_view text, char separator, std::uint8_t n) {
  if (n == 0) return {};
  for (std::uint8_t field = 1;; ++field) {
    const std::size_t end = text.find(separator);
    // Tested first because the last field may have no separator after it.
    if (field == n) return text.substr(0, end);
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
}

}  // namespace corvane
