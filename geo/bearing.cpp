#include "geo/bearing.h"

#include <cmath>

#include "geo/locator.h"
#include "platform/numbers.h"

namespace corvane {

namespace {

constexpr double kDegree = 0.017453292519943295;  // pi/180, the nearest double
// pi and pi/2 enter the quadrant terms in extended precision.
constexpr long double kPi = 3.14159265358979323851L;
constexpr long double kHalfPi = 1.57079632679489661926L;

// The arc cosine as arctan(sqrt(1 - x^2) / x) plus pi for a negative x; at 0 and at or beyond
// +-1, where that form divides by zero or takes the root of a negative number, its limits.
double ArcCos(double x) {
  if (x >= 1) return 0;
  if (x <= -1) return static_cast<double>(kPi);
  if (x == 0) return static_cast<double>(kHalfPi);
  return static_cast<double>(std::atan(std::sqrt(1.0L - static_cast<long double>(x) * x) / x) +
                             (1 - SignOf(x)) * kHalfPi);
}

// A longitude east-positive in degrees as radians eastward from 0 to 2 pi; a west longitude of
// 0.0001 degrees or more counts as 360 minus itself.
double EastwardRadians(double west) { return ((SignOf(west - 0.0001) + 1) * 180 - west) * kDegree; }

}  // namespace

BearingDistance BearingAndDistance(std::string_view myGrid, std::string_view destLat,
                                   std::string_view destLong, char decimalSeparator) {
  // The operator's position enters as the texts show it: 15 significant digits.
  const GridPosition me = GridToLatLong(myGrid, decimalSeparator);
  const double latA =
      platform::ParseNumber(platform::FormatNumber(me.Lat, decimalSeparator), decimalSeparator);
  const double longA =
      platform::ParseNumber(platform::FormatNumber(me.Long, decimalSeparator), decimalSeparator);
  const double latB = platform::ParseNumber(destLat, decimalSeparator);
  const double longB = platform::ParseNumber(destLong, decimalSeparator);
  return BearingAndDistance(latA, longA, latB, longB);
}

GridPosition GridCornerAsShown(std::string_view myGrid) {
  GridPosition corner = GridToLatLong(myGrid, '.');
  corner.Lat = platform::ParseNumber(platform::FormatNumber(corner.Lat, '.'), '.');
  corner.Long = platform::ParseNumber(platform::FormatNumber(corner.Long, '.'), '.');
  return corner;
}

BearingDistance BearingAndDistance(double latA, double longA, double latB, double longB) {
  double westA = -longA;
  const double westB = -longB;
  if (latA == 0 && latB == 0) latA = 0.00001;
  if (westA == 0 && westB == 0) westA = 0.00001;

  const double lambdaA = EastwardRadians(westA);
  const double lambdaB = EastwardRadians(westB);
  const double phiA = latA * kDegree;
  const double phiB = latB * kDegree;

  // D below pi: the destination lies west of the operator; pi or more: east. The nudge keeps
  // the formulas off a zero difference.
  double d = lambdaA - lambdaB + 0.0001;
  d = static_cast<double>(d + (1 - SignOf(d)) * kPi);

  const double x = std::sin(phiA) * std::sin(phiB) + std::cos(phiA) * std::cos(phiB) * std::cos(d);
  const double c = ArcCos(x);

  // The bearing's cosine is undefined where the path has no length or starts at a pole; north
  // is taken there.
  const double divisor = std::sin(c);
  const double cosLatA = std::cos(phiA);
  const double y = (divisor == 0 || cosLatA == 0)
                       ? 1.0
                       : (std::sin(phiB) - std::sin(phiA) * x) / divisor / cosLatA;
  double theta = y < -0.9999999 ? static_cast<double>(kPi) : ArcCos(y);
  theta = SignOf(static_cast<double>(d - kPi)) * theta;
  theta = static_cast<double>(theta + (1 - SignOf(theta)) * kPi);

  BearingDistance result;
  result.Bearing = std::trunc(theta / kDegree + 0.5);
  result.Distance = std::trunc(kEarthRadius * c + 0.5);
  return result;
}

}  // namespace corvane
