/*
 * Computes motion, recorded stretches, searches and graph slots from an hourly schedule instead of
 * stored samples. Times are milliseconds in half-open ranges, cut into hours and days by floorDiv,
 * and frames are numbered anew from each midnight. Both the motion search and the graph take their
 * events from motionEventsOfHour; the search then steps through single frames, while the graph
 * adds up overlaps with the recorded stretches. The text search instead filters the lines that the
 * recordings supply. No state is kept between calls.
 */
#include "server/activity.h"

#include <algorithm>
#include <cmath>

#include "server/demo_archive.h"
#include "server/text_recordings.h"

namespace ostrel::server {

namespace {

constexpr std::int64_t kHourMs = 3600000;
constexpr std::int64_t kDayMs = 24 * kHourMs;
// Indexed by the event's lane, so the order here is the order of the events within the hour.
constexpr std::uint8_t kIntensity[kMotionEventsPerHour] = {40, 70, 90, 25};
constexpr std::uint8_t kNoRecording = 255;

using Stretch = std::pair<std::int64_t, std::int64_t>;

// Rounds down for negative values too, where plain division would round towards zero: -1 ms
// divided by an hour gives -1, the hour before, and not 0. The divisor must be positive.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : (a - b + 1) / b; }

// Ranges that merely touch, or lie apart, give 0 and never a negative length.
std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

double frameMs(const SourceConfig& source) { return 1000.0 / source.picture.fps; }

// Where the frame holding `ms` starts (frames are counted per day).
std::int64_t frameStart(const SourceConfig& source, std::int64_t ms) {
    const std::int64_t day = floorDiv(ms, kDayMs) * kDayMs;
    const double interval = frameMs(source);
    const auto index = std::floor(static_cast<double>(ms - day) / interval);
    // A frame's exact start is often a fraction, so it is rounded up to the first whole
    // millisecond inside the frame. At 30 fps the interval is 33.33 ms: moment 40 lies in frame 1,
    // which starts at 34. Asking again with 34 gives 34, so a frame start maps to itself.
    return day + static_cast<std::int64_t>(std::ceil(index * interval));
}
std::int64_t nextFrame(const SourceConfig& source, std::int64_t frame) {
    // The step is rounded up so that it leaves the current frame. At 30 fps, 0 + 33 would still
    // lie in frame 0 and a loop would stand still; 0 + 34 reaches frame 1.
    return frameStart(source, frame + static_cast<std::int64_t>(std::ceil(frameMs(source))));
}
std::int64_t previousFrame(const SourceConfig& source, std::int64_t frame) {
    // Expects the start of a frame: one millisecond earlier then belongs to the frame before,
    // across midnight as well. A moment further inside a frame would give that same frame again.
    return frameStart(source, frame - 1);
}

int percentOverlap(int a0, int a1, int b0, int b1) {
    return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::vector<MotionEvent> motionEventsOfHour(const SourceConfig& source, std::int64_t hourStartMs) {
    std::vector<MotionEvent> events;
    if (source.kind != SourceKind::Image) return events;
    // The second modulo keeps the offset in 0..4 for negative ids: -1 gives 4. Source 7 has offset
    // 2, so its events start in minutes 6, 21, 36 and 51.
    const int offset = ((source.id % 5) + 5) % 5;
    for (int k = 0; k < kMotionEventsPerHour; ++k) {
        // The latest possible start is minute 53, second 10, so an event ends within its own hour.
        // Callers rely on this when they look at a single hour for a moment, and on the events
        // coming in time order.
        const std::int64_t minute = 15 * k + 4 + offset;
        events.push_back({hourStartMs + minute * 60000 + 10000, k, kIntensity[k]});
    }
    return events;
}

std::uint8_t motionAt(const SourceConfig& source, std::int64_t ms, const MotionArea& area) {
    const int left = std::clamp(area.left, 0, 100);
    const int top = std::clamp(area.top, 0, 100);
    // The right edge is taken from the unclamped left one, so an area reaching outside the picture
    // keeps just its visible part: left -10 with width 30 becomes 0..20.
    const int right = std::clamp(area.left + area.width, 0, 100);
    const int bottom = std::clamp(area.top + area.height, 0, 100);
    for (const MotionEvent& e : motionEventsOfHour(source, floorDiv(ms, kHourMs) * kHourMs)) {
        if (ms < e.startMs || ms >= e.startMs + kMotionEventMs) continue;
        const double progress =
            static_cast<double>(ms - e.startMs) / static_cast<double>(kMotionEventMs);
        const int rectLeft = 10 + static_cast<int>(std::lround(50 * progress));
        const int rectTop = 5 + 20 * e.lane;
        // Halfway through event 1 the rectangle spans 35..65 across and 25..55 down. An area of
        // the left half covers 15 x 30 = 450 of its 900 units, so intensity 70 gives 35.
        const int covered = percentOverlap(rectLeft, rectLeft + kMotionRectPercent, left, right) *
                            percentOverlap(rectTop, rectTop + kMotionRectPercent, top, bottom);
        return static_cast<std::uint8_t>(std::lround(static_cast<double>(e.intensity) * covered /
                                                     (kMotionRectPercent * kMotionRectPercent)));
    }
    return 0;
}

std::vector<Stretch> recordedStretches(const SourceConfig& source, const RecordedSpan& span,
                                       std::int64_t a, std::int64_t b) {
    const std::int64_t lo = std::max(a, momentMs(span.from));
    // The span includes its last millisecond, while the stretches exclude their end; hence the 1.
    const std::int64_t hi = std::min(b, momentMs(span.to) + 1);
    std::vector<Stretch> out;
    if (lo >= hi) return out;
    std::vector<Stretch> gaps;
    const std::int64_t minute = hourlyGapMinute(source.id);
    for (std::int64_t hour = floorDiv(lo, kHourMs) * kHourMs; hour < hi; hour += kHourMs) {
        gaps.emplace_back(hour + minute * 60000, hour + (minute + 1) * 60000);
        const std::int64_t day = floorDiv(hour, kDayMs) * kDayMs;
        // On top of the minute missing in every hour, the half hour from 02:00 to 02:30 is missing
        // each day.
        if (hour == day + 2 * kHourMs) gaps.emplace_back(hour, hour + kHourMs / 2);
    }
    // The half-hour gap is added after the minute of the same hour but may start before it, and
    // the sweep below needs the gaps by start.
    std::sort(gaps.begin(), gaps.end());
    std::int64_t at = lo;
    for (const auto& [g0, g1] : gaps) {
        // Skips gaps that end before the range or lie inside one already passed. With a gap in
        // minute 10, the one from 02:00 moves `at` to 02:30, and 02:10 to 02:11 then adds nothing.
        if (g1 <= at) continue;
        if (g0 >= hi) break;
        if (g0 > at) out.emplace_back(at, g0);
        at = std::max(at, g1);
    }
    if (at < hi) out.emplace_back(at, hi);
    return out;
}

std::optional<DateTimeCodes> motionSearch(const SourceConfig& source, const RecordedSpan& span,
                                          DateTimeCodes from, DateTimeCodes to,
                                          const MotionArea& area, int trigger) {
    if (source.kind != SourceKind::Image) return std::nullopt;
    // Equal moments count as forward. The frame holding `from` is never a result, so such a search
    // finds nothing.
    const bool forward = momentMs(to) >= momentMs(from);
    const std::int64_t fromFrame = frameStart(source, momentMs(from));
    const std::int64_t toFrame = frameStart(source, momentMs(to));
    const auto hits = [&](std::int64_t frame) {
        return recordedFrameIn(source, momentCodes(frame), span).recorded &&
               motionAt(source, frame, area) >= trigger;
    };
    if (trigger <= 0) {
        // Every recorded frame reaches it: the adjacent one, that is the
        // first frame of the first recorded stretch on the way (the
        // stretches keep to the span, however far "to" lies).
        if (forward) {
            const std::int64_t start = nextFrame(source, fromFrame);
            // The end is exclusive, so the 1 keeps the frame at `toFrame` within reach.
            for (const auto& [a, b] : recordedStretches(source, span, start, toFrame + 1)) {
                std::int64_t f = frameStart(source, a);
                // A stretch can begin in the middle of a frame. That frame starts in the gap
                // before it, so the search takes the next one.
                if (f < a) f = nextFrame(source, f);
                for (; f < b && f <= toFrame; f = nextFrame(source, f))
                    if (hits(f)) return momentCodes(f);
            }
        } else {
            const std::int64_t start = previousFrame(source, fromFrame);
            auto stretches = recordedStretches(source, span, toFrame, start + 1);
            std::reverse(stretches.begin(), stretches.end());
            for (const auto& [a, b] : stretches) {
                // b - 1 is the last recorded millisecond of the stretch. Its frame may start
                // before a short stretch does, which the test against `a` catches.
                for (std::int64_t f = frameStart(source, b - 1); f >= a && f >= toFrame;
                     f = previousFrame(source, f))
                    if (hits(f)) return momentCodes(f);
            }
        }
        return std::nullopt;
    }
    // Only frames inside an event can reach a trigger above 0, and only the
    // hours of the span hold recorded ones: the range is cut to it, so a
    // search over years walks no more than the span's hours.
    const std::int64_t lo = std::max(std::min(fromFrame, toFrame), momentMs(span.from));
    const std::int64_t hi = std::min(std::max(fromFrame, toFrame), momentMs(span.to));
    // The asked range and the span do not meet.
    if (lo > hi) return std::nullopt;
    const std::int64_t firstHour = floorDiv(lo, kHourMs) * kHourMs;
    const std::int64_t lastHour = floorDiv(hi, kHourMs) * kHourMs;
    for (std::int64_t i = 0; firstHour + i * kHourMs <= lastHour; ++i) {
        // Counting steps from either end lets one loop serve both directions; going back, the
        // events within the hour are reversed too, so the nearest hit comes first.
        const std::int64_t hour = forward ? firstHour + i * kHourMs : lastHour - i * kHourMs;
        std::vector<MotionEvent> events = motionEventsOfHour(source, hour);
        if (!forward) std::reverse(events.begin(), events.end());
        for (const MotionEvent& e : events) {
            // The motion in any area is at most the event's intensity.
            if (e.intensity < trigger) continue;
            const std::int64_t end = e.startMs + kMotionEventMs;
            if (forward) {
                std::int64_t f = frameStart(source, e.startMs);
                if (f < e.startMs) f = nextFrame(source, f);
                // When `from` lies in or after this event, the walk resumes at the frame following
                // it. If that is already past the event's end, the loop below does not run.
                if (f <= fromFrame) f = nextFrame(source, fromFrame);
                for (; f < end && f <= toFrame; f = nextFrame(source, f))
                    if (hits(f)) return momentCodes(f);
            } else {
                std::int64_t f = frameStart(source, end - 1);
                // The mirror of the forward case: start at the event's last frame, or just before
                // `from` if that is earlier.
                if (f >= fromFrame) f = previousFrame(source, fromFrame);
                for (; f >= e.startMs && f >= toFrame; f = previousFrame(source, f))
                    if (hits(f)) return momentCodes(f);
            }
        }
    }
    return std::nullopt;
}

std::optional<DateTimeCodes> textSearch(const SourceConfig& source, std::int32_t today,
                                        const RecordedSpan& span, DateTimeCodes from,
                                        DateTimeCodes to, std::string_view definition,
                                        bool caseSensitive) {
    const bool forward = momentMs(to) >= momentMs(from);
    // The lines are asked for with the earlier moment first whatever the direction; a backward
    // search then reads them from the end.
    const auto lines = recordedTextLines(source, today, forward ? from : to, forward ? to : from);
    const auto matches = [&](const RecordedLine& line) {
        // Lines at `from` itself are passed over, so a search repeated from its last hit moves on.
        // Other lines with that same moment are passed over as well.
        return line.at != from && span.holds(line.at) &&
               textMatches(line.text, definition, caseSensitive);
    };
    if (forward) {
        const auto it = std::find_if(lines.begin(), lines.end(), matches);
        if (it != lines.end()) return it->at;
    } else {
        const auto it = std::find_if(lines.rbegin(), lines.rend(), matches);
        if (it != lines.rend()) return it->at;
    }
    return std::nullopt;
}

GraphSeries activityGraph(const SourceConfig& source, std::int32_t today, const RecordedSpan& span,
                          std::int64_t startMs, std::int64_t endMs, std::size_t n) {
    GraphSeries g;
    g.line.resize(n);
    g.secondLine.resize(n);
    g.bar.resize(n);
    // A reversed range counts as empty, which leaves every slot without a recording. With n = 0
    // the loop never runs, so nothing is divided by zero.
    const std::int64_t length = std::max<std::int64_t>(0, endMs - startMs);
    // The hours the text sources recorded their receipts in.
    std::vector<Stretch> textHours;
    // Receipts are counted for today and the day before; a text slot on another recorded day gets
    // 0.
    for (const std::int32_t day : {dayBefore(today), today}) {
        const std::int64_t midnight = momentMs({day, 0});
        textHours.emplace_back(midnight + kRecordingFirstHour * kHourMs,
                               midnight + (kRecordingFirstHour + kRecordingHours) * kHourMs);
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Multiplying before dividing makes each slot end exactly where the next starts, and the
        // last one at endMs: a length of 100 in 3 slots is cut at 0, 33, 66 and 100.
        const std::int64_t a =
            startMs + length * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(n);
        const std::int64_t b =
            startMs + length * static_cast<std::int64_t>(i + 1) / static_cast<std::int64_t>(n);
        const std::vector<Stretch> recorded = recordedStretches(source, span, a, b);
        std::int64_t total = 0;
        for (const auto& [r0, r1] : recorded) total += r1 - r0;
        if (total == 0) {
            g.line[i] = g.secondLine[i] = g.bar[i] = kNoRecording;
            continue;
        }
        // Usable only after the check for an empty slot above, since it divides by the recorded
        // time.
        const auto percent = [&](double part) {
            return static_cast<std::uint8_t>(
                std::lround(std::clamp(part / static_cast<double>(total), 0.0, 1.0) * 100));
        };
        switch (source.kind) {
            case SourceKind::Image: {
                double mean = 0;
                std::int64_t over = 0;
                std::uint8_t peak = 0;
                // Only the hours that hold recordings (a slot of a graph
                // over years reaches far beyond them).
                const std::int64_t first = recorded.front().first;
                const std::int64_t last = recorded.back().second;
                for (std::int64_t hour = floorDiv(first, kHourMs) * kHourMs; hour < last;
                     hour += kHourMs) {
                    for (const MotionEvent& e : motionEventsOfHour(source, hour)) {
                        std::int64_t inside = 0;
                        // A gap or slot edge can cut an event, so its recorded parts are added up
                        // over the stretches.
                        for (const auto& [r0, r1] : recorded)
                            inside += overlap(r0, r1, e.startMs, e.startMs + kMotionEventMs);
                        if (inside == 0) continue;
                        // Weighted by time, with quiet time counting as 0 through the division by
                        // `total`. An hour recorded for 59 minutes with its four events whole
                        // gives 225 x 20000 / 3540000, so a line of 1; the peak is 90.
                        mean += static_cast<double>(e.intensity) * static_cast<double>(inside);
                        peak = std::max(peak, e.intensity);
                        if (e.intensity > 50) over += inside;
                    }
                }
                g.line[i] =
                    static_cast<std::uint8_t>(std::lround(mean / static_cast<double>(total)));
                g.secondLine[i] = peak;
                g.bar[i] = percent(static_cast<double>(over));
                break;
            }
            case SourceKind::Text: {
                std::int64_t held = 0;
                for (const auto& [r0, r1] : recorded)
                    for (const auto& [t0, t1] : textHours) held += overlap(r0, r1, t0, t1);
                g.line[i] = g.bar[i] = percent(static_cast<double>(held));
                // Taken from the unrounded time, so a slot with very few receipts can show 0 in
                // the line and still 100 here.
                g.secondLine[i] = held > 0 ? 100 : 0;
                break;
            }
            case SourceKind::EventList:
            case SourceKind::Sound:
                g.line[i] = 100;
                g.secondLine[i] = 100;
                g.bar[i] = 0;
                break;
            case SourceKind::NoSignal:
            case SourceKind::NoData:
                // Nothing is written: the zeros from resize stand for the recorded slots of these
                // kinds.
                break;
        }
    }
    return g;
}

}  // namespace ostrel::server
