// The player's clock: the speed law and its caption, the length of a step,
// frame requests (turbo included, and none on a session that is not ready),
// paging, pause, jumps, live mode, SetPlayerDateTime and the zoom commands.

#include <gtest/gtest.h>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/translation.h"
#include "client/playback/player/playback_clock.h"
#include "client/playback/tests/support/player_fixture.h"

namespace ostrel {
namespace {

using playback::TimelineRange;
using test::Sent;
using testing::PlayerTest;

// Days are whole day numbers and the moment inside a day is a separate count of seconds, so kDay +
// 1 is the next day. The expected captions and codes below read this number as 09.12.2025.
constexpr double kDay = 46000;  // the fixture's day (its clock reads 12:00)

// --- the plain arithmetic --------------------------------------------------------------

TEST(PlaybackClockTest, SpeedLawAndCaption) {
    struct Case {
        int v;
        double speed;
        const char* text;
    };
    const Case cases[] = {{0, 0, "0"},    {1, 0.25, "1/4"}, {-1, -0.25, "-1/4"}, {2, 1, "1"},
                          {-2, -1, "-1"}, {3, 2.25, "2"},   {5, 6.25, "6"},      {6, 9, "9"},
                          {8, 16, "16"},  {10, 25, "25"},   {12, 36, "36"},      {-12, -36, "-36"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_DOUBLE_EQ(playback::PlaybackSpeed(c.v), c.speed);
        EXPECT_EQ(playback::SpeedText(c.v), c.text);
    }
}

// A step is the clock's difference in seconds, and a negative one gains a day: 0.05 - 86399.95 +
// 86400 = 0.1. More than 10 s is not taken as elapsed time; the step is then interval / 900, so
// 100 gives 0.111. A clock set back by 0.01 s ends there too, because the added day makes it
// 86399.99 s.
TEST(PlaybackClockTest, StepLength) {
    struct Case {
        const char* name;
        double t;
        double lastTick;
        std::int32_t interval;
        double dt;
    };
    const Case cases[] = {
        {"a normal tick", 100.1, 100.0, 100, 0.1},
        {"across midnight", 0.05, 86399.95, 100, 0.1},
        {"after a gap over 10 s", 130.0, 100.0, 100, 100.0 / 900},
        {"exactly 10 s is still time", 110.0, 100.0, 100, 10.0},
        {"the clock stepped back", 100.0, 200.0, 90, 90.0 / 900},
        {"the clock stepped back a little", 199.99, 200.0, 40, 40.0 / 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(playback::ClockStep(c.t, c.lastTick, c.interval), c.dt, 1e-9);
    }
}

// A page starts where the shown range ends, or ends where it starts, and keeps its length with a
// minimum of 60 s. At the edge of the day the page is shifted, not cut: 18:00-22:00 forward would
// run to 26:00, so it ends at 86399.999 and starts 14400 s earlier. A range already at the edge is
// left as it was, and the outcome names the neighbouring day instead.
TEST(PlaybackClockTest, Paging) {
    struct Case {
        const char* name;
        bool forward;
        TimelineRange from;
        playback::PageOutcome outcome;
        TimelineRange to;
    };
    using playback::PageOutcome;
    const Case cases[] = {
        {"18:00-22:00 forward is clamped to the day's end",
         true,
         {64800, 79200},
         PageOutcome::WithinDay,
         {71999.999, 86399.999}},
        {"30 s pages by a minute", true, {36000, 36030}, PageOutcome::WithinDay, {36030, 36090}},
        {"back from 02:00-06:00 is clamped to midnight",
         false,
         {7200, 21600},
         PageOutcome::WithinDay,
         {0, 14400}},
        {"a middle page back", false, {43200, 50400}, PageOutcome::WithinDay, {36000, 43200}},
        {"forward at the day's end", true, {0, 86399.999}, PageOutcome::NextDay, {0, 86399.999}},
        {"back at midnight", false, {0, 3600}, PageOutcome::PreviousDay, {0, 3600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Paging changes the range in place, so each case works on a copy and compares both the
        // outcome and the range left behind.
        TimelineRange range = c.from;
        EXPECT_EQ(c.forward ? playback::PageForward(range) : playback::PageBackward(range),
                  c.outcome);
        EXPECT_NEAR(range.start, c.to.start, 1e-6);
        EXPECT_NEAR(range.end, c.to.end, 1e-6);
    }
}

// Each side is limited to the day on its own, and what one side loses is not given to the other:
// 80000-86000 grows by 3000 s to 77000 on the left, but only to 86399.999 on the right. Half a
// day, 43200 s, is the longest span that may still be zoomed out, and the limit itself is
// included.
TEST(PlaybackClockTest, ZoomOutGrowsByHalfASpanEachSideWithinTheDay) {
    EXPECT_EQ(playback::ZoomedOut({36000, 43200}), (TimelineRange{32400, 46800}));
    EXPECT_EQ(playback::ZoomedOut({1000, 3000}), (TimelineRange{0, 4000}));
    EXPECT_EQ(playback::ZoomedOut({80000, 86000}), (TimelineRange{77000, 86399.999}));
    EXPECT_TRUE(playback::CanZoomOut({0, 43200}));
    EXPECT_FALSE(playback::CanZoomOut({0, 43200.5}));
}

// The marker is the position's share of the shown range, not of the day: 36090 lies 90 s into a
// range of 180 s, which is 5000 of 10000. ScaleToSeconds goes the other way: 2500 of 10000 over
// 4000 s is 1000 s after 36000.
TEST(PlaybackClockTest, MarkerIsTheNearestStepOfTheScale) {
    const TimelineRange day{};
    EXPECT_EQ(playback::MarkerValue(0, day, 10000), 0);
    EXPECT_EQ(playback::MarkerValue(86399.999, day, 10000), 10000);
    EXPECT_EQ(playback::MarkerValue(43200, day, 10000), 5000);
    EXPECT_EQ(playback::MarkerValue(36090, TimelineRange{36000, 36180}, 10000), 5000);
    EXPECT_NEAR(playback::ScaleToSeconds(2500, TimelineRange{36000, 40000}, 10000), 37000, 1e-9);
}

// --- the player's clock ------------------------------------------------------------------

std::int32_t longOf(const ByteString& bytes) { return CommonLib::StrToLong(bytes); }

// One request that carries the interval in field 4 replaces the request per tick. The cases show
// that this needs both a short interval (40, not 100) and slider value 2 or -2; 40 ms at value 3
// still sends on every tick. The sign of field 4 gives the direction.
TEST_F(PlayerTest, TurboSendsOneRequestWithTheIntervalUntilTheSpeedChanges) {
    struct Case {
        std::int32_t interval;
        std::int32_t v;
        int withField4;  // requests that carry field 4
        std::int32_t field4;
    };
    const Case cases[] = {{40, 2, 1, 40}, {40, -2, 1, -40}, {100, 2, 0, 0}, {40, 3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.interval << " ms, v " << c.v);
        restart([&c](testing::FakePlayerHost& h) { h.timerInterval = c.interval; });
        toReady();
        // The position has to be set before the speed, because SetPlayerDateTime pauses the player
        // and would undo the slider value.
        player->SetPlayerDateTime(kDay, 43200);
        player->SpeedSliderChanged(c.v);
        // Reading the sent messages also removes them, so this call discards what the set-up sent
        // and the counts below cover the ticks alone.
        sent();
        for (int i = 1; i <= 5; ++i) tickAt(43200 + 0.04 * i);
        int withField4 = 0;
        const std::vector<Sent> frames = sentWithCode("0007");
        for (const Sent& m : frames) {
            if (m.fields.count(4) == 0) continue;
            ++withField4;
            EXPECT_EQ(longOf(m.fields.at(4)), c.field4);
        }
        EXPECT_EQ(withField4, c.withField4);
        // Turbo sends nothing more; otherwise every tick sends.
        EXPECT_EQ(frames.size(), c.withField4 == 1 ? 1u : 5u);
        // After a change of speed the requests carry no interval again.
        player->SpeedSliderChanged(c.v > 0 ? c.v + 2 : c.v - 2);
        // The new slider value lies two steps further from zero (2 becomes 4, -2 becomes -4), so
        // the player is still playing, and this one tick must send an ordinary request.
        tickAt(43201);
        const std::vector<Sent> after = sentWithCode("0007");
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].fields.count(4), 0u);
        EXPECT_FALSE(player->TurboRequestSent());
    }
}

TEST_F(PlayerTest, AClockTickMovesByTheSpeedAndSendsThePosition) {
    toReady();
    player->SpeedSliderChanged(4);  // 4 times
    setClock(43200.5);
    sent();
    const double before = player->PlayerTime();
    player->ClockTick();
    // Slider value 4 means 4 times, so half a second on the clock moves the position by 2 s. It
    // started at midnight, hence 0:00:02.000 in the caption.
    EXPECT_NEAR(player->PlayerTime() - before, 4 * (43200.5 - 43200), 1e-6);
    const std::vector<Sent> frames = sentWithCode("0007");
    ASSERT_EQ(frames.size(), 1u);
    // The position travels as a pair of codes, the date as yyyymmdd and the time made from the
    // seconds of the day. The expected value uses the position after the step, so a request sent
    // before the move would fail here.
    EXPECT_EQ(frames[0].fields.at(2),
              TimeDatePairToBinary(
                  DateTimeCodes{20251209, OstrelLibNew::SecondsToHmsCode(player->PlayerTime())}));
    EXPECT_EQ(view.caption, "Player 1 - 09.12.2025 0:00:02.000");
}

TEST_F(PlayerTest, PlayOnANewPlayerPlaysAtNormalSpeedAndTheCaptionReadsTheSpeed) {
    const std::u16string speedText = u" " + Translation::GetText(131) + u" ";
    EXPECT_EQ(player->Panel().speedCaption, speedText + u"0 ") << "paused, and says so";
    // The saved speed is what Play returns to. It has to be the normal speed from the start, or
    // the first press on a new player would leave it at 0.
    EXPECT_EQ(player->SavedSpeed(), playback::kNormalSpeed);
    toReady();
    EXPECT_EQ(player->Panel().speedCaption, speedText + u"0 ");
    ASSERT_TRUE(player->Panel().playEnabled);
    ASSERT_EQ(player->Panel().speed, 0);
    // This tick makes 43200 the last tick, so that the next one at 43201.5 measures exactly 1.5 s.
    tickAt(43200);
    const double before = player->PlayerTime();
    player->PlayButtonClick();
    EXPECT_EQ(player->Panel().speed, playback::kNormalSpeed);
    EXPECT_EQ(player->Panel().playCaption, Translation::GetText(132));  // "Pause"
    EXPECT_EQ(player->Panel().speedCaption, speedText + u"1 ");
    EXPECT_EQ(host.at(player->GetReceiver(1)).playbackMode, kPlaybackForward);
    tickAt(43201.5);
    EXPECT_NEAR(player->PlayerTime() - before, 1.5, 1e-6) << "one second a second";
    // The window's Space pauses and resumes the same way.
    player->TogglePause();
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_EQ(player->Panel().speedCaption, speedText + u"0 ");
    player->TogglePause();
    EXPECT_EQ(player->Panel().speed, playback::kNormalSpeed);
}

TEST_F(PlayerTest, TicksOnASessionThatIsNotReadyMoveThePositionButSendNothing) {
    // Interval 40 with slider value 2 meets the conditions for turbo, so the test also covers the
    // single turbo request: it must be neither sent nor marked as sent while the session is down.
    host.timerInterval = 40;
    toReady();
    player->SpeedSliderChanged(2);
    socket().closeFromServer();  // disconnected, waiting for the pause
    ASSERT_EQ(player->State(), PlayerState::PlayerDisconnected);
    ASSERT_TRUE(player->Panel().clockRunning);
    sent();
    // Counted after the disconnect, so only a connect caused by the ticks themselves would change
    // the number.
    const int connects = socket().connectCalls;
    const double before = player->PlayerTime();
    for (int i = 1; i <= 20; ++i) tickAt(43200 + 0.04 * i);
    EXPECT_TRUE(sentWithCode("0007").empty());
    EXPECT_EQ(socket().connectCalls, connects) << "no connect per tick";
    EXPECT_GT(player->PlayerTime(), before);
    EXPECT_FALSE(player->TurboRequestSent()) << "the turbo request is still owed";
}

// Slider value 12 is 36 times, so the one second step carries the position 36 s and well over the
// edge: 86399.5 becomes 86435.5, and 0.5 becomes -35.5. The overshoot is not carried over: the
// next day starts at 0 and the previous one at its last moment, 86399.999.
TEST_F(PlayerTest, PlayingPastEitherEndOfTheDayLoadsTheNextOrPreviousDayPaused) {
    struct Case {
        const char* name;
        double start;
        std::int32_t v;
        double day;
        double position;
    };
    const Case cases[] = {{"forward", 86399.5, 12, kDay + 1, 0},
                          {"backward", 0.5, -12, kDay - 1, 86399.999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        toReady();
        player->SetPlayerDateTime(kDay, c.start);
        player->SpeedSliderChanged(c.v);
        sent();
        tickAt(43201);
        EXPECT_EQ(player->PlayerDate(), c.day);
        EXPECT_DOUBLE_EQ(player->PlayerTime(), c.position);
        EXPECT_EQ(player->Panel().speed, 0);
        EXPECT_EQ(player->Panel().pickerDate, c.day);
        // The new day is waiting for its graph, and the clock stands still until the answer comes.
        EXPECT_EQ(player->State(), PlayerState::PlayerGraphRequested);
        EXPECT_FALSE(player->Panel().clockRunning);
        const std::vector<Sent> graph = sentWithCode("0008");
        ASSERT_EQ(graph.size(), 1u);
        // The range is sent as day numbers with a fraction, so the seconds are divided by 86400.
        // Fields 8 and 9 together span the whole new day.
        EXPECT_EQ(graph[0].fields.at(8), CommonLib::DoubleToStr(c.day));
        EXPECT_EQ(graph[0].fields.at(9), CommonLib::DoubleToStr(c.day + 86399.999 / 86400));
    }
}

TEST_F(PlayerTest, PagingWithinTheDayAsksForTheGraphOfTheNewRange) {
    toReady();
    player->ZoomTo(64800, 79200);
    // ZoomTo leaves the player waiting for a graph with its clock stopped. An answer without slots
    // is enough to make it ready again, and without it the tick below would not move the position.
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    player->SetPlayerDateTime(kDay, 79199);
    player->SpeedSliderChanged(12);
    sent();
    tickAt(43201);  // 36 s on: past 22:00
    // 79199 + 36 = 79235 lies past the range end of 79200 but inside the day, so the range pages
    // forward, shifted to finish at the day's end.
    EXPECT_NEAR(player->Range().start, 71999.999, 1e-6);
    EXPECT_NEAR(player->Range().end, 86399.999, 1e-6);
    const std::vector<Sent> graph = sentWithCode("0008");
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_EQ(graph[0].fields.at(8), CommonLib::DoubleToStr(kDay + 71999.999 / 86400));
    // A page within the day keeps playing once the graph has come.
    EXPECT_EQ(player->Panel().speed, 12);
}

// The jump here is 10 s. 28805 - 10 would be 28795, before the range, so the position becomes
// 28800. The stop mark counts two jumps from that limited position, not from where the jump was
// asked for: 28800 + 20 = 28820.
TEST_F(PlayerTest, ABackJumpNearTheRangeStartStartsThereAndStopsTwoJumpsLater) {
    toReady();
    player->ZoomTo(28800, 36000);
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    player->SetPlayerDateTime(kDay, 28805);
    player->JumpBack();
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 28800);
    EXPECT_DOUBLE_EQ(player->StopMark(), 28820);
    EXPECT_EQ(player->Panel().speed, 2);
    EXPECT_EQ(host.at(player->GetReceiver(1)).playbackMode, kPlaybackForward);
    // It plays to the stop mark and pauses there.
    setClock(43200);
    player->ClockTick();
    tickAt(43221);  // a step over 10 s counts as one interval: walk there
    // At normal speed each tick adds 0.1 s, so the 20 s take about 200 ticks. The limit of 400
    // only keeps a player that never pauses from looping forever.
    for (int i = 0; i < 400 && player->Panel().speed != 0; ++i) tickAt(43221 + 0.1 * (i + 1));
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_GE(player->PlayerTime(), 28820);
    // The stop is noticed on a tick, so the position may pass the mark by up to one step; the
    // bound leaves room for that. Afterwards -1 means that no stop mark is set.
    EXPECT_LT(player->PlayerTime(), 28820.2);
    EXPECT_EQ(player->StopMark(), -1);
}

TEST_F(PlayerTest, PauseInLiveModeGoesTwoSecondsBackWithNormalSpeedSaved) {
    player->InitPlayer(1, "Player 1", "127.0.0.1", 8765, true);
    // Element 0 of each list is not read, so this loads one track, source 3, and no files.
    player->LoadTracks({0, 3}, {""});
    socket().accept();
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
    socket().deliver(testing::loginAnswer(ByteString(1, '\x01')));
    socket().deliver(testing::trackList(1, {testing::trackEntry(1, "3", 1001, "Cam 3")}));
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    ASSERT_TRUE(player->GetLiveMode());
    EXPECT_EQ(player->Panel().playCaption, Translation::GetText(132));  // "Pause"
    // In live mode the position follows the clock itself. This tick comes far more than 10 s after
    // the last one, and a measured step would have moved the position by a fraction of a second
    // only.
    tickAt(50000);
    EXPECT_NEAR(player->PlayerTime(), 50000, 1e-6);
    player->PlayButtonClick();
    EXPECT_FALSE(player->GetLiveMode());
    EXPECT_FALSE(player->Panel().liveOn);
    // Pausing leaves live mode and steps back from 50000 to 49998. The saved speed becomes 2, so
    // the next press plays from there as a recording and does not return to live.
    EXPECT_NEAR(player->PlayerTime(), 49998, 1e-6);
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_EQ(player->SavedSpeed(), 2);
    // The next press plays on at normal speed.
    player->PlayButtonClick();
    EXPECT_EQ(player->Panel().speed, 2);
}

// The ticks at 299 s and 301 s lie on either side of the five minutes. The period is taken from
// the clock and not from summed steps: gaps this long count as one short interval each and would
// never add up to 300 s.
TEST_F(PlayerTest, LiveModeRefreshesTheWholeDayGraphEveryFiveMinutes) {
    toReady();
    player->LiveButtonClick();
    ASSERT_TRUE(player->GetLiveMode());
    sent();
    tickAt(43200 + 299);
    EXPECT_TRUE(sentWithCode("0008").empty());
    tickAt(43200 + 301);
    EXPECT_EQ(sentWithCode("0008").size(), 1u);
}

TEST_F(PlayerTest, SetPlayerDateTimeWithinTheRangeOnlyMovesPaused) {
    toReady();
    player->SpeedSliderChanged(4);
    sent();
    // The fraction of the date is dropped and the moment comes from the seconds alone: 0.75 would
    // be 18:00, but the position becomes 30000, which is 8:20.
    player->SetPlayerDateTime(kDay + 0.75, 30000);
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 30000);
    EXPECT_EQ(player->PlayerDate(), kDay);
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_EQ(player->Panel().timeline.value, 3472);  // 30000 / 86399.999 of 10000
    EXPECT_EQ(host.at(player->GetReceiver(1)).playbackMode, kPlaybackPositioned);
    EXPECT_TRUE(sentWithCode("0008").empty()) << "nothing reloaded";
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
}

TEST_F(PlayerTest, SetPlayerDateTimeElsewhereLoadsThatDayAtThatMoment) {
    struct Case {
        const char* name;
        double date;
        double seconds;
        TimelineRange range;  // shown before
    };
    // The empty range stands for the whole day, so in the first case only the date differs. In the
    // second the date is the same, but 70000 lies outside 36000-43200, and that alone forces the
    // reload.
    const Case cases[] = {{"another day", kDay - 3, 1234, {}},
                          {"outside the shown range", kDay, 70000, {36000, 43200}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        toReady();
        player->ZoomTo(c.range.start, c.range.end);
        socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
        sent();
        player->SetPlayerDateTime(c.date, c.seconds);
        EXPECT_EQ(player->PlayerDate(), std::floor(c.date));
        EXPECT_DOUBLE_EQ(player->PlayerTime(), c.seconds);
        EXPECT_EQ(player->Panel().pickerDate, std::floor(c.date));
        // The earlier zoom is given up, because the old range need not contain the new moment.
        EXPECT_TRUE(player->Range().wholeDay());
        EXPECT_EQ(player->Panel().speed, 0);
        EXPECT_EQ(sentWithCode("0008").size(), 1u);
    }
}

TEST_F(PlayerTest, ZoomCommands) {
    toReady();
    // Zoom out is offered only while the range is at most half a day.
    player->TimelineRightButton();
    ASSERT_EQ(view.zoomMenus.size(), 1u);
    EXPECT_FALSE(view.zoomMenus.back().zoomOut);
    EXPECT_FALSE(view.zoomMenus.back().zoomSelect);
    // The selection is given with its ends reversed, as when it is dragged from right to left.
    // ZoomSelect below must still put 2500 at the start and 5000 at the end.
    player->TimelineSelectionChanged(true, 5000, 2500);
    player->TimelineRightButton();
    EXPECT_TRUE(view.zoomMenus.back().zoomSelect);
    EXPECT_TRUE(view.zoomMenus.back().exportSelection);
    EXPECT_FALSE(view.zoomMenus.back().zoomOut);

    // Second 100 lies outside the selection of about 21600-43200, so ZoomSelect has to move the
    // position; it takes the middle, 3750 on the scale or about 32400.
    player->SetPlayerDateTime(kDay, 100);
    sent();
    player->ZoomSelect();
    EXPECT_NEAR(player->Range().start, 2500 * 86399.999 / 10000, 1e-6);
    EXPECT_NEAR(player->Range().end, 5000 * 86399.999 / 10000, 1e-6);
    EXPECT_NEAR(player->PlayerTime(), 3750 * 86399.999 / 10000, 1e-6) << "moved to the middle";
    EXPECT_FALSE(player->Panel().timeline.hasSelection);
    EXPECT_EQ(sentWithCode("0008").size(), 1u);
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));

    player->TimelineRightButton();
    // The selected quarter of a day spans about 21600 s, under the 43200 s limit, so zooming out
    // is now offered.
    EXPECT_TRUE(view.zoomMenus.back().zoomOut);
    const TimelineRange before = player->Range();
    player->ZoomOut();
    // About 10800 s are added on each side, giving 10800-54000. Both ends stay inside the day, so
    // the limits play no part here.
    EXPECT_NEAR(player->Range().start, before.start - before.span() / 2, 1e-6);
    EXPECT_NEAR(player->Range().end, before.end + before.span() / 2, 1e-6);
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    player->ZoomNormal();
    EXPECT_TRUE(player->Range().wholeDay());
}

TEST_F(PlayerTest, TheTimeLineValueChosenPositionsAndHoldingStopsTheClock) {
    toReady();
    player->SpeedSliderChanged(2);
    player->TimelineHoldStart();
    const double held = player->PlayerTime();
    // Five seconds pass on the clock while the time line is held, and the position must not follow
    // them.
    tickAt(43205);
    EXPECT_DOUBLE_EQ(player->PlayerTime(), held);
    EXPECT_TRUE(host.at(player->GetReceiver(1)).muted) << "no sound while held";
    player->TimelineHoldEnd();
    player->TimelineValueChosen(2500);
    EXPECT_NEAR(player->PlayerTime(), 2500 * 86399.999 / 10000, 1e-6);
    EXPECT_EQ(host.at(player->GetReceiver(1)).playbackMode, kPlaybackForward);
    player->TimelinePointerMoved(5000);
    // Scale value 5000 is 43199.9995 s, since the day ends at 86399.999. The text has to be
    // rounded, as cutting off the fraction would read 11:59:59.
    EXPECT_EQ(player->Panel().positionText, u"12:00:00");
    EXPECT_TRUE(player->Panel().positionTextVisible);
    player->PointerOverWindow();
    EXPECT_FALSE(player->Panel().positionTextVisible) << "no selection: hidden off the line";
    player->TimelineSelectionChanged(true, 2500, 5000);
    // With a selection the text shows the selected range and ignores the pointer, here at 7000. It
    // also stays visible when the pointer leaves the line, unlike the text of a single position.
    player->TimelinePointerMoved(7000);
    EXPECT_EQ(player->Panel().positionText, u"6:00:00 - 12:00:00");
    player->PointerOverWindow();
    EXPECT_TRUE(player->Panel().positionTextVisible);
}

TEST_F(PlayerTest, AfterTheControlsComeBackTheFirstStepDoesNotCoverThePause) {
    toReady();
    player->SpeedSliderChanged(2);
    tickAt(43200.1);
    player->ZoomNormal();  // the graph request stops the clock
    EXPECT_FALSE(player->Panel().clockRunning);
    setClock(43260);  // a minute waiting for the answer
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    EXPECT_TRUE(player->Panel().clockRunning);
    const double before = player->PlayerTime();
    tickAt(43260.1);
    // The last tick must be set again when the controls return. Measured from 43200.1 the step
    // would be 60 s, and the rule for gaps over 10 s would replace it instead of giving the true
    // 0.1 s.
    EXPECT_NEAR(player->PlayerTime() - before, 0.1, 1e-6);
}

TEST_F(PlayerTest, DayButtonsAndTheirKeysLoadTheNeighbouringDayPaused) {
    toReady();
    player->SetPlayerDateTime(kDay, 5000);
    player->SpeedSliderChanged(2);
    sent();
    // The result tells whether the button used the key. The codes are the Windows virtual keys for
    // numpad plus and minus, while 32, Space, is refused below so that the window can handle it.
    EXPECT_TRUE(player->PlayButtonKey(107));  // numpad +
    EXPECT_EQ(player->PlayerDate(), kDay + 1);
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 5000) << "the position inside the day stays";
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_EQ(sentWithCode("0008").size(), 1u);
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    EXPECT_TRUE(player->PlayButtonKey(109));  // numpad -
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    player->PreviousDay();
    // One day forward and two back from kDay, the first step back by key and the second by
    // PreviousDay, end at kDay - 1.
    EXPECT_EQ(player->PlayerDate(), kDay - 1);
    EXPECT_EQ(player->Panel().pickerDate, kDay - 1);
    EXPECT_FALSE(player->PlayButtonKey(32)) << "other keys are the window's";
}

TEST_F(PlayerTest, AForwardJumpIsLimitedToTheRangeEnd) {
    host.options.playbackJump = 30;
    toReady();
    player->ZoomTo(36000, 36100);
    socket().deliver(qmp::buildMessage(qmp::GraphResponse{}));
    player->SetPlayerDateTime(kDay, 36090);
    player->JumpForward();
    // 36090 + 30 would be 36120, so the position stops at the range end. The stop mark is again
    // two jumps from the limited position, 36100 + 60 = 36160, and is itself not limited to the
    // range.
    EXPECT_DOUBLE_EQ(player->PlayerTime(), 36100);
    EXPECT_DOUBLE_EQ(player->StopMark(), 36160);
    EXPECT_EQ(player->Panel().speed, 2);
}

}  // namespace
}  // namespace ostrel
