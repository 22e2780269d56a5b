#pragma once

// The console as the edge where the engine's texts (platform/text_encoding.h) meet the user.

#include <cstddef>

namespace corvane::platform {

// Lets a console show and take the engine's texts. Windows: a console's code pages are set to
// the ANSI code page for the run and set back at its end (files and pipes get the bytes as they
// are). Linux: nothing to do, the terminal reads UTF-8.
void UseEngineTextOnConsole();

// Lets a write to a closed pipe fail as an error of its own instead of ending the run (Linux:
// SIGPIPE ignored; Windows has no such signal).
void IgnoreBrokenPipe();

// True when standard input is a terminal (a console on Windows), where a command prompts.
bool StandardInputIsTerminal();
// True when standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();
// Reads what standard input has, up to size bytes, waiting only while it has nothing: a line
// typed or written into a pipe comes at once. 0 at its end (or when it cannot be read).
std::size_t ReadStandardInput(char* buffer, std::size_t size);

// True when standard input is a regular file, not a terminal or a pipe.
bool StandardInputIsFile();

}  // namespace corvane::platform
