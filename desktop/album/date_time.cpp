/*
 * Converts between civil local date-times and day counts from 30 December 1899, letting
 * std::chrono's calendar do the civil-date arithmetic; SystemClock reads local time through
 * localtime_r and encodes it the same way.
 */
#include "desktop/album/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace pictaro {
namespace {

// Days from 1 January 1970 to the given civil date (proleptic Gregorian calendar).
long long DaysFromCivil(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

}  // namespace

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, double second) {
  // Subtracting two epoch-based day counts rebases them to 30 December 1899: 1 January 1900 gives
  // 2, and 12:00 then adds 0.5 for 2.5.
  const long long days = DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
  return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

std::string FormatDateTime(DateTime value) {
  // floor rather than truncation keeps a non-negative fraction for values before the base day:
  // -0.25 becomes day -1 at 18:00.
  const double whole = std::floor(value);
  long long seconds = std::llround((value - whole) * 86400.0);
  long long days = static_cast<long long>(whole) + DaysFromCivil(1899, 12, 30);
  // A fraction just below 1 rounds to 86400 seconds; carrying it into the next day keeps the time
  // from printing as 24:00:00.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{days}}};
  const int year = static_cast<int>(date.year());
  const unsigned month = static_cast<unsigned>(date.month());
  const unsigned day = static_cast<unsigned>(date.day());
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", year, month, day,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

DateTime SystemClock::Now() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The part of `now` beyond the whole seconds held in `seconds`, added back below as a fraction
  // of a second.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                          now - std::chrono::system_clock::from_time_t(seconds))
                          .count();
  std::tm local{};
  localtime_r(&seconds, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec + millis / 1000.0);
}

}  // namespace pictaro
