#pragma once

// corvane-cli run in a fixture folder as a separate process, without a shell, on Linux and on
// Windows: its exit status and its output as the tests compare them.

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace corvane::testing {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words of a command line as a POSIX shell splits them: blanks separate words, and text in
// single quotes is taken as it stands ('' is an empty word).
inline std::vector<std::string> CliWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      word += line.substr(i + 1, end - i - 1);
      i = end;
      inWord = true;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

#ifdef _WIN32
// Platform difference: on Windows the program's standard output and error end lines with CR LF;
// the tests compare the lines as on Linux.
inline std::string CliLines(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

// Platform difference: the window's My Grid lives in the registry, which every test shares;
// it is removed so that no grid stored elsewhere fills in bearings.
inline void ForgetCliStoredGrid() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\ZELTOX", L"Kelvo2Grid");
}
#else
inline std::string CliLines(const std::string& text) { return text; }
inline void ForgetCliStoredGrid() {}  // XDG_CONFIG_HOME points into the fixture folder
#endif

// How long a run of corvane-cli may take before it counts as hung: far longer than any run of
// the tests takes, also under Wine on a loaded machine.
inline constexpr std::chrono::seconds kCliTimeout{120};

// How corvane-cli is run in `folder`: with a plain "C" locale, the settings and kept zones of
// that folder, and `input` as standard input (not a terminal); standard output and error go to
// files in the folder. The arguments are split as a shell would, but no shell runs.
inline ProcessSetup CliSetup(const std::filesystem::path& folder, const std::string& arguments,
                             const std::string& input = "") {
  std::ofstream(folder / ".stdin", std::ios::binary) << input;
  ProcessSetup setup;
  setup.program = CORVANE_CLI;
  setup.arguments = CliWords(arguments);
  setup.folder = folder;
  // Settings and kept zones in the fixture folder, not the user's.
  const std::string cache = (folder / ".cache").string();
  setup.environment = {{"LC_ALL", "C"},
                       {"XDG_CONFIG_HOME", folder.string()},
                       {"XDG_CACHE_HOME", cache},
                       {"LOCALAPPDATA", cache}};
  setup.input = folder / ".stdin";
  setup.output = folder / ".stdout";
  setup.error = folder / ".stderr";
  setup.timeout = kCliTimeout;
  return setup;
}

// Runs corvane-cli as CliSetup says. A run that cannot be started, or that is killed after
// `timeout`, fails the test with the reason and gives the status -1.
inline CliResult RunCli(const std::filesystem::path& folder, const std::string& arguments,
                        const std::string& input = "",
                        std::chrono::milliseconds timeout = kCliTimeout) {
  ProcessSetup setup = CliSetup(folder, arguments, input);
  setup.timeout = timeout;
  Process process(setup);
  const int status = process.Wait();
  if (!process.Failure().empty()) {
    ADD_FAILURE() << "corvane-cli " << arguments << ": " << process.Failure();
  }
  return {status, CliLines(ReadAll(folder / ".stdout")), CliLines(ReadAll(folder / ".stderr"))};
}

}  // namespace corvane::testing
