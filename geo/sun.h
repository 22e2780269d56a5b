#pragma once

// Sunrise, sunset and the sun's height at a place, from the NOAA solar position formulas (the
// low-precision series of its solar calculator, good to about a minute between 1800 and 2100).

#include <chrono>
#include <optional>
#include <string>

namespace corvane {

// What the sun does on one day at one place.
enum class SunDay {
  RisesAndSets,  // sunrise and sunset below
  PolarDay,      // the sun stays above the horizon all day
  PolarNight,    // the sun stays below the horizon all day
};

struct SunTimes {
  SunDay Kind = SunDay::RisesAndSets;
  // Minutes after 00:00 UTC of the day asked for, of the sunrise and the sunset of that day's
  // local solar day; they may lie before 0 or after 1440 (the UTC day before or after), as at
  // longitudes far from Greenwich. Set only for RisesAndSets.
  double Sunrise = 0;
  double Sunset = 0;
};

// The sunrise and sunset on `day` (a UTC date) at a position, north and east positive: the
// moments when the sun's upper limb, with the usual refraction, touches the horizon (its centre
// 0.833 degrees below it).
SunTimes SunTimesOn(std::chrono::year_month_day day, double lat, double eastLong);

// The height of the sun's centre above the horizon at `time`, in degrees, without refraction.
double SunElevation(std::chrono::sys_seconds time, double lat, double eastLong);

// The sun's centre is at most this far below or above the horizon in the grey line: from the
// end of civil twilight before sunrise to as high again after it, and the same around sunset.
inline constexpr double kGreyLineDegrees = 6.0;
// Whether a position is within the grey line at `time`.
bool InGreyLine(std::chrono::sys_seconds time, double lat, double eastLong);

// "HH:MM" of a sunrise or sunset (minutes after 00:00 UTC, rounded to the minute and taken
// around the clock); "polar day" or "polar night" for a day without one.
std::string FormatSunrise(const SunTimes& times);
std::string FormatSunset(const SunTimes& times);

}  // namespace corvane
