/*
 * Turns a schedule's interval into days and compares it with the difference of two DateTime
 * values.
 */
#include "desktop/album/change_schedule.h"

namespace pictaro {

double IntervalInDays(int count, int unit) {
  switch (unit) {
    case kUnitMinutes:
      return count / 1440.0;
    case kUnitHours:
      return count / 24.0;
    // Days and any unknown unit code count as whole days.
    default:
      return static_cast<double>(count);
  }
}

bool ChangeDue(int count, int unit, DateTime last, DateTime now) {
  return now - last > IntervalInDays(count, unit);
}

}  // namespace pictaro
