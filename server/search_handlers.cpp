/*
 * Answers the player's searches, activity graph, export frames and cancel requests. The handlers
 * that read recordings drop a request before a login, parse its fields and resolve the source
 * field through trackOf, where a missing right ends as an empty track. Graph and searches then
 * pass startJob a closure over copied values, which gives back the message and the time the job is
 * to take; export frames and cancels are answered directly. The id an export began with stays on
 * the connection between its requests. The connection's fault script can alter what is sent.
 */
#include "server/search_handlers.h"

#include <algorithm>
#include <cmath>

#include "receiver/protocol/messages.h"
#include "server/activity.h"
#include "server/connection.h"
#include "server/demo_archive.h"
#include "server/request_handlers.h"
#include "server/request_rights.h"
#include "server/source_feed.h"

namespace ostrel::server {

namespace {

constexpr double kDayMs = 86400000.0;
// A whole day searched takes this long (times the time scale); no job runs
// longer than the cap.
constexpr Millis kDaySearch = 1000ms;
constexpr Millis kLongestJob = 5000ms;

// What a source field resolved to. A null source covers an unknown id, a missing right and another
// session's engine alike; the span counts only beside a source.
struct Track {
    // Not owned: it points into the core's configuration, and jobs keep it while they run, so the
    // configured sources must stay in place.
    const SourceConfig* source = nullptr;
    RecordedSpan span;
};

DateTimeCodes nowCodes() {
    DateTimeCodes now;
    localCodes(WallClock::now(), now.dateCode, now.timeCode);
    return now;
}

// Field 5 of a search: an engine of this session plays its own span; a
// source id the last 30 days. A request the user has not the right to is
// answered as for a source that recorded nothing.
Track trackOf(Connection& connection, std::int16_t id, qmp::MessageCode code) {
    ServerCore& core = connection.core();
    Track track;
    if (!connection.allowed(code)) return track;
    // Engines are looked up first, and an id that names another connection's engine ends there
    // with an empty track; it is not tried as a source id.
    if (const std::optional<PlaybackEngine> engine = core.engines.find(id)) {
        if (engine->connection != connection.number()) return track;
        track.source = core.config.findSource(engine->source);
        // An engine playing a file is bounded by that file's start and end; one playing a source
        // gets the same span as the bare source id.
        track.span = engine->file ? RecordedSpan{engine->fileStart, engine->fileEnd}
                                  : sourceTrackSpan(nowCodes());
        return track;
    }
    track.source = core.config.findSource(id);
    track.span = sourceTrackSpan(nowCodes());
    return track;
}

// A graph end, a date value (days as momentMs counts them), in milliseconds.
// Ends beyond the years a DateCode can write, on either side, are kept at
// that edge and one that is no number reads as day 0, so no value out of
// range reaches the graph's arithmetic.
std::int64_t graphEndMs(double date) {
    static const double kEdge = static_cast<double>(momentMs(DateTimeCodes{99991231, 235959999}));
    const double ms = date * kDayMs;
    // Has to come before the clamp, which hands a NaN through, and rounding a NaN has no defined
    // result. An ordinary 1.5 gives 129600000.
    if (std::isnan(ms)) return 0;
    return std::llround(std::clamp(ms, -kEdge, kEdge));
}

// The sign of the span is dropped, so a backward search takes as long as a forward one. At time
// scale 1, two hours give 7200000 / 86400000 * 1000 = 83 ms, and anything past five days stays at
// 5000 ms.
Millis jobLength(double timeScale, double ms) {
    const double length =
        std::fabs(ms) / kDayMs * static_cast<double>(kDaySearch.count()) * timeScale;
    return std::min(Millis(static_cast<Millis::rep>(length)), scaled(kLongestJob, timeScale));
}

// What a job needs of its connection, copied: the job runs on another thread.
struct AnswerStyle {
    bool checked = false;
    double timeScale = 1;
    bool shortSearchAnswer = false;
    std::optional<std::size_t> graphSeriesLength;
    bool shortGraphCount = false;
};

// Called in the capture lists of the jobs, so the configuration and fault script are read while
// the request is handled and the job itself does not touch the connection.
AnswerStyle styleOf(Connection& connection) {
    const FaultScript& faults = connection.faults();
    return {connection.core().config.checkedFrames, connection.core().config.timeScale,
            faults.shortSearchAnswer, faults.graphSeriesLength, faults.shortGraphCount};
}

// Worked out by a job thread.
Connection::JobAnswer searchAnswer(const AnswerStyle& style, std::optional<DateTimeCodes> found,
                                   DateTimeCodes from, DateTimeCodes to) {
    qmp::SearchResponse answer;
    // Date 0 with time -1 is the "not found" position; handleCancel sends the same one.
    answer.position = found.value_or(DateTimeCodes{0, -1});
    ByteString message = qmp::buildMessage(answer, style.checked);
    // The fault replaces the finished message by one whose field 2 holds just the first 4 bytes of
    // the position.
    if (style.shortSearchAnswer) {
        QmPFrameWriter w;
        w.addField(1, "0024");
        w.addField(2, TimeDatePairToBinary(answer.position).substr(0, 4));
        message = w.frame(style.checked);
    }
    // A hit costs the time up to the hit, a miss the whole range. Searching 10:00 to 12:00 with a
    // hit at 10:30 counts 30 minutes (20 ms), without one 2 hours (83 ms).
    const double searched = static_cast<double>(momentMs(found.value_or(to)) - momentMs(from));
    return {std::move(message), jobLength(style.timeScale, searched),
            found ? "search found a moment" : "search found nothing"};
}

// On false the caller must return at once; the client gets no reply, just the log has a line.
bool loggedIn(Connection& connection, const char* what) {
    if (connection.loggedIn()) return true;
    connection.logLine(LogLevel::Warning, std::string(what) + " before a login; dropped");
    return false;
}

// The frame an export gets for a moment: the latest recorded at or before
// it on its day, else the first one after it (so a gap exports as the last
// frame before it).
RecordedFrame exportFrame(const SourceConfig& source, const RecordedSpan& span, DateTimeCodes at) {
    RecordedFrame frame = recordedFrameIn(source, at, span);
    // The steps to a neighbouring frame below are for images; for other kinds the first lookup is
    // final.
    if (frame.recorded || source.kind != SourceKind::Image) return frame;
    const std::int64_t ms = momentMs(at);
    const std::int64_t day = momentMs(DateTimeCodes{at.dateCode, 0});
    // The window starts at the day's midnight and ends one past the moment, so the moment itself
    // is inside. A stretch's end is exclusive: with a recording from 08:00 to 09:00 and a moment
    // of 09:20, the frame at 08:59:59.999 is taken.
    const auto before = recordedStretches(source, span, day, ms + 1);
    if (!before.empty())
        return recordedFrameIn(source, momentCodes(before.back().second - 1), span);
    // Reached when the day holds nothing up to the moment. The window closes at the next midnight,
    // so a later day's frame is not used.
    const auto after = recordedStretches(source, span, ms, day + 86400000);
    if (!after.empty()) return recordedFrameIn(source, momentCodes(after.front().first), span);
    return frame;
}

}  // namespace

void handleFrameDataRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "frame data request")) return;
    ServerCore& core = connection.core();
    const FaultScript& faults = connection.faults();
    const auto ask = qmp::parseMessage<qmp::FrameDataRequest>(request.fields);
    const Track track = trackOf(connection, ask.sourceId, qmp::MessageCode::FrameDataRequest);
    // A last id of -10 marks the start of an export, so the id remembered from the previous one is
    // forgotten.
    const bool first = ask.lastFrameId == -10;
    if (first) connection.exportFirstFrameId().reset();

    RecordedFrame frame;
    if (track.source) frame = exportFrame(*track.source, track.span, ask.position);
    std::int32_t id = frame.recorded ? frame.frameId : 0;
    // The type follows the source, not the frame: a source without a recording that day still
    // tells its own kind.
    auto type = static_cast<std::uint8_t>(track.source ? track.source->kind : SourceKind::NoData);
    if (faults.exportDataType) type = *faults.exportDataType;
    bool withData = id != ask.lastFrameId;
    // The connection's first answer: a later request still carrying -10
    // (the client kept that id) is no new export.
    const bool oddFirst = faults.exportFirstId && connection.sentCount("0030") == 0;
    if (oddFirst) {
        id = *faults.exportFirstId;
        withData = true;
    }
    // Set after the odd first id was put in, so a repeat fault repeats the id that was really
    // sent.
    if (!connection.exportFirstFrameId()) connection.exportFirstFrameId() = id;
    // The id changed, so whether the client already has it is decided again. Once the client sends
    // the first id back, data is left out, except in the answer with the odd first id.
    if (faults.repeatFrameId) {
        id = *connection.exportFirstFrameId();
        withData = id != ask.lastFrameId || oddFirst;
    }

    ByteString data;
    // A recorded frame comes out of exportFrame, which ran with a source, so the source pointer
    // can be followed here.
    if (withData && frame.recorded) {
        PictureLoop* loop = track.source->kind == SourceKind::Image
                                ? core.feedFor(track.source->id).pictures()
                                : nullptr;
        data = recordedData(*track.source, frame, loop);
        if (track.source->kind == SourceKind::Image) {
            // Counts from 1 and includes the answer being built; a rule with occurrence 0 matches
            // each of them.
            const std::size_t occurrence = connection.sentCount("0030") + 1;
            for (const CorruptionRule& rule : faults.corruptions) {
                if (rule.kind == FrameCorruption::CorruptJpeg && rule.code == "0030" &&
                    (rule.occurrence == 0 || rule.occurrence == occurrence))
                    data = scrambledJpeg(data);
            }
            if (faults.hugeJpegHeader) data = hugeJpegHeader(data);
        }
    }
    QmPFrameWriter answer;
    answer.addField(1, "0030");
    answer.addField(3, CommonLib::LongToStr(id));
    answer.addByte(4, type);
    // With nothing recorded the id is 0, so a first request (last id -10) gets field 2 present but
    // empty.
    if (withData) answer.addField(2, data);
    connection.reply("0030", answer.frame(core.config.checkedFrames));
}

