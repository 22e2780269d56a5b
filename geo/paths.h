#pragma once

// The short and the long great-circle path from the operator's locator to a position, and the
// units that distances are given in.

#include <optional>
#include <string_view>

#include "geo/locator.h"

namespace corvane {

struct Paths {
  double ShortBearing = 0;   // whole degrees, as BearingAndDistance gives it (the window's)
  double ShortDistance = 0;  // whole kilometres
  double LongBearing = 0;    // the short bearing's reverse, 0 to 359
  double LongDistance = 0;   // whole kilometres: the great circle less the short path
};

// The paths from the centre of the operator's square to many positions (north and east
// positive), with the window's bearing and distance formula. The window itself, and lookup, go
// from the south-west corner of the operator's square instead, as they always have.
class PathFinder {
 public:
  explicit PathFinder(const Locator& mine);
  Paths From(double lat, double eastLong) const;
  // The paths to the centre of another square.
  Paths ToCentreOf(const Locator& square) const;

 private:
  double lat_ = 0;
  double long_ = 0;
};

// The paths from the centre of `myGrid`, a well-formed locator (IsLocator), to one position.
Paths PathsFrom(std::string_view myGrid, double lat, double eastLong);

enum class DistanceUnit { Kilometres, StatuteMiles, NauticalMiles };

// The unit named "km", "mi" or "nmi"; empty for any other name.
std::optional<DistanceUnit> DistanceUnitNamed(std::string_view name);
// Kilometres in the unit.
double ConvertDistance(double kilometres, DistanceUnit unit);

}  // namespace corvane
