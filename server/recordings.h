#pragma once

// What the sources recorded, as the playback engines play it back. Like the
// live content it is a pure function of the source and the moment, so a
// test knows the exact frame (and the exact picture) of any moment:
//
// - A source track plays the last 30 days: from midnight of the day 30 days
//   before today up to now. A file track plays its archive file's span.
// - Gaps: every source recorded nothing from 02:00:00 to 02:29:59.999 each
//   night, nor during one minute of every hour, minute (7 x source id) mod 60
//   (source 1: hh:07, source 2: hh:14).
// - Within that, a moment shows the frame of its slot: pictures at the
//   source's rate, sound in 100 ms chunks, an event list every 10 s. A text
//   source plays back the recorded text of the text counts and searches
//   (text_recordings.h): one receipt line every 12 s of its recording hours.
//   No-signal and no-data sources recorded their state, one frame a day.
// - Frame ids count the slots of the day from 1: positive, stable and
//   distinct within a day.
// Gaps, moments outside the span and moments without a recording give
// "no data".

#include <cstdint>
#include <string>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"
#include "server/server_config.h"

namespace ostrel::server {

class PictureLoop;

inline constexpr int kRecordedDays = 30;
inline constexpr std::int32_t kNightGapFrom = 20000000;  // 02:00:00.000
inline constexpr std::int32_t kNightGapTo = 22959999;    // 02:29:59.999
// Slots of the recorded event lists (not scaled: recordings do not depend on
// the server's time scale).
inline constexpr std::int64_t kRecordedEventMs = 10000;

// The minute of every hour the source did not record.
int hourlyGapMinute(std::int16_t sourceId);
// Whether the moment lies in one of the source's gaps.
bool inRecordingGap(std::int16_t sourceId, std::int32_t timeCode);

// A stretch of recording, both ends included.
struct RecordedSpan {
    DateTimeCodes from;
    DateTimeCodes to;
    bool holds(DateTimeCodes at) const;
};
// What a source track plays when it is `now`: the last 30 days up to now.
RecordedSpan sourceTrackSpan(DateTimeCodes now);

struct RecordedFrame {
    bool recorded = false;  // false: "no data" (the fields below are empty)
    SourceKind type = SourceKind::NoData;
    std::int64_t index = 0;    // the slot of its day, from 0
    std::int32_t frameId = 0;  // index + 1
    DateTimeCodes at;          // where its slot starts
    std::uint8_t motion = 0;   // pictures only
    bool operator==(const RecordedFrame&) const = default;
};

// The frame of a source track at `at` when it is `now`.
RecordedFrame recordedFrame(const SourceConfig& source, DateTimeCodes at, DateTimeCodes now);
// The frame at `at` within a span (a file track plays its file's).
RecordedFrame recordedFrameIn(const SourceConfig& source, DateTimeCodes at, RecordedSpan span);

// The data of a recorded frame: the JPEG (with the frame's date and time in
// its clock band), the receipt line, the sound chunk or the event list.
// `loop`, when given, is the source's own picture loop, which gives the same
// bytes faster than rendering the frame alone.
ByteString recordedData(const SourceConfig& source, const RecordedFrame& frame,
                        PictureLoop* loop = nullptr);

// A moment as milliseconds since 30 December 1899 (local), and back.
std::int64_t momentMs(DateTimeCodes at);
DateTimeCodes momentCodes(std::int64_t ms);

// "DD.MM.YYYY HH:MM:SS", as the clock band of a picture shows it.
std::string clockText(std::int32_t dateCode, std::int32_t timeCode);

}  // namespace ostrel::server
