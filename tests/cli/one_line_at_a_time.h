#pragma once

// corvane-cli driven as a program drives it that writes a line and waits for its answer before
// it writes the next, and the check that answers read in large batches are the same bytes.
// POSIX only: the program's standard output is a terminal.

#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_process.h"

namespace corvane::testing {

// Runs corvane-cli in `folder` as CliSetup says, but with standard input a pipe and standard
// output a terminal (raw, so that its bytes arrive as written), writing each line only once
// answers to the one before have arrived: each read of the program then takes one line. A line
// whose answer does not come within `wait` fails the test (the program waits for more input
// before it answers).
inline CliResult RunCliOneLineAtATime(const std::filesystem::path& folder,
                                      const std::string& arguments,
                                      const std::vector<std::string>& lines, int waitMs = 60000) {
  CliResult result{-1, "", ""};
  ProcessSetup setup = CliSetup(folder, arguments);
  const std::filesystem::path in = folder / ".stdin-pipe";
  std::filesystem::remove(in);
  EXPECT_EQ(::mkfifo(in.c_str(), 0600), 0);
  // The test's end first, so that the program's open does not wait.
  const int toProgram = ::open(in.c_str(), O_RDWR | O_CLOEXEC);
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (toProgram < 0 || terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    ADD_FAILURE() << "no pipe or terminal";
    return result;
  }
  const std::string terminalPath = ::ptsname(terminal);
  {
    const int side = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    EXPECT_EQ(::tcgetattr(side, &raw), 0);
    ::cfmakeraw(&raw);
    EXPECT_EQ(::tcsetattr(side, TCSANOW, &raw), 0);
    ::close(side);
  }
  setup.input = in;
  setup.output = terminalPath;
  Process process(setup);
  // Reads what has come, waiting up to `ms` for the first byte; false at the end.
  auto receive = [&](int ms) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, ms) != 1) return false;
    char buffer[1 << 16];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0) return false;
    result.out.append(buffer, static_cast<std::size_t>(got));
    return true;
  };
  for (const std::string& line : lines) {
    const std::string bytes = line + "\n";
    const std::size_t before = result.out.size();
    EXPECT_EQ(::write(toProgram, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (!receive(waitMs) || result.out.size() == before) {
      ADD_FAILURE() << "no answer to '" << line << "' within " << waitMs << " ms";
      break;
    }
  }
  ::close(toProgram);
  while (receive(waitMs)) {
  }
  result.status = process.Wait();
  ::close(terminal);
  result.err = ReadAll(folder / ".stderr");
  std::filesystem::remove(in);
  return result;
}

// Runs `ARGUMENTS --format F` in every format F on lines of the `kinds` in a scrambled order,
// enough short ones for one read to hold a batch that is split, and a few too long, with the
// lines read as one file, in large batches, and one line at a time, and expects the same
// standard output, standard error and exit status. A minute turning between the runs changes the
// local times: then both run once more.
inline void ExpectBatchesAnswerAsOneLineAtATime(const std::filesystem::path& folder,
                                                const std::string& arguments,
                                                const std::vector<std::string>& kinds) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 1000; ++i) lines.push_back(kinds[(i * 7 + i / 13) % kinds.size()]);
  for (const std::ptrdiff_t at : {3, 400, 999}) {
    lines.insert(lines.begin() + at, std::string(5000, 'J'));
  }
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  for (const char* format : {"text", "tsv", "csv", "json"}) {
    SCOPED_TRACE(format);
    const std::string command = arguments + " --format " + format;
    for (int attempt = 0; attempt < 2; ++attempt) {
      const CliResult batched = RunCli(folder, command, input);
      const CliResult alone = RunCliOneLineAtATime(folder, command, lines);
      if (attempt == 0 && batched.out != alone.out) continue;
      EXPECT_EQ(batched.out, alone.out);
      EXPECT_EQ(batched.err, alone.err);
      EXPECT_EQ(batched.status, alone.status);
      break;
    }
  }
}

}  // namespace corvane::testing

#endif
