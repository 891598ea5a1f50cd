// The activity graph: its scale, pixel probes of the drawing, the request
// and its answer on the player's session, and a day reload without a graph
// track.

#include "client/playback/player/activity_graph.h"

#include <gtest/gtest.h>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/pictures/tbitmap.h"
#include "client/playback/tests/support/player_fixture.h"

namespace ostrel {
namespace {

using graph::kBackground;
using graph::kBarColor;
using graph::kGapColor;
using graph::kLineColor;
using graph::kSecondLineColor;
using test::Sent;
using testing::PlayerTest;

graph::Series series(std::vector<std::uint8_t> line, std::vector<std::uint8_t> second,
                     std::vector<std::uint8_t> bar) {
    return graph::Series{std::move(line), std::move(second), std::move(bar)};
}

ByteString bytes(std::vector<std::uint8_t> values) {
    return ByteString(values.begin(), values.end());
}

TEST(ActivityGraphTest, ScaleTakesTheLargestValueBelow100) {
    struct Case {
        std::vector<std::uint8_t> line;
        int m;
    };
    const Case cases[] = {
        {{}, 11},          {{0, 0, 0}, 11}, {{100, 150, 255}, 11},  // every value 100 or more
        {{5, 9, 200}, 11}, {{10, 3}, 11},   {{40, 99, 100, 101}, 100}, {{11}, 12}};
    for (const Case& c : cases) EXPECT_EQ(graph::ScaleDivisor(c.line), c.m);
    // Heights round halves up and are not clipped here.
    EXPECT_EQ(graph::ValueHeight(100, 11), 436);
    EXPECT_EQ(graph::ValueHeight(99, 100), 48);
    EXPECT_EQ(graph::ValueHeight(1, 96), 1);  // 0.5 rounds up
    EXPECT_EQ(graph::ValueHeight(0, 11), 0);
}

TEST(ActivityGraphTest, ThreeSlotsWithAGreySlot) {
    // m = 11 + 1 = 12: h(v) = v * 4.
    TBitmap bitmap;
    graph::DrawActivityGraph(bitmap, series({6, 200, 11}, {2, 0, 5}, {3, 0, 12}));
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 50);
    // Slot 1: a red bar of 12 px under white, no lines (the first slot has none).
    EXPECT_EQ(bitmap.GetPixelColor(0, 0), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(0, 37), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(0, 38), kBarColor);
    EXPECT_EQ(bitmap.GetPixelColor(0, 49), kBarColor);
    // Slot 2 has no data: a grey column, top to bottom.
    for (int y : {0, 25, 49}) EXPECT_EQ(bitmap.GetPixelColor(1, y), kGapColor) << y;
    // Slot 3 follows a grey slot: its bar (48 px, rows 2..49) but no line segments.
    EXPECT_EQ(bitmap.GetPixelColor(2, 1), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(2, 2), kBarColor);
    EXPECT_EQ(bitmap.GetPixelColor(2, 6), kBarColor) << "no line at 50 - h(11)";
}

TEST(ActivityGraphTest, LinesJoinSlotsWithDataAndRestartAfterAGreySlot) {
    // m = 20 + 1: h(v) = v * 48 / 21.
    TBitmap bitmap;
    graph::DrawActivityGraph(bitmap,
                             series({20, 20, 255, 20, 20}, {0, 0, 0, 10, 10}, {0, 0, 0, 0, 0}));
    const int h20 = graph::ValueHeight(20, 21);  // 46
    const int h10 = graph::ValueHeight(10, 21);  // 23
    ASSERT_EQ(h20, 46);
    ASSERT_EQ(h10, 23);
    // Slot 2 joins slot 1: a flat blue line at 50 - 46 from x 0 (its end point not drawn).
    EXPECT_EQ(bitmap.GetPixelColor(0, 50 - h20), kLineColor);
    EXPECT_EQ(bitmap.GetPixelColor(1, 50 - h20), kBackground) << "the end point is not drawn";
    // The second line lies on the bottom edge (h 0 = row 50, outside) and draws nothing inside.
    EXPECT_EQ(bitmap.GetPixelColor(0, 49), kBackground);
    // Slot 3 grey; slot 4 starts anew: no segment reaches into the grey column.
    EXPECT_EQ(bitmap.GetPixelColor(2, 50 - h20), kGapColor);
    EXPECT_EQ(bitmap.GetPixelColor(2, 50 - h10), kGapColor);
    // Slot 5 joins slot 4: blue and dark green from x 3, up to (not into) x 4.
    EXPECT_EQ(bitmap.GetPixelColor(3, 50 - h20), kLineColor);
    EXPECT_EQ(bitmap.GetPixelColor(3, 50 - h10), kSecondLineColor);
    EXPECT_EQ(bitmap.GetPixelColor(4, 50 - h20), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(4, 50 - h10), kBackground);
}

TEST(ActivityGraphTest, BarHeights) {
    // m = 11: bars of 0, 11 (48 px), 12 (52 px, over the picture) and 255.
    TBitmap bitmap;
    graph::DrawActivityGraph(bitmap, series({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 11, 12, 255}));
    for (int y : {0, 25, 49}) EXPECT_EQ(bitmap.GetPixelColor(0, y), kBackground) << "bar 0";
    EXPECT_EQ(bitmap.GetPixelColor(1, 1), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(1, 2), kBarColor) << "bar of 48 px";
    // Above 50: the white line runs upward from row 0, so only row 0 is white.
    EXPECT_EQ(bitmap.GetPixelColor(2, 0), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(2, 1), kBarColor);
    EXPECT_EQ(bitmap.GetPixelColor(3, 0), kBackground);
    EXPECT_EQ(bitmap.GetPixelColor(3, 49), kBarColor);
}

TEST(ActivityGraphTest, ABarOfExactlyFiftyLeavesTheWholeColumnRed) {
    // m = 24 + 1 = 25: h(v) = v * 48 / 25; h(26) = 49.92 -> 50.
    ASSERT_EQ(graph::ValueHeight(26, 25), 50);
    TBitmap bitmap;
    graph::DrawActivityGraph(bitmap, series({24}, {0}, {26}));
    for (int y : {0, 1, 25, 49}) EXPECT_EQ(bitmap.GetPixelColor(0, y), kBarColor) << y;
}

TEST(ActivityGraphTest, ASeriesOfTheWrongLengthReadsAsZeros) {
    const graph::Series s = graph::ReadSeries(3, bytes({1, 2, 3}), bytes({1, 2}), bytes({}));
    EXPECT_EQ(s.line, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(s.secondLine, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(s.bar, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_TRUE(graph::ReadSeries(0, bytes({1}), bytes({1}), bytes({1})).line.empty());
    EXPECT_TRUE(graph::ReadSeries(-4, bytes({}), bytes({}), bytes({})).line.empty());
}

// --- the request and the answer on the player's session ---------------------------------

TEST_F(PlayerTest, TheTrackListAsksForTheGraphOfTheFirstTrackOverTheShownRange) {
    host.options.buildGraph = 0;
    toTracksRequested();
    socket().takeSent();
    socket().deliver(threeTracks());
    std::vector<Sent> graph = sentWithCode("0008");
    ASSERT_EQ(graph.size(), 1u);
    const Sent& m = graph[0];
    EXPECT_EQ(m.fields.at(5), CommonLib::IntegerToStr(1001));
    EXPECT_EQ(m.fields.at(6), ByteString(1, '\0'));
    EXPECT_EQ(m.fields.at(7), CommonLib::IntegerToStr(302));
    EXPECT_EQ(m.fields.at(8), CommonLib::DoubleToStr(46000.0));
    EXPECT_EQ(m.fields.at(9), CommonLib::DoubleToStr(46000.0 + 86399.999 / 86400));
    EXPECT_EQ(player->State(), PlayerState::PlayerGraphRequested);
    EXPECT_TRUE(timer().armedWith(std::chrono::seconds(30)));
    EXPECT_TRUE(player->Panel().progressShown);
    EXPECT_FALSE(player->Panel().controlsEnabled);
    EXPECT_EQ(player->Panel().lockText, u"TS Lock:None");
    // A time-out while waiting disconnects; the old picture stays.
    timer().fire();
    EXPECT_EQ(player->State(), PlayerState::PlayerDisconnected);
}

TEST_F(PlayerTest, TheGraphAnswerBecomesTheTimeLinesPicture) {
    toTracksRequested();
    socket().deliver(threeTracks());
    socket().deliver(testing::graphAnswer(CommonLib::IntegerToStr(3), bytes({6, 200, 11}),
                                          bytes({2, 0, 5}), bytes({3, 0, 12})));
    EXPECT_TRUE(host.logged("3 Player(1) - Graph Response received."));
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_TRUE(player->Panel().controlsEnabled);
    EXPECT_TRUE(player->Panel().clockRunning);
    EXPECT_FALSE(player->Panel().progressShown);
    const TimelinePicture& picture = player->Panel().timeline.picture;
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 50);
    EXPECT_EQ(picture.pixel(1, 10), kGapColor);
    EXPECT_EQ(picture.pixel(0, 38), kBarColor);
    EXPECT_EQ(picture.pixel(0, 37), kBackground);

    // An answer without slots (n < 1, or field 7 not two bytes) keeps the
    // old picture but ends the request.
    const std::optional<ByteString> noSlots[] = {CommonLib::IntegerToStr(0),
                                                 CommonLib::IntegerToStr(-5), ByteString(1, '\x03'),
                                                 std::nullopt};
    for (const std::optional<ByteString>& count : noSlots) {
        player->ZoomNormal();
        ASSERT_EQ(player->State(), PlayerState::PlayerGraphRequested);
        socket().deliver(
            testing::graphAnswer(count, bytes({1, 2, 3}), bytes({1, 2, 3}), bytes({1, 2, 3})));
        EXPECT_EQ(player->State(), PlayerState::PlayerReady);
        EXPECT_EQ(player->Panel().timeline.picture.width, 3);
        EXPECT_EQ(player->Panel().timeline.picture.pixel(1, 10), kGapColor);
    }
}

TEST_F(PlayerTest, AGraphAnswerInAnotherStateIsLoggedAndDropped) {
    toReady();
    socket().deliver(
        testing::graphAnswer(CommonLib::IntegerToStr(1), bytes({1}), bytes({1}), bytes({1})));
    EXPECT_TRUE(host.logged("10 Player(1) - ProcessGraphResponse at invalid State=300"));
    EXPECT_EQ(player->Panel().timeline.picture.width, 0);
}

TEST_F(PlayerTest, TheGraphTrackChoosesTheSourceOfTheGraph) {
    toReady();
    sent();
    player->SelectGraphTrack(2);
    std::vector<Sent> graph = sentWithCode("0008");
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_EQ(graph[0].fields.at(5), CommonLib::IntegerToStr(1003));
    // Only when ready: a second pick while the first is pending sends nothing.
    player->SelectGraphTrack(1);
    EXPECT_TRUE(sentWithCode("0008").empty());
}

TEST_F(PlayerTest, WithoutAGraphTrackADayReloadSendsNothingAndEndsReady) {
    // A track list without entries leaves no graph track.
    toTracksRequested();
    socket().deliver(testing::trackList(0, {}));
    sent();
    player->NextDay();
    EXPECT_TRUE(sentWithCode("0008").empty());
    EXPECT_EQ(player->State(), PlayerState::PlayerTracksRequested)
        << "a session still asking for its tracks keeps its state";
    EXPECT_TRUE(player->Panel().controlsEnabled);
    EXPECT_FALSE(player->Panel().progressShown);
    EXPECT_EQ(player->PlayerDate(), 46001);

    // A ready player whose graph track has no receiver: the same, and ready.
    restart();
    toReady();
    player->SelectGraphTrack(-1);
    sent();
    player->LiveButtonClick();  // into live mode on another range: the whole day is asked for
    player->PreviousDay();
    EXPECT_TRUE(sentWithCode("0008").empty());
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_TRUE(player->Panel().clockRunning);
}

}  // namespace
}  // namespace ostrel
