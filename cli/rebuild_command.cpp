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
  void ListShrank(std::size_t before, std::size_t after) override {
    shrank = "warning: the new list holds " + std::to_string(after) + " entries, the list it " +
             "replaced " + std::to_string(before) + "; check the country file";
  }
  std::string count;
  std::string shrank;
};

int Rebuild(const std::optional<std::string>& dir) {
  const std::string appDir = WorkingFolder(dir);
  RebuildHost host;
  CountryData data(appDir, host);
  try {
    data.RebuildCountryList();
  } catch (const Error& error) {
    // "File not found" and the like name no file: say which one.
    if (error.Path().empty()) throw;
    throw Error(error.Path() + ": " + error.what());
  }
  std::cout << host.count << '\n';
  if (!host.shrank.empty()) ReportError(appDir + kListFileName + ": " + host.shrank);
  return kSuccess;
}

}  // namespace

void AddRebuildCommand(Commands& commands) {
  auto dir = std::make_shared<std::optional<std::string>>();
  CLI::App& command = commands.Add("rebuild", kUsageText, [dir] { return Rebuild(*dir); });
  AddDirOption(command, *dir);
}

}  // namespace corvane::cli
