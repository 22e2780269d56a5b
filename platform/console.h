#pragma once

// The console as the edge where the engine's texts (platform/text_encoding.h) meet the user.

namespace corvane::platform {

// Lets a console show and take the engine's texts. Windows: a console's code pages are set to
// the ANSI code page for the run and set back at its end (files and pipes get the bytes as they
// are). Linux: nothing to do, the terminal reads UTF-8.
void UseEngineTextOnConsole();

// True when standard input is a terminal (a console on Windows), where a command prompts.
bool StandardInputIsTerminal();
// True when standard input is a regular file, not a terminal or a pipe.
bool StandardInputIsFile();

}  // namespace corvane::platform
