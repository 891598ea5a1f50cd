#pragma once

#include <string>

#include "base/date_time_lib.h"

namespace ostrel {

using DateTimeOrder = DateTimeLib::DateTimeOrder;

// A moment as a day number (0 = 30 December 1899) and the seconds since
// midnight. Keeping the seconds apart from the day keeps milliseconds exact
// through arithmetic and comparison. A new object holds day 0 at 0 seconds.
class PreciseDateTime {
public:
    PreciseDateTime() = default;
    PreciseDateTime(double date, double time) : date_(date), time_(time) {}

    // From the clock (local time).
    void setCurrentDateTime();
    void copy(const PreciseDateTime& dateTime);
    DateTimeOrder compare(const PreciseDateTime& compareTo) const;
    // Adds the other's day and seconds, keeping 0 <= seconds < 86400.
    void add(const PreciseDateTime& dateTime);
    void subtract(const PreciseDateTime& subtractDt);
    // Now minus this moment.
    PreciseDateTime getPassedTime() const;

    double getDate() const { return date_; }
    double getTime() const { return time_; }
    void getDateTime(double& dateValue, double& timeValue) const;
    // Setters store the values as given, without carrying days.
    void setDateTime(double dateValue, double timeValue);
    void setDate(double dateValue) { date_ = dateValue; }
    void setTime(double timeValue) { time_ = timeValue; }
    void AddDateTimeValues(double dateValue, double timeValue);
    // From a date-time value: whole days, the fraction as seconds.
    void fromDateTimeValue(double dateTimeValue);

    // "DD.MM.YYYY".
    std::string DateString() const;
    // "H:MM:SS" or "H:MM:SS.mmm", rounded to the nearest millisecond; empty
    // outside the day.
    std::string TimeString(bool showMs) const;
    // DateString, a blank, TimeString.
    std::string toString(bool showMs) const;
    // The hour of the seconds rounded to whole seconds (halves to even).
    int hour() const;

    friend bool operator==(const PreciseDateTime&, const PreciseDateTime&) = default;

private:
    double date_ = 0;
    double time_ = 0;
};

}  // namespace ostrel
