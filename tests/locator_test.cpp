// Maidenhead locators to positions and back.

#include "geo/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace corvane {
namespace {

// Latitude and longitude are kept as the texts GridToLatLong must give. The test compares them
// letter by letter and reads them back with std::stod for the numbers, so one entry checks both
// forms of the position.
struct GridCase {
  const char* grid;
  const char* lat;
  const char* lon;
};

// The first pair counts 20 by 10 degrees, the second 2 by 1, the third 5 by 2.5 minutes, longitude
// first. QG62LN: 16 * 20 - 180 + 6 * 2 = 152, and L adds 11 * 5 minutes, giving 152.9167; 6 * 10 -
// 90 + 2 = -28, and N adds 13 * 2.5 minutes, giving -27.4583. Characters after the sixth change
// nothing, a fifth without a sixth moves the longitude only, and letters past R count on, as ZZ99
// shows.
TEST(GridToLatLong, GivesTheSouthWestCorner) {
  const GridCase cases[] = {
      {"JO01", "51", "0"},
      {"JO01AB", "51.0416666666667", "0"},
      {"jo01ab", "51.0416666666667", "0"},
      {"QG62", "-28", "152"},
      {"QG62LN", "-27.4583333333333", "152.916666666667"},
      {"QF56OD", "-33.875", "151.166666666667"},
      {"FN31PR", "41.7083333333333", "-72.75"},
      {"FN31PR12", "41.7083333333333", "-72.75"},
      {"RE78IR", "-41.2916666666667", "174.666666666667"},
      {"IO91WM", "51.5", "-0.166666666666667"},
      {"AA00", "-90", "-180"},
      {"RR99XX", "89.9583333333333", "179.916666666667"},
      {"ZZ99", "169", "338"},
      // Further cases of the same rules.
      {"JJ00", "0", "0"},
      {"JJ00AA", "0", "0"},
      {"Qg62Ln", "-27.4583333333333", "152.916666666667"},
      {"FN31PR99ZZ", "41.7083333333333", "-72.75"},
      {"FN31P", "41", "-72.75"},
      {"QG62L", "-28", "152.916666666667"},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.grid);
    const GridPosition position = GridToLatLong(c.grid, '.');
    EXPECT_TRUE(position.HasTexts);
    EXPECT_EQ(position.LatText, c.lat);
    EXPECT_EQ(position.LongText, c.lon);
    // The texts carry 15 significant digits, so the number read back may be off by a few units of
    // 1e-13; the tolerance leaves room for that and little more.
    EXPECT_NEAR(position.Lat, std::stod(c.lat), 1e-12);
    EXPECT_NEAR(position.Long, std::stod(c.lon), 1e-12);
  }
}

// Compares without a tolerance: whole and quarter degrees have exact doubles, and 1001 / 24 has
// not, so the latitude must be the double nearest to that quotient. Adding degrees and minutes in
// several rounded steps could miss it by the last bit.
TEST(GridToLatLong, SquareCornersAreExact) {
  const GridPosition qg62 = GridToLatLong("QG62", '.');
  EXPECT_EQ(qg62.Lat, -28.0);
  EXPECT_EQ(qg62.Long, 152.0);
  const GridPosition fn31pr = GridToLatLong("FN31PR", '.');
  EXPECT_EQ(fn31pr.Long, -72.75);
  EXPECT_EQ(fn31pr.Lat, 1001.0 / 24);  // 41 degrees and 42.5 minutes, rounded once
}

TEST(GridToLatLong, UsesTheGivenDecimalSeparator) {
  const GridPosition position = GridToLatLong("QG62LN", ',');
  EXPECT_EQ(position.LatText, "-27,4583333333333");
  EXPECT_EQ(position.LongText, "152,916666666667");
  // A whole number of degrees has no decimals and so no separator either.
  EXPECT_EQ(GridToLatLong("QG62", ',').LatText, "-28");
}

