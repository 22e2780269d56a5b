// corvane-cli lookup: what Enter in the callsign box shows, for each query.

#include <iostream>
#include <memory>

#include "base/error.h"
#include "cli/command_line.h"
#include "cli/context.h"
#include "countrydata/country_data.h"
#include "countrydata/extract_field.h"
#include "countrydata/text.h"
#include "lookup/callsign_lookup.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "platform/settings_store.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(Usage: corvane-cli lookup [--dir DIR] [--grid LOC] [--place] [--tsv] [TEXT ...]
      Looks up each TEXT, or each line of standard input when no TEXT is given (with a
      prompt on a terminal), as the window does when Enter is pressed in the callsign box.
      Reads DIR/ctylist.txt and writes nothing. Every query gives one line (one block
      without --tsv), also one that fails: its error goes to standard error.
        --dir DIR   the working folder; by default the current folder
        --grid LOC  your own Maidenhead locator (4, 6 or 8 characters) for bearing and
                    distance; by default the one the window remembers
        --place     search by country name or main prefix instead of by callsign
        --tsv       one line per query: result, latitude, longitude, bearing, distance,
                    separated by tabs (a tab or line break inside a field becomes a blank)
)";

struct LookupOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  bool place = false;
  bool tsv = false;
  std::vector<std::string> texts;
};

// " record 'KEY'" for the entry a callsign lookup takes, or nothing.
std::string RecordOf(const CountryList& list, const std::string& typed, bool place) {
  if (place) return {};
  const int index = MatchedRecord(list, typed);
  if (index < 0) return {};
  return ", record '" + std::string(Trim(ExtractField(list.Get(index), ';', 1))) + "'";
}

int Lookup(const LookupOptions& options) {
  const Context context(options.dir);
  const CountryList& list = context.list;

  // My Grid as the window shows it: the locator given, else the one the window remembers.
  const std::string myGrid = UpperCase(
      options.grid ? *options.grid : platform::ReadSettings(platform::SettingsStore()).Grid);
  const char separator = platform::DecimalSeparator();
  const std::optional<MyPositionTexts> myPosition = ConvertMyGrid(myGrid, separator);

  int status = kSuccess;
  auto answer = [&](const std::string& text) {
    LookupBoxes boxes;
    boxes.callsign = UpperCase(text);  // the callsign box stores what is typed in upper case
    boxes.placeMode = options.place;
    boxes.myGrid = myGrid;
    if (myPosition) boxes.myLat = myPosition->Lat;
    try {
      EnterLookup(list, boxes, separator);
      PrintBoxes(boxes, options.tsv);
    } catch (const Error& error) {
      // One output per query always: the boxes as the error left them, as the window shows.
      PrintBoxes(boxes, options.tsv);
      ReportError(context.listFile + ": query '" + text + "'" +
                  RecordOf(list, UpperCase(text), options.place) + ": " + error.what());
      status = kFailure;
    }
  };

  if (!options.texts.empty()) {
    for (const std::string& text : options.texts) answer(text);
    return status;
  }
  const bool prompt = platform::StandardInputIsTerminal();
  // Each answer goes out before the next line is read, as for a program that asks line by line.
  ForEachInputLine(prompt ? (options.place ? "place> " : "callsign> ") : "", kAnyLength,
                   [&answer](const std::string& line, bool) {
                     answer(line);
                     std::cout.flush();
                   });
  return status;
}

}  // namespace

void AddLookupCommand(Commands& commands) {
  auto options = std::make_shared<LookupOptions>();
  CLI::App& command = commands.Add("lookup", "looks up prefixes (or places) as the window does",
                                   kUsageText, [options] { return Lookup(*options); });
  AddDirOption(command, options->dir);
  command.add_option("--grid", options->grid, "your own locator")->check(LocatorCheck());
  command.add_flag("--place", options->place, "search by country name or main prefix");
  command.add_flag("--tsv", options->tsv, "one tab-separated line per query");
  command.add_option("TEXT", options->texts, "callsigns or places");
}

}  // namespace corvane::cli
