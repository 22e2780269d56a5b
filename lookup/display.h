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
// "1110 KM".
std::string DistanceText(double distance, char decimalSeparator);

// The texts of the window's boxes that the lookup reads and writes.
struct LookupBoxes {
  std::string Edit1;       // the typed callsign or place text
  bool PlaceMode = false;  // CheckBox2, "Place"
  std::string Edit2;       // My Grid
  std::string Edit4;       // the result line
  std::string Edit7;       // destination latitude
  std::string Edit8;       // destination longitude
  std::string Edit9;       // My Lat; the bearing is computed only while it holds text
  std::string Edit11;      // bearing
  std::string Edit12;      // distance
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
