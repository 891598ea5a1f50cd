/*
 * Handles a moment as a pair of day and seconds. Sums, differences and ordering pass both parts to
 * DateTimeLib together, while the setters and fromDateTimeValue write the two fields directly. The
 * text forms format each part on its own and join them with a blank.
 */
#include "base/precise_date_time.h"

#include <cmath>

namespace ostrel {

void PreciseDateTime::setCurrentDateTime() { DateTimeLib::GetNowParts(date_, time_); }

void PreciseDateTime::copy(const PreciseDateTime& dateTime) {
    date_ = dateTime.date_;
    time_ = dateTime.time_;
}

DateTimeOrder PreciseDateTime::compare(const PreciseDateTime& compareTo) const {
    return DateTimeLib::CompareDateTime(date_, time_, compareTo.date_, compareTo.time_);
}

void PreciseDateTime::add(const PreciseDateTime& dateTime) {
    DateTimeLib::AddDateTime(date_, time_, dateTime.date_, dateTime.time_);
}

void PreciseDateTime::subtract(const PreciseDateTime& subtractDt) {
    // Adds both parts negated. By the rule for seconds, day 10 at 100 s less 200 s becomes day 9
    // at 86300 s.
    DateTimeLib::AddDateTime(date_, time_, -subtractDt.date_, -subtractDt.time_);
}

PreciseDateTime PreciseDateTime::getPassedTime() const {
    PreciseDateTime passed;
    passed.setCurrentDateTime();
    passed.subtract(*this);
    return passed;
}

void PreciseDateTime::getDateTime(double& dateValue, double& timeValue) const {
    dateValue = date_;
    timeValue = time_;
}

void PreciseDateTime::setDateTime(double dateValue, double timeValue) {
    date_ = dateValue;
    time_ = timeValue;
}

void PreciseDateTime::AddDateTimeValues(double dateValue, double timeValue) {
    DateTimeLib::AddDateTime(date_, time_, dateValue, timeValue);
}

void PreciseDateTime::fromDateTimeValue(double dateTimeValue) {
    // Rounding down, not towards zero, keeps the fraction from being negative: -1.25 gives day -2
    // and 0.75 of a day, 64800 s.
    date_ = std::floor(dateTimeValue);
    time_ = (dateTimeValue - date_) * DateTimeLib::kSecondsPerDay;
}

std::string PreciseDateTime::DateString() const { return DateTimeLib::FormatDateDmy(date_); }

std::string PreciseDateTime::TimeString(bool showMs) const {
    return DateTimeLib::SecondsToTimeText(time_, showMs);
}

std::string PreciseDateTime::toString(bool showMs) const {
    return DateString() + " " + TimeString(showMs);
}

// Rounding comes before the division, so 3599.5 s becomes 3600 and gives hour 1.
int PreciseDateTime::hour() const {
    // nearbyint rounds halves to the even neighbour in the default mode.
    const double seconds = std::nearbyint(time_);
    // Written as a negation so that NaN, which fails every comparison, also gives 0; the bound
    // keeps the cast to long long in range.
    if (!(std::fabs(seconds) < 1e15)) return 0;
    return static_cast<int>(static_cast<long long>(seconds) / 3600);
}

}  // namespace ostrel
