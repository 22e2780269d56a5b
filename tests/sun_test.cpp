// Sunrise, sunset and the grey line, against published tables of sunrise and sunset (local
// times of the national almanac offices and their web tables, given here in UTC).

#include "geo/sun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace corvane {
namespace {

using namespace std::chrono;

// The difference in minutes between two times of day, around the clock.
double MinutesApart(double minutes, int hour, int minute) {
  const double apart = std::fmod(minutes - (hour * 60 + minute), 1440.0);
  return std::fabs(std::remainder(apart, 1440.0));
}

TEST(SunTimesOn, AgreesWithPublishedTablesWithinTwoMinutes) {
  struct Case {
    const char* place;
    year_month_day day;
    double lat;
    double eastLong;
    int riseHour, riseMinute, setHour, setMinute;  // UTC
  };
  const Case cases[] = {
      // 04:43 and 21:21 BST.
      {"London, June solstice", 2024y / June / 21, 51.5074, -0.1278, 3, 43, 20, 21},
      // 07:16 and 16:32 EST.
      {"New York, December solstice", 2024y / December / 21, 40.7128, -74.0060, 12, 16, 21, 32},
      // 05:41 and 20:05 AEDT: the sunrise falls on the UTC day before.
      {"Sydney, December solstice", 2024y / December / 21, -33.8688, 151.2093, 18, 41, 9, 5},
      // 05:45 and 17:53 JST.
      {"Tokyo, March equinox", 2024y / March / 20, 35.6762, 139.6503, 20, 45, 8, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const SunTimes times = SunTimesOn(c.day, c.lat, c.eastLong);
    ASSERT_EQ(times.Kind, SunDay::RisesAndSets);
    EXPECT_LE(MinutesApart(times.Sunrise, c.riseHour, c.riseMinute), 2.0) << times.Sunrise;
    EXPECT_LE(MinutesApart(times.Sunset, c.setHour, c.setMinute), 2.0) << times.Sunset;
    EXPECT_LT(times.Sunrise, times.Sunset);
  }
}

TEST(SunTimesOn, SaysPolarDayAndNightInsteadOfATime) {
  struct Case {
    const char* place;
    year_month_day day;
    double lat;
    double eastLong;
    const char* expected;
  };
  const Case cases[] = {
      {"Tromso, midsummer", 2024y / June / 21, 69.6492, 18.9553, "polar day"},
      {"Tromso, midwinter", 2024y / December / 21, 69.6492, 18.9553, "polar night"},
      {"McMurdo, December", 2024y / December / 21, -77.846, 166.676, "polar day"},
      {"McMurdo, June", 2024y / June / 21, -77.846, 166.676, "polar night"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const SunTimes times = SunTimesOn(c.day, c.lat, c.eastLong);
    EXPECT_EQ(FormatSunrise(times), c.expected);
    EXPECT_EQ(FormatSunset(times), c.expected);
  }
  // Tromso's first sunset after the midnight sun, in July: a time again.
  EXPECT_EQ(SunTimesOn(2024y / July / 31, 69.6492, 18.9553).Kind, SunDay::RisesAndSets);
}

TEST(FormatSunrise, RoundsToTheMinuteAroundTheClock) {
  struct Case {
    double minutes;
    const char* expected;
  };
  const Case cases[] = {
      {223.4, "03:43"}, {223.6, "03:44"}, {-79.0, "22:41"}, {1439.6, "00:00"}, {1500.0, "01:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    SunTimes times;
    times.Sunrise = c.minutes;
    times.Sunset = c.minutes;
    EXPECT_EQ(FormatSunrise(times), c.expected);
    EXPECT_EQ(FormatSunset(times), c.expected);
  }
}

TEST(InGreyLine, HoldsAroundSunriseAndSunsetOnly) {
  struct Case {
    const char* when;
    sys_seconds time;
    bool expected;
  };
  const sys_seconds day = sys_days(2024y / June / 21);
  const Case cases[] = {
      {"London at sunrise", day + 3h + 43min, true},
      {"London half an hour before sunrise", day + 3h + 13min, true},
      {"London at noon", day + 12h, false},
      {"London at midnight", day, false},
      {"London at sunset", day + 20h + 21min, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    EXPECT_EQ(InGreyLine(c.time, 51.5074, -0.1278), c.expected)
        << SunElevation(c.time, 51.5074, -0.1278);
  }
  // The sun at London's noon at midsummer: 90 - 51.5 + 23.44 degrees high.
  EXPECT_NEAR(SunElevation(day + 12h + 2min, 51.5074, -0.1278), 61.9, 0.2);
}

}  // namespace
}  // namespace corvane
