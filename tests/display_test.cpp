// What Enter in the callsign box shows, and My Lat and My Long for the operator's locator.

#include "lookup/display.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bearing_cases.h"
#include "countrydata/country_list.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::RootCollator;

// Checks what a lookup writes into the boxes and which boxes it leaves alone. Countries() builds a
// small list and Earlier() fills the boxes with old texts; each EnterLookup test then sets a few
// inputs, calls EnterLookup and compares the boxes. The old texts are what tells an emptied box
// from an untouched one. The functions that turn numbers and locators into texts, or read them
// back, are also called directly, with the decimal separator as an argument.
const std::string kDeg(kDegreeSign);

// Longitudes in these records count west as positive, so Japan's -138.40 is shown as 138.4. The
// latitude of ZZ is no number; adding the record raises nothing, and the error comes only when a
// lookup reads it.
CountryList Countries() {
  CountryList list(RootCollator());
  for (const char* line : {
           "JA;JA;Japan;AS;36.40;-138.40;False;",
           "NN;NN;North Land;EU;10.00;0.00;False;",
           "SS;SS;South Land;AF;-10.00;0.00;False;",
           "VK;VK;Australia;OC;-33.87;-151.21;False;",
           "ZZ;ZZ;Bad Land;EU;1.2.3;5.0;False;",
       }) {
    list.Add(line);
  }
  return list;
}

// Boxes that hold texts from an earlier lookup.
LookupBoxes Earlier() {
  LookupBoxes boxes;
  boxes.result = "OLD: result";
  boxes.lat = "1";
  boxes.lon = "2";
  boxes.bearing = "3" + kDeg + " / 183" + kDeg;
  boxes.distance = "4 KM";
  return boxes;
}

TEST(BearingText, ShowsTheBearingWithItsReciprocal) {
  // Below 180 the reciprocal adds 180, so 179 gives 359; from 180 on it subtracts, so 180 gives 0
  // and not 360. The bearing itself is not folded: 360 and 0 are each shown as given.
  const struct {
    double bearing;
    const char* text;  // the degree signs left out
  } cases[] = {
      {180, "180 / 0"}, {179, "179 / 359"}, {360, "360 / 180"}, {0, "0 / 180"}, {45, "45 / 225"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bearing);
    // The engine's degree sign, on every system, after each number.
    const std::string text = c.text;
    const std::size_t blank = text.find(' ');
    std::string expected = text;
    // The first blank follows the first number, so "180 / 0" gets one sign there and one at the
    // end: "180° / 0°".
    expected.insert(blank, kDeg).append(kDeg);
    EXPECT_EQ(BearingText(c.bearing, '.'), expected);
  }
  EXPECT_EQ(DistanceText(1110, '.'), "1110 KM");
  EXPECT_EQ(DistanceText(0, ','), "0 KM");
}

TEST(BearingOfText, ReadsTheBearingThatBearingTextShows) {
  EXPECT_EQ(BearingOfText(BearingText(33, '.'), '.'), 33);
  // The text holds two numbers, 213,5 and its reciprocal 33,5; the first one must come back, read
  // with the separator it was written with.
  EXPECT_EQ(BearingOfText(BearingText(213.5, ','), ','), 213.5);
  EXPECT_EQ(BearingOfText(BearingText(0, '.'), '.'), 0);
  // With a comma as separator each of these is refused outright: a leading blank, a minus sign, a
  // second comma or a letter gives no value, not the part that could be read.
  for (const std::string& text : std::vector<std::string>{"", " 33", "-5", "3,5,5", "x" + kDeg}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(BearingOfText(text, ','), std::nullopt);
  }
}

TEST(EnterLookup, EnterOnEmptyBoxShowsOnlyTheSeparator) {
  LookupBoxes boxes = Earlier();
  boxes.myGrid = "JJ00";
  // My Lat is filled, so the empty bearing below comes from the empty callsign and not from a
  // missing position of the operator.
  boxes.myLat = "0";
  EnterLookup(Countries(), boxes, '.');
  EXPECT_EQ(boxes.result, ": ");
  EXPECT_EQ(boxes.lat, "");
  EXPECT_EQ(boxes.lon, "");
  EXPECT_EQ(boxes.bearing, "");
  EXPECT_EQ(boxes.distance, "");
  EXPECT_EQ(boxes.callsign, "");
}

