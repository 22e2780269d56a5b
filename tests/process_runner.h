#pragma once

// Starting a program as the tests need it, without a shell, on Linux and on Windows.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::testing {

// How a program is started.
struct ProcessSetup {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path folder;                    // the working folder; empty: this one's
  std::map<std::string, std::string> environment;  // set on top of this process's
  // Files for standard input, output and error; empty: this process's own.
  std::filesystem::path input, output, error;
};

// A started program, waited for by Wait (or the destructor).
class Process {
 public:
  explicit Process(const ProcessSetup& setup);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit status, or -1 when the program could not be started or did not exit normally.
  int Wait();
#ifndef _WIN32
  // Sends the running program a signal.
  void Signal(int signal);
#endif

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int pid_ = 0;
#endif
  bool waited_ = false;
  int status_ = -1;
};

}  // namespace corvane::testing
