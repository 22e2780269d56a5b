#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

// The n-th field of `text` cut at every `separator`, counted from 1, as it stands (not
// trimmed); the empty text when there is no such field. A text holding k separators has
// k + 1 fields, the last one empty when the text ends with the separator.
std::string_view ExtractField(std::string_view text, char separator, std::uint8_t n);

}  // namespace corvane
