#pragma once

// The tool's version as the build states it (Linux: platform/qt; Windows: platform/windows).

#include <array>
#include <cstdint>
#include <string>

namespace corvane::platform {

// Major, minor, release and build; all 0 for a build that states no version.
std::array<std::uint16_t, 4> GetVersionNumbers();

// The four numbers joined by ".": "2.0.1.5", or "0.0.0.0".
std::string GetVersionString();

}  // namespace corvane::platform
