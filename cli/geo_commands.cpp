// corvane-cli locator, grid and bearing: the locator conversions and the bearing on their own.

#include <array>
#include <iostream>
#include <memory>

#include "cli/command_line.h"
#include "geo/bearing.h"
#include "geo/locator.h"
#include "platform/numbers.h"

namespace corvane::cli {

namespace {

constexpr const char* kLocatorUsage = R"(Usage: corvane-cli locator LOC ...
      Prints the latitude and longitude of the south-west corner of each locator LOC: 4, 6
      or 8 characters such as JO01, JO01AB or JO01AB23, in any letter case.
)";
constexpr const char* kGridUsage = R"(Usage: corvane-cli grid LAT LONG
      Prints the four-character square holding a position: LAT from -90 to 90 (north
      positive), LONG from -180 to 180 (east positive).
)";
constexpr const char* kBearingUsage = R"(Usage: corvane-cli bearing LOC LAT LONG
      Prints bearing (degrees) and distance (km) from locator LOC (4, 6 or 8 characters) to
      a position: LAT from -90 to 90 (north positive), LONG from -180 to 180 (east
      positive).
)";

int Locator(const std::vector<std::string>& locators) {
  const char separator = platform::DecimalSeparator();
  for (const std::string& grid : locators) {
    const GridPosition position = GridToLatLong(grid, separator);
    // Either branch prints one line, so the output lines match the locators in number and order.
    if (position.HasTexts) {
      std::cout << position.LatText << '\t' << position.LongText << '\n';
    } else {
      std::cout << "0\t0\n";  // under four characters: no position
    }
  }
  return kSuccess;
}

int Grid(const std::string& lat, const std::string& lon) {
  // The validators have already read both texts through TypedNumber, with the same separator, and
  // found them in range.
  std::cout << SquareHolding(TypedNumber(lat), TypedNumber(lon)) << '\n';
  return kSuccess;
}

int Bearing(const std::string& grid, const std::string& lat, const std::string& lon) {
  const char separator = platform::DecimalSeparator();
  // The coordinates go on as typed, not as numbers as in Grid, so the separator must be the one
  // they were checked with.
  const BearingDistance way = BearingAndDistance(grid, lat, lon, separator);
  std::cout << platform::FormatNumber(way.Bearing, separator) << '\t'
            << platform::FormatNumber(way.Distance, separator) << '\n';
  return kSuccess;
}

}  // namespace

void AddGeoCommands(Commands& commands) {
  // The option writes into this vector at parsing and the action reads it later, both after this
  // function has returned. The action's copy of the shared pointer keeps the vector alive;
  // capturing the vector by value would copy it while still empty.
  auto locators = std::make_shared<std::vector<std::string>>();
  commands
      .Add("locator", "the latitude and longitude of locators", kLocatorUsage,
           [locators] { return Locator(*locators); })
      .add_option("LOC", *locators, "Maidenhead locators")
      ->required()
      ->check(LocatorCheck());

  // Both commands use this one array, which works because RunParsed runs a single command.
  // "bearing JO01 52 13" fills slots 0, 1 and 2; "grid 52 13" fills 1 and 2 and leaves 0 empty.
  auto position = std::make_shared<std::array<std::string, 3>>();  // LOC, LAT, LONG
  CLI::App& grid = commands.Add("grid", "the four-character square of a position", kGridUsage,
                                [position] { return Grid((*position)[1], (*position)[2]); });
  // CLI11 fills positional arguments in the order they are added, so LAT must come before LONG:
  // the other way round, "grid 52 130" would take 130 as the latitude and be refused.
  grid.add_option("LAT", (*position)[1], "latitude, north positive")
      ->required()
      ->check(LatitudeCheck());
  grid.add_option("LONG", (*position)[2], "longitude, east positive")
      ->required()
      ->check(LongitudeCheck());

  CLI::App& bearing =
      commands.Add("bearing", "bearing and distance from a locator to a position", kBearingUsage,
                   [position] { return Bearing((*position)[0], (*position)[1], (*position)[2]); });
  // LOC is added first for the same reason, and its slot must match the index that the action
  // above passes as the locator.
  bearing.add_option("LOC", (*position)[0], "Maidenhead locator")
      ->required()
      ->check(LocatorCheck());
  bearing.add_option("LAT", (*position)[1], "latitude, north positive")
      ->required()
      ->check(LatitudeCheck());
  bearing.add_option("LONG", (*position)[2], "longitude, east positive")
      ->required()
      ->check(LongitudeCheck());
}

}  // namespace corvane::cli