// Position 0, 0 is also the true corner of JJ00, so a caller can tell a locator that is too short
// only by HasTexts.
TEST(GridToLatLong, FewerThanFourCharactersGiveZeroAndNoTexts) {
  for (const char* grid : {"", "J", "JO", "JO0"}) {
    SCOPED_TRACE(grid);
    const GridPosition position = GridToLatLong(grid, '.');
    EXPECT_EQ(position.Lat, 0);
    EXPECT_EQ(position.Long, 0);
    EXPECT_FALSE(position.HasTexts);
    EXPECT_EQ(position.LatText, "");
    EXPECT_EQ(position.LongText, "");
  }
}

TEST(GridToLatLong, CharactersOutsideTheAlphabetCountByTheirCode) {
  // '[' follows 'Z', '/' comes before '0'; a byte above 127 counts as a large code.
  const GridPosition position = GridToLatLong("[/:0", '.');
  // '[' has code 91 and ':' code 58, so the longitude is 26 * 20 - 180 + 10 * 2 = 360, and '/',
  // code 47, takes the latitude to -18 * 10 - 90 = -270: results may lie outside the globe.
  EXPECT_EQ(position.Long, (91 - 65) * 20 - 180 + (58 - 48) * 2);
  EXPECT_EQ(position.Lat, (47 - 65) * 10 - 90 + 0);
  // The byte must be read as unsigned, 201; as a signed char it would be -55 and the longitude far
  // below zero.
  const GridPosition high = GridToLatLong("\xC9J00", '.');
  EXPECT_EQ(high.Long, (201 - 65) * 20 - 180);
}

// Shared by the tests of LatLongToGrid and SquareHolding, which give different squares for the
// same position at the north and east ends of the range.
struct SquareCase {
  double lat;
  double lon;
  const char* square;
};

// The position is shifted to start at the south pole and 180 degrees west, then cut down to whole
// squares, so a corner belongs to the square north-east of it. For -27.47, 153.03: 333.03 holds 16
// twenties (Q) and 6 twos, 62.53 holds 6 tens (G) and 2 ones. At 90, 180 both counts reach 18, the
// letter S, which no real field has.
TEST(LatLongToGrid, GivesTheSquareHoldingThePosition) {
  const SquareCase cases[] = {
      {-27.47, 153.03, "QG62"},
      {51.5, -0.12, "IO91"},
      {-33.87, 151.21, "QF56"},
      {40.71, -74.01, "FN20"},
      {35.68, 139.77, "PM95"},
      {-41.29, 174.78, "RE78"},
      {-28, 152, "QG62"},
      {0, 0, "JJ00"},
      {51, 0, "JO00"},
      {41, -74, "FN20"},
      {-0.0001, -0.0001, "II99"},
      {-90, -180, "AA00"},
      {90, 180, "SS00"},
      // Further cases of the same rules.
      {89.99, 179.99, "RR99"},
      {-89.99, -179.99, "AA00"},
      {36.4, 138.4, "PM96"},
  };
  for (const SquareCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << ", " << c.lon);
    EXPECT_EQ(LatLongToGrid(c.lat, c.lon), c.square);
  }
}

// Values beyond the ends give what the ends give: 95 counts as 90, hence the S in JS00. The pair
// 169, 338 is what GridToLatLong gives for ZZ99.
TEST(LatLongToGrid, ClampsPositionsOutOfRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const SquareCase cases[] = {
      {95, 0, "JS00"},        {-95, 0, "JA00"},         {0, 190, "SJ00"},    {0, -190, "AJ00"},
      {1e300, 1e300, "SS00"}, {-1e300, -1e300, "AA00"}, {inf, -inf, "AS00"}, {169, 338, "SS00"},
  };
  for (const SquareCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << ", " << c.lon);
    EXPECT_EQ(LatLongToGrid(c.lat, c.lon), c.square);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string square = LatLongToGrid(nan, nan);
  // For NaN no particular square is fixed, only that the result has four characters and sorts
  // within the range.
  ASSERT_EQ(square.size(), 4U);
  EXPECT_GE(square, "AA00");
  EXPECT_LE(square, "SS00");
}

