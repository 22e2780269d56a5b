// corvane-cli: rebuilds the country list, looks up callsigns and places, and converts locators
// with the same code as the window.

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "countrydata/country_data.h"
#include "countrydata/text.h"
#include "geo/bearing.h"
#include "geo/locator.h"
#include "lookup/display.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/version.h"

namespace {

using namespace corvane;

constexpr int kFailure = 1;
constexpr int kUsage = 2;

constexpr const char* kHelp = R"(Usage: corvane-cli COMMAND [OPTIONS] [ARGUMENTS]

Looks up amateur radio callsign prefixes in the country list of a working folder.

Commands:
  rebuild [--dir DIR]
      Converts DIR/cty.plist into DIR/ctylist.txt, applies DIR/pfx-includes.txt and
      DIR/pfx-excludes.txt, saves the list and prints its number of entries.
  lookup [--dir DIR] [--grid LOC] [--place] [--tsv] [TEXT ...]
      Looks up each TEXT, or each line of standard input when no TEXT is given (with a
      prompt on a terminal), as the window does when Enter is pressed in the callsign box.
      Reads DIR/ctylist.txt and writes nothing.
        --grid LOC  your own Maidenhead locator (4, 6 or 8 characters) for bearing and
                    distance; by default the one the window remembers
        --place     search by country name or main prefix instead of by callsign
        --tsv       one line per query: result, latitude, longitude, bearing, distance,
                    separated by tabs
  locator LOC ...
      Prints the latitude and longitude of the south-west corner of each locator.
  grid LAT LONG
      Prints the four-character square holding a position (north and east positive).
  bearing LOC LAT LONG
      Prints bearing (degrees) and distance (km) from locator LOC to a position.

DIR defaults to the current folder. Numbers are read and written with the decimal
separator of your locale.

Options:
  --help      shows this text
  --version   shows the version

Exit status: 0 on success, 1 on an error, 2 on wrong usage.
)";

struct UsageError {
  std::string message;
};

// The arguments of one command: its options and the rest, in order.
struct Arguments {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  bool place = false;
  bool tsv = false;
  std::vector<std::string> positional;
};

Arguments ParseArguments(const std::vector<std::string>& args, const std::string& command) {
  const bool takesDir = command == "rebuild" || command == "lookup";
  const bool isLookup = command == "lookup";
  Arguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || !arg.starts_with("--")) {
      parsed.positional.push_back(arg);
      continue;
    }
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--dir" && takesDir) {
      parsed.dir = value();
    } else if (arg == "--grid" && isLookup) {
      parsed.grid = value();
    } else if (arg == "--place" && isLookup) {
      parsed.place = true;
    } else if (arg == "--tsv" && isLookup) {
      parsed.tsv = true;
    } else {
      throw UsageError{"unknown option for " + command + ": " + arg};
    }
  }
  return parsed;
}

