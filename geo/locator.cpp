#include "geo/locator.h"

#include <algorithm>

#include "base/ascii.h"
#include "platform/numbers.h"

namespace corvane {

GridPosition GridToLatLong(std::string_view grid, char decimalSeparator) {
  GridPosition position;
  if (grid.size() < 4) return position;

  auto code = [&grid](std::size_t i) {
    const char c = grid[i];
    return static_cast<int>(static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 32 : c));
  };
  const int longDegrees = (code(0) - 'A') * 20 - 180 + (code(2) - '0') * 2;
  const int latDegrees = (code(1) - 'A') * 10 - 90 + (code(3) - '0');
  // Minutes in units of 2.5', so that degrees and minutes add up exactly before the one
  // division below rounds them to a double.
  const int longMinuteUnits = grid.size() > 4 ? (code(4) - 'A') * 2 : 0;
  const int latMinuteUnits = grid.size() > 5 ? (code(5) - 'A') : 0;

  position.Long = (longDegrees * 24 + longMinuteUnits) / 24.0;
  position.Lat = (latDegrees * 24 + latMinuteUnits) / 24.0;
  position.HasTexts = true;
  position.LatText = platform::FormatNumber(position.Lat, decimalSeparator);
  position.LongText = platform::FormatNumber(position.Long, decimalSeparator);
  return position;
}

std::string LatLongToGrid(double lat, double lon) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr char kDigits[] = "0123456789";
  // Written so that a NaN, which compares false, lands at the high edge.
  lat = lat <= 90 ? (lat >= -90 ? lat : -90) : 90;
  lon = lon <= 180 ? (lon >= -180 ? lon : -180) : 180;

  double x = (lon + 180) / 20;
  double y = (lat + 90) / 10;
  int i = static_cast<int>(x);
  int j = static_cast<int>(y);
  std::string square{kLetters[i], kLetters[j]};
  x = (x - i) * 10;
  y = (y - j) * 10;
  i = std::clamp(static_cast<int>(x), 0, 9);
  j = std::clamp(static_cast<int>(y), 0, 9);
  square += kDigits[i];
  square += kDigits[j];
  return square;
}

}  // namespace corvane

namespace corvane {

LatLong LocatorCentre(std::string_view grid) {
  const GridPosition corner = GridToLatLong(grid, '.');
  if (grid.size() < 6) return {corner.Lat + 0.5, corner.Long + 1.0};
  if (grid.size() < 8) return {corner.Lat + 1.0 / 48, corner.Long + 1.0 / 24};
  // An extended square is a tenth of a subsquare each way: 1/120 degree of longitude by 1/240
  // of latitude.
  const int longDigit = grid[6] - '0';
  const int latDigit = grid[7] - '0';
  return {corner.Lat + (latDigit + 0.5) / 240, corner.Long + (longDigit + 0.5) / 120};
}

bool IsLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6 && text.size() != 8) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = UpperCase(text[i]);
    const bool fits = i < 2   ? c >= 'A' && c <= 'R'
                      : i < 4 ? IsDigit(c)
                      : i < 6 ? c >= 'A' && c <= 'X'
                              : IsDigit(c);
    if (!fits) return false;
  }
  return true;
}

std::optional<Locator> Locator::Parse(std::string_view text) {
  if (!IsLocator(text)) return std::nullopt;
  Locator locator;
  for (std::size_t i = 0; i < text.size(); ++i) locator.text_[i] = UpperCase(text[i]);
  locator.size_ = text.size();
  return locator;
}

std::string SquareHolding(double lat, double lon) {
  // LatLongToGrid gives field S, square 0, only at the north or east end (and for a NaN there):
  // that position lies on the edge of the last square.
  std::string square = LatLongToGrid(lat, lon);
  for (std::size_t axis = 0; axis < 2; ++axis) {
    if (square[axis] == 'S') {
      square[axis] = 'R';
      square[axis + 2] = '9';
    }
  }
  return square;
}

}  // namespace corvane
