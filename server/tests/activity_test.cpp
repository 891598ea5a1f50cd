// The motion model and what the searches and the graph compute from it.

#include "server/activity.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "server/text_recordings.h"

namespace ostrel::server {
namespace {

constexpr std::int32_t kToday = 20261217;
constexpr std::int32_t kYesterday = 20261216;
constexpr DateTimeCodes kNow{kToday, 153000000};

SourceConfig gate() {
    SourceConfig s{1, "Gate", SourceKind::Image, {}};
    s.picture = PictureSettings{160, 120, 25, 75, 2};
    return s;
}

std::int64_t at(std::int32_t time) { return momentMs({kYesterday, time}); }

// Runs `work` on a thread of its own and waits for it a generous while (a
// bound, not a measurement): nothing when it has not finished by then.
template <typename Work>
auto finishedWithin(Work work) -> std::optional<decltype(work())> {
    using Result = decltype(work());
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    std::thread worker([promise, work] { promise->set_value(work()); });
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        worker.detach();  // still walking: left to the end of the process
        return std::nullopt;
    }
    worker.join();
    return result.get();
}

// Source 1's events: minutes 5, 20, 35 and 50 of every hour, second 10, for
// 20 s, intensities 40, 70, 90, 25; the rectangle of lane k from 5 + 20k %
// down, its left edge moving from 10 % to 60 %.
TEST(MotionModel, EventsAtTheirMomentsAndTheRectangleInTheArea) {
    const SourceConfig s = gate();
    struct Case {
        std::int32_t time;
        MotionArea area;
        int motion;
    };
    const std::vector<Case> cases = {
        {100509999, {}, 0},                 // just before event 0
        {100510000, {}, 40},                // its first moment, whole picture
        {100529999, {}, 40},                // its last
        {100530000, {}, 0},                 // over
        {100510000, {0, 0, 10, 100}, 0},    // left of the rectangle (10..40)
        {100510000, {0, 0, 25, 100}, 20},   // half of it
        {100510000, {0, 40, 100, 60}, 0},   // below lane 0 (5..35)
        {100520000, {35, 5, 30, 30}, 40},   // halfway: left edge at 35, all inside
        {102010000, {}, 70},                // event 1
        {103510000, {0, 45, 100, 30}, 90},  // event 2 in its lane
        {105010000, {}, 25},                // event 3
        {101000000, {}, 0},                 // a quiet stretch
    };
    for (const Case& c : cases) EXPECT_EQ(motionAt(s, at(c.time), c.area), c.motion) << c.time;
    // Recorded frames carry the whole picture's motion.
    EXPECT_EQ(recordedFrame(s, {kYesterday, 102010000}, kNow).motion, 70);
    EXPECT_EQ(recordedFrame(s, {kYesterday, 101000000}, kNow).motion, 0);
    SourceConfig till{2, "Till", SourceKind::Text, {}};
    EXPECT_TRUE(motionEventsOfHour(till, at(100000000)).empty());
}

TEST(MotionSearch, FindsTheFirstFrameReachingTheTriggerInEitherDirection) {
    const SourceConfig s = gate();
    const RecordedSpan span = sourceTrackSpan(kNow);
    const MotionArea whole{};
    struct Case {
        std::int32_t from;
        std::int32_t to;
        MotionArea area;
        int trigger;
        std::optional<std::int32_t> found;
    };
    const std::vector<Case> cases = {
        {100000000, 110000000, whole, 5, 100510000},     // a quiet stretch: the next event
        {100510000, 110000000, whole, 5, 100510040},     // inside one: the next frame
        {100510040, 100000000, whole, 5, 100510000},     // and the previous one
        {100510000, 100000000, whole, 5, std::nullopt},  // nothing back to 10:00
        {100510000, 90000000, whole, 5, 95029960},       // the last frame of 09:50's event
        {100000000, 110000000, whole, 50, 102010000},    // 40 is below: event 1 (70)
        {100000000, 110000000, {0, 96, 100, 4}, 5, std::nullopt},  // a quiet area
        {100000000, 100500000, whole, 5, std::nullopt},            // "to" before the event
        {100000000, 110000000, whole, 0, 100000040},               // every frame reaches 0
        {15900000, 30000000, whole, 5, 23510000},  // over the night's gap: 02:35's event
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        const auto found =
            motionSearch(s, span, {kYesterday, c.from}, {kYesterday, c.to}, c.area, c.trigger);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(*found, (DateTimeCodes{kYesterday, *c.found}));
        }
    }
    SourceConfig till{2, "Till", SourceKind::Text, {}};
    EXPECT_FALSE(
        motionSearch(till, span, {kYesterday, 100000000}, {kYesterday, 110000000}, whole, 5));
}

