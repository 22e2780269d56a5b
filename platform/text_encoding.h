#pragma once

// What the engine's byte strings are, the one statement every other part relies on.
//
// Linux: UTF-8. Texts read from the files are copied byte for byte (the country files are
// UTF-8 or ASCII), typed texts and settings are converted to UTF-8, and bytes that are no UTF-8
// are kept as they are and only shown as replacement characters.
// Windows: the ANSI code page, one byte per character, as the files and the system use it; the
// degree sign and the copyright sign are the bytes 0xB0 and 0xA9. platform/ converts at the
// system's edges: file names become wide paths (MultiByteToWideChar with CP_ACP), collation and
// the registry take UTF-16, and the standard output and error carry the texts to a console as
// UTF-16 and to a file or pipe as UTF-8 (platform/console.h).
//
// The engine never converts: it compares, cuts and joins bytes, so every test on a text is byte
// for byte. The window and the other Qt code convert at their edge with FromEngineText and
// ToEngineText (platform/qt/text_conversion.h), which follow this choice.

#include <string_view>

namespace corvane::platform {

#ifdef _WIN32
inline constexpr std::string_view kDegreeSign = "\xB0";
inline constexpr std::string_view kCopyrightSign = "\xA9";
#else
inline constexpr std::string_view kDegreeSign = "\xC2\xB0";
inline constexpr std::string_view kCopyrightSign = "\xC2\xA9";
#endif

}  // namespace corvane::platform
