#pragma once

// Windows only: the engine's bytes (the ANSI code page, platform/text_encoding.h) as the UTF-16
// of the system's wide calls, and back; the system's texts for its error codes.

#include <string>
#include <string_view>

namespace corvane::platform {

// The engine's bytes as UTF-16; one byte is at most one UTF-16 unit in the ANSI code page.
std::wstring Wide(std::string_view text);
// UTF-16 from the system as the engine's bytes; characters outside the code page become "?".
std::string Narrow(std::wstring_view wide);

// The system's own text for an error code, without its line end; with `module` (an HMODULE),
// that module's text for it. Empty when there is none.
std::string SystemMessage(unsigned long error, void* module = nullptr);

}  // namespace corvane::platform