// Whatever range is asked, only the span's recordings are looked at: a
// search or graph over centuries costs what one over the span costs.
TEST(MotionSearch, ARangeOfCenturiesIsCutToTheSpan) {
    const SourceConfig s = gate();
    const RecordedSpan span = sourceTrackSpan(kNow);
    const DateTimeCodes longAgo{19000101, 0};
    const DateTimeCodes farAhead{29001231, 0};
    struct Case {
        DateTimeCodes from;
        DateTimeCodes to;
        int trigger;
        std::optional<DateTimeCodes> expected;
    };
    const MotionArea whole{};
    const std::vector<Case> cases = {
        // The span's first event, its first frame, its last event's last frame.
        {longAgo, farAhead, 5, motionSearch(s, span, span.from, span.to, whole, 5)},
        {longAgo, farAhead, 0, DateTimeCodes{span.from.dateCode, 0}},
        {farAhead, longAgo, 5, motionSearch(s, span, span.to, span.from, whole, 5)},
        // A trigger no event reaches: nothing, either way.
        {longAgo, farAhead, 100, std::nullopt},
        {farAhead, longAgo, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.dateCode) + " -> " + std::to_string(c.to.dateCode) +
                     " trigger " + std::to_string(c.trigger));
        const auto found =
            finishedWithin([=] { return motionSearch(s, span, c.from, c.to, whole, c.trigger); });
        ASSERT_TRUE(found) << "the search walked the centuries";
        EXPECT_EQ(*found, c.expected);
    }
    ASSERT_TRUE(cases[0].expected);
    EXPECT_TRUE(span.holds(*cases[0].expected));

    const auto graph = finishedWithin([=] {
        return activityGraph(s, kToday, span, momentMs(longAgo), momentMs(farAhead), 4096);
    });
    ASSERT_TRUE(graph) << "the graph walked the centuries";
    std::size_t recorded = 0;
    for (std::uint8_t slot : graph->line) recorded += slot != 255;
    EXPECT_GE(recorded, 1u);
    EXPECT_LE(recorded, 2u);  // the 30 days fall in one slot of 89 days, or two
    EXPECT_EQ(graph->line.front(), 255);
    EXPECT_EQ(graph->line.back(), 255);
}

TEST(TextSearch, LandsOnTheFirstMatchingLineEachWay) {
    const SourceConfig till{2, "Till", SourceKind::Text, {}};
    const RecordedSpan span = sourceTrackSpan(kNow);
    const auto lines =
        recordedTextLines(till, kToday, {kYesterday, 100000000}, {kYesterday, 110000000});
    std::vector<DateTimeCodes> totals;
    for (const RecordedLine& l : lines)
        if (textMatches(l.text, "total", false)) totals.push_back(l.at);
    ASSERT_GE(totals.size(), 3u);
    EXPECT_EQ(textSearch(till, kToday, span, {kYesterday, 100000000}, {kYesterday, 110000000},
                         "total", false),
              totals[0]);
    // From a found line on, the next one, and back the one before.
    EXPECT_EQ(textSearch(till, kToday, span, totals[1], {kYesterday, 110000000}, "total", false),
              totals[2]);
    EXPECT_EQ(textSearch(till, kToday, span, totals[1], {kYesterday, 100000000}, "total", false),
              totals[0]);
    EXPECT_FALSE(textSearch(till, kToday, span, {kYesterday, 100000000}, {kYesterday, 110000000},
                            "total", true));
    EXPECT_FALSE(textSearch(gate(), kToday, span, {kYesterday, 100000000}, {kYesterday, 110000000},
                            "", false));
}

TEST(ActivityGraph, MeanPeakAndShareOverHalfPerSlotAndGreyWithoutRecording) {
    const SourceConfig s = gate();
    const RecordedSpan span = sourceTrackSpan(kNow);
    // 10:00 to 11:00 in four slots; source 1 did not record 10:07.
    GraphSeries g = activityGraph(s, kToday, span, at(100000000), at(110000000), 4);
    // 40 x 20 s over 14 recorded minutes; 70 over 15 minutes, 20 s of it over 50.
    EXPECT_EQ(g.line, (std::vector<std::uint8_t>{1, 2, 2, 1}));
    EXPECT_EQ(g.secondLine, (std::vector<std::uint8_t>{40, 70, 90, 25}));
    EXPECT_EQ(g.bar, (std::vector<std::uint8_t>{0, 2, 2, 0}));
    // 01:30 to 03:00 in three: the night's gap has no recording.
    g = activityGraph(s, kToday, span, at(13000000), at(30000000), 3);
    EXPECT_EQ(g.line[1], 255);
    EXPECT_EQ(g.secondLine[1], 255);
    EXPECT_EQ(g.bar[1], 255);
    EXPECT_LT(g.line[0], 100);
    EXPECT_LT(g.line[2], 100);
    // The future has no recording either.
    g = activityGraph(s, kToday, span, momentMs({kToday, 160000000}), momentMs({kToday, 170000000}),
                      2);
    EXPECT_EQ(g.line, (std::vector<std::uint8_t>{255, 255}));
    // A text source: the share of time holding receipt lines.
    const SourceConfig till{2, "Till", SourceKind::Text, {}};
    g = activityGraph(till, kToday, span, at(70000000), at(90000000), 2);
    EXPECT_EQ(g.line, (std::vector<std::uint8_t>{0, 100}));
    EXPECT_EQ(g.secondLine, (std::vector<std::uint8_t>{0, 100}));
    EXPECT_TRUE(activityGraph(s, kToday, span, at(0), at(1000), 0).line.empty());
}

TEST(RecordedStretches, LeaveOutTheGapsAndWhatLiesOutsideTheSpan) {
    const SourceConfig s = gate();
    const RecordedSpan span{{kYesterday, 100000000}, {kYesterday, 103000000}};
    const auto stretches = recordedStretches(s, span, at(95000000), at(110000000));
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[0], std::make_pair(at(100000000), at(100700000)));
    EXPECT_EQ(stretches[1], std::make_pair(at(100800000), at(103000000) + 1));
}

}  // namespace
}  // namespace ostrel::server
