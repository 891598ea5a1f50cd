// What the sources recorded, as pure functions of source and moment, and how
// an engine playing on moves through it.

#include "server/recordings.h"

#include <gtest/gtest.h>

#include <tuple>

#include "server/picture_loop.h"
#include "server/playback_engines.h"
#include "server/source_feed.h"
#include "server/text_recordings.h"

namespace ostrel::server {
namespace {

using std::chrono::milliseconds;
using SystemClock = std::chrono::system_clock;

// Checks the recording functions as pure calls, then the timing and notification of playback
// engines on hand-made clock values, so no server runs and the real date plays no part. Moments
// are a date code YYYYMMDD with a time code HHMMSSmmm. The recording tests look up a frame for a
// source and moment, then turn that frame into its bytes, so both steps must agree on the frame's
// own moment. The engine tests work out a position from a starting moment, a signed interval and
// the elapsed time.
constexpr std::int32_t kToday = 20261217;
constexpr std::int32_t kYesterday = 20261216;
constexpr DateTimeCodes kNow{kToday, 153000000};  // 15:30:00.000

SourceConfig camera() {
    SourceConfig s{1, "Gate", SourceKind::Image, {}};
    s.picture = PictureSettings{160, 120, 25, 75, 2};
    return s;
}

// The night gap includes its first millisecond, 02:00:00.000, and excludes 02:30:00.000. The gap
// minute in each hour follows the source number, 7 times the id modulo 60, so source 1 pauses at
// minute 7 and source 2 at minute 14.
TEST(Recordings, GapsAtNightAndOneMinuteAnHourPerSource) {
    const std::vector<std::tuple<std::int16_t, std::int32_t, bool>> cases = {
        {1, 20000000, true},    // 02:00:00.000
        {1, 22959999, true},    // 02:29:59.999
        {1, 23000000, false},   // 02:30:00.000
        {1, 15959999, false},   // 01:59:59.999
        {1, 100700000, true},   // 10:07:00 (source 1: minute 7)
        {1, 100759999, true},   // 10:07:59.999
        {1, 100800000, false},  // 10:08:00
        {2, 101400000, true},   // source 2: minute 14
        {2, 100700000, false},  // not source 2's minute
        {9, 300000, true},      // source 9: minute 63 mod 60 = 3, at 00:03
    };
    for (const auto& [source, time, gap] : cases)
        EXPECT_EQ(inRecordingGap(source, time), gap) << source << " " << time;
}

// Frame ids count the day's 40 ms slots from 1. 15:29:59.960 is 55,799,960 ms into the day, and
// divided by 40 that is slot 1,394,999, hence id 1,395,000. A moment inside a slot, such as
// 10:00:00.039, gives the slot's start as the frame's moment.
TEST(Recordings, ASourceTrackPlaysTheLastThirtyDaysUpToNow) {
    const SourceConfig gate = camera();
    struct Case {
        DateTimeCodes at;
        bool recorded;
        std::int32_t frameId;
        std::int32_t slotTime;
    };
    const std::vector<Case> cases = {
        {{kYesterday, 100000020}, true, 900001, 100000000},  // 36000 s / 40 ms
        {{kYesterday, 100000039}, true, 900001, 100000000},
        {{kYesterday, 100000040}, true, 900002, 100000040},
        {{kYesterday, 0}, true, 1, 0},
        {{kToday, 152959960}, true, 1395000, 152959960},  // just before now
        {{kToday, 153000040}, false, 0, 0},               // after now
        {{20261117, 0}, true, 1, 0},                      // 30 days before today
        {{20261116, 235959999}, false, 0, 0},             // 31 days
        {{kYesterday, 21500000}, false, 0, 0},            // the night's gap
        {{kYesterday, 100730000}, false, 0, 0},           // the hour's minute
        {{kYesterday, 240000000}, false, 0, 0},           // no such time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.dateCode) + " " + std::to_string(c.at.timeCode));
        const RecordedFrame frame = recordedFrame(gate, c.at, kNow);
        EXPECT_EQ(frame.recorded, c.recorded);
        if (!c.recorded) {
            // An unrecorded moment gives a wholly default frame, so no id or moment lingers from
            // the request.
            EXPECT_EQ(frame, RecordedFrame{});
            continue;
        }
        EXPECT_EQ(frame.type, SourceKind::Image);
        EXPECT_EQ(frame.frameId, c.frameId);
        EXPECT_EQ(frame.at, (DateTimeCodes{c.at.dateCode, c.slotTime}));
        EXPECT_EQ(frame, recordedFrame(gate, c.at, kNow)) << "stable";
    }
}

TEST(Recordings, FrameIdsArePositiveAndDistinctWithinADay) {
    for (const SourceConfig& source : {camera(), SourceConfig{5, "Mic", SourceKind::Sound, {}},
                                       SourceConfig{6, "Doors", SourceKind::EventList, {}}}) {
        // Starting at 0 makes the first comparison prove that ids are positive, and the strict
        // rise after it proves they are distinct. It restarts for each source, because ids are
        // compared only within one source's day.
        std::int32_t last = 0;
        // Every slot start of two hours (past the gap minute) and of the day's end.
        for (std::int32_t time : {95959000, 100000000, 100500000, 110000000, 235959999}) {
            const RecordedFrame frame = recordedFrame(source, {kYesterday, time}, kNow);
            ASSERT_TRUE(frame.recorded) << time;
            EXPECT_GT(frame.frameId, last) << time;
            last = frame.frameId;
        }
    }
}

// The span handed in replaces the thirty-day rule, but the gap rule still applies inside it. One
// millisecond beyond either end is already outside.
TEST(Recordings, AFileTrackPlaysItsFilesSpanOnly) {
    const SourceConfig gate = camera();
    // A file two months back, outside a source track's thirty days.
    const RecordedSpan file{{20261015, 80000000}, {20261015, 90000000}};
    EXPECT_TRUE(recordedFrameIn(gate, {20261015, 83000000}, file).recorded);
    // The same moment that the file plays is refused here, since 15 October lies 63 days before
    // today.
    EXPECT_FALSE(recordedFrame(gate, {20261015, 83000000}, kNow).recorded);
    EXPECT_FALSE(recordedFrameIn(gate, {20261015, 75959999}, file).recorded);
    EXPECT_FALSE(recordedFrameIn(gate, {20261015, 90000001}, file).recorded);
    EXPECT_FALSE(recordedFrameIn(gate, {20261015, 80700000}, file).recorded) << "its gap minute";
}

TEST(Recordings, APictureIsTheSameWhetherRenderedAloneOrFromTheLoop) {
    const SourceConfig gate = camera();
    // One loop serves all three moments in turn, so a picture that depended on what was rendered
    // before it would differ from the one rendered alone.
    PictureLoop loop(gate.id, gate.name, gate.picture, 1);
    for (std::int32_t time : {100000000, 100000040, 113000520}) {
        const RecordedFrame frame = recordedFrame(gate, {kYesterday, time}, kNow);
        ASSERT_TRUE(frame.recorded);
        const ByteString alone = recordedData(gate, frame);
        ASSERT_GT(alone.size(), 100u);
        EXPECT_EQ(alone, recordedData(gate, frame, &loop)) << time;
        EXPECT_EQ(alone, recordedData(gate, frame)) << "deterministic";
    }
    // The clock band shows the recorded moment, so two seconds differ.
    EXPECT_NE(recordedData(gate, recordedFrame(gate, {kYesterday, 100000000}, kNow)),
              recordedData(gate, recordedFrame(gate, {kYesterday, 100002000}, kNow)));
    // A frame that was not recorded yields no bytes.
    EXPECT_TRUE(recordedData(gate, RecordedFrame{}).empty());
}

TEST(Recordings, TextPlaysBackTheRecordedLinesOfTheCountsAndSearches) {
    const SourceConfig till{2, "Till", SourceKind::Text, {}};
    const auto lines =
        recordedTextLines(till, kToday, {kYesterday, 100000000}, {kYesterday, 100024000});
    ASSERT_EQ(lines.size(), 3u);
    // The moment asked for need not be a line's own: the frame carries the moment of the second
    // line, and its data is exactly that line's text.
    const RecordedFrame frame = recordedFrame(till, {kYesterday, 100013500}, kNow);
    ASSERT_TRUE(frame.recorded);
    EXPECT_EQ(frame.at, lines[1].at);
    EXPECT_EQ(recordedData(till, frame), lines[1].text);
    // Outside its recording hours, and on days the counts do not read.
    EXPECT_FALSE(recordedFrame(till, {kYesterday, 130000000}, kNow).recorded);
    // This day is only a week back, well inside the thirty days that pictures have, and 10:00 is
    // an hour that plays for yesterday, so the date alone decides here.
    EXPECT_FALSE(recordedFrame(till, {20261210, 100000000}, kNow).recorded);
}

TEST(Recordings, RecordedReceiptsPrintTheTillNumberOfTheLiveFeed) {
    // Till 1 of the demo: source 3, till 1.
    SourceConfig till{3, "Till 1", SourceKind::Text, {}};
    // The till number differs from the source id 3 on purpose. With equal values, a receipt that
    // printed the source id would pass unnoticed.
    till.till = 1;
    const auto lines =
        recordedTextLines(till, kToday, {kYesterday, 80000000}, {kYesterday, 90000000});
    ASSERT_FALSE(lines.empty());
    int headers = 0;
    for (const RecordedLine& line : lines) {
        EXPECT_FALSE(textMatches(line.text, "TILL 3", false)) << line.text;
        // A search pinned to position 0 asks whether the line starts with the text. Lines that are
        // not receipt headers are passed over.
        if (line.text.rfind("TILL ", 0) != 0) continue;
        ++headers;
        EXPECT_EQ(line.text.rfind("TILL 1  RECEIPT ", 0), 0u) << line.text;
    }
    // Without a header among the lines, the check inside the loop would never run and the test
    // would pass on nothing.
    EXPECT_GT(headers, 0);

    // The live tile of the same source prints the same till.
    const SourceFeed live(till, FeedTiming{}, 0);
    int liveHeaders = 0;
    for (std::int64_t slot = 0; slot < 40; ++slot) {
        const ByteString text = live.frameFor(slot).data;
        if (text.rfind("TILL ", 0) != 0) continue;
        ++liveHeaders;
        EXPECT_EQ(text.rfind("TILL 1  RECEIPT ", 0), 0u) << text;
    }
    EXPECT_GT(liveHeaders, 0);
}

// The samples cover the first and last millisecond of a day and a leap day. One millisecond after
// 23:59:59.999 must carry into the next date.
TEST(Recordings, MomentsRoundTripThroughMilliseconds) {
    for (const DateTimeCodes at : {DateTimeCodes{kYesterday, 0}, DateTimeCodes{kToday, 235959999},
                                   DateTimeCodes{20240229, 123456789}}) {
        EXPECT_EQ(momentCodes(momentMs(at)), at);
    }
    EXPECT_EQ(momentCodes(momentMs({kYesterday, 235959999}) + 1), (DateTimeCodes{kToday, 0}));
}

// An engine playing on takes a step of |interval| ms of recording for every
// |interval| ms of the server's clock, backward when negative.
TEST(PlaybackEngineTiming, StepsFollowTheIntervalOnTheServersClock) {
    PlaybackEngine engine;
    engine.position = DateTimeCodes{kYesterday, 100000000};
    const SystemClock::time_point t0{milliseconds(1'000'000)};
    engine.positionedAt = t0;
    struct Case {
        std::int32_t interval;
        milliseconds elapsed;
        std::int32_t time;
    };
    const std::vector<Case> cases = {
        {0, milliseconds(5000), 100000000},   {40, milliseconds(0), 100000000},
        {40, milliseconds(39), 100000000},    {40, milliseconds(40), 100000040},
        {40, milliseconds(100), 100000080},   {-40, milliseconds(100), 95959920},
        {25, milliseconds(60000), 100100000}, {-1000, milliseconds(2500), 95958000},
        {40, milliseconds(-10), 100000000},  // a clock behind the request
    };
    for (const Case& c : cases) {
        engine.interval = c.interval;
        EXPECT_EQ(engine.positionAt(t0 + c.elapsed), (DateTimeCodes{kYesterday, c.time}))
            << c.interval << " " << c.elapsed.count();
    }
    engine.interval = 40;
    EXPECT_EQ(engine.nextStep(t0 + milliseconds(39)), t0 + milliseconds(40));
    // Exactly on a step, the answer is the following one, so a caller that waits until the
    // returned time always moves forward.
    EXPECT_EQ(engine.nextStep(t0 + milliseconds(40)), t0 + milliseconds(80));
    engine.interval = 0;
    // A standing engine has no next step, which is told as the latest time the clock can hold.
    EXPECT_EQ(engine.nextStep(t0), SystemClock::time_point::max());
    // Backward over midnight reaches the day before.
    engine.position = DateTimeCodes{kToday, 20};
    engine.interval = -40;
    EXPECT_EQ(engine.positionAt(t0 + milliseconds(40)), (DateTimeCodes{kYesterday, 235959980}));
}

// Engines belong to a connection number, here 7 and 8, and replace returns their ids. A follower
// registers under its own number, 20 or 21, with a callback that runs when the followed engine is
// positioned or ends.
TEST(PlaybackEngineTiming, FollowersAreWokenByTheirEnginesChangesOnly) {
    PlaybackEngines engines({1, 2});
    const auto mine = engines.replace(7, {PlaybackEngines::Playing{}});
    const auto theirs = engines.replace(8, {PlaybackEngines::Playing{}});
    ASSERT_EQ(mine.size(), 1u);
    int wokenMine = 0;
    int wokenTheirs = 0;
    engines.follow(mine[0], 20, [&] { ++wokenMine; });
    engines.follow(theirs[0], 21, [&] { ++wokenTheirs; });
    const SystemClock::time_point now{milliseconds(5000)};
    EXPECT_TRUE(engines.position(7, {kYesterday, 0}, 0, now));
    EXPECT_EQ(wokenMine, 1);
    EXPECT_EQ(wokenTheirs, 0);
    EXPECT_FALSE(engines.position(9, {kYesterday, 0}, 0, now)) << "a connection without engines";
    engines.endConnection(8);  // their engines end: their followers hear it
    EXPECT_EQ(wokenTheirs, 1);
    engines.replace(7, {});  // replaced engines end too
    // The second wake comes from the engine's end; the first came from positioning it.
    EXPECT_EQ(wokenMine, 2);
    engines.unfollow(20);
    engines.replace(7, {PlaybackEngines::Playing{}});
    EXPECT_EQ(wokenMine, 2);
}

}  // namespace
}  // namespace ostrel::server
