#pragma once

// The local time at a UTC offset.

#include <chrono>
#include <string>

namespace corvane {

// The local time at a UTC offset (hours east of Greenwich) when the UTC time is `now`.
std::chrono::local_seconds LocalTimeAt(std::chrono::sys_seconds now, double utcOffsetHours);
// "YYYY-MM-DD HH:MM" of a local time.
std::string FormatLocalTime(std::chrono::local_seconds time);

}  // namespace corvane
