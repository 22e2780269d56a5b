/*
 * Shifts a UTC time by an offset in hours and formats a local time as text to the minute, dropping
 * the seconds.
 */
#include "geo/local_time.h"

#include <cmath>
#include <cstdio>

namespace corvane {

std::chrono::local_seconds LocalTimeAt(std::chrono::sys_seconds now, double utcOffsetHours) {
  // Rounding to whole seconds keeps fractional offsets: 5.75 hours becomes 20700 seconds.
  const auto offset = std::chrono::seconds(std::llround(utcOffsetHours * 3600));
  return std::chrono::local_seconds(now.time_since_epoch() + offset);
}

std::string FormatLocalTime(std::chrono::local_seconds time) {
  // Flooring, unlike a truncating cast, keeps the clock part non-negative for times before 1970.
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(time - day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()),
                static_cast<long>(clock.minutes().count()));
  return text;
}

}  // namespace corvane
