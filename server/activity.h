#pragma once

// Recorded activity: the motion model of the picture sources and what the
// searches and the activity graph compute from it and from the recorded
// text. Everything here is a pure function of the source, the span a track
// plays and the moments asked about, computed from the schedule (a few
// events an hour), never frame by frame over a whole day.
//
// Motion model. A picture source is quiet (motion 0) except for four
// motion events in every hour of its recordings: event k (0..3) starts at
// minute 15k + 4 + (source id mod 5), second 10, and lasts 20 s. During it a
// rectangle of 30 % x 30 % of the picture crosses part of the picture: its
// top edge at 5 + 20k %, its left edge moving evenly from 10 % to 60 %. The
// motion in an area is the event's intensity (40, 70, 90, 25 for k = 0..3)
// times the share of the rectangle inside the area, rounded; over the whole
// picture it is the intensity. Field 6 of a recorded frame is the motion of
// the whole picture at the frame's start. Gaps (recordings.h) hold nothing.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "client/foundation/core/protocol_values.h"
#include "server/recordings.h"
#include "server/server_config.h"

namespace ostrel::server {

inline constexpr int kMotionEventsPerHour = 4;
inline constexpr std::int64_t kMotionEventMs = 20000;
inline constexpr int kMotionRectPercent = 30;

struct MotionEvent {
    std::int64_t startMs = 0;  // momentMs of its start
    int lane = 0;              // k
    std::uint8_t intensity = 0;
};

// An area of the picture in whole percent (left, top, width, height).
struct MotionArea {
    int left = 0;
    int top = 0;
    int width = 100;
    int height = 100;
};

// The events of the source (a picture source; none for others) that start
// in the hour beginning at `hourStartMs`.
std::vector<MotionEvent> motionEventsOfHour(const SourceConfig& source, std::int64_t hourStartMs);
// Motion in the area at a moment, 0..100 (the recording's gaps not
// considered; see recordedFrame for those).
std::uint8_t motionAt(const SourceConfig& source, std::int64_t ms, const MotionArea& area);

// The first recorded frame after `from` (before it, when `to` is earlier),
// up to the frame holding `to`, whose motion in the area reaches `trigger`
// %: its start. Nothing for other sources than pictures.
std::optional<DateTimeCodes> motionSearch(const SourceConfig& source, const RecordedSpan& span,
                                          DateTimeCodes from, DateTimeCodes to,
                                          const MotionArea& area, int trigger);

// The first recorded text line after `from` (before it, when `to` is
// earlier), up to `to`, that contains the definition (textMatches): its
// moment. `today` as for recordedTextLines.
std::optional<DateTimeCodes> textSearch(const SourceConfig& source, std::int32_t today,
                                        const RecordedSpan& span, DateTimeCodes from,
                                        DateTimeCodes to, std::string_view definition,
                                        bool caseSensitive);

// The activity graph of [startMs, endMs) in n equal slots: per slot the
// mean (line), the peak (second line) and the share of recorded time over
// 50 (bar), each 0..100, and 255 in all three where the slot holds no
// recording. Pictures: their motion. Text sources: the share of recorded
// time that holds receipt lines (line and bar) and 100 as the peak when it
// holds any. Event lists and sound: 100, 100, 0 (recorded all the time).
// No-signal and no-data sources: 0.
struct GraphSeries {
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> secondLine;
    std::vector<std::uint8_t> bar;
};
GraphSeries activityGraph(const SourceConfig& source, std::int32_t today, const RecordedSpan& span,
                          std::int64_t startMs, std::int64_t endMs, std::size_t n);

// The stretches of [a, b) that the source recorded within the span, in order.
std::vector<std::pair<std::int64_t, std::int64_t>> recordedStretches(const SourceConfig& source,
                                                                     const RecordedSpan& span,
                                                                     std::int64_t a,
                                                                     std::int64_t b);

}  // namespace ostrel::server
