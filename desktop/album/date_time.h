#pragma once
// Local date and time as a count of days since 30 December 1899, the time of day as the
// fraction (one hour 1/24, one minute 1/1440). The schedules subtract two of these and compare
// the difference with an interval in days, so they need nothing more than a double.
#include <memory>
#include <string>

namespace pictaro {

using DateTime = double;

inline constexpr DateTime kOneMinute = 1.0 / 1440;
inline constexpr DateTime kOneSecond = 1.0 / 86400;

// The day count of a calendar date and time of day; no range checks.
DateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                        double second = 0);

// "YYYY-MM-DD hh:mm:ss", to the nearest second.
std::string FormatDateTime(DateTime value);

// Where "now" comes from. The schedules only ask through this, so tests can move time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// The system's local time, milliseconds included.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// A clock that shows what it was last set to.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime now = 0) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime now) { now_ = now; }
  void Advance(DateTime days) { now_ += days; }

 private:
  DateTime now_;
};

}  // namespace pictaro
