/*
 * Exercises a moment kept as two doubles, a day number counted from 30.12.1899 and the seconds
 * within that day. Constructor and setters store what they are given, while arithmetic carries or
 * borrows whole days so that the seconds end up from 0 to below 86400. Text, hour and comparison
 * are then derived from the pair, each with its own rounding and limits. The last tests cover the
 * helpers that work on a single day value with a fraction, and the calendar conversion.
 */
#include "base/precise_date_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ostrel {
namespace {

struct TimeTextCase {
    double seconds;
    bool showMs;
    const char* text;
};

TEST(PreciseDateTimeText, TimeTexts) {
    // Hours are not padded, and seconds outside the day or NaN give an empty text. 3661.5 is 1 h,
    // 1 min and 1.5 s. Without milliseconds the fraction is cut off, so 59.9 shows as 59.
    const TimeTextCase cases[] = {
        {3661.5, true, "1:01:01.500"},
        {59.9, false, "0:00:59"},
        {86400, true, ""},
        {86400, false, ""},
        {-1, false, ""},
        {0, true, "0:00:00.000"},
        {0, false, "0:00:00"},
        // Rounded to the nearest millisecond, not truncated.
        {10.123, true, "0:00:10.123"},
        {45.678, true, "0:00:45.678"},
        {36000.0009, true, "10:00:00.001"},
        {86399.999, true, "23:59:59.999"},
        // Rounding never reaches the next day.
        {86399.9999, true, "23:59:59.999"},
        {86399.9999, false, "23:59:59"},
        {std::nan(""), true, ""},
    };
    for (const auto& c : cases) {
        PreciseDateTime moment(0, c.seconds);
        EXPECT_EQ(moment.TimeString(c.showMs), c.text) << c.seconds;
    }
}

TEST(PreciseDateTimeText, DateTexts) {
    // 1900 was not a leap year, so day 60 is 28.02. and day 61 is 01.03. A fraction in the day
    // number does not alter the date, and negative numbers count back from day 0.
    const struct {
        double date;
        const char* text;
    } cases[] = {
        {36526, "01.01.2000"},   {0, "30.12.1899"},        {1, "31.12.1899"},
        {2, "01.01.1900"},       {60, "28.02.1900"},       {61, "01.03.1900"},
        {45358, "07.03.2024"},   {36526.75, "01.01.2000"}, {-1, "29.12.1899"},
        {2958465, "31.12.9999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreciseDateTime(c.date, 0).DateString(), c.text) << c.date;
    }
}

TEST(PreciseDateTimeText, ToStringJoinsDateAndTime) {
    PreciseDateTime moment(45358, 14 * 3600 + 30 * 60 + 5.25);
    EXPECT_EQ(moment.toString(true), "07.03.2024 14:30:05.250");
    EXPECT_EQ(moment.toString(false), "07.03.2024 14:30:05");
}

TEST(PreciseDateTimeHour, BoundariesRoundHalvesToEven) {
    // Seconds are rounded to a whole number before the hour is taken. Unlike the time text, the
    // result is not held inside the day: 86399.6 becomes 86400 and gives hour 24, so callers must
    // expect that value.
    const struct {
        double seconds;
        int hour;
    } cases[] = {
        {3599.5, 1},  // 3600 is even
        {3598.5, 0},  // 3598 is even
        {3599.4, 0}, {3600, 1}, {7199.5, 2}, {0, 0}, {86399.6, 24}, {std::nan(""), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreciseDateTime(0, c.seconds).hour(), c.hour) << c.seconds;
    }
}

TEST(PreciseDateTimeArithmetic, AddCarriesIntoNextDay) {
    PreciseDateTime moment(1000, 86400 - 400);
    // 86000 + 1000 = 87000 seconds, which is one day and 600 seconds.
    moment.add(PreciseDateTime(0, 1000));
    EXPECT_EQ(moment.getDate(), 1001);
    EXPECT_DOUBLE_EQ(moment.getTime(), 600);
}

TEST(PreciseDateTimeArithmetic, SubtractBorrowsFromPreviousDay) {
    PreciseDateTime moment(1000, 100);
    moment.subtract(PreciseDateTime(0, 200));
    // 100 - 200 = -100 seconds, so one day is borrowed and 86300 seconds remain.
    EXPECT_EQ(moment.getDate(), 999);
    EXPECT_DOUBLE_EQ(moment.getTime(), 86400 - 100);
}

TEST(PreciseDateTimeArithmetic, LargeSecondsCarryManyDays) {
    PreciseDateTime moment(0, 0);
    moment.AddDateTimeValues(0, 10 * 86400.0 + 5);
    EXPECT_EQ(moment.getDate(), 10);
    EXPECT_DOUBLE_EQ(moment.getTime(), 5);
    // Thirty days are taken off in one step, 10 - 30 = -20, and the 5 seconds stay positive
    // although the day is negative.
    moment.AddDateTimeValues(0, -30 * 86400.0);
    EXPECT_EQ(moment.getDate(), -20);
    EXPECT_DOUBLE_EQ(moment.getTime(), 5);
}

TEST(PreciseDateTimeArithmetic, MillisecondsSurvive) {
    PreciseDateTime moment(45000, 10.123);
    moment.add(PreciseDateTime(0, 0.001));
    // The binary sum need not be exactly 10.124; rounding to the nearest millisecond hides the
    // tiny error that truncation could show as .123.
    EXPECT_EQ(moment.TimeString(true), "0:00:10.124");
}

TEST(PreciseDateTimeArithmetic, SettersDoNotNormalise) {
    PreciseDateTime moment;
    EXPECT_EQ(moment.getDate(), 0);
    EXPECT_EQ(moment.getTime(), 0);
    moment.setDateTime(5, 90000);
    EXPECT_EQ(moment.getDate(), 5);
    EXPECT_EQ(moment.getTime(), 90000);
    moment.setTime(-3);
    EXPECT_EQ(moment.getTime(), -3);
}

TEST(PreciseDateTimeArithmetic, FromDateTimeValueSplitsFraction) {
    PreciseDateTime moment;
    moment.fromDateTimeValue(36526.5);
    EXPECT_EQ(moment.getDate(), 36526);
    EXPECT_DOUBLE_EQ(moment.getTime(), 43200);
    // The day is rounded down, not towards zero: -0.25 is day -1 plus 0.75 of a day, 64800
    // seconds. This keeps the seconds from turning negative.
    moment.fromDateTimeValue(-0.25);
    EXPECT_EQ(moment.getDate(), -1);
    EXPECT_DOUBLE_EQ(moment.getTime(), 64800);
}

TEST(PreciseDateTimeCompare, DateFirstThenTime) {
    const struct {
        double d1, t1, d2, t2;
        DateTimeOrder order;
    } cases[] = {
        {10, 5, 10, 5, DateTimeOrder::Equal},
        {10, 6, 10, 5, DateTimeOrder::FirstLater},
        {10, 4, 10, 5, DateTimeOrder::FirstEarlier},
        {11, 0, 10, 86399, DateTimeOrder::FirstLater},
        {9, 86399, 10, 0, DateTimeOrder::FirstEarlier},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreciseDateTime(c.d1, c.t1).compare(PreciseDateTime(c.d2, c.t2)), c.order);
    }
    // Pins the numeric value, so that reordering the enumerators does not go unnoticed.
    EXPECT_EQ(static_cast<int>(DateTimeOrder::FirstEarlier), 2);
}

TEST(PreciseDateTimeClock, CurrentMomentLiesInsideTheDay) {
    PreciseDateTime now;
    now.setCurrentDateTime();
    EXPECT_EQ(now.getDate(), std::floor(now.getDate()));
    EXPECT_GE(now.getTime(), 0);
    EXPECT_LT(now.getTime(), 86400);
    EXPECT_GT(now.getDate(), 45000);  // after 2023
}

TEST(PreciseDateTimeClock, PassedTimeOfRecentMomentIsSmall) {
    PreciseDateTime start;
    start.setCurrentDateTime();
    const PreciseDateTime passed = start.getPassedTime();
    // Either the same day, or the midnight carry gave day 0 anyway.
    EXPECT_EQ(passed.getDate(), 0);
    EXPECT_GE(passed.getTime(), 0);
    EXPECT_LT(passed.getTime(), 60);
}

TEST(DateTimeLibTest, FormatTimeHmsPadsAndRounds) {
    const double nineOhFive = 45358 + (9 * 3600 + 5 * 60 + 3) / 86400.0;
    EXPECT_EQ(DateTimeLib::FormatTimeHms(nineOhFive), "09:05:03");
    EXPECT_EQ(DateTimeLib::FormatTimeHms(45358), "00:00:00");
    // The fraction is about 86399.999 seconds, which would round up to 24:00:00; the result is
    // held at the last second of the day. Hours are padded to two digits here, unlike in
    // TimeString.
    EXPECT_EQ(DateTimeLib::FormatTimeHms(45358.99999999), "23:59:59");
}

TEST(DateTimeLibTest, DateValueToSeconds) {
    // The whole days are dropped and only the fraction counts: 0.5 * 86400 = 43200.
    EXPECT_DOUBLE_EQ(DateTimeLib::DateValueToSeconds(10.5), 43200);
    EXPECT_DOUBLE_EQ(DateTimeLib::DateValueToSeconds(10), 0);
}

TEST(DateTimeLibTest, CivilRoundTrip) {
    // The range runs from before year 0 to beyond 31.12.9999, which is day 2958465. The step of
    // 997 days keeps the loop short while landing on varying months and days.
    for (std::int64_t day = -700000; day < 3000000; day += 997) {
        const auto civil = DateTimeLib::DayNumberToCivil(day);
        EXPECT_EQ(DateTimeLib::CivilToDayNumber(civil.year, civil.month, civil.day), day);
    }
}

}  // namespace
}  // namespace ostrel
