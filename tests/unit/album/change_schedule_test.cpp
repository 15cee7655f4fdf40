/*
 * Checks the schedule helpers on DateTime values, which count days since 1899-12-30 with the time
 * as a fraction of a day. ChangeDue is true only when the time since the last change strictly
 * exceeds the interval, so a clock set back gives false. IntervalInDays turns a count and unit
 * into days, and units other than minutes and hours count as days.
 */
#include "desktop/album/change_schedule.h"

#include <gtest/gtest.h>

namespace pictaro {
namespace {

// The last change shared by every parameterised case; each case sets `now` from it, where 1.0 / 24
// is one hour.
const DateTime kTen = EncodeDateTime(2026, 5, 4, 10, 0, 0);

struct DueCase {
  const char* name;
  int count;
  int unit;
  DateTime now;
  bool due;
};

class ChangeDueTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(ChangeDueTest, ComparesTimeSinceLastChangeWithInterval) {
  const DueCase& c = GetParam();
  EXPECT_EQ(ChangeDue(c.count, c.unit, kTen, c.now), c.due);
}

// The lambda turns each case's name into the test's name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDueTest,
    ::testing::Values(
        DueCase{"FiveMinutesNotYetAt100459", 5, kUnitMinutes, EncodeDateTime(2026, 5, 4, 10, 4, 59), false},
        DueCase{"FiveMinutesDueAfter100500", 5, kUnitMinutes, EncodeDateTime(2026, 5, 4, 10, 5, 1), true},
        DueCase{"IntervalZeroNotDueAtSameInstant", 0, kUnitMinutes, kTen, false},
        DueCase{"IntervalZeroDueOneSecondLater", 0, kUnitMinutes, kTen + kOneSecond, true},
        DueCase{"TwoHoursNotYetAfterOneHour", 2, kUnitHours, kTen + 1.0 / 24, false},
        DueCase{"TwoHoursDueAfterTwoHoursAndASecond", 2, kUnitHours, kTen + 2.0 / 24 + kOneSecond, true},
        DueCase{"UnitTwoCountsDays", 1, kUnitDays, kTen + 23.0 / 24, false},
        DueCase{"UnitSevenCountsDaysTooNotYet", 1, 7, kTen + 23.0 / 24, false},
        DueCase{"UnitSevenCountsDaysTooDue", 1, 7, kTen + 1 + kOneSecond, true},
        DueCase{"ClockSetBackAnHourNothingDue", 5, kUnitMinutes, kTen - 1.0 / 24, false},
        DueCase{"ClockSetBackNotDueBeforeCatchingUp", 5, kUnitMinutes, EncodeDateTime(2026, 5, 4, 10, 4, 0), false}),
    [](const ::testing::TestParamInfo<DueCase>& info) { return std::string(info.param.name); });

TEST(ChangeDue, ExactlyTheIntervalIsNotYetDue) {
  // Five minutes is 5 / 1440 day: equal to the interval is not due, and 1e-9 day more is.
  EXPECT_FALSE(ChangeDue(5, kUnitMinutes, 0, 5.0 / 1440));
  EXPECT_TRUE(ChangeDue(5, kUnitMinutes, 0, 5.0 / 1440 + 1e-9));
}

TEST(IntervalInDays, DividesInFloatingPoint) {
  EXPECT_DOUBLE_EQ(IntervalInDays(90, kUnitMinutes), 90.0 / 1440);
  EXPECT_DOUBLE_EQ(IntervalInDays(3, kUnitHours), 0.125);
  EXPECT_DOUBLE_EQ(IntervalInDays(3, kUnitDays), 3.0);
  // An unknown unit such as -1 leaves the count as days: 3 stays 3.0.
  EXPECT_DOUBLE_EQ(IntervalInDays(3, -1), 3.0);
}

TEST(EncodeDateTime, CountsDaysSinceTheLastDayOf1899) {
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  // 1899-12-30 is day 0, so 1900-01-01 is day 2, and noon adds 0.5.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1, 12), 2.5);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1), 36526.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 0, 1), 36526.0 + 1.0 / 1440);
}

TEST(SystemClock, ShowsTheLocalTimeOfToday) {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const DateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                           local.tm_hour, local.tm_min, local.tm_sec);
  // The two-second margin allows for time passing between reading the clock here and calling Now.
  EXPECT_NEAR(SystemClock().Now(), expected, 2 * kOneSecond);
}

}  // namespace
}  // namespace pictaro
