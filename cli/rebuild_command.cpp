// corvane-cli rebuild: converts the country file, applies the corrections and saves the list.

#include <iostream>
#include <memory>

#include "cli/command_line.h"
#include "countrydata/country_data.h"
#include "platform/error.h"
#include "platform/files.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText = R"(  rebuild [--dir DIR]
      Converts DIR/cty.plist into DIR/ctylist.txt, applies DIR/pfx-includes.txt and
      DIR/pfx-excludes.txt, saves the list and prints its number of entries.
)";

// Keeps the entry count that the country data shows, to print the final one, and prints the
// warnings about lines of its files.
class RebuildHost : public CountryDataHost {
 public:
  void SetCountText(const std::string& text) override { count = text; }
  void Warn(const std::string& path, int line, const std::string& text) override {
    ReportError(path + ":" + std::to_string(line) + ": warning: " + text);
  }
  std::string count;
};

// The engine's texts for a text file ("File not found", "File access denied", "I/O error N")
// name no file. The file that fails is found by reading the files of a rebuild again in the
// order the rebuild reads them; the first that fails with the same text is the one.
std::string FileThatFails(const std::string& appDir, const std::string& message) {
  for (const char* name : {kCountryFileName, kIncludeFileName, kExcludeFileName}) {
    const std::string path = appDir + name;
    if (name != kCountryFileName && !platform::FileExists(path)) continue;
    try {
      platform::InputFile file(path, platform::ReadErrors::TextFile);
      char block[512];
      file.Read(block, sizeof block);
    } catch (const Error& error) {
      if (message == error.what()) return path;
    }
  }
  return {};
}

bool NamesNoFile(const std::string& message) {
  return message == "File not found" || message == "File access denied" ||
         message.starts_with("I/O error ");
}

int Rebuild(const std::optional<std::string>& dir) {
  const std::string appDir = WorkingFolder(dir);
  RebuildHost host;
  CountryData data(appDir, host);
  try {
    data.RebuildCountryList();
  } catch (const Error& error) {
    const std::string message = error.what();
    if (!NamesNoFile(message)) throw;
    const std::string path = FileThatFails(appDir, message);
    if (path.empty()) throw;
    throw Error(path + ": " + message);
  }
  std::cout << host.count << '\n';
  return kSuccess;
}

}  // namespace

void AddRebuildCommand(Commands& commands) {
  auto dir = std::make_shared<std::optional<std::string>>();
  CLI::App& command = commands.Add("rebuild", kUsageText, [dir] { return Rebuild(*dir); });
  AddDirOption(command, *dir);
}

}  // namespace corvane::cli
