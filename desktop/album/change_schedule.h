#pragma once
// The arithmetic of the two change schedules (photos, background). No alarm times are kept:
// every check compares the time since the last change with the interval as it is set now.
#include "desktop/album/date_time.h"

namespace pictaro {

// Interval units as stored in the settings.
inline constexpr int kUnitMinutes = 0;
inline constexpr int kUnitHours = 1;
inline constexpr int kUnitDays = 2;  // and any other value

// `count` intervals of `unit` in days, divided in floating point.
double IntervalInDays(int count, int unit);

// True when more than the interval (strictly) has passed since `last`. A clock set back before
// `last` makes nothing due until it has caught up again.
bool ChangeDue(int count, int unit, DateTime last, DateTime now);

}  // namespace pictaro
