/*
 * Converts between date texts and seconds since 1970 in UTC; the three parsers answer nullopt for
 * text they cannot take to its end. Digits reports a bad field as -1, which travels on until a
 * range check turns it into a refusal. Dashed dates go through DashedDay, which yields midnight,
 * and the time of day is checked and added afterwards, while QsoTime hands all its fields to
 * Moment at once.
 */
#include <chrono>
#include <cstdio>

#include "base/ascii.h"
#include "clublog/clublog_data.h"

namespace corvane::clublog {

namespace {

// The number of `count` digits at `at`, or -1 when they are not all digits.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int number = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// Refuses the -1 of Digits before the casts to unsigned; date.ok() then refuses days the month
// lacks, such as 2023-02-29.
std::optional<Time> Moment(int year, int month, int day, int hour, int minute, int second) {
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) {
    return std::nullopt;
  }
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const auto days = std::chrono::sys_days(date).time_since_epoch().count();
  return Time{days} * 86400 + Time{hour} * 3600 + Time{minute} * 60 + second;
}

// "YYYY-MM-DD" at the start of `text`.
std::optional<Time> DashedDay(std::string_view text) {
  // Looks at the first ten characters only, so callers must check what follows them.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  return Moment(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), 0, 0, 0);
}

}  // namespace

std::optional<Time> ParseFileTime(std::string_view text) {
  text = Trim(text);
  const std::optional<Time> day = DashedDay(text);
  if (!day || text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  const int second = Digits(text, 17, 2);
  // These fields never pass through Moment, which saw midnight, so their ranges are checked here.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(19);
  // A fraction is dropped, not rounded: "12:00:00.9" counts as 12:00:00. A point without digits is
  // refused.
  if (rest.starts_with('.')) {
    std::size_t end = 1;
    while (end < rest.size() && IsDigit(rest[end])) ++end;
    if (end == 1) return std::nullopt;
    rest.remove_prefix(end);
  }
  int offset = 0;  // seconds east of UTC
  if (rest == "Z") {
    offset = 0;
  } else if (rest.size() >= 5 && (rest[0] == '+' || rest[0] == '-')) {
    const int hours = Digits(rest, 1, 2);
    const bool colon = rest[3] == ':';
    // The minutes start at 3 in "+0530" and at 4 in "+05:30".
    const int minutes = Digits(rest, colon ? 4 : 3, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 ||
        rest.size() != (colon ? 6U : 5U)) {
      return std::nullopt;
    }
    offset = (hours * 3600 + minutes * 60) * (rest[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // Local time east of UTC is ahead, so the offset is subtracted: 12:00:00+02:00 gives 10:00:00
  // UTC.
  return *day + Time{hour} * 3600 + Time{minute} * 60 + second - offset;
}

std::optional<Time> ParseWhen(std::string_view text) {
  if (text.size() == 8) return QsoTime(text, "");
  const std::optional<Time> day = DashedDay(text);
  if (!day) return std::nullopt;
  if (text.size() == 10) return day;
  std::string_view rest = text.substr(10);
  // The "Z" is optional, as a time without it is taken as UTC too.
  if (rest.ends_with('Z')) rest.remove_suffix(1);
  // "THH:MM" or "THH:MM:SS"
  if ((rest.size() != 6 && rest.size() != 9) || rest[0] != 'T' || rest[3] != ':' ||
      (rest.size() == 9 && rest[6] != ':')) {
    return std::nullopt;
  }
  const int hour = Digits(rest, 1, 2);
  const int minute = Digits(rest, 4, 2);
  const int second = rest.size() == 9 ? Digits(rest, 7, 2) : 0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return *day + Time{hour} * 3600 + Time{minute} * 60 + second;
}

std::optional<Time> QsoTime(std::string_view date, std::string_view time) {
  // An empty time means midnight; otherwise it is HHMM or HHMMSS.
  if (date.size() != 8 || (!time.empty() && time.size() != 4 && time.size() != 6)) {
    return std::nullopt;
  }
  const int hour = time.empty() ? 0 : Digits(time, 0, 2);
  const int minute = time.empty() ? 0 : Digits(time, 2, 2);
  const int second = time.size() == 6 ? Digits(time, 4, 2) : 0;
  return Moment(Digits(date, 0, 4), Digits(date, 4, 2), Digits(date, 6, 2), hour, minute, second);
}

std::string FormatTime(Time when) {
  // Rounds down for times before 1970, where plain division would round towards zero: -1 gives day
  // -1 and second 86399, hence 1969-12-31T23:59:59Z.
  const Time days = (when >= 0 ? when : when - 86399) / 86400;
  const Time seconds = when - days * 86400;
  const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(days))};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
  return text;
}

}  // namespace corvane::clublog
