/*
 * Computes recordings from the source, the date and the time instead of reading them from storage.
 * recordedFrameIn() turns away moments outside the span or in a gap, then divides the day into
 * slots of the source kind's length and gives the slot's number and start; recordedData() turns
 * that frame into bytes. Both must be given the same source, since a frame holds no source id.
 * Dates and times travel as decimal codes and become milliseconds for the arithmetic.
 */
#include "server/recordings.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include "client/foundation/core/ostrel_event.h"
#include "server/activity.h"
#include "server/picture_loop.h"
#include "server/receipt_lines.h"
#include "server/sound_signal.h"
#include "server/source_feed.h"
#include "server/text_recordings.h"
#include "server/timing.h"

namespace ostrel::server {

namespace {

constexpr std::int64_t kDayMs = 86400000;

bool notAfter(DateTimeCodes a, DateTimeCodes b) {
    return std::tie(a.dateCode, a.timeCode) <= std::tie(b.dateCode, b.timeCode);
}

std::int64_t msOfDay(std::int32_t timeCode) {
    return std::llround(OstrelLibNew::HmsCodeToSeconds(timeCode) * 1000.0);
}

std::int64_t dayNumber(std::int32_t dateCode) {
    return std::llround(OstrelLibNew::YmdToDate(dateCode));
}

// How long one recorded frame of the source lasts.
double slotMs(const SourceConfig& source) {
    switch (source.kind) {
        case SourceKind::Image:
            return 1000.0 / source.picture.fps;
        case SourceKind::Sound:
            return static_cast<double>(kSoundChunk.count());
        case SourceKind::Text:
            return kRecordedLineSeconds * 1000.0;
        case SourceKind::EventList:
            return static_cast<double>(kRecordedEventMs);
        case SourceKind::NoSignal:
        case SourceKind::NoData:
            break;
    }
    return static_cast<double>(kDayMs);
}

// Rounds up so that the start, in whole milliseconds, falls inside its own slot. At 30 pictures a
// second slot 1 begins at 33.33 ms: 34 leads back to slot 1, while 33 would lead to slot 0.
std::int64_t slotStartMs(double interval, std::int64_t index) {
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(index) * interval));
}

}  // namespace

std::int64_t momentMs(DateTimeCodes at) {
    return dayNumber(at.dateCode) * kDayMs + msOfDay(at.timeCode);
}

DateTimeCodes momentCodes(std::int64_t ms) {
    // Integer division rounds toward zero, so moments before day 0 need the shift: -1 ms gives day
    // -1 and 86399999 ms within it, not day 0 with a negative time.
    const std::int64_t day = ms >= 0 ? ms / kDayMs : (ms - kDayMs + 1) / kDayMs;
    const std::int64_t inDay = ms - day * kDayMs;
    return {OstrelLibNew::DateToYmd(static_cast<double>(day)),
            OstrelLibNew::SecondsToHmsCode(static_cast<double>(inDay) / 1000.0)};
}

std::string clockText(std::int32_t dateCode, std::int32_t timeCode) {
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", dateCode % 100,
                  (dateCode / 100) % 100, dateCode / 10000, timeCode / 10000000,
                  (timeCode / 100000) % 100, (timeCode / 1000) % 100);
    return text;
}

// C++ keeps the sign of a negative remainder; adding 60 brings id -1 from -7 to minute 53.
int hourlyGapMinute(std::int16_t sourceId) { return ((7 * sourceId) % 60 + 60) % 60; }

bool inRecordingGap(std::int16_t sourceId, std::int32_t timeCode) {
    if (timeCode >= kNightGapFrom && timeCode <= kNightGapTo) return true;
    // Picks the minute digits out of HHMMSSmmm: 140700000 gives 1407, then 7, which is the gap of
    // source 1.
    return (timeCode / 100000) % 100 == hourlyGapMinute(sourceId);
}

bool RecordedSpan::holds(DateTimeCodes at) const { return notAfter(from, at) && notAfter(at, to); }

