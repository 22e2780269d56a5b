#include "platform/version.h"

#include <charconv>
#include <string_view>

namespace corvane::platform {

std::array<std::uint16_t, 4> GetVersionNumbers() {
  std::array<std::uint16_t, 4> numbers{};
#ifdef CORVANE_VERSION
  // The build's version text, "2.0.1.5"; a missing or bad part stays 0.
  std::string_view text = CORVANE_VERSION;
  for (std::uint16_t& number : numbers) {
    // A part above 65535 fails here and ends the loop, so "1.70000.3" gives 1.0.0.0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{}) break;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty() || text[0] != '.') break;
    text.remove_prefix(1);
  }
#endif
  return numbers;
}

std::string GetVersionString() {
  const auto numbers = GetVersionNumbers();
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(numbers[i]);
  }
  return text;
}

}  // namespace corvane::platform