std::string AppDirOf(const Arguments& arguments) {
  if (!arguments.dir) return platform::CurrentFolder();
  std::string dir = *arguments.dir;
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Keeps the entry count that the country data shows, to print the final one.
class CountRecorder : public CountryDataHost {
 public:
  void SetCountText(const std::string& text) override { count = text; }
  std::string count;
};

int Rebuild(const Arguments& arguments) {
  if (!arguments.positional.empty()) throw UsageError{"rebuild takes no arguments"};
  CountRecorder host;
  CountryData data(AppDirOf(arguments), host);
  data.RebuildCountryList();
  std::cout << host.count << '\n';
  return 0;
}

void PrintBoxes(const LookupBoxes& boxes, bool tsv) {
  if (tsv) {
    std::cout << boxes.Edit4 << '\t' << boxes.Edit7 << '\t' << boxes.Edit8 << '\t' << boxes.Edit11
              << '\t' << boxes.Edit12 << '\n';
    return;
  }
  std::cout << boxes.Edit4 << '\n';
  if (!boxes.Edit7.empty() || !boxes.Edit8.empty()) {
    std::cout << "  Lat " << boxes.Edit7 << "  Long " << boxes.Edit8;
    if (!boxes.Edit11.empty()) {
      std::cout << "  Bearing " << boxes.Edit11 << "  Distance " << boxes.Edit12;
    }
    std::cout << '\n';
  }
}

int Lookup(const Arguments& arguments) {
  const std::string appDir = AppDirOf(arguments);
  const std::string listFile = appDir + kListFileName;
  if (!platform::FileExists(listFile)) {
    throw Error("No country list in " + appDir + ": run corvane-cli rebuild first");
  }
  CountryList list;
  list.LoadFromFile(listFile);

  // My Grid as the window shows it: the locator given, else the one the window remembers.
  const std::string myGrid = UpperCase(
      arguments.grid ? *arguments.grid : platform::SettingsStore().ReadString("Kelvo2Grid", ""));
  const char separator = platform::DecimalSeparator();
  const std::optional<MyPositionTexts> myPosition = ConvertMyGrid(myGrid, separator);

  int status = 0;
  auto answer = [&](const std::string& text) {
    LookupBoxes boxes;
    boxes.Edit1 = UpperCase(text);  // the callsign box stores what is typed in upper case
    boxes.PlaceMode = arguments.place;
    boxes.Edit2 = myGrid;
    if (myPosition) boxes.Edit9 = myPosition->Lat;
    try {
      EnterLookup(list, boxes, separator);
      PrintBoxes(boxes, arguments.tsv);
    } catch (const Error& error) {
      std::cout.flush();
      std::cerr << "corvane-cli: " << error.what() << '\n';
      status = kFailure;
    }
  };

  if (!arguments.positional.empty()) {
    for (const std::string& text : arguments.positional) answer(text);
    return status;
  }
  const bool prompt = ::isatty(STDIN_FILENO) != 0;
  std::string line;
  for (;;) {
    if (prompt) std::cout << (arguments.place ? "place> " : "callsign> ") << std::flush;
    if (!std::getline(std::cin, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    answer(line);
  }
  if (prompt) std::cout << '\n';
  return status;
}

int Locator(const Arguments& arguments) {
  if (arguments.positional.empty()) throw UsageError{"locator needs at least one locator"};
  const char separator = platform::DecimalSeparator();
  for (const std::string& grid : arguments.positional) {
    const GridPosition position = GridToLatLong(grid, separator);
    if (position.HasTexts) {
      std::cout << position.LatText << '\t' << position.LongText << '\n';
    } else {
      std::cout << "0\t0\n";  // under four characters: no position
    }
  }
  return 0;
}

int Grid(const Arguments& arguments) {
  if (arguments.positional.size() != 2) throw UsageError{"grid needs LAT and LONG"};
  const char separator = platform::DecimalSeparator();
  std::cout << LatLongToGrid(platform::ParseNumber(arguments.positional[0], separator),
                             platform::ParseNumber(arguments.positional[1], separator))
            << '\n';
  return 0;
}

int Bearing(const Arguments& arguments) {
  if (arguments.positional.size() != 3) throw UsageError{"bearing needs LOC, LAT and LONG"};
  const char separator = platform::DecimalSeparator();
  const BearingDistance way = BearingAndDistance(arguments.positional[0], arguments.positional[1],
                                                 arguments.positional[2], separator);
  std::cout << platform::FormatNumber(way.Bearing, separator) << '\t'
            << platform::FormatNumber(way.Distance, separator) << '\n';
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{"a command is needed"};
  const std::string& command = args.front();
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kHelp;
    return 0;
  }
  if (command == "--version") {
    std::cout << "corvane-cli " << platform::GetVersionString() << '\n';
    return 0;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const std::string& arg : rest) {
    if (arg == "--help") {
      std::cout << kHelp;
      return 0;
    }
  }
  if (command == "rebuild") return Rebuild(ParseArguments(rest, command));
  if (command == "lookup") return Lookup(ParseArguments(rest, command));
  if (command == "locator") return Locator(ParseArguments(rest, command));
  if (command == "grid") return Grid(ParseArguments(rest, command));
  if (command == "bearing") return Bearing(ParseArguments(rest, command));
  throw UsageError{"unknown command: " + command};
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "corvane-cli: " << error.message << "\nTry 'corvane-cli --help'.\n";
    return kUsage;
  } catch (const std::exception& error) {
    std::cerr << "corvane-cli: " << error.what() << '\n';
    return kFailure;
  }
}
