#pragma once

// Whole files for the commands that read a file once and work on views into it.

#include <string>

namespace corvane::platform {

// The whole content of a regular file, read once. Throws Error
// "Cannot open file "<path>". <the system's reason>" as the list file does.
std::string ReadWholeFile(const std::string& path);

// True when both paths name one existing file (through links and other spellings too).
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace corvane::platform
