#pragma once

// The pieces that the commands of corvane-cli share: registration, the working folder, typed
// values, My Grid, the output of the lookup boxes and the error reporting.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "countrydata/country_list.h"
#include "lookup/display.h"
#include "platform/country_file_zones.h"

namespace corvane::cli {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsage = 2;
// check: the records could not all be written (standard output was closed); the rest of the
// work, the copy included, was done.
inline constexpr int kReportCut = 3;

// Wrong usage found after parsing; reported like a parse error, with exit status 2.
struct UsageError {
  std::string message;
};

// The commands of the program. Each command file adds its subcommand with Add.
class Commands {
 public:
  explicit Commands(CLI::App& app) : app_(app) {}

  // Adds a subcommand; `usage` is its block of the help text, `run` what it does once parsed.
  CLI::App& Add(const std::string& name, const std::string& usage, std::function<int()> run);
  // Runs the command that was parsed; a usage error when there was none.
  int RunParsed() const;
  // The help text: the commands' blocks between the common head and foot.
  std::string HelpText() const;

 private:
  struct Entry {
    CLI::App* app;
    std::string usage;
    std::function<int()> run;
  };
  CLI::App& app_;
  std::vector<Entry> entries_;
};

// Adds --dir DIR; an empty value is refused.
void AddDirOption(CLI::App& command, std::optional<std::string>& dir);
// The working folder ending in "/": DIR, or the current folder. Throws Error when the folder
// cannot be entered, naming it and the reason.
std::string WorkingFolder(const std::optional<std::string>& dir);

// A Maidenhead locator of 4, 6 or 8 characters: A-R, A-R, two digits, then A-X pairs and digits.
bool IsWellFormedLocator(std::string_view text);
// Checks typed values: a locator, a latitude (-90 to 90), a longitude (-180 to 180), the
// numbers in the locale's decimal separator.
const CLI::Validator& LocatorCheck();
const CLI::Validator& LatitudeCheck();
const CLI::Validator& LongitudeCheck();
// Reads a number typed in the locale's decimal separator.
double TypedNumber(const std::string& text);
// Accepts exactly one of the names; `what` names the kind of value in the message.
CLI::Validator OneOf(std::vector<std::string> names, const std::string& what);
// Adds the options of the commands that write records: --grid LOC, --units km|mi|nmi,
// --format text|tsv|csv|json and --header.
void AddRecordOptions(CLI::App& command, std::optional<std::string>& grid, std::string& units,
                      std::string& format, bool& header);

// The country list of the working folder (DIR/ctylist.txt); an error that says to run rebuild
// when there is none.
CountryList LoadCountryListOf(const std::string& appDir);
// The zones of DIR/cty.plist; a file that cannot be read is reported once and gives none.
platform::CountryFileZones LoadZonesOf(const std::string& appDir);
// My Grid for bearings, upper-cased: the locator given (already checked), else the one the
// window remembers; a remembered text that is no locator is reported and gives none.
std::string MyGridForBearings(const std::optional<std::string>& given);

// What the boxes show, one line with --tsv or one block otherwise.
void PrintBoxes(const LookupBoxes& boxes, bool tsv);

// Writes "corvane-cli: <message>" to standard error, after what was printed so far.
void ReportError(const std::string& message);

// The commands, one file each; main adds each with one line.
void AddRebuildCommand(Commands& commands);
void AddLookupCommand(Commands& commands);
void AddResolveCommand(Commands& commands);
void AddCheckCommand(Commands& commands);
void AddGeoCommands(Commands& commands);

}  // namespace corvane::cli
