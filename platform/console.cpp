#include "platform/console.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <cstdlib>
#else
#include <unistd.h>
#endif

namespace corvane::platform {

#ifdef _WIN32
namespace {

UINT savedOutputPage = 0;
UINT savedInputPage = 0;

void RestoreConsolePages() {
  SetConsoleOutputCP(savedOutputPage);
  SetConsoleCP(savedInputPage);
}

}  // namespace

void UseEngineTextOnConsole() {
  // Without a console (output to a file or pipe) the pages are 0 and nothing changes.
  savedOutputPage = GetConsoleOutputCP();
  savedInputPage = GetConsoleCP();
  if (savedOutputPage == 0 && savedInputPage == 0) return;
  // The console keeps its pages after the program: the user's own are put back at the end.
  std::atexit(RestoreConsolePages);
  if (savedOutputPage != 0) SetConsoleOutputCP(GetACP());
  if (savedInputPage != 0) SetConsoleCP(GetACP());
}
#else
void UseEngineTextOnConsole() {}
#endif

void IgnoreBrokenPipe() {
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool StandardInputIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return ::isatty(STDIN_FILENO) != 0;
#endif
}

bool StandardOutputIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdout)) != 0;
#else
  return ::isatty(STDOUT_FILENO) != 0;
#endif
}

std::size_t ReadStandardInput(char* buffer, std::size_t size) {
#ifdef _WIN32
  const int got =
      _read(_fileno(stdin), buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
#else
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
#endif
}

bool StandardInputIsFile() {
  struct stat input {};
  return ::fstat(fileno(stdin), &input) == 0 && S_ISREG(input.st_mode);
}

}  // namespace corvane::platform