TEST(EnterLookup, WithoutMyLatShowsNoBearing) {
  LookupBoxes boxes = Earlier();
  boxes.callsign = "JA";
  boxes.myGrid = "JJ00";  // typed, but never converted into My Lat
  EnterLookup(Countries(), boxes, '.');
  // The grid follows from 36.4 north, 138.4 east: 318.4 / 20 gives field 15 (P) and 126.4 / 10
  // gives field 12 (M); the remainders 18.4 / 2 and 6.4 give the digits 9 and 6.
  EXPECT_EQ(boxes.result, "JA: Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96");
  EXPECT_EQ(boxes.lat, "36.4");
  EXPECT_EQ(boxes.lon, "138.4");
  EXPECT_EQ(boxes.bearing, "");
  EXPECT_EQ(boxes.distance, "");
  EXPECT_EQ(boxes.callsign, "");
}

TEST(EnterLookup, WithMyLatShowsBearingAndDistance) {
  const struct {
    const char* typed;
    const char* grid;
    char separator;
    const char* lat;
    const char* lon;
    std::string bearing;
    const char* distance;
  } cases[] = {
      {"NN", "JJ00", '.', "10", "0", "360" + kDeg + " / 180" + kDeg, "1111 KM"},
      {"SS", "JJ00", '.', "-10", "0", "180" + kDeg + " / 0" + kDeg, "1111 KM"},
      {"VK", "QG62LN", '.', "-33.87", "151.21", "193" + kDeg + " / 13" + kDeg, "731 KM"},
      {"VK", "QG62LN", ',', "-33,87", "151,21", "193" + kDeg + " / 13" + kDeg, "731 KM"},
      // An empty My Grid box with My Lat still filled computes from 0, 0.
      {"NN", "", '.', "10", "0", "360" + kDeg + " / 180" + kDeg, "1111 KM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.typed << " from \"" << c.grid << "\"");
    LookupBoxes boxes = Earlier();
    boxes.callsign = c.typed;
    boxes.myGrid = c.grid;
    // Only whether this box is filled matters; the position comes from My Grid. From JJ00, at 0,
    // 0, North Land is 10 degrees away, or 1111 KM, while a start at -27.458 would give more than
    // 4000 KM.
    boxes.myLat = "-27.458";
    EnterLookup(Countries(), boxes, c.separator);
    EXPECT_EQ(boxes.lat, c.lat);
    EXPECT_EQ(boxes.lon, c.lon);
    EXPECT_EQ(boxes.bearing, c.bearing);
    EXPECT_EQ(boxes.distance, c.distance);
    EXPECT_EQ(boxes.callsign, "");
  }
}

TEST(EnterLookup, ShowsBearingAndDistanceOfTheWorkedExamples) {
  CountryList list(RootCollator());
  // All records go in before the first lookup, so each key has to find its own record among the
  // others.
  for (std::size_t i = 0; i < std::size(testing::kBearingCases); ++i) {
    list.Add(testing::BearingRecord(i));
  }
  for (std::size_t i = 0; i < std::size(testing::kBearingCases); ++i) {
    const testing::BearingCase& c = testing::kBearingCases[i];
    SCOPED_TRACE(::testing::Message() << c.grid << " to " << c.lat << ", " << c.lon);
    LookupBoxes boxes = Earlier();
    boxes.callsign = testing::BearingKey(i);
    boxes.myGrid = c.grid;
    boxes.myLat = "1";
    EnterLookup(list, boxes, '.');
    std::string bearing = std::to_string(c.bearing);
    bearing.append(kDeg).append(" / ").append(std::to_string(c.reciprocal)).append(kDeg);
    EXPECT_EQ(boxes.bearing, bearing);
    EXPECT_EQ(boxes.distance, std::to_string(c.distance) + " KM");
  }
}

