#pragma once

// The pieces that the commands of corvane-cli share: registration, the working folder, typed
// values, My Grid, the output of the lookup boxes and the error reporting.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "countrydata/country_file_zones.h"
#include "countrydata/country_list.h"
#include "lookup/display.h"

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

  // Adds a subcommand: `summary` is its line in the overview, `help` the text that
  // `COMMAND --help` shows, `run` what it does once parsed.
  CLI::App& Add(const std::string& name, const std::string& summary, const std::string& help,
                std::function<int()> run);
  // Runs the command that was parsed; a usage error when there was none.
  int RunParsed() const;
  // The name of the command that was parsed, or an empty text.
  std::string ParsedName() const;
  // The help of the command that was parsed, else the overview.
  std::string HelpText() const;
  // The help of the command `name`, or the overview (every command with its line) for an empty
  // name; a usage error for a name that is no command.
  std::string HelpOf(const std::string& name) const;

 private:
  struct Entry {
    CLI::App* app;
    std::string summary;
    std::string help;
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
// --format text|tsv|csv|json and --header. kRecordOptionsHelp describes them for the help texts.
inline constexpr const char* kRecordOptionsHelp =
    R"(        --grid LOC     your own Maidenhead locator for bearings and distances; by default
                       the one the window remembers
        --units U      distances in km (the default), mi (statute miles) or nmi (nautical
                       miles), in whole units
        --format F     text (the default, for people, numbers in your locale), or tsv, csv
                       (RFC 4180 quoting) or json (one object per line), for programs, with
                       "." in numbers
        --header       a first line of column names (tsv and csv)
)";
void AddRecordOptions(CLI::App& command, std::optional<std::string>& grid, std::string& units,
                      std::string& format, bool& header);

// The sample country file that the install brings (packaging/), as the messages name it.
#ifdef _WIN32
inline constexpr const char* kSampleCountryFile =
    CORVANE_SAMPLE_DIR "\\cty.plist (beside corvane-cli.exe)";
#else
inline constexpr const char* kSampleCountryFile = CORVANE_SAMPLE_COUNTRY_FILE;
#endif
// What to do when the working folder has no country file: copy the sample into it, then run
// rebuild.
std::string HowToGetACountryFile(const std::string& appDir);

// The country list of the working folder (DIR/ctylist.txt); when there is none, an error that
// says to run rebuild, or first how to get a country file when that is missing too.
CountryList LoadCountryListOf(const std::string& appDir);
// The zones of DIR/cty.plist; a file that cannot be read is reported once and gives none.
CountryFileZones LoadZonesOf(const std::string& appDir);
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
