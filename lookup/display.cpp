#include "lookup/display.h"

#include "geo/bearing.h"
#include "geo/locator.h"
#include "lookup/callsign_lookup.h"
#include "lookup/place_search.h"
#include "platform/numbers.h"

namespace corvane {

std::string BearingText(double bearing, char decimalSeparator) {
  const double reciprocal = bearing >= 180 ? bearing - 180 : bearing + 180;
  std::string text = platform::FormatNumber(bearing, decimalSeparator);
  text.append(kDegreeSign).append(" / ");
  text.append(platform::FormatNumber(reciprocal, decimalSeparator)).append(kDegreeSign);
  return text;
}

std::string DistanceText(double distance, char decimalSeparator) {
  return platform::FormatNumber(distance, decimalSeparator) + " KM";
}

namespace {

void SetResultLine(LookupBoxes& boxes, std::string text) {
  if (text != boxes.Edit4) boxes.Edit1.clear();  // a changed result line empties the callsign
  boxes.Edit4 = std::move(text);
}

}  // namespace

void EnterLookup(const CountryList& list, LookupBoxes& boxes, char decimalSeparator) {
  if (boxes.PlaceMode) {
    if (auto result = SearchPlace(list, boxes.Edit1)) SetResultLine(boxes, std::move(*result));
  } else {
    boxes.Edit11.clear();
    boxes.Edit12.clear();
    const LookupResult found =
        boxes.Edit1.empty() ? LookupResult{} : LookupCallsign(list, boxes.Edit1, decimalSeparator);
    boxes.Edit7 = found.Lat;
    boxes.Edit8 = found.Long;
    SetResultLine(boxes, boxes.Edit1 + ": " + found.Result);
    if (!boxes.Edit7.empty() && !boxes.Edit8.empty() && !boxes.Edit9.empty()) {
      const BearingDistance way =
          BearingAndDistance(boxes.Edit2, boxes.Edit7, boxes.Edit8, decimalSeparator);
      boxes.Edit11 = BearingText(way.Bearing, decimalSeparator);
      boxes.Edit12 = DistanceText(way.Distance, decimalSeparator);
    }
  }
  boxes.Edit1.clear();
}

std::optional<MyPositionTexts> ConvertMyGrid(std::string_view grid, char decimalSeparator) {
  if (grid.size() != 4 && grid.size() != 6 && grid.size() != 8) return std::nullopt;
  const GridPosition position = GridToLatLong(grid, decimalSeparator);
  return MyPositionTexts{position.LatText.substr(0, 7), position.LongText.substr(0, 7)};
}

}  // namespace corvane
