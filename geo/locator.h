#pragma once

// Maidenhead locators to positions and back. Positions are decimal degrees, north and east
// positive.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The south-west corner of a locator's square or subsquare.
struct GridPosition {
  double Lat = 0;
  double Long = 0;
  // Set only for a locator of four characters or more; a shorter one leaves the texts that
  // the caller shows as they were.
  bool HasTexts = false;
  std::string LatText;
  std::string LongText;
};

// Converts a locator of four, five, six or eight characters (case ignored; the seventh and
// eighth are not read). Characters are not checked against the locator alphabet: they count
// by their codes, so a malformed locator gives a position out of range, and no error. A
// fifth character without a sixth sets the longitude minutes only.
GridPosition GridToLatLong(std::string_view grid, char decimalSeparator);

// The four-character square holding a position. Positions out of range are first brought
// into -90..90 and -180..180, so the result lies between AA00 and SS00.
std::string LatLongToGrid(double lat, double lon);

// The centre of the square (four characters), subsquare (six) or extended square (eight) that
// a locator names, north and east positive; `grid` is a well-formed locator (case ignored).
struct LatLong {
  double Lat = 0;
  double Long = 0;
};
LatLong LocatorCentre(std::string_view grid);

// True for a well-formed Maidenhead locator of 4, 6 or 8 characters, case ignored: two field
// letters A to R, two digits, then two subsquare letters A to X, then two digits.
bool IsLocator(std::string_view text);

// A well-formed locator, upper-cased: a value of this type holds nothing else.
class Locator {
 public:
  // The locator `text` names (IsLocator), or nothing.
  static std::optional<Locator> Parse(std::string_view text);

  std::string_view Text() const { return {text_.data(), size_}; }
  LatLong Centre() const { return LocatorCentre(Text()); }

  friend bool operator==(const Locator& a, const Locator& b) { return a.Text() == b.Text(); }

 private:
  Locator() = default;
  std::array<char, 8> text_{};
  std::size_t size_ = 0;
};

// The four-character square holding a position, always a square that a locator can name:
// positions out of range are brought into -90..90 and -180..180, and the north and east ends
// of the range (latitude 90, longitude 180) lie in the last squares, so the result lies between
// AA00 and RR99. LatLongToGrid, for the window, gives field S there.
std::string SquareHolding(double lat, double lon);

}  // namespace corvane
