#include "platform/console.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#else
#include <unistd.h>
#endif

namespace corvane::platform {

#ifdef _WIN32
namespace {

UINT savedInputPage = 0;

void RestoreConsoleInputPage() { SetConsoleCP(savedInputPage); }

// One standard stream's texts: a console gets them as UTF-16, whatever its code page; a file or
// pipe gets them as UTF-8, through the stream buffer it had (the C run-time's, which ends lines
// with CR LF there).
class Utf8OutputBuffer final : public std::streambuf {
 public:
  Utf8OutputBuffer(std::streambuf* next, DWORD standard) : next_(next) {
    const HANDLE handle = GetStdHandle(standard);
    DWORD mode = 0;
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
      console_ = handle;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Pass()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  int sync() override {
    if (!Pass()) return -1;
    return console_ != nullptr ? 0 : next_->pubsync();
  }

 private:
  // Passes on the whole characters gathered; a lead byte of a double-byte code page waits for
  // the byte that completes it.
  bool Pass() {
    const char* const begin = pbase();
    const std::size_t size = static_cast<std::size_t>(pptr() - begin);
    std::size_t whole = 0;
    while (whole < size) {
      const std::size_t length = IsDBCSLeadByte(static_cast<BYTE>(begin[whole])) ? 2 : 1;
      if (whole + length > size) break;
      whole += length;
    }
    bool ok = true;
    if (whole > 0) {
      const int count = static_cast<int>(whole);
      const int wideLength = MultiByteToWideChar(CP_ACP, 0, begin, count, nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
      MultiByteToWideChar(CP_ACP, 0, begin, count, wide.data(), wideLength);
      if (console_ != nullptr) {
        DWORD written = 0;
        ok = WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written,
                           nullptr) != 0;
      } else {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr,
                            nullptr);
        ok = next_->sputn(utf8.data(), length) == length;
      }
    }
    const std::size_t rest = size - whole;
    std::memmove(buffer_.data(), begin + whole, rest);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    pbump(static_cast<int>(rest));
    return ok;
  }

  std::streambuf* next_;
  HANDLE console_ = nullptr;
  std::array<char, 4096> buffer_{};
};

}  // namespace

void UseEngineTextOnStandardStreams() {
  // The buffers live to the program's very end, when the streams are flushed a last time.
  std::cout.rdbuf(new Utf8OutputBuffer(std::cout.rdbuf(), STD_OUTPUT_HANDLE));
  std::cerr.rdbuf(new Utf8OutputBuffer(std::cerr.rdbuf(), STD_ERROR_HANDLE));
  // Without a console for input (a file or pipe) the page is 0 and nothing changes. The console
  // keeps its page after the program: the user's own is put back at the end.
  savedInputPage = GetConsoleCP();
  if (savedInputPage == 0) return;
  std::atexit(RestoreConsoleInputPage);
  SetConsoleCP(GetACP());
}
#else
void UseEngineTextOnStandardStreams() {}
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

bool StandardErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) != 0;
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
