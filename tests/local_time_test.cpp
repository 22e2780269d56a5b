// The local time at a UTC offset.

#include "geo/local_time.h"

#include <gtest/gtest.h>

#include <chrono>

namespace corvane {
namespace {

// The offset is in hours and may be a fraction; conversion and formatting are checked together
// through the text, so a slip in either fails here.
TEST(LocalTimeAt, AddsTheOffsetToNow) {
  using namespace std::chrono;
  struct Case {
    sys_seconds now;
    double offset;
    const char* expected;
  };
  // Ten minutes before midnight, so that 5.5 hours more cross into the next day, at 05:20, while
  // 10 hours less stay on the same one.
  const sys_seconds lateEvening = sys_days(2024y / March / 1) + 23h + 50min;
  const Case cases[] = {
      {lateEvening, 0, "2024-03-01 23:50"},
      {lateEvening, 5.5, "2024-03-02 05:20"},
      {lateEvening, -10, "2024-03-01 13:50"},
      {sys_days(2024y / January / 1), -0.5, "2023-12-31 23:30"},
      {sys_days(2024y / February / 28) + 20h, 5.75, "2024-02-29 01:45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatLocalTime(LocalTimeAt(c.now, c.offset)), c.expected);
  }
}

}  // namespace
}  // namespace corvane