// Here the poles' and the date line's upper ends fall into field R and square 9, so the result
// remains a real locator, unlike the S that LatLongToGrid gives. NaN goes to the last square as
// well.
TEST(SquareHolding, TheEndsOfTheRangeLieInTheLastSquares) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SquareCase cases[] = {
      {90, 180, "RR99"},       {90, -180, "AR09"},    {-90, 180, "RA90"}, {-90, -180, "AA00"},
      {89.99, 179.99, "RR99"}, {51.5, -0.12, "IO91"}, {0, 0, "JJ00"},     {95, 190, "RR99"},
      {inf, inf, "RR99"},      {-inf, -inf, "AA00"},  {nan, nan, "RR99"},
  };
  for (const SquareCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lat << ", " << c.lon);
    EXPECT_EQ(SquareHolding(c.lat, c.lon), c.square);
  }
}

TEST(IsLocator, TakesFourSixOrEightCharactersInAnyCase) {
  for (const char* text : {"JO01", "jo01", "Jo01", "AA00", "RR99", "JO01AB", "jo01ab", "Qg62Ln",
                           "RR99XX", "JO01AB23", "jo01ab23", "AA00AA00", "RR99XX99"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(IsLocator(text));
  }
}

// Five, seven, nine or ten characters are refused even where each would fit its place, and so are
// blanks or a line break around a good locator: nothing is trimmed.
TEST(IsLocator, RefusesOtherLengthsAndCharactersOutOfTheirRange) {
  for (const char* text :
       {"",       "J",      "JO0",      "JO01A",    "JO01AB2", "JO01AB234", "JO01AB23CD",
        "SA00",                                                // fields run A to R
        "AS00",   "J001",   "JOA1",     "JO0A",     "JO01YA",  // subsquares A to X
        "JO01AY", "JO01A1", "JO01AAA0", "JO01AA0A", " JO01",   "JO01 ",     "JO01\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(IsLocator(text));
  }
}

TEST(Locator, HoldsOnlyALocatorUpperCased) {
  struct Case {
    const char* text;
    const char* held;  // or null for none
  };
  const Case cases[] = {
      {"JO01", "JO01"},
      {"jo01ab", "JO01AB"},
      {"io91wm48", "IO91WM48"},
      {"RR99XX99", "RR99XX99"},
      {"SA00", nullptr},
      {"JO01A", nullptr},
      {"", nullptr},
      {"jo01yy", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Locator> locator = Locator::Parse(c.text);
    if (c.held == nullptr) {
      EXPECT_FALSE(locator.has_value());
    } else {
      ASSERT_TRUE(locator.has_value());
      EXPECT_EQ(locator->Text(), c.held);
      // Compared exactly, since the centre must be that of the held text by the same arithmetic,
      // whatever case the input had.
      EXPECT_EQ(locator->Centre().Lat, LocatorCentre(c.held).Lat);
      EXPECT_EQ(locator->Centre().Long, LocatorCentre(c.held).Long);
    }
  }
}

TEST(LocatorCentre, IsTheMiddleOfTheSquareSubsquareOrExtendedSquare) {
  struct Case {
    const char* grid;
    double lat, lon;
  };
  // The centre is the corner plus half of the smallest piece given. For IO91WM48 the corner of
  // IO91 is 51, -2; M adds 12 / 24 and W 22 / 12, then the digit 8 with its half adds 8.5 / 240 to
  // the latitude and 4 with its half 4.5 / 120 to the longitude.
  const Case cases[] = {
      {"JO01", 51.5, 1.0},
      {"jo01", 51.5, 1.0},
      {"AA00", -89.5, -179.0},
      {"RR99", 89.5, 179.0},
      {"IO91WM", 51.0 + 12.5 / 24, -2.0 + 22.5 / 12},
      {"io91wm", 51.0 + 12.5 / 24, -2.0 + 22.5 / 12},
      {"IO91WM48", 51.0 + 12 / 24.0 + 8.5 / 240, -2.0 + 22 / 12.0 + 4.5 / 120},
      {"RR99XX99", 90 - 0.5 / 240, 180 - 0.5 / 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    const LatLong centre = LocatorCentre(c.grid);
    EXPECT_NEAR(centre.Lat, c.lat, 1e-12);
    EXPECT_NEAR(centre.Long, c.lon, 1e-12);
  }
}

}  // namespace
}  // namespace corvane
