// Great-circle bearing and distance from the operator's locator.

#include "geo/bearing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bearing_cases.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;

TEST(BearingAndDistance, MatchesTheWorkedExamples) {
  for (const testing::BearingCase& c : testing::kBearingCases) {
    // Inside corvane, a bare "testing" finds corvane::testing, so GoogleTest's own Message needs
    // the leading colons.
    SCOPED_TRACE(::testing::Message() << c.grid << " to " << c.lat << ", " << c.lon);
    // A four-character locator counts from the south-west corner of its square: IO91 is 51, -2,
    // which is why the table expects 0 km from it to that position.
    const BearingDistance way = BearingAndDistance(c.grid, c.lat, c.lon, '.');
    EXPECT_EQ(way.Bearing, c.bearing);
    EXPECT_EQ(way.Distance, c.distance);
  }
}

// With fewer than four characters the start is 0, 0. That is also the corner of JJ00, so the
// expected numbers equal the table's row from JJ00 to 10, 0.
TEST(BearingAndDistance, ShortLocatorStartsFromZeroZero) {
  for (const char* grid : {"", "J", "JJ0"}) {
    SCOPED_TRACE(grid);
    const BearingDistance way = BearingAndDistance(grid, "10", "0", '.');
    EXPECT_EQ(way.Bearing, 360);
    EXPECT_EQ(way.Distance, 1111);
  }
}

TEST(BearingAndDistance, ReadsTextsWithTheGivenSeparator) {
  const BearingDistance way = BearingAndDistance("QG62LN", "-33,87", "151,21", ',');
  EXPECT_EQ(way.Bearing, 193);
  EXPECT_EQ(way.Distance, 731);
  // The point is refused once the separator is a comma, and the message quotes the text as it was
  // passed.
  EXPECT_EQ(ErrorOf([] { BearingAndDistance("QG62LN", "-33.87", "151.21", ','); }),
            "'-33.87' is not a valid floating point value");
}

// The other coordinate is a valid "0" in each row, so the failure can only come from the quoted
// text. The rows cover both latitude and longitude, and an empty text fails instead of counting as
// 0.
TEST(BearingAndDistance, DestinationThatIsNoNumberFails) {
  const struct {
    const char* lat;
    const char* lon;
    const char* message;
  } cases[] = {
      {"abc", "0", "'abc' is not a valid floating point value"},
      {"0", "", "'' is not a valid floating point value"},
      {"1.2.3", "0", "'1.2.3' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ErrorOf([&] { BearingAndDistance("JO01", c.lat, c.lon, '.'); }), c.message);
  }
}

// Checks ranges instead of exact values over 11 locators and 16 positions, 176 pairs. Poles, the
// 180 degree meridian, near-zero offsets and huge numbers are where rounding can push a cosine
// just past 1 or -1, for which std::acos returns NaN. Locators with letters past R, an odd length
// or non-letter bytes must still give a result.
TEST(BearingAndDistance, AnyLocatorAndDestinationGiveAWholeResult) {
  const char* grids[] = {"",       "JJ00",   "AA00",  "RR99XX",          "AR09", "RA90", "ZZ99",
                         "JJ00AA", "IO91WM", "QG62L", "\xFF\xFF\xFF\xFF"};
  const char* positions[][2] = {
      {"0", "0"},         {"90", "0"},
      {"-90", "0"},       {"90", "180"},
      {"-90", "-180"},    {"0", "180"},
      {"0", "-180"},      {"0.00001", "0"},
      {"1E300", "1E300"}, {"-1E300", "1E-300"},
      {"400", "-800"},    {"-89.999999", "0.0001"},
      {"51", "0.0001"},   {"-0.00001", "-0.0001"},
      {"0", "-0.0001"},   {"45", "360"},
  };
  for (const char* grid : grids) {
    for (const auto& position : positions) {
      SCOPED_TRACE(::testing::Message()
                   << "\"" << grid << "\" to " << position[0] << ", " << position[1]);
      const BearingDistance way = BearingAndDistance(grid, position[0], position[1], '.');
      EXPECT_FALSE(std::isnan(way.Bearing));
      EXPECT_FALSE(std::isnan(way.Distance));
      EXPECT_GE(way.Bearing, 0);
      EXPECT_LE(way.Bearing, 360);
      // A number equals its truncation only when it has no fraction.
      EXPECT_EQ(way.Bearing, std::trunc(way.Bearing));
      EXPECT_GE(way.Distance, 0);
      EXPECT_LE(way.Distance, 19997);  // half the circumference at most
      EXPECT_EQ(way.Distance, std::trunc(way.Distance));
    }
  }
}

// AA00 is the corner at -90, -180, so the first destination is the start itself. The cosine of the
// central angle is 1 for the same point, -1 for opposite points and about 0 for a quarter circle.
// The distances agree with each other: 19996 is twice 9998.
TEST(BearingAndDistance, EdgesOfTheArcCosineKeepTheirMeaning) {
  // Same point, off the equator's nudge: the path has no length.
  EXPECT_EQ(BearingAndDistance("AA00", "-90", "-180", '.').Distance, 0);
  // From the south pole everything lies north, half a circle to the north pole.
  const BearingDistance pole = BearingAndDistance("AA00", "90", "0", '.');
  EXPECT_EQ(pole.Distance, 19996);
  // The antipode of a point on the equator.
  EXPECT_EQ(BearingAndDistance("JJ00", "0", "180", '.').Distance, 19996);
  // A quarter circle: the central angle's cosine is about 0.
  EXPECT_EQ(BearingAndDistance("JJ00", "90", "0", '.').Distance, 9998);
}

// Zero counts as positive, and so does -0.0, which compares equal to 0 although its sign bit is
// set. The -1e-300 row rules out a tolerance around zero.
TEST(SignOf, IsMinusOneOnlyForNegativeNumbers) {
  const struct {
    double x;
    double sign;
  } cases[] = {
      {0.0, 1}, {-0.0, 1}, {-0.000001, -1}, {0.000001, 1}, {-1e-300, -1}, {1e300, 1}, {-1e300, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(SignOf(c.x), c.sign);
  }
}

}  // namespace
}  // namespace corvane
