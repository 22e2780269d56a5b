#pragma once

// What the window shows for a lookup and for the operator's own locator, as plain functions on
// the texts of its boxes, so that the window and the command line show the same.

#include <optional>
#include <string>
#include <string_view>

#include "countrydata/country_list.h"
#include "platform/text_encoding.h"

namespace corvane {

// The degree sign in the engine's encoding (platform/text_encoding.h).
inline constexpr std::string_view kDegreeSign = platform::kDegreeSign;

// "45° / 225°": the bearing and its reciprocal.
std::string BearingText(double bearing, char decimalSeparator);
// The bearing at the start of a BearingText ("45° / 225°" gives 45); empty when the text does
// not begin with a number.
std::optional<double> BearingOfText(std::string_view text, char decimalSeparator);
// "1110 KM".
std::string DistanceText(double distance, char decimalSeparator);

// The texts of the window's boxes that the lookup reads and writes (the box of each in
// brackets). The destination's longitude is `lon`: `long` is a keyword.
struct LookupBoxes {
  std::string callsign;    // the typed callsign or place text (Edit1)
  bool placeMode = false;  // "Place" ticked (CheckBox2)
  std::string myGrid;      // My Grid (Edit2)
  std::string result;      // the result line (Edit4)
  std::string lat;         // destination latitude (Edit7)
  std::string lon;         // destination longitude (Edit8)
  std::string myLat;       // My Lat (Edit9); the bearing is computed only while it holds text
  std::string bearing;     // bearing and its reciprocal (Edit11)
  std::string distance;    // distance (Edit12)
};

// What Enter in the callsign box does: the place search in Place mode, otherwise the callsign
// lookup with bearing and distance from My Grid; a change of the result line empties the
// callsign box, and the callsign box ends empty. The boxes are written one after the other, so
// when an error is thrown they hold what was written before it.
void EnterLookup(const CountryList& list, LookupBoxes& boxes, char decimalSeparator);

// My Lat and My Long for the My Grid box: the first 7 characters of the position's texts.
struct MyPositionTexts {
  std::string Lat;
  std::string Long;
};
// Nothing unless the locator has exactly 4, 6 or 8 characters: the boxes then keep their texts.
std::optional<MyPositionTexts> ConvertMyGrid(std::string_view grid, char decimalSeparator);

}  // namespace corvane