RecordedSpan sourceTrackSpan(DateTimeCodes now) {
    const DateTimeCodes first = momentCodes((dayNumber(now.dateCode) - kRecordedDays) * kDayMs);
    return {first, now};
}

RecordedFrame recordedFrame(const SourceConfig& source, DateTimeCodes at, DateTimeCodes now) {
    return recordedFrameIn(source, at, sourceTrackSpan(now));
}

RecordedFrame recordedFrameIn(const SourceConfig& source, DateTimeCodes at, RecordedSpan span) {
    if (at.timeCode < 0 || at.timeCode > 235959999 || !span.holds(at) ||
        inRecordingGap(source.id, at.timeCode))
        return {};
    const double interval = slotMs(source);
    RecordedFrame frame;
    // For an event list at 00:00:25 this is 25000 / 10000 = 2.5, so index 2, frame id 3 and a
    // start of 00:00:20.
    frame.index =
        static_cast<std::int64_t>(std::floor(static_cast<double>(msOfDay(at.timeCode)) / interval));
    frame.frameId = static_cast<std::int32_t>(frame.index + 1);
    frame.at = {at.dateCode, momentCodes(slotStartMs(interval, frame.index)).timeCode};
    frame.type = source.kind;
    if (source.kind == SourceKind::Image) frame.motion = motionAt(source, momentMs(frame.at), {});
    // A text slot counts as recorded when a line exists at its start, so the range asked for is
    // that one moment, with the span's last day as today.
    if (source.kind == SourceKind::Text &&
        recordedTextLines(source, span.to.dateCode, frame.at, frame.at).empty())
        return {};
    frame.recorded = true;
    return frame;
}

ByteString recordedData(const SourceConfig& source, const RecordedFrame& frame, PictureLoop* loop) {
    if (!frame.recorded) return {};
    switch (source.kind) {
        case SourceKind::Image: {
            const std::string clock = clockText(frame.at.dateCode, frame.at.timeCode);
            if (loop) return loop->pictureAt(frame.index, clock);
            return PictureLoop::singlePicture(source.id, source.name, source.picture, frame.index,
                                              clock);
        }
        case SourceKind::Sound: {
            const int samples = kSoundSampleRate * static_cast<int>(kSoundChunk.count()) / 1000;
            // Chunks are numbered on from day to day, so the signal continues over midnight
            // instead of starting anew: at 100 ms a day has 864000 chunks, and the next day's
            // chunk 0 follows chunk 863999.
            const std::int64_t chunk =
                dayNumber(frame.at.dateCode) * (kDayMs / kSoundChunk.count()) + frame.index;
            return soundSamples(source.id, chunk * samples, samples);
        }
        case SourceKind::Text: {
            const auto lines = recordedTextLines(source, frame.at.dateCode, frame.at, frame.at);
            // Asked with the frame's own day as today: the lines of a day do
            // not depend on which day is today.
            return lines.empty() ? ByteString() : ByteString(lines.front().text);
        }
        case SourceKind::EventList: {
            OstrelEventList list;
            const double day = OstrelLibNew::YmdToDate(frame.at.dateCode);
            const std::int64_t perDay = kDayMs / kRecordedEventMs;
            // The list ends with this frame's event and begins up to kEventsPerList - 1 events
            // earlier. The lower bound keeps it within the day, so slot 0 holds one event.
            for (std::int64_t n = std::max<std::int64_t>(0, frame.index - kEventsPerList + 1);
                 n <= frame.index; ++n) {
                OstrelEvent event;
                event.SetData(day, static_cast<double>(n * kRecordedEventMs) / 1000.0,
                              eventText(source.id, dayNumber(frame.at.dateCode) * perDay + n));
                list.AddEventObject(event);
            }
            return list.toString();
        }
        case SourceKind::NoSignal:
        case SourceKind::NoData:
            break;
    }
    return {};
}

}  // namespace ostrel::server
