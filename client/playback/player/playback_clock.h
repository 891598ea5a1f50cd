#pragma once

// The arithmetic of the player's clock and time line, apart from the window:
// the speed law of the speed slider, the length of one clock step, the range
// of the day that the time line shows (paging and zoom) and the conversions
// between the time line's scale and seconds of the day.

#include <cstdint>
#include <string>

namespace ostrel::playback {

// The last second of the day the player shows; a day is never 86400 long.
inline constexpr double kDayEnd = 86399.999;
inline constexpr double kSecondsPerDay = 86400.0;
// Paging never moves by less than a minute.
inline constexpr double kMinPageSpan = 60.0;
// Zoom out is offered while the range is at most half a day.
inline constexpr double kZoomOutLimit = 43200.0;
// A clock step longer than this is a stall (a blocked event loop), not playing time.
inline constexpr double kLongestStep = 10.0;
// The live graph is asked for again after this part of a day (5 minutes).
inline constexpr double kLiveGraphRefreshDays = 1.0 / 288.0;
// The speed slider's ends; 2 is normal speed forward.
inline constexpr int kSpeedSliderMin = -12;
inline constexpr int kSpeedSliderMax = 12;
inline constexpr int kNormalSpeed = 2;

// Seconds of play per second of wall time at slider value v: v * v / 4,
// negative when v < 0 (v = +-2 is normal speed, +-12 is 36 times).
double PlaybackSpeed(int v);

// The speed as the speed frame shows it: "1/4" at +-1, otherwise the whole
// part of v * v / 4, with "-" in front when v < 0.
std::string SpeedText(int v);

// The seconds one clock step covers: t - lastTick, plus a day when midnight
// passed; a step still negative (the clock stepped back) or longer than
// kLongestStep counts as interval / 900 seconds.
double ClockStep(double t, double lastTick, std::int32_t intervalMs);

// The part of the day the time line shows, in seconds.
struct TimelineRange {
    double start = 0.0;
    double end = kDayEnd;
    double span() const { return end - start; }
    bool wholeDay() const { return start == 0.0 && end == kDayEnd; }
    friend bool operator==(const TimelineRange&, const TimelineRange&) = default;
};

enum class PageOutcome : std::uint8_t {
    WithinDay,    // the range moved; the graph is asked for again
    NextDay,      // the range already ended with the day
    PreviousDay,  // the range already started with the day
};

// One page forward or back: by the range's span (at least a minute), kept
// inside the day with the span unchanged. At the end (start) of the day the
// range stays and the caller moves to the next (previous) day.
PageOutcome PageForward(TimelineRange& range);
PageOutcome PageBackward(TimelineRange& range);

// Half a span more on either side, kept inside the day.
TimelineRange ZoomedOut(const TimelineRange& range);
bool CanZoomOut(const TimelineRange& range);

// The time line's scale: value p of maximum stands for
// p * span / maximum + start seconds; the marker of a position is the
// nearest whole step.
double ScaleToSeconds(std::int32_t p, const TimelineRange& range, std::int32_t maximum);
std::int32_t MarkerValue(double seconds, const TimelineRange& range, std::int32_t maximum);

// A moment as a date value (whole days, the time of day as the fraction)
// split into the protocol's codes the way the far end of a search has always
// been: through the date value, the milliseconds cut, not rounded, so a
// moment can come out one millisecond early (the day's end gives
// 23:59:59.998).
void SplitFarEnd(double dateValue, std::int32_t& dateCode, std::int32_t& timeCode);

}  // namespace ostrel::playback