void handleGraphRequest(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "graph request")) return;
    const auto ask = qmp::parseMessage<qmp::GraphRequest>(request.fields);
    const Track track = trackOf(connection, ask.sourceId, qmp::MessageCode::GraphRequest);
    // The test for 0 or less comes before the conversion to an unsigned size, where a negative
    // count would turn huge and end up as 4096.
    std::size_t n = ask.slotCount <= 0 ? 0 : std::min<std::size_t>(ask.slotCount, 4096);
    if (ask.graphSetting == 0) n = 0;
    const std::int64_t start = graphEndMs(ask.start);
    const std::int64_t end = graphEndMs(ask.end);
    const std::int16_t sourceId = ask.sourceId;
    connection.startJob("0009", Connection::JobKind::Graph, [=, style = styleOf(connection)] {
        GraphSeries series;
        if (track.source) {
            series = activityGraph(*track.source, todayDateCode(), track.span, start, end, n);
        } else {
            // An unknown source recorded nothing.
            series.line.assign(n, 255);
            series.secondLine.assign(n, 255);
            series.bar.assign(n, 255);
        }
        // Cuts the series or pads them with 0, while field 7 still tells n.
        if (style.graphSeriesLength) {
            for (auto* s : {&series.line, &series.secondLine, &series.bar})
                s->resize(*style.graphSeriesLength, 0);
        }
        const ByteString line(series.line.begin(), series.line.end());
        const ByteString second(series.secondLine.begin(), series.secondLine.end());
        const ByteString bar(series.bar.begin(), series.bar.end());
        QmPFrameWriter w;
        w.addField(1, "0009");
        // The fault writes the count in one byte, keeping its low 8 bits: 300 slots are told as
        // 44.
        if (style.shortGraphCount) {
            w.addByte(7, static_cast<std::uint8_t>(n));
        } else {
            w.addInteger(7, static_cast<std::int16_t>(n));
        }
        w.addField(2, line);
        w.addField(3, second);
        w.addField(10, bar);
        return Connection::JobAnswer{
            w.frame(style.checked), jobLength(style.timeScale, static_cast<double>(end - start)),
            "graph of " + std::to_string(n) + " slot(s) for source " + std::to_string(sourceId)};
    });
}

