#include "geo/sun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace corvane {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// The sun's centre at sunrise and sunset: its radius and the refraction at the horizon.
constexpr double kRiseZenith = 90.833;
constexpr double kMinutesPerDay = 1440.0;

// The Julian day of a moment given as days since 1970-01-01 00:00 UTC.
double JulianDay(double unixDays) { return unixDays + 2440587.5; }

// The sun's declination (degrees) and the equation of time (minutes) at a Julian day.
struct SunPosition {
  double Declination = 0;
  double EquationOfTime = 0;
};

SunPosition SunPositionAt(double julianDay) {
  const double t = (julianDay - 2451545.0) / 36525.0;  // Julian centuries since J2000.0
  const double meanLong = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
  const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double m = meanAnomaly * kDegree;
  const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                        std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
  const double omega = (125.04 - 1934.136 * t) * kDegree;
  const double apparentLong = meanLong + centre - 0.00569 - 0.00478 * std::sin(omega);
  const double meanObliquity =
      23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double obliquity = (meanObliquity + 0.00256 * std::cos(omega)) * kDegree;

  SunPosition position;
  position.Declination =
      std::asin(std::sin(obliquity) * std::sin(apparentLong * kDegree)) / kDegree;
  const double y = std::pow(std::tan(obliquity / 2), 2);
  const double l0 = meanLong * kDegree;
  position.EquationOfTime =
      4.0 / kDegree *
      (y * std::sin(2 * l0) - 2 * eccentricity * std::sin(m) +
       4 * eccentricity * y * std::sin(m) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0) -
       1.25 * eccentricity * eccentricity * std::sin(2 * m));
  return position;
}

// The cosine of the hour angle at which the sun's centre reaches `zenith`: above 1 the sun never
// gets so low that day, below -1 never so high.
double CosHourAngle(double lat, double declination, double zenith) {
  const double phi = lat * kDegree;
  const double delta = declination * kDegree;
  return std::cos(zenith * kDegree) / (std::cos(phi) * std::cos(delta)) -
         std::tan(phi) * std::tan(delta);
}

// The minutes after 00:00 UTC of `dayStart` (days since 1970) of a sunrise (sign -1) or sunset
// (+1): estimated at the local solar noon, then once more at the estimate, as the sun's
// declination moves during the day. Empty when the sun does not reach the horizon.
std::optional<double> RiseOrSet(double dayStart, double lat, double eastLong, int sign) {
  double minutes = 720.0 - 4.0 * eastLong;  // near the local solar noon
  for (int pass = 0; pass < 2; ++pass) {
    const SunPosition sun = SunPositionAt(JulianDay(dayStart + minutes / kMinutesPerDay));
    const double cosine = CosHourAngle(lat, sun.Declination, kRiseZenith);
    if (cosine < -1.0 || cosine > 1.0) return std::nullopt;
    const double hourAngle = std::acos(cosine) / kDegree;
    minutes = 720.0 - 4.0 * (eastLong - sign * hourAngle) - sun.EquationOfTime;
  }
  return minutes;
}

std::string FormatMinutes(double minutes) {
  long long whole = std::llround(minutes);
  whole = ((whole % 1440) + 1440) % 1440;
  char text[8];
  std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  return text;
}

std::string FormatEvent(const SunTimes& times, double minutes) {
  switch (times.Kind) {
    case SunDay::PolarDay:
      return "polar day";
    case SunDay::PolarNight:
      return "polar night";
    case SunDay::RisesAndSets:
      break;
  }
  return FormatMinutes(minutes);
}

}  // namespace

SunTimes SunTimesOn(std::chrono::year_month_day day, double lat, double eastLong) {
  const double dayStart =
      static_cast<double>(std::chrono::sys_days(day).time_since_epoch().count());
  SunTimes times;
  const auto rise = RiseOrSet(dayStart, lat, eastLong, -1);
  const auto set = RiseOrSet(dayStart, lat, eastLong, +1);
  if (rise && set) {
    times.Sunrise = *rise;
    times.Sunset = *set;
    return times;
  }
  // No crossing of the horizon: day or night, as the sun stands at the local solar noon.
  const SunPosition noon = SunPositionAt(JulianDay(dayStart + (720.0 - 4.0 * eastLong) / 1440.0));
  times.Kind = CosHourAngle(lat, noon.Declination, kRiseZenith) < -1.0 ? SunDay::PolarDay
                                                                       : SunDay::PolarNight;
  return times;
}

double SunElevation(std::chrono::sys_seconds time, double lat, double eastLong) {
  const double unixDays = static_cast<double>(time.time_since_epoch().count()) / 86400.0;
  const SunPosition sun = SunPositionAt(JulianDay(unixDays));
  const double minutesUtc = (unixDays - std::floor(unixDays)) * kMinutesPerDay;
  const double solarMinutes = minutesUtc + sun.EquationOfTime + 4.0 * eastLong;
  const double hourAngle = (solarMinutes / 4.0 - 180.0) * kDegree;
  const double phi = lat * kDegree;
  const double delta = sun.Declination * kDegree;
  const double cosZenith =
      std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(hourAngle);
  return 90.0 - std::acos(std::clamp(cosZenith, -1.0, 1.0)) / kDegree;
}

bool InGreyLine(std::chrono::sys_seconds time, double lat, double eastLong) {
  return std::fabs(SunElevation(time, lat, eastLong)) <= kGreyLineDegrees;
}

std::string FormatSunrise(const SunTimes& times) { return FormatEvent(times, times.Sunrise); }
std::string FormatSunset(const SunTimes& times) { return FormatEvent(times, times.Sunset); }

}  // namespace corvane
