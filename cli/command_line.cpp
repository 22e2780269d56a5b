/*
 * Holds what the commands share: the table of subcommands with their help, the option validators,
 * the loading of a folder's data, and the output of boxes and messages. Add ties a CLI11
 * subcommand to its help and its action; after parsing, RunParsed and HelpText look for the entry
 * whose subcommand was parsed. Validators answer with an empty text for a good value and with the
 * message otherwise. A missing country list stops a command with an Error, while a problem with
 * the zones or the remembered grid is only reported and the run goes on without them.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <iostream>

#include "base/error.h"
#include "cli/record_output.h"
#include "countrydata/country_data.h"
#include "countrydata/kept_zones.h"
#include "countrydata/text.h"
#include "geo/locator.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "platform/settings_store.h"

namespace corvane::cli {

namespace {

constexpr const char* kOverviewHead = R"(Usage: corvane-cli COMMAND [OPTIONS] [ARGUMENTS]

Looks up amateur radio callsign prefixes in the country list of a working folder.

Commands:
)";

constexpr const char* kOverviewFoot = R"(
Options:
  --help      shows this text
  --version   shows the version

'corvane-cli COMMAND --help' shows the options of a command (and its columns);
'man corvane-cli' explains every command.

Exit status: 0 on success, 1 on an error, 2 on wrong usage.
)";

// Under the help of each command.
constexpr const char* kCommandFoot = R"(
Numbers are read and written with the decimal separator of your locale.
Exit status: 0 on success, 1 on an error, 2 on wrong usage. More in 'man corvane-cli'.
)";

// A number in a range, or the message that says what is expected.
std::string CheckNumber(const std::string& text, double low, double high, const char* what) {
  // An Error from reading the text is swallowed, so that a text that is no number ends in the same
  // message as a number out of range. NaN fails both comparisons and is refused as well.
  try {
    const double value = TypedNumber(text);
    if (value >= low && value <= high) return {};
  } catch (const Error&) {
  }
  // The casts keep std::to_string from writing -90.000000; they drop any fraction, so the bounds
  // given must be whole numbers.
  return "expected a " + std::string(what) + " from " + std::to_string(static_cast<int>(low)) +
         " to " + std::to_string(static_cast<int>(high)) + ", not '" + text + "'";
}

}  // namespace

CLI::App& Commands::Add(const std::string& name, const std::string& summary,
                        const std::string& help, std::function<int()> run) {
  CLI::App* command = app_.add_subcommand(name);
  // The subcommand belongs to app_, so the pointer kept here is good only as long as the CLI::App
  // given to the constructor lives.
  entries_.push_back({command, summary, help, std::move(run)});
  return *command;
}

int Commands::RunParsed() const {
  for (const Entry& entry : entries_) {
    // Entries are tried in the order they were added and the search stops at the first one parsed,
    // so one call runs at most one command.
    if (entry.app->parsed()) return entry.run();
  }
  throw UsageError{"a command is needed"};
}

std::string Commands::ParsedName() const {
  for (const Entry& entry : entries_) {
    if (entry.app->parsed()) return entry.app->get_name();
  }
  return {};
}

std::string Commands::HelpText() const { return HelpOf(ParsedName()); }

std::string Commands::HelpOf(const std::string& name) const {
  if (name.empty()) {
    std::size_t width = 0;
    for (const Entry& entry : entries_) width = std::max(width, entry.app->get_name().size());
    std::string text = kOverviewHead;
    for (const Entry& entry : entries_) {
      const std::string& command = entry.app->get_name();
      // Pads the names so that the summaries line up: with a longest name of 7 letters, "grid"
      // gets 7 - 4 + 3 = 6 spaces and "bearing" gets 3. As width is the maximum over the same
      // entries, the subtraction cannot wrap below zero.
      text += "  " + command + std::string(width - command.size() + 3, ' ') + entry.summary + '\n';
    }
    return text + kOverviewFoot;
  }
  for (const Entry& entry : entries_) {
    if (entry.app->get_name() == name) return entry.help + kCommandFoot;
  }
  throw UsageError{"no command '" + name + "'"};
}

void AddDirOption(CLI::App& command, std::optional<std::string>& dir) {
  command.add_option("--dir", dir, "the working folder")
      ->check(CLI::Validator(
          [](std::string& text) {
            return text.empty() ? std::string("expected a folder, not an empty text")
                                : std::string();
          },
          "DIR"));
}

std::string WorkingFolder(const std::optional<std::string>& dir) {
  if (!dir) return platform::CurrentFolder();
  std::string folder = *dir;
  // back() needs a text that is not empty, which the validator of AddDirOption ensures; a caller
  // with a folder from elsewhere must check it first. The slash matters because file names are
  // appended directly: "logs" becomes "logs/", and "logs/" stays as it is.
  if (folder.back() != '/') folder += '/';
  platform::CheckFolderCanBeEntered(folder);
  return folder;
}

std::string HowToGetACountryFile(const std::string& appDir) {
  return "copy the sample country file " + std::string(kSampleCountryFile) + " into " + appDir +
         ", then run corvane-cli rebuild";
}

CountryList LoadCountryListOf(const std::string& appDir) {
  const std::string listFile = appDir + kListFileName;
  if (!platform::FileExists(listFile)) {
    // The country file is looked for only to choose the advice; a list that exists is loaded
    // without it.
    if (!platform::FileExists(appDir + kCountryFileName)) {
      throw Error("No country list in " + appDir +
                  " and no country file to make one from: " + HowToGetACountryFile(appDir));
    }
    throw Error("No country list in " + appDir + ": run corvane-cli rebuild first");
  }
  CountryList list;
  list.LoadFromFile(listFile);
  return list;
}

CountryFileZones LoadZonesOf(const std::string& appDir) {
  CountryFileZones zones =
      ReadCountryFileZonesKept(appDir + kCountryFileName, platform::UserCacheFolder());
  // A failed read shows in Problem, not as an exception, so the zones are returned either way and
  // the caller carries on.
  if (!zones.Problem.empty()) {
    ReportError(zones.Problem + "; zones and UTC offsets are left empty.");
  }
  return zones;
}

std::string MyGridForBearings(const std::optional<std::string>& given) {
  if (given) return UpperCase(*given);
  // The settings are read only when no locator was given. Their text has passed no option
  // validator, so it is checked here; an empty one is returned without a message.
  std::string remembered = UpperCase(platform::ReadSettings(platform::SettingsStore()).Grid);
  if (!remembered.empty() && !IsLocator(remembered)) {
    ReportError("the remembered My Grid '" + remembered +
                "' is no locator; bearings are left empty");
    remembered.clear();
  }
  return remembered;
}

CLI::Validator OneOf(std::vector<std::string> names, const std::string& what) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Joins "km", "mi" and "nmi" as "km, mi or nmi". The test for the first name comes first, so a
    // single name gets no "or" before it.
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  }
  return CLI::Validator(
      [names, list, what](std::string& text) {
        for (const std::string& name : names) {
          if (text == name) return std::string();
        }
        return "expected " + what + ": " + list + ", not '" + text + "'";
      },
      what);
}

void AddRecordOptions(CLI::App& command, std::optional<std::string>& grid, std::string& units,
                      std::string& format, bool& header) {
  // CLI11 writes to these four variables while parsing, so they must still exist then. A variable
  // whose option is not typed keeps the value the caller gave it, which is how defaults are set.
  command.add_option("--grid", grid, "your own locator")->check(LocatorCheck());
  command.add_option("--units", units, "km, mi or nmi")
      ->check(OneOf({"km", "mi", "nmi"}, "a unit"));
  command.add_option("--format", format, "text, tsv, csv or json")
      ->check(OneOf({"text", "tsv", "csv", "json"}, "a format"));
  command.add_flag("--header", header, "a first line of column names");
}

const CLI::Validator& LocatorCheck() {
  // Built at the first call and kept until the program ends, so the reference returned stays valid
  // for every caller.
  static const CLI::Validator check(
      [](std::string& text) {
        return IsLocator(text)
                   ? std::string()
                   : "expected a Maidenhead locator of 4, 6 or 8 characters such as JO01, "
                     "JO01AB or JO01AB23, not '" +
                         text + "'";
      },
      "LOC");
  return check;
}

const CLI::Validator& LatitudeCheck() {
  static const CLI::Validator check(
      [](std::string& text) { return CheckNumber(text, -90, 90, "latitude"); }, "LAT");
  return check;
}

const CLI::Validator& LongitudeCheck() {
  static const CLI::Validator check(
      [](std::string& text) { return CheckNumber(text, -180, 180, "longitude"); }, "LONG");
  return check;
}

double TypedNumber(const std::string& text) {
  return platform::ParseNumber(text, platform::DecimalSeparator());
}

void PrintBoxes(const LookupBoxes& boxes, bool tsv) {
  if (tsv) {
    // All five columns are written even when some are empty, so each value keeps its place in the
    // line.
    std::cout << TsvField(boxes.result) << '\t' << TsvField(boxes.lat) << '\t'
              << TsvField(boxes.lon) << '\t' << TsvField(boxes.bearing) << '\t'
              << TsvField(boxes.distance) << '\n';
    return;
  }
  std::cout << boxes.result << '\n';
  // One of the two coordinates is enough for the second line; the distance depends on the bearing
  // alone and is left out with it.
  if (!boxes.lat.empty() || !boxes.lon.empty()) {
    std::cout << "  Lat " << boxes.lat << "  Long " << boxes.lon;
    if (!boxes.bearing.empty()) {
      std::cout << "  Bearing " << boxes.bearing << "  Distance " << boxes.distance;
    }
    std::cout << '\n';
  }
}

void ReportError(const std::string& message) {
  std::cout.flush();
  std::cerr << "corvane-cli: " << message << '\n';
}

}  // namespace corvane::cli