void handleMotionSearch(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "motion search")) return;
    const auto ask = qmp::parseMessage<qmp::MDRequest>(request.fields);
    connection.logLine(LogLevel::Debug, "motion search type " + std::to_string(ask.field4) +
                                            ", compression " + std::to_string(ask.field6) +
                                            ", noise " + std::to_string(ask.field15) +
                                            ", trigger " + std::to_string(ask.field16));
    const Track track = trackOf(connection, ask.sourceId, qmp::MessageCode::MDRequest);
    const MotionArea area{ask.area[0], ask.area[1], ask.area[2], ask.area[3]};
    const DateTimeCodes from = ask.from;
    const DateTimeCodes to = ask.to;
    const int trigger = ask.field16;
    connection.startJob("0024", Connection::JobKind::Search, [=, style = styleOf(connection)] {
        std::optional<DateTimeCodes> found;
        // Without a source nothing is searched, and the answer is "not found" after the time of
        // the whole range.
        if (track.source) found = motionSearch(*track.source, track.span, from, to, area, trigger);
        return searchAnswer(style, found, from, to);
    });
}

void handleTextSearch(Connection& connection, const Request& request) {
    if (!loggedIn(connection, "text search")) return;
    const auto ask = qmp::parseMessage<qmp::TextSearchRequest>(request.fields);
    const Track track = trackOf(connection, ask.sourceId, qmp::MessageCode::TextSearchRequest);
    const DateTimeCodes from = ask.from;
    const DateTimeCodes to = ask.to;
    const bool caseSensitive = ask.searchFlag;
    // The filter is copied into a string of the job's own, as the job can outlast the request.
    connection.startJob("0024", Connection::JobKind::Search,
                        [=, filter = std::string(ask.filter), style = styleOf(connection)] {
                            std::optional<DateTimeCodes> found;
                            if (track.source) {
                                found = textSearch(*track.source, todayDateCode(), track.span, from,
                                                   to, filter, caseSensitive);
                            }
                            return searchAnswer(style, found, from, to);
                        });
}

// Needs no login check: searches start after a login, so before one there is none to end.
void handleCancel(Connection& connection, const Request&) {
    if (!connection.endSearch()) {
        connection.logLine(LogLevel::Info, "cancel without a running search; nothing to do");
        return;
    }
    // The search has already been ended above, so with this fault the client gets no answer at all
    // to its cancel.
    if (connection.faults().unansweredCancel) {
        connection.logLine(LogLevel::Info, "fault: search cancelled without an answer");
        return;
    }
    qmp::SearchResponse answer;
    answer.position = DateTimeCodes{0, -1};
    connection.reply("0024", qmp::buildMessage(answer, connection.core().config.checkedFrames));
}

}  // namespace ostrel::server
