/*
 * Plain arithmetic on the values passed in: nothing is stored between calls, and only paging and
 * SplitFarEnd write to their arguments. Times are seconds of the day, and paging and zooming out
 * keep the range between 0 and kDayEnd.
 */
#include "client/playback/player/playback_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/foundation/core/math_helpers.h"
#include "client/foundation/core/protocol_values.h"

namespace ostrel::playback {

double PlaybackSpeed(int v) {
    const double speed = static_cast<double>(v) * static_cast<double>(v) / 4.0;
    return v < 0 ? -speed : speed;
}

std::string SpeedText(int v) {
    const int magnitude = std::abs(v);
    // Whole division would show 0 at 1; elsewhere it cuts, so 3 shows 2 for a speed of 2.25.
    std::string text =
        magnitude == 1 ? std::string("1/4") : std::to_string(magnitude * magnitude / 4);
    return v < 0 ? "-" + text : text;
}

double ClockStep(double t, double lastTick, std::int32_t intervalMs) {
    double dt = t - lastTick;
    // From 86399.5 to 0.5 the difference is -86399, and a day more makes it 1 second.
    if (dt < 0) dt += kSecondsPerDay;
    if (dt < 0 || dt > kLongestStep) dt = static_cast<double>(intervalMs) / 900.0;
    return dt;
}

namespace {

double pageSpan(const TimelineRange& range) { return std::max(range.span(), kMinPageSpan); }

}  // namespace

PageOutcome PageForward(TimelineRange& range) {
    if (range.end >= kDayEnd) return PageOutcome::NextDay;
    const double span = pageSpan(range);
    range.start = range.end;
    range.end = range.end + span;
    if (range.end > kDayEnd) {
        range.end = kDayEnd;
        // The page is pushed back, not shortened: after 82400 to 86000 comes 82799.999 to
        // 86399.999.
        range.start = kDayEnd - span;
    }
    return PageOutcome::WithinDay;
}

PageOutcome PageBackward(TimelineRange& range) {
    if (range.start <= 0) return PageOutcome::PreviousDay;
    const double span = pageSpan(range);
    range.end = range.start;
    range.start = range.start - span;
    if (range.start <= 0) {
        range.start = 0;
        range.end = span;
    }
    return PageOutcome::WithinDay;
}

TimelineRange ZoomedOut(const TimelineRange& range) {
    const double half = range.span() / 2;
    // A range of 0 to 3600 can widen only to the right, and becomes 0 to 5400.
    return TimelineRange{std::max(range.start - half, 0.0), std::min(range.end + half, kDayEnd)};
}

bool CanZoomOut(const TimelineRange& range) { return range.span() <= kZoomOutLimit; }

double ScaleToSeconds(std::int32_t p, const TimelineRange& range, std::int32_t maximum) {
    if (maximum <= 0) return range.start;
    return static_cast<double>(p) * range.span() / static_cast<double>(maximum) + range.start;
}

std::int32_t MarkerValue(double seconds, const TimelineRange& range, std::int32_t maximum) {
    const double span = range.span();
    // Written as a negation so that a NaN span is caught along with zero.
    if (!(span > 0)) return 0;
    const double value = RoundToStep((seconds - range.start) / span * maximum, 1);
    // Bounded before the cast, because converting a double that does not fit into int32 is
    // undefined.
    return static_cast<std::int32_t>(std::clamp(value, -1e9, 1e9));
}

void SplitFarEnd(double dateValue, std::int32_t& dateCode, std::int32_t& timeCode) {
    const double day = std::floor(dateValue);
    const double ms = std::floor((dateValue - day) * 86400000.0);
    dateCode = OstrelLibNew::DateToYmd(day);
    timeCode = OstrelLibNew::SecondsToHmsCode(ms / 1000.0);
}

}  // namespace ostrel::playback
