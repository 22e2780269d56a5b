/*
 * Turns lookup results into the texts of the boxes and reads a bearing back out of such a text.
 * EnterLookup runs the place search or the callsign lookup; the callsign path then passes the
 * found position and My Grid on to the bearing and distance texts. Nothing is kept here between
 * calls: what carries over sits in the boxes passed in.
 */
#include "lookup/display.h"

#include <charconv>

#include "base/ascii.h"
#include "geo/bearing.h"
#include "geo/locator.h"
#include "lookup/callsign_lookup.h"
#include "lookup/place_search.h"
#include "platform/numbers.h"

namespace corvane {

std::string BearingText(double bearing, char decimalSeparator) {
  // Keeps the reciprocal within 0 to 360: 45 gives 225, 180 gives 0.
  const double reciprocal = bearing >= 180 ? bearing - 180 : bearing + 180;
  std::string text = platform::FormatNumber(bearing, decimalSeparator);
  text.append(kDegreeSign).append(" / ");
  text.append(platform::FormatNumber(reciprocal, decimalSeparator)).append(kDegreeSign);
  return text;
}

std::optional<double> BearingOfText(std::string_view text, char decimalSeparator) {
  std::string number;
  for (const char c : text) {
    if (IsDigit(c)) {
      number += c;
    } else if (c == decimalSeparator) {
      // from_chars takes only a point as decimal mark, so with a comma as separator "45,5" is read
      // as 45.5.
      number += '.';
    } else {
      break;
    }
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A second separator, as in "1.2.3", stops from_chars before the end, which gives no bearing
  // instead of 1.2.
  if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return value;
}

std::string DistanceText(double distance, char decimalSeparator) {
  return platform::FormatNumber(distance, decimalSeparator) + " KM";
}

namespace {

void SetResultLine(LookupBoxes& boxes, std::string text) {
  if (text != boxes.result) boxes.callsign.clear();  // a changed result line empties the callsign
  boxes.result = std::move(text);
}

}  // namespace

void EnterLookup(const CountryList& list, LookupBoxes& boxes, char decimalSeparator) {
  if (boxes.placeMode) {
    if (auto result = SearchPlace(list, boxes.callsign)) SetResultLine(boxes, std::move(*result));
  } else {
    // Emptied before the lookup, so that one that throws leaves no bearing or distance of the
    // previous call.
    boxes.bearing.clear();
    boxes.distance.clear();
    const LookupResult found = boxes.callsign.empty()
                                   ? LookupResult{}
                                   : LookupCallsign(list, boxes.callsign, decimalSeparator);
    boxes.lat = found.Lat;
    boxes.lon = found.Long;
    // The line is composed from the callsign before SetResultLine can empty it.
    SetResultLine(boxes, boxes.callsign + ": " + found.Result);
    if (!boxes.lat.empty() && !boxes.lon.empty() && !boxes.myLat.empty()) {
      const BearingDistance way =
          BearingAndDistance(boxes.myGrid, boxes.lat, boxes.lon, decimalSeparator);
      boxes.bearing = BearingText(way.Bearing, decimalSeparator);
      boxes.distance = DistanceText(way.Distance, decimalSeparator);
    }
  }
  boxes.callsign.clear();
}

std::optional<MyPositionTexts> ConvertMyGrid(std::string_view grid, char decimalSeparator) {
  if (grid.size() != 4 && grid.size() != 6 && grid.size() != 8) return std::nullopt;
  const GridPosition position = GridToLatLong(grid, decimalSeparator);
  return MyPositionTexts{position.LatText.substr(0, 7), position.LongText.substr(0, 7)};
}

}  // namespace corvane
