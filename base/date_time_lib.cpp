/*
 * Converts between calendar dates and day numbers, reads the local clock, does arithmetic on
 * moments and formats them as text. The calendar functions work on days since 1970 and are shifted
 * to the 1899 serial at the public edge. A moment travels as two doubles, day and seconds, and
 * AddDateTime brings the pair back into its normal range. The formatters that round cap the result
 * so that it stays within the day.
 */
#include "base/date_time_lib.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ostrel::DateTimeLib {

namespace {

// Day number of 1 January 1970 in the 1899-12-30 serial.
constexpr std::int64_t kUnixEpochDay = 25569;

constexpr std::int64_t kMsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// algorithm), valid for every int year.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to round down: y = -1
    // gives era -1 and year 399 of it. Otherwise the unsigned yoe would wrap.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The three terms take the leap days out so that 365 divides evenly. On the last day of an
    // era, 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the last term it would be
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 9 is December and 10 is January, whose year is then
    // raised by one below.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m),
                     static_cast<int>(d)};
}

std::string twoDigits(long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", value);
    return buffer;
}

}  // namespace

CivilDate DayNumberToCivil(std::int64_t dayNumber) {
    return civilFromDays(dayNumber - kUnixEpochDay);
}

std::int64_t CivilToDayNumber(int year, int month, int day) {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
           kUnixEpochDay;
}

void GetNowParts(double& date, double& time) {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    // Rounding down rather than towards zero keeps the fraction from 0 to below 1 even for a clock
    // before 1970.
    const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const double fraction = std::chrono::duration<double>(sinceEpoch - wholeSeconds).count();
    const std::time_t t = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    date = static_cast<double>(
        CivilToDayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
    // tm_sec may be 60 on a leap second; keep the time inside the day.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    time = local.tm_hour * 3600.0 + local.tm_min * 60.0 + second + fraction;
}

// Times are compared as they stand, so both moments should already be normalised: day 5 with 90000
// seconds counts as earlier than day 6 with 0.
DateTimeOrder CompareDateTime(double date1, double time1, double date2, double time2) {
    if (date1 > date2) return DateTimeOrder::FirstLater;
    if (date1 < date2) return DateTimeOrder::FirstEarlier;
    if (time1 > time2) return DateTimeOrder::FirstLater;
    if (time1 == time2) return DateTimeOrder::Equal;
    return DateTimeOrder::FirstEarlier;
}

void AddDateTime(double& date, double& time, double addDate, double addTime) {
    date += addDate;
    time += addTime;
    // The sums are already stored at this point, but an infinite time has no whole days to carry
    // and would become NaN below.
    if (!std::isfinite(time) || !std::isfinite(date)) return;
    // Carry whole days at once (a loop would take forever on a huge value),
    // then settle what rounding leaves at the edges.
    if (time >= kSecondsPerDay || time < 0) {
        // Rounding down also handles negative times: -10 gives -1 day and leaves 86390 seconds.
        const double days = std::floor(time / kSecondsPerDay);
        date += days;
        time -= days * kSecondsPerDay;
    }
    // A tiny negative time such as -1e-20 becomes exactly 86400 after the carry above, and this
    // loop moves it on to second 0 of the next day.
    while (time >= kSecondsPerDay) {
        date += 1;
        time -= kSecondsPerDay;
    }
    while (time < 0) {
        date -= 1;
        time += kSecondsPerDay;
    }
}

std::string FormatDateDmy(double date) {
    // The limit keeps the cast to a 64-bit integer defined and the year well inside an int.
    if (!std::isfinite(date) || std::fabs(date) > 1e9) return std::string();
    const CivilDate civil = DayNumberToCivil(static_cast<std::int64_t>(std::floor(date)));
    return twoDigits(civil.day) + "." + twoDigits(civil.month) + "." + std::to_string(civil.year);
}

std::string SecondsToTimeText(double seconds, bool showMs) {
    // Written as a negated range so that NaN, which fails every comparison, also gives the empty
    // text.
    if (!(seconds >= 0 && seconds < kSecondsPerDay)) return std::string();
    auto ms = std::llround(seconds * 1000.0);
    // 86399.9996 seconds rounds to 86400000 ms, a full day, and is held at 86399999.
    if (ms >= kMsPerDay) ms = kMsPerDay - 1;
    const long long s = ms / 1000;
    const long long hours = s / 3600;
    const long long minutes = (s - hours * 3600) / 60;
    std::string text = std::to_string(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(s % 60);
    if (showMs) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ".%03lld", ms % 1000);
        text += buffer;
    }
    return text;
}

double DateValueToSeconds(double value) { return (value - std::floor(value)) * kSecondsPerDay; }

std::string FormatTimeHms(double dateTimeValue) {
    if (!std::isfinite(dateTimeValue)) return std::string();
    long long s = std::llround(DateValueToSeconds(dateTimeValue));
    if (s >= 86400) s = 86399;
    return twoDigits(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

}  // namespace ostrel::DateTimeLib
