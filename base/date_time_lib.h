#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// Moments are kept as a day number and the seconds since midnight. The day
// number counts from 30 December 1899 (day 0), the serial that the stored
// files and the protocol's date values use.
namespace DateTimeLib {

// Result of comparing two moments.
enum class DateTimeOrder : std::uint8_t {
    Equal = 0,
    FirstLater = 1,
    FirstEarlier = 2,
};

inline constexpr double kSecondsPerDay = 86400.0;

// The current local moment: the whole day number and the seconds since
// midnight (with their fraction). Both come from one clock reading, so they
// always belong to the same day.
void GetNowParts(double& date, double& time);

// Dates first, then times.
DateTimeOrder CompareDateTime(double date1, double time1, double date2, double time2);

// Adds both parts, then carries whole days so that 0 <= time < 86400.
void AddDateTime(double& date, double& time, double addDate, double addTime);

// "DD.MM.YYYY" of the day (the fraction of the day number is ignored).
std::string FormatDateDmy(double date);

// "H:MM:SS", or "H:MM:SS.mmm" with showMs; the empty text outside
// 0 <= seconds < 86400. The text shows the moment rounded to the nearest
// millisecond (a rounded value never reaches 24:00:00).
std::string SecondsToTimeText(double seconds, bool showMs);

// The fraction of a date-time value (days) as seconds.
double DateValueToSeconds(double value);

// "HH:MM:SS" of the time of day of a date-time value, rounded to the nearest
// second so that a value computed in floating point shows the second it
// stands for.
std::string FormatTimeHms(double dateTimeValue);

// Calendar helpers for the day number.
struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
};
CivilDate DayNumberToCivil(std::int64_t dayNumber);
std::int64_t CivilToDayNumber(int year, int month, int day);

}  // namespace DateTimeLib

}  // namespace ostrel
