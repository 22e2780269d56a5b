#pragma once

// Starting a program as the tests need it, without a shell, on Linux and on Windows.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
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
  // Standard output to a pipe instead, which this process reads to its end (see Output).
  bool pipeOutput = false;
  // How long Wait waits before it kills the program, so that a program that hangs fails its
  // test instead of hanging it; zero waits as long as the program runs.
  std::chrono::milliseconds timeout{0};
};

// A started program, waited for by Wait (or the destructor).
class Process {
 public:
  explicit Process(const ProcessSetup& setup);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The exit status, or -1 when the program could not be started, did not exit normally or was
  // killed after the timeout; Failure then says which.
  int Wait();
#ifndef _WIN32
  // Sends the running program a signal.
  void Signal(int signal);
#endif

  // Why the program gave no exit status of its own: "CreateProcessW failed: error 2 (...)",
  // "posix_spawn failed: ...", "killed after the timeout of 10000 ms"; empty when it exited.
  const std::string& Failure() const { return failure_; }

  // The bytes read from the pipe of standard output (ProcessSetup::pipeOutput), after Wait.
  const std::string& Output() const { return output_; }

 private:
  void WaitForExit();  // waits for the program (within the timeout) and takes its status

#ifdef _WIN32
  void* handle_ = nullptr;
  void* pipe_ = nullptr;  // the end of the output pipe that this process reads
#else
  int pid_ = 0;
  int pipe_ = -1;
#endif
  std::thread reader_;  // reads the output pipe into output_ while Wait waits
  std::string output_;
  std::chrono::milliseconds timeout_;
  bool waited_ = false;
  int status_ = -1;
  std::string failure_;
};

}  // namespace corvane::testing
