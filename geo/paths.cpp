/*
 * Takes the short path from BearingAndDistance and derives the long path as the rest of the same
 * great circle. The constructor stores the start once; ToCentreOf and PathsFrom both go through
 * From. Results stay in kilometres until ConvertDistance.
 */
#include "geo/paths.h"

#include <cmath>
#include <numbers>

#include "geo/bearing.h"
#include "geo/locator.h"
#include "platform/numbers.h"

namespace corvane {

PathFinder::PathFinder(const Locator& mine) {
  const LatLong centre = mine.Centre();
  lat_ = centre.Lat;
  long_ = centre.Long;
}

Paths PathFinder::From(double lat, double eastLong) const {
  // The window passes the position as the texts it shows, 15 significant digits; so does this,
  // for the same result.
  auto asShown = [](double value) {
    return platform::ParseNumber(platform::FormatNumber(value, '.'), '.');
  };
  const BearingDistance shortPath =
      BearingAndDistance(lat_, long_, asShown(lat), asShown(eastLong));
  Paths paths;
  paths.ShortBearing = shortPath.Bearing;
  paths.ShortDistance = shortPath.Distance;
  // The remainder keeps the reverse below 360: 270 gives 90, and 0 and 360 both give 180.
  paths.LongBearing = std::fmod(shortPath.Bearing + 180, 360);
  // Adding 0.5 before truncating rounds to the nearest kilometre: the full circle is about
  // 39992.53, so a short path of 10000 leaves 29993.
  paths.LongDistance = std::trunc(2 * std::numbers::pi * kEarthRadius - shortPath.Distance + 0.5);
  return paths;
}

Paths PathFinder::ToCentreOf(const Locator& square) const {
  const LatLong centre = square.Centre();
  return From(centre.Lat, centre.Long);
}

Paths PathsFrom(std::string_view myGrid, double lat, double eastLong) {
  // Throws std::bad_optional_access when `myGrid` is not a well-formed locator.
  return PathFinder(Locator::Parse(myGrid).value()).From(lat, eastLong);
}

std::optional<DistanceUnit> DistanceUnitNamed(std::string_view name) {
  if (name == "km") return DistanceUnit::Kilometres;
  if (name == "mi") return DistanceUnit::StatuteMiles;
  if (name == "nmi") return DistanceUnit::NauticalMiles;
  return std::nullopt;
}

double ConvertDistance(double kilometres, DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::StatuteMiles:
      return kilometres / 1.609344;
    case DistanceUnit::NauticalMiles:
      return kilometres / 1.852;
    case DistanceUnit::Kilometres:
      break;
  }
  return kilometres;
}

}  // namespace corvane
