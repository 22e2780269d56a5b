#pragma once

// The console and the standard streams as the edge where the engine's texts
// (platform/text_encoding.h) meet the user and other programs.

#include <cstddef>

namespace corvane::platform {

// Lets the standard streams carry the engine's texts. Windows: what std::cout and std::cerr are
// given, in the ANSI code page, reaches a console as UTF-16 (WriteConsoleW), whatever the
// console's code page, and a file or pipe as UTF-8; a console's input code page is set to the
// ANSI code page for the run, so that typed texts arrive as the engine's, and set back at its
// end. Linux: nothing to do, the engine's texts are UTF-8 already.
void UseEngineTextOnStandardStreams();

// Lets a write to a closed pipe fail as an error of its own instead of ending the run (Linux:
// SIGPIPE ignored; Windows has no such signal).
void IgnoreBrokenPipe();

// True when standard input is a terminal (a console on Windows), where a command prompts.
bool StandardInputIsTerminal();
// True when standard output is a terminal (a console on Windows).
bool StandardOutputIsTerminal();

// True when standard error is a terminal (a console on Windows), where progress is shown.
bool StandardErrorIsTerminal();
// Reads what standard input has, up to size bytes, waiting only while it has nothing: a line
// typed or written into a pipe comes at once. 0 at its end (or when it cannot be read).
std::size_t ReadStandardInput(char* buffer, std::size_t size);

// True when standard input is a regular file, not a terminal or a pipe.
bool StandardInputIsFile();

}  // namespace corvane::platform
