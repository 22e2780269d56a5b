#pragma once

#include <string_view>

#include "geo/locator.h"

namespace corvane {

// -1 for a negative number, +1 otherwise (zero and negative zero included). Never 0.
constexpr double SignOf(double x) { return x < 0 ? -1.0 : 1.0; }

// Kilometres per radian of great-circle arc: the Earth's radius that every distance uses.
inline constexpr double kEarthRadius = 6365.009;

struct BearingDistance {
  double Bearing = 0;   // whole degrees clockwise from true north, 0 to 360 (both mean north)
  double Distance = 0;  // whole kilometres
};

// The initial great-circle bearing and the distance on a spherical Earth from the south-west
// corner of the locator `myGrid` to the position given by the texts `destLat` and `destLong`
// (decimal degrees, north and east positive, read with `decimalSeparator`). Throws Error when a
// text is no number. Any locator and any numeric destination give a result: the arc cosines
// keep their meaning at the edges of their range.
BearingDistance BearingAndDistance(std::string_view myGrid, std::string_view destLat,
                                   std::string_view destLong, char decimalSeparator);

// The same from numbers: the operator's position and the destination in degrees, north and east
// positive. The text form reads its texts and the operator's corner, then calls this one.
BearingDistance BearingAndDistance(double latA, double longA, double latB, double longB);

// The south-west corner of `myGrid` as the text form reads it: through the 15 significant digits
// of its texts.
GridPosition GridCornerAsShown(std::string_view myGrid);

}  // namespace corvane