TEST(EnterLookup, NoMatchEmptiesPositionAndBearing) {
  LookupBoxes boxes = Earlier();
  boxes.callsign = "QQ";
  boxes.myGrid = "JJ00";
  boxes.myLat = "0";
  EnterLookup(Countries(), boxes, '.');
  // The labels stay with nothing after them, and the grid part is left out because there is no
  // position to compute it from.
  EXPECT_EQ(boxes.result, "QQ: , Main Pfx: , Continent: ");
  EXPECT_EQ(boxes.lat, "");
  EXPECT_EQ(boxes.lon, "");
  EXPECT_EQ(boxes.bearing, "");
  EXPECT_EQ(boxes.distance, "");
}

TEST(EnterLookup, PlaceModeWritesOnlyTheResultLine) {
  const LookupBoxes before = Earlier();
  LookupBoxes boxes = before;
  boxes.placeMode = true;
  boxes.callsign = "japan";
  boxes.myGrid = "JJ00";
  boxes.myLat = "0";
  EnterLookup(Countries(), boxes, '.');
  EXPECT_EQ(boxes.result, "AS: Country: Japan, Main Prefix: JA");
  // My Lat and My Grid are filled here, yet the old position and bearing must survive: in place
  // mode the lookup leaves these boxes alone instead of emptying them.
  EXPECT_EQ(boxes.lat, before.lat);
  EXPECT_EQ(boxes.lon, before.lon);
  EXPECT_EQ(boxes.bearing, before.bearing);
  EXPECT_EQ(boxes.distance, before.distance);
  EXPECT_EQ(boxes.callsign, "");
}

TEST(EnterLookup, PlaceModeWithoutMatchKeepsTheResultLine) {
  for (const char* text : {"atlantis", ""}) {
    SCOPED_TRACE(text);
    LookupBoxes boxes = Earlier();
    boxes.placeMode = true;
    boxes.callsign = text;
    EnterLookup(Countries(), boxes, '.');
    EXPECT_EQ(boxes.result, "OLD: result");
    // The callsign box is emptied even though nothing was found, unlike after an error, where the
    // typed text stays.
    EXPECT_EQ(boxes.callsign, "");
  }
}

TEST(EnterLookup, ErrorKeepsTheCallsignAndWhatWasWrittenBefore) {
  LookupBoxes boxes = Earlier();
  boxes.callsign = "ZZ";
  boxes.myLat = "0";
  EXPECT_EQ(ErrorOf([&] { EnterLookup(Countries(), boxes, '.'); }),
            "'1.2.3' is not a valid floating point value");
  EXPECT_EQ(boxes.callsign, "ZZ");
  EXPECT_EQ(boxes.result, "OLD: result");
  // The order of steps shows here: bearing and distance are cleared first, then the latitude fails
  // to parse, and the result line and the callsign box would only have been written after that.
  EXPECT_EQ(boxes.bearing, "") << "emptied before the lookup";
  EXPECT_EQ(boxes.distance, "");
}

TEST(ConvertMyGrid, ShowsTheFirstSevenCharacters) {
  // The texts are cut after seven characters, sign and point included, and not rounded: 152.91666
  // becomes "152.916". The position is the south-west corner of the locator: QG62 starts at -28,
  // 152, and LN adds 32.5 and 55 minutes. The last two digits of FN31PR12 do not move it from the
  // corner of FN31PR.
  const struct {
    const char* grid;
    char separator;
    const char* lat;
    const char* lon;
  } cases[] = {
      {"QG62LN", '.', "-27.458", "152.916"},  {"QG62", '.', "-28", "152"},
      {"FN31PR12", '.', "41.7083", "-72.75"}, {"IO91WM", '.', "51.5", "-0.1666"},
      {"QG62LN", ',', "-27,458", "152,916"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grid);
    const std::optional<MyPositionTexts> texts = ConvertMyGrid(c.grid, c.separator);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->Lat, c.lat);
    EXPECT_EQ(texts->Long, c.lon);
  }
}

TEST(ConvertMyGrid, OtherLengthsGiveNothing) {
  // Only lengths 4, 6 and 8 are converted above; the lengths here are 0, 1, 3, 5, 7 and 9, and
  // none falls back to a shorter locator.
  for (const char* grid : {"", "Q", "QG6", "QG62L", "QG62LN1", "QG62LN12A"}) {
    SCOPED_TRACE(grid);
    EXPECT_EQ(ConvertMyGrid(grid, '.'), std::nullopt);
  }
}

}  // namespace
}  // namespace corvane
