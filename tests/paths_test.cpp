// The short and long paths from the operator's square, and the units of distances.

#include "geo/paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo/bearing.h"
#include "geo/locator.h"

namespace corvane {
namespace {

struct PathCase {
  const char* name;
  const char* myGrid;
  double centreLat, centreLong;  // of myGrid
  double lat, eastLong;
};

// The window's formula from the centre of the operator's square, not from its corner; the long
// path the reverse bearing and the rest of the great circle (2 pi times 6365.009 km).
TEST(PathsFrom, ShortPathFromTheSquaresCentreAndLongPathItsComplement) {
  // A square is 2 degrees wide and 1 high, a subsquare 1/12 by 1/24, an extended square 1/120 by
  // 1/240, and the centre adds half a step: JO01 starts at 51, 0, so its centre is 51.5, 1.0. The
  // .0 in 12 / 24.0 matters, as 12 / 24 is 0 in integers.
  const PathCase cases[] = {
      {"square to Japan", "JO01", 51.5, 1.0, 36.4, 138.38},
      {"lower case", "jo01", 51.5, 1.0, 36.4, 138.38},
      {"due south: long bearing near 0", "JO01", 51.5, 1.0, -45, 0.5},
      {"subsquare", "IO91wm", 51.0 + 12.5 / 24, -2.0 + 22.5 / 12, -33.87, 151.21},
      {"extended square", "IO91WM48", 51.0 + 12 / 24.0 + 8.5 / 240, -2.0 + 22 / 12.0 + 4.5 / 120,
       40.71, -74.01},
      {"across the date line", "QG62", -27.5, 153.0, 21.3, -157.8},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Paths paths = PathsFrom(c.myGrid, c.lat, c.eastLong);
    const BearingDistance fromCentre =
        BearingAndDistance(c.centreLat, c.centreLong, c.lat, c.eastLong);
    EXPECT_EQ(paths.ShortBearing, fromCentre.Bearing);
    EXPECT_EQ(paths.ShortDistance, fromCentre.Distance);
    // A short bearing of 180 or more would give 360 and beyond; fmod brings it back, so 180 ends
    // as 0 and not as 360.
    EXPECT_EQ(paths.LongBearing, std::fmod(fromCentre.Bearing + 180, 360));
    EXPECT_LT(paths.LongBearing, 360);
    // Adding 0.5 before trunc rounds to whole kilometres, after the short distance is taken off:
    // 39992.53 - 9388 + 0.5 is 30605.03, so 30605.
    EXPECT_EQ(paths.LongDistance,
              std::trunc(2 * std::numbers::pi * 6365.009 - fromCentre.Distance + 0.5));
  }
  // The great circle, 39992.53 km, less the short path, rounded.
  const Paths japan = PathsFrom("JO01", 36.4, 138.38);
  // Written-out numbers, as the loop above takes its expected values from BearingAndDistance and
  // would not notice a change there.
  EXPECT_EQ(japan.ShortDistance, 9388);
  EXPECT_EQ(japan.LongDistance, 30605);
}

// The distance has to be exactly 0 even though some centres are written as sums of fractions. The
// bearing is not checked, as a point has no direction to itself.
TEST(PathsFrom, AStationInTheOwnSquaresCentreIsNoDistanceAway) {
  struct Case {
    const char* myGrid;
    double lat, eastLong;
  };
  const Case cases[] = {
      {"JO01", 51.5, 1.0},
      {"jo01", 51.5, 1.0},
      {"IO91wm", 51.0 + 12.5 / 24, -2.0 + 22.5 / 12},
      {"IO91WM48", 51.0 + 12 / 24.0 + 8.5 / 240, -2.0 + 22 / 12.0 + 4.5 / 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.myGrid);
    EXPECT_EQ(PathsFrom(c.myGrid, c.lat, c.eastLong).ShortDistance, 0);
  }
}

TEST(PathFinder, GoesToTheCentreOfAnotherSquare) {
  struct Case {
    const char* square;
    double lat, eastLong;  // its centre
  };
  // AA00 and RR99XX99 are the south-west and north-east ends of the locator grid; the centre of
  // the latter lies half an extended square inside the corner at 90, 180.
  const Case cases[] = {
      {"JO62", 52.5, 13.0},
      {"jo62qm", 52.0 + 12.5 / 24, 12.0 + 16.5 / 12},
      {"JO62QM55", 52.0 + 12 / 24.0 + 5.5 / 240, 12.0 + 16 / 12.0 + 5.5 / 120},
      {"AA00", -89.5, -179.0},
      {"RR99XX99", 90 - 0.5 / 240, 180 - 0.5 / 120},
  };
  // One finder serves all cases, so a result must not depend on the target asked for before.
  const PathFinder finder(Locator::Parse("JO01").value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.square);
    const Paths toCentre = finder.ToCentreOf(Locator::Parse(c.square).value());
    const Paths expected = PathsFrom("JO01", c.lat, c.eastLong);
    EXPECT_EQ(toCentre.ShortBearing, expected.ShortBearing);
    EXPECT_EQ(toCentre.ShortDistance, expected.ShortDistance);
    EXPECT_EQ(toCentre.LongBearing, expected.LongBearing);
    EXPECT_EQ(toCentre.LongDistance, expected.LongDistance);
  }
}

// Names match exactly, with no folding of case and no trimming. An empty optional compares unequal
// to a unit, so an unknown name fails the check instead of throwing.
TEST(DistanceUnitNamed, KnowsKmMiAndNmiOnly) {
  EXPECT_EQ(DistanceUnitNamed("km"), DistanceUnit::Kilometres);
  EXPECT_EQ(DistanceUnitNamed("mi"), DistanceUnit::StatuteMiles);
  EXPECT_EQ(DistanceUnitNamed("nmi"), DistanceUnit::NauticalMiles);
  for (const char* name : {"KM", "", "miles", "nm", " km"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(DistanceUnitNamed(name).has_value());
  }
}

TEST(ConvertDistance, KnowsKilometresMilesAndNauticalMiles) {
  struct Case {
    DistanceUnit unit;
    double kilometres;
    double expected;
  };
  const Case cases[] = {
      {DistanceUnit::Kilometres, 1000, 1000},
      {DistanceUnit::StatuteMiles, 1609.344, 1000},
      {DistanceUnit::NauticalMiles, 1852, 1000},
      {DistanceUnit::StatuteMiles, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kilometres << " km, unit " << static_cast<int>(c.unit));
    // 1609.344 km are 1000 miles of 1.609344 km; the tolerance allows for floating point rounding
    // in the conversion.
    EXPECT_NEAR(ConvertDistance(c.kilometres, c.unit), c.expected, 1e-9);
  }
}

}  // namespace
}  // namespace corvane
