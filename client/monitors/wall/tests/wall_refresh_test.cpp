/*
 * Drives the wall's refresh tick against a fake host and checks what it leaves behind: pixels in
 * the back buffer, samples handed to sound tracks, decode-size hints and the order of host events.
 * A test places tiles in the wall and sources in the host, calls the tick by hand and reads the
 * results, so no timer has to fire. Several tests need two ticks, because what the first one
 * learns, such as a picture's size, is used by the next. Later tests feed pictures decoded at
 * reduced size, and the last one goes through the widget.
 */
#include "client/monitors/wall/wall_refresh.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/wall/skin_bitmap.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/playback/sound/g711_codec.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

using test::FakeSource;
using test::FakeWallHost;
using Events = std::vector<std::string>;

// The wall and the host are declared before refresh, which is constructed from both. Members are
// built in declaration order, so refresh has to stay after them. GoogleTest builds a new fixture
// for each test, so no tile or source carries over.
class Refresh : public ::testing::Test {
protected:
    void SetUp() override {
        refresh.SizeBackBuffer(400, 300);
        refresh.setOnPainted([this] { ++paints; });
    }

    // Pushing the index to the end of ZOrder puts the new tile on top, since later entries cover
    // earlier ones. The tests find the tile again through the returned index. A receiver of -1
    // makes a tile without a receiver, which is drawn grey.
    std::int16_t addTile(int left, int top, int width, int height, std::int16_t receiver) {
        const std::int16_t n = wall.AppendTile();
        TSWMonitor& t = *wall.Tile(n);
        t.Left = left;
        t.Top = top;
        t.Width = width;
        t.Height = height;
        t.ReceiverIndex = receiver;
        t.PlayerIndex = -1;
        t.LastFrameID = -1;  // as the client state makes new tiles
        wall.ZOrder.push_back(n);
        return n;
    }
    ColorRef at(int x, int y) const { return refresh.BackBuffer.GetPixelColor(x, y); }

    SWMonitorLib wall;
    FakeWallHost host;
    WallRefresh refresh{wall, host};
    int paints = 0;
};

TEST_F(Refresh, AnEmptyWallIsBlack) {
    // The buffer is painted white first, so black found afterwards must have been written by the
    // tick.
    refresh.BackBuffer.setBrushColor(0xFFFFFF);
    refresh.BackBuffer.DrawRectangle(0, 0, 400, 300);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(200, 150), 0u);
    EXPECT_EQ(at(399, 299), 0u);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(host.events, (Events{"busy", "idle"}));
}

// Tile a covers x 10 to 109 and y 10 to 89, b covers x 60 to 159 and y 40 to 119, so they share x
// 60 to 109 and y 40 to 89. The red frame is probed on edges of a outside that area, and the
// colours of b inside it.
TEST_F(Refresh, LaterTilesCoverEarlierOnesAndTheActiveTileIsFramedInRed) {
    const std::int16_t a = addTile(10, 10, 100, 80, -1);  // grey, no receiver
    host.source(1).dataType = 3;                          // dark blue status tile on top
    const std::int16_t b = addTile(60, 40, 100, 80, 1);
    wall.ActiveMonitorIndex = a;
    refresh.MonitorTimer_Timer();

    EXPECT_EQ(at(30, 30), TileColour::kPictureBackground);
    EXPECT_EQ(at(10, 10), WallRefresh::kActiveFrame);
    EXPECT_EQ(at(109, 30), WallRefresh::kActiveFrame);
    EXPECT_EQ(at(50, 89), WallRefresh::kActiveFrame);
    // Where b lies over a, b shows, frame included.
    EXPECT_EQ(at(109, 60), TileColour::kStatusBackground);
    // Row 89 is the bottom edge of a and column 60 the left edge of b, so here the plain border of
    // b has to win over the red frame of a.
    EXPECT_EQ(at(60, 89), TileColour::kBorder);
    EXPECT_EQ(at(62, 117), TileColour::kStatusBackground);
    EXPECT_EQ(at(5, 5), 0u);

    wall.BringToFront(1);
    ASSERT_EQ(wall.ZOrder.back(), a);
    refresh.MonitorTimer_Timer();
    // The same pixel as before the reordering: x 109 is the right edge of a (10 + 100 - 1), and it
    // turns red because a is now last in ZOrder.
    EXPECT_EQ(at(109, 60), WallRefresh::kActiveFrame);
    EXPECT_EQ(at(100, 70), TileColour::kPictureBackground);
    (void)b;
}

TEST_F(Refresh, WhatNoTileCoversIsBlackEvenWhereATileWasBefore) {
    // Tiles off the edges, overlapping and side by side, over a white wall.
    const std::int16_t a = addTile(-20, -10, 100, 80, -1);
    addTile(60, 40, 100, 80, -1);
    addTile(160, 40, 60, 80, -1);
    // Reaches x 449 and y 349, past the 400 by 300 buffer, so only its top-left 50 by 50 pixels
    // can show.
    const std::int16_t d = addTile(350, 250, 100, 100, -1);
    refresh.BackBuffer.setBrushColor(0xFFFFFF);
    refresh.BackBuffer.DrawRectangle(0, 0, 400, 300);
    // Works out the expected coverage from the tile rectangles alone. Entry 0 of ZOrder is passed
    // over; the tiles are looked up from entry 1 on. The far edges are exclusive: the tile at x 60
    // with width 100 ends at 159, and its neighbour starts at 160 without a gap.
    const auto covered = [this](int x, int y) {
        for (std::size_t k = 1; k < wall.ZOrder.size(); ++k) {
            const TSWMonitor& t = *wall.Tile(wall.ZOrder[k]);
            if (!t.IsFree && x >= t.Left && y >= t.Top && x < t.Left + t.Width &&
                y < t.Top + t.Height)
                return true;
        }
        return false;
    };
    // Relies on these grey tiles drawing no black of their own, since black is what marks an
    // uncovered pixel. A failing ASSERT leaves only the lambda: it ends this scan at the first bad
    // pixel, and the test itself goes on.
    const auto check = [&] {
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                const ColorRef c = at(x, y);
                if (covered(x, y)) {
                    ASSERT_NE(c, 0u) << "at " << x << ", " << y;
                } else {
                    ASSERT_EQ(c, 0u) << "at " << x << ", " << y;
                }
            }
        }
    };
    refresh.MonitorTimer_Timer();
    check();
    // Moved, shrunk and closed tiles leave black behind.
    wall.Tile(a)->Left = 30;
    // The tile now covers x 30 to 49 instead of -20 to 79, so its old pixels at x 0 to 29 and 50
    // to 59 must go black, as must those further right above row 40, where the second tile begins.
    wall.Tile(a)->Width = 20;
    wall.Tile(a)->RefreshNeeded = true;
    wall.Tile(d)->IsFree = true;
    refresh.MonitorTimer_Timer();
    check();
}

TEST_F(Refresh, SkinStripStateFollowsThePointer) {
    wall.SkinBitmap.InitBitmap(kSkinWidth, kSkinHeight, 24);
    for (int y = 0; y < kSkinHeight; ++y) {
        for (int x = 0; x < kSkinWidth; ++x) wall.SkinBitmap.SetPixelColor(x, y, SkinPixel(x, y));
    }
    wall.LayoutSwButtons();
    const std::int16_t n = addTile(0, 0, 200, 100, -1);
    TSWMonitor& t = *wall.Tile(n);
    t.PlayerIndex = 2;
    host.openPlayers = {2};
    // Button rectangles are measured from the tile's bottom edge, hence the added tile height. The
    // tile sits at 0, 0, so its coordinates are also wall coordinates and no further offset is
    // needed.
    const auto centre = [&](int button) {
        const SwButtonRect& r = wall.SwButtonRects[static_cast<std::size_t>(button)];
        return std::pair<float, float>(static_cast<float>(r.X + r.Width / 2),
                                       static_cast<float>(t.Height + r.Y + r.Height / 2));
    };
    // The rows run in order on one tile, so each starts from the state the previous one left: 16
    // to 16 needs no redraw, 16 to 51 needs one. A hovered button gives 48 plus its number (51 for
    // 3, 53 for 5), and button 3 held gives 80 + 3 = 83. The check mark gives the same 16 as a
    // point off the buttons, and without an open player the result is 0 even over a button.
    const struct {
        const char* what;
        int button;  // 0: a point on the tile off the buttons, -1: pointer gone
        std::uint8_t pointerMode;
        bool playerOpen;
        std::int32_t expected;
    } cases[] = {
        {"off the buttons", 0, 0, true, 16}, {"check mark", 1, 0, true, 16},
        {"button 3", 3, 0, true, 51},        {"button 3 held", 3, 10, true, 83},
        {"button 5", 5, 0, true, 53},        {"pointer left", -1, 0, true, 0},
        {"no open player", 3, 0, false, 0},
    };
    refresh.MonitorTimer_Timer();
    for (const auto& c : cases) {
        host.openPlayers =
            c.playerOpen ? std::vector<std::int16_t>{2} : std::vector<std::int16_t>{};
        wall.PointerMode = c.pointerMode;
        if (c.button < 0) {
            // A negative X alone marks the pointer as gone; PointerY keeps the value of the
            // previous row.
            refresh.PointerX = -1;
        } else if (c.button == 0) {
            refresh.PointerX = 150;
            refresh.PointerY = 20;
        } else {
            std::tie(refresh.PointerX, refresh.PointerY) = centre(c.button);
        }
        // Read before the tick, because the tick overwrites Buttons and the redraw check depends
        // on whether the value changed.
        const std::int32_t before = t.Buttons;
        refresh.MonitorTimer_Timer();
        EXPECT_EQ(t.Buttons, c.expected) << c.what;
        // A changed strip redraws the tile in the same tick.
        EXPECT_EQ(refresh.TilesRedrawn(), before != c.expected ? 1 : 0) << c.what;
    }
}

// Compares the tile bitmap made by the tick, pixel by pixel, with one put together by hand on a
// second wall that has the same skin and button layout. No tick runs on that second wall, so its
// bitmap holds just what drawRef paints.
TEST_F(Refresh, HeldButtonIsDrawnPressedAndOthersNormal) {
    wall.SkinBitmap.InitBitmap(kSkinWidth, kSkinHeight, 24);
    for (int y = 0; y < kSkinHeight; ++y) {
        for (int x = 0; x < kSkinWidth; ++x) wall.SkinBitmap.SetPixelColor(x, y, SkinPixel(x, y));
    }
    wall.LayoutSwButtons();
    const std::int16_t n = addTile(0, 0, 200, 100, -1);
    TSWMonitor& t = *wall.Tile(n);
    t.PlayerIndex = 2;
    host.openPlayers = {2};
    const SwButtonRect& r3 = wall.SwButtonRects[3];
    refresh.PointerX = static_cast<float>(r3.X + r3.Width / 2);
    refresh.PointerY = static_cast<float>(t.Height + r3.Y + r3.Height / 2);

    // The reference: the same tile drawn with the strip state by hand.
    SWMonitorLib refWall;
    refWall.SkinBitmap.InitBitmap(kSkinWidth, kSkinHeight, 24);
    for (int y = 0; y < kSkinHeight; ++y) {
        for (int x = 0; x < kSkinWidth; ++x)
            refWall.SkinBitmap.SetPixelColor(x, y, SkinPixel(x, y));
    }
    refWall.LayoutSwButtons();
    // Builds a fresh reference tile per call and returns its index. The background and border come
    // first, because the buttons and the indicator are drawn over them.
    const auto drawRef = [&](std::uint8_t heldState) {
        TSWMonitor& rt = *refWall.Tile(refWall.AppendTile());
        rt.Width = 200;
        rt.Height = 100;
        rt.MonBitmap.InitBitmap(200, 100, 24);
        rt.MonBitmap.setBrushColor(TileColour::kPictureBackground);
        rt.MonBitmap.setPenColor(TileColour::kBorder);
        rt.MonBitmap.DrawRectangle(0, 0, 200, 100);
        const auto k = refWall.LastTileIndex();
        // Button 3 gets the state under test and buttons 2, 4 and 5 get state 2, the normal look.
        // Button 1 is left out of the reference.
        for (std::uint8_t b = 2; b <= 5; ++b) refWall.DrawSwButtons(k, b, b == 3 ? heldState : 2);
        rt.DrawIndicator();
        return k;
    };
    const auto same = [&](std::int16_t k) {
        const TSWMonitor& rt = *refWall.Tile(k);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (rt.MonBitmap.GetPixelColor(x, y) != t.MonBitmap.GetPixelColor(x, y))
                    return false;
            }
        }
        return true;
    };
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(t.Buttons, 51);
    EXPECT_TRUE(same(drawRef(1)));  // hovered
    wall.PointerMode = static_cast<std::uint8_t>(WallPointerMode::SkinButtonHeld);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(t.Buttons, 83);
    EXPECT_TRUE(same(drawRef(3)));  // pressed
    // Shows that the comparison can tell the states apart: if the hovered and pressed looks were
    // equal, the two checks above would prove nothing.
    EXPECT_FALSE(same(drawRef(1)));
}

TEST_F(Refresh, ParkedProfileThenParkedActionRunWhenTheTickEnds) {
    for (bool single : {true, false}) {
        // Host, wall and refresh are made anew for each mode, so the event list of one pass cannot
        // leak into the next.
        FakeWallHost h;
        h.singleWindow = single;
        SWMonitorLib w;
        WallRefresh r(w, h);
        r.SizeBackBuffer(100, 100);
        h.source(1).dataType = 3;
        h.source(1).newFrame = true;
        const std::int16_t n = w.AppendTile();
        w.Tile(n)->Width = 50;
        w.Tile(n)->Height = 50;
        w.Tile(n)->ReceiverIndex = 1;
        w.ZOrder.push_back(n);
        bool nestedRan = false;
        const auto park = [&] {
            // A nested tick returns at once; a profile change and a log-off
            // asked for meanwhile are parked.
            const std::size_t tracksBefore = h.tracks.size();
            r.MonitorTimer_Timer();
            // A tick that really ran would have added entries to tracks, so an unchanged count
            // shows that the nested call returned early.
            nestedRan = h.tracks.size() != tracksBefore;
            h.pendingProfile = 4;
            h.pendingAction = true;
        };
        h.duringPoll = park;
        r.MonitorTimer_Timer();
        EXPECT_FALSE(nestedRan);
        // Both parked requests come after "idle", so they run once the busy flag is down, and the
        // profile goes before the action.
        EXPECT_EQ(h.events, (Events{"busy", "idle", "profile 4", "action"})) << single;
        EXPECT_FALSE(h.busy);
    }
}

TEST_F(Refresh, ATickCutShortStillLowersTheFlagSoTheParkedActionRunsNext) {
    host.source(1).dataType = 3;
    addTile(0, 0, 50, 50, 1);
    // The exception is thrown from inside the poll, so it unwinds through the tick while the busy
    // flag is up. The flag has to come down on that path too, or later ticks would return at once
    // and the parked action would never run.
    host.duringPoll = [&] {
        host.pendingAction = true;
        throw std::bad_alloc();
    };
    EXPECT_THROW(refresh.MonitorTimer_Timer(), std::bad_alloc);
    EXPECT_FALSE(host.busy);
    refresh.MonitorTimer_Timer();
    // The first pair belongs to the tick that threw, which did not reach the action; the second
    // tick completes and runs it at its end.
    EXPECT_EQ(host.events, (Events{"busy", "idle", "busy", "idle", "action"}));
}

TEST_F(Refresh, ATickWhileBusyOrWithTheTimerOffDoesNothing) {
    host.source(1).dataType = 6;
    host.source(1).newFrame = true;
    host.busy = true;
    host.pendingProfile = 3;
    refresh.MonitorTimer_Timer();
    // The timer is switched off before the busy flag is lowered, so the second tick is held back
    // by the timer alone, as the first was by the flag. The empty event list also shows that the
    // parked profile was not applied.
    refresh.TimerEnabled = false;
    host.busy = false;
    refresh.MonitorTimer_Timer();
    EXPECT_TRUE(host.tracks.empty());
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(paints, 0);
}

TEST_F(Refresh, SoundGoesToTheTrackOfItsReceiverAtTheVolumeOfItsMonitor) {
    // The length is given explicitly because the first byte is zero, where a plain C string would
    // already end.
    const ByteString sound("\x00\x80\xFF\x7F", 4);
    FakeSource& shown = host.source(1);
    shown.dataType = 6;
    shown.newFrame = true;
    shown.data = sound;
    FakeSource& hidden = host.source(2);
    hidden.dataType = 6;
    hidden.newFrame = true;
    hidden.data = sound;
    FakeSource& picture = host.source(3);
    picture.setPicture(4, 4, 0, 1);
    picture.newFrame = true;
    // A source that is not in use still gets its entry in tracks, which is why four are expected
    // below.
    host.source(4).inUse = false;
    const std::int16_t tile = addTile(0, 0, 50, 50, 1);
    wall.Tile(tile)->Volume = -700;
    // This link makes receiver 1 count as shown. Receiver 2 has the same sound but no monitor, so
    // its samples are not taken.
    host.monitorOfReceiver[1] = tile;

    refresh.MonitorTimer_Timer();
    ASSERT_EQ(host.tracks.size(), 4u);
    EXPECT_EQ(host.tracks[0].receiver, 1);
    EXPECT_EQ(host.tracks[0].samples, G711Codec::DecodeMuLawString(sound));
    EXPECT_EQ(host.tracks[0].volume, -700);
    EXPECT_FALSE(shown.newFrame);
    // Receivers 2 to 4 are silent for different reasons: not shown, a picture, not in use. They
    // still get an entry in receiver order, with no samples and volume 1.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(host.tracks[i].receiver, static_cast<std::int32_t>(i + 1));
        EXPECT_TRUE(host.tracks[i].samples.empty());
        EXPECT_EQ(host.tracks[i].volume, 1);
    }
    // Unshown sound keeps its flag and its connection (the type was checked).
    EXPECT_TRUE(hidden.newFrame);
    EXPECT_EQ(hidden.checkPolls, 1);
    EXPECT_TRUE(picture.newFrame);

    // Window mode: the monitor window's volume, and no drawing.
    host.singleWindow = false;
    host.windowVolume[5] = -1200;
    host.monitorOfReceiver[1] = 5;
    // The first tick consumed the frame and lowered this flag, so it is raised again to give
    // window mode a frame to play.
    shown.newFrame = true;
    host.tracks.clear();
    paints = 0;
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.tracks[0].volume, -1200);
    EXPECT_EQ(paints, 0);
}

TEST_F(Refresh, AMinimisedWindowSkipsTheDrawingButKeepsFeedingSound) {
    FakeSource& s = host.source(1);
    s.dataType = 6;
    s.newFrame = true;
    s.data = ByteString(800, '\x10');
    host.monitorOfReceiver[1] = addTile(0, 0, 50, 50, 1);
    host.minimised = true;
    host.pendingAction = true;
    refresh.MonitorTimer_Timer();
    ASSERT_EQ(host.tracks.size(), 1u);
    // Mu-law holds one sample per byte, so 800 bytes give 800 samples.
    EXPECT_EQ(host.tracks[0].samples.size(), 800u);
    EXPECT_EQ(paints, 0);
    // The data type is not polled at all here, which shows that the tile pass was skipped and not
    // merely its painting. The parked action still runs.
    EXPECT_EQ(s.dataTypePolls, 0);
    EXPECT_EQ(host.events, (Events{"busy", "idle", "action"}));
}

TEST_F(Refresh, ChangedCaptionSettingsRedrawEveryTileOnce) {
    addTile(0, 0, 50, 50, -1);
    addTile(60, 0, 50, 50, -1);
    refresh.MonitorTimer_Timer();
    // The first tick draws the new tiles; the second shows that nothing is left to redraw, so the
    // two redraws counted later come from the caption flag alone.
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(refresh.TilesRedrawn(), 0);
    host.caption.SettingsChanged = true;
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(refresh.TilesRedrawn(), 2);
    // The tick clears the flag itself. If it stayed set, both tiles would be redrawn on the
    // following tick as well.
    EXPECT_FALSE(host.caption.SettingsChanged);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(refresh.TilesRedrawn(), 0);
}

TEST_F(Refresh, ATileClosedWhileItsReceiverIsPolledIsStillDrawnHarmlessly) {
    host.source(1).dataType = 3;
    addTile(0, 0, 50, 50, 1);
    addTile(60, 0, 50, 50, -1);
    // Empties the tile list in the middle of the tick that is working through it. The tick must
    // still finish and lower the busy flag, with last index 0 meaning that no tile is left.
    host.duringPoll = [&] { wall.ResetTiles(); };
    refresh.MonitorTimer_Timer();
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(wall.LastTileIndex(), 0);
}

// --- reduced decoding for stretched tiles ---

using Hint = std::pair<std::int32_t, std::int32_t>;

struct HintTile {
    std::uint8_t mode;  // TileSizeMode
    int width, height;
    std::int16_t receiver;
};

// The name becomes the suffix of the generated test, so it must be unique in the table and use
// only letters, digits and underscores, as GoogleTest requires.
struct HintCase {
    const char* name;
    std::vector<HintTile> tiles;
    Hint expected;  // receiver 1's hint
};

// Refresh already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefreshHints : public Refresh, public ::testing::WithParamInterface<HintCase> {};

constexpr auto kStretched = static_cast<std::uint8_t>(TileSizeMode::Stretched);
constexpr auto kFixed = static_cast<std::uint8_t>(TileSizeMode::Fixed);
constexpr auto kAutomatic = static_cast<std::uint8_t>(TileSizeMode::Automatic);

// A hint of 0, 0 asks for full size. A stretched tile needs its inner area, the size less a
// one-pixel border on each side: 469 by 270 gives 467 by 268. Width and height are maximised
// separately, so adding a 202 by 400 tile gives 467 by 398, a size neither tile has. One fixed
// tile on the same receiver brings back 0, 0.
TEST_P(RefreshHints, OnlyStretchedTilesAskForLessAndTheLargestNeedWins) {
    host.source(1).setPicture(1920, 1080, 0x404040, 1);
    host.source(2).data = "text";
    host.source(2).dataType = 2;
    for (const HintTile& t : GetParam().tiles) {
        wall.Tile(addTile(0, 0, t.width, t.height, t.receiver))->MonitorType = t.mode;
    }
    refresh.MonitorTimer_Timer();  // the tiles learn the picture's size
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, RefreshHints,
    ::testing::Values(HintCase{"OneStretched", {{kStretched, 469, 270, 1}}, Hint{467, 268}},
                      HintCase{"Fixed", {{kFixed, 469, 270, 1}}, Hint{0, 0}},
                      HintCase{"Automatic", {{kAutomatic, 469, 270, 1}}, Hint{0, 0}},
                      HintCase{"TwoStretched",
                               {{kStretched, 202, 400, 1}, {kStretched, 469, 270, 1}},
                               Hint{467, 398}},
                      HintCase{"StretchedAndFixed",
                               {{kStretched, 469, 270, 1}, {kFixed, 100, 100, 1}},
                               Hint{0, 0}},
                      HintCase{"OtherReceiverOnly", {{kStretched, 469, 270, 2}}, Hint{0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Refresh, AZoomedStretchedTileNeedsAsManyPixelsAsItShowsOfTheArea) {
    host.source(1).setPicture(1920, 1080, 0x404040, 1);
    TSWMonitor& t = *wall.Tile(addTile(0, 0, 469, 270, 1));
    t.MonitorType = kStretched;
    refresh.MonitorTimer_Timer();
    t.SrcLeft = 480;
    t.SrcTop = 270;
    t.SrcWidth = 960;
    t.SrcHeight = 540;
    refresh.MonitorTimer_Timer();
    // The tile shows half the picture's width and height in 467 by 268 pixels, so the whole
    // picture would need twice that, 934 by 536.
    EXPECT_EQ(host.hints[1], (Hint{934, 536}));
}

TEST_F(Refresh, ATileThatHasNotShownAPictureYetAsksForFullSize) {
    // Its rectangle may have come from a profile, in full-size pixels.
    host.source(1).setPicture(1920, 1080, 0x404040, 1);
    const std::int16_t n = addTile(0, 0, 469, 270, 1);
    wall.Tile(n)->MonitorType = kStretched;
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], (Hint{0, 0}));
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], (Hint{467, 268}));
    // Binding again, even to the same receiver, makes the tile forget that it has shown a picture,
    // so the next tick asks for full size once more.
    wall.SetSwMonitorReceiver(n, 1, false, -1);  // bound again
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], (Hint{0, 0}));
}

TEST_F(Refresh, FullSizeComesBackWhenNoStretchedTileShowsTheReceiver) {
    host.source(1).setPicture(1920, 1080, 0x404040, 1);
    const std::int16_t n = addTile(0, 0, 469, 270, 1);
    wall.Tile(n)->MonitorType = kStretched;
    refresh.MonitorTimer_Timer();
    refresh.MonitorTimer_Timer();
    ASSERT_EQ(host.hints[1], (Hint{467, 268}));
    // Receiver -1 unbinds the tile. The hint must then be reset, not left at its last value.
    wall.SetSwMonitorReceiver(n, -1, false, -1);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], (Hint{0, 0}));

    // In window mode no window shows it: full size again.
    wall.SetSwMonitorReceiver(n, 1, false, -1);
    // Two ticks again after the new binding: the first learns the picture's size, the second gives
    // the reduced hint.
    refresh.MonitorTimer_Timer();
    refresh.MonitorTimer_Timer();
    ASSERT_EQ(host.hints[1], (Hint{467, 268}));
    host.singleWindow = false;
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], (Hint{0, 0}));
}

TEST_F(Refresh, WindowModeHintsTheLargestNeedOfTheReceiversWindows) {
    host.singleWindow = false;
    host.source(1).setPicture(1920, 1080, 0x404040, 1);
    host.source(2).setPicture(1920, 1080, 0x404040, 1);
    // Receiver 1: a stretched window on the whole picture and one on a
    // quarter of it; receiver 2: a stretched window and a 1:1 one.
    host.windowPictures = {{1, true, 320, 180, 1920, 1080, 1920, 1080},
                           {1, true, 320, 180, 1920, 1080, 960, 540},
                           {2, true, 320, 180, 1920, 1080, -1, -1},
                           {2, false, 1920, 1080, 1920, 1080, 1920, 1080}};
    refresh.MonitorTimer_Timer();
    // The window on the whole picture needs 320 by 180. The one on a quarter shows 960 of 1920
    // columns and 540 of 1080 rows, so it needs 640 by 360, which is the larger.
    EXPECT_EQ(host.hints[1], (Hint{640, 360}));
    EXPECT_EQ(host.hints[2], (Hint{0, 0}));
    // With no window left, the hint must fall back to full size.
    host.windowPictures.clear();
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(host.hints[1], (Hint{0, 0}));
}

// When the control hands out a smaller decode of the same picture, nothing
// above it notices: the tile keeps the picture's full size, its source
// rectangle and the user's selection, and shows the same area of it.
class ReducedPicture : public Refresh {
protected:
    // Four different colours, none of them black, so a quarter drawn in the wrong place cannot
    // pass for another or for the empty wall.
    static constexpr ColorRef kTopLeft = 0x0000FF;
    static constexpr ColorRef kTopRight = 0x00FF00;
    static constexpr ColorRef kBottomLeft = 0xFF0000;
    static constexpr ColorRef kBottomRight = 0xFFFF00;

    // A 1920 x 1080 picture in four coloured quarters, as decoded at 1/scale.
    void quarters(int scale, std::int32_t frameID) {
        FakeSource& s = host.source(1);
        // The whole picture is filled with the top-left colour here, so the loop below paints only
        // the other three quarters. Callers pass a frame ID different from the previous one,
        // marking the picture as new.
        s.setReducedPicture(1920, 1080, scale, kTopLeft, frameID);
        // These are the decoded dimensions, not 1920 by 1080, so the quarters are split at the
        // middle of the reduced picture.
        const int w = s.width;
        const int h = s.height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (x >= w / 2 || y >= h / 2) {
                    s.paint(x, y, y < h / 2 ? kTopRight : x < w / 2 ? kBottomLeft : kBottomRight);
                }
            }
        }
    }
    TSWMonitor& stretchedTile() {
        // Less the border, 202 by 152 leaves an inner area of 200 by 150, which keeps the numbers
        // in these tests round.
        tile = addTile(10, 10, 202, 152, 1);
        TSWMonitor& t = *wall.Tile(tile);
        t.MonitorType = kStretched;
        return t;
    }
    std::vector<std::int32_t> source(const TSWMonitor& t) const {
        return {t.SrcLeft, t.SrcTop, t.SrcWidth, t.SrcHeight};
    }
    std::vector<std::int32_t> pictureSize(const TSWMonitor& t) const {
        return {t.SrcImageWidth, t.SrcImageHeight};
    }
    // The middle of each quarter of the tile.
    std::vector<ColorRef> shownQuarters() const {
        // The inner area starts at 11, 11 and measures 200 by 150, so the middles lie at x 11 + 50
        // and 11 + 150, and at y 11 + 37 and 11 + 112. The order matches kAllQuarters.
        return {at(61, 48), at(161, 48), at(61, 123), at(161, 123)};
    }

    std::int16_t tile = -1;
    const std::vector<ColorRef> kAllQuarters{kTopLeft, kTopRight, kBottomLeft, kBottomRight};
    const std::vector<std::int32_t> kFullSize{1920, 1080};
};

TEST_F(ReducedPicture, AWholePictureTileKeepsShowingTheWholePicture) {
    quarters(1, 1);
    TSWMonitor& t = stretchedTile();
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(shownQuarters(), kAllQuarters);

    quarters(4, 2);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(pictureSize(t), kFullSize);
    EXPECT_EQ(source(t), (std::vector<std::int32_t>{0, 0, 1920, 1080}));
    EXPECT_EQ(shownQuarters(), kAllQuarters);

    quarters(1, 3);  // and back to full size
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(source(t), (std::vector<std::int32_t>{0, 0, 1920, 1080}));
    EXPECT_EQ(shownQuarters(), kAllQuarters);
}

TEST_F(ReducedPicture, AZoomedTileKeepsShowingTheSameArea) {
    quarters(1, 1);
    TSWMonitor& t = stretchedTile();
    refresh.MonitorTimer_Timer();
    // Just inside the bottom-right quarter.
    t.SrcLeft = 961;
    // The quarter starts at 960, 540, so the source rectangle lies one full-size pixel inside it.
    // At 1/8 its left edge falls at 961 / 8 = 120.1 while the quarter starts at 120, so mapping it
    // even one decoded pixel too far left would show another colour.
    t.SrcTop = 541;
    t.SrcWidth = 958;
    t.SrcHeight = 538;
    t.RefreshNeeded = true;
    refresh.MonitorTimer_Timer();
    const auto shown = [&] {
        return std::vector<ColorRef>{at(12, 12), at(12, 159), at(200, 159), at(110, 85)};
    };
    const std::vector<ColorRef> expected(4, kBottomRight);
    EXPECT_EQ(shown(), expected);

    for (const int scale : {4, 8, 2}) {
        // Gives the IDs 5, 9 and 3, each different from the one before.
        quarters(scale, 1 + scale);
        refresh.MonitorTimer_Timer();
        EXPECT_EQ(source(t), (std::vector<std::int32_t>{961, 541, 958, 538})) << scale;
        EXPECT_EQ(shown(), expected) << scale;
    }
}

TEST_F(ReducedPicture, AFixedTileCropsTheFullSizePictureAroundItsCentre) {
    quarters(4, 1);
    TSWMonitor& t = stretchedTile();
    t.MonitorType = kFixed;
    refresh.MonitorTimer_Timer();
    // Centred in full-size pixels: (1920 - 200) / 2 = 860 and (1080 - 150) / 2 = 465. Working from
    // the quarter-size decode would give other numbers.
    const std::vector<std::int32_t> crop{860, 465, 200, 150};
    EXPECT_EQ(source(t), crop);
    EXPECT_EQ(shownQuarters(), kAllQuarters);
    quarters(1, 2);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(source(t), crop);
    EXPECT_EQ(shownQuarters(), kAllQuarters);
}

// A stretched 1080p tile decoded at 1/4: a zoom and a selection made on it
// outlive every change of the decode scale, and the tile still knows the
// picture as 1920 x 1080 (1:1 and the automatic size give 1922 x 1082).
TEST_F(ReducedPicture, AScaleChangeKeepsTheSelectionAndTheSourceRectangle) {
    quarters(4, 1);
    TSWMonitor& t = stretchedTile();
    refresh.MonitorTimer_Timer();
    EXPECT_EQ(pictureSize(t), kFullSize);
    EXPECT_EQ(source(t), (std::vector<std::int32_t>{0, 0, 1920, 1080}));

    // Zoomed on the middle of the picture: each quarter of the tile shows
    // the inner corner of a quarter of the picture; a selection is made.
    t.SrcLeft = 480;
    t.SrcTop = 270;
    t.SrcWidth = 960;
    t.SrcHeight = 540;
    t.RefreshNeeded = true;
    wall.ActiveMonitorIndex = tile;
    wall.PointerMode = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);
    refresh.MonitorTimer_Timer();
    const std::vector<std::int32_t> zoom{480, 270, 960, 540};
    EXPECT_EQ(shownQuarters(), kAllQuarters);
    // The hint speaks full-size pixels: twice what the tile shows of the zoom.
    const std::pair<std::int32_t, std::int32_t> hint{400, 300};
    // The inner 200 by 150 pixels show half the picture each way, so the whole needs 400 by 300.
    // The value must not follow the decode scale, or each smaller decode would change the next
    // request.
    EXPECT_EQ(host.hints[1], hint);

    std::int32_t frame = 1;
    // The tile starts at 1/4 and each entry differs from the one before, so every pass is a real
    // change of scale, both up and down.
    for (const int scale : {2, 8, 1, 4}) {
        quarters(scale, ++frame);
        refresh.MonitorTimer_Timer();
        EXPECT_EQ(wall.PointerMode, static_cast<std::uint8_t>(WallPointerMode::SelectionMade))
            << scale;
        EXPECT_EQ(wall.ActiveMonitorIndex, tile) << scale;
        EXPECT_EQ(pictureSize(t), kFullSize) << scale;
        EXPECT_EQ(source(t), zoom) << scale;
        EXPECT_EQ(host.hints[1], hint) << scale;
        EXPECT_EQ(shownQuarters(), kAllQuarters) << scale;
    }

    // 1:1 of the whole picture sizes the tile from its source rectangle.
    t.SrcLeft = 0;
    t.SrcTop = 0;
    t.SrcWidth = t.SrcImageWidth;
    t.SrcHeight = t.SrcImageHeight;
    EXPECT_EQ((std::vector<std::int32_t>{t.SrcWidth + 2, t.SrcHeight + 2}),
              (std::vector<std::int32_t>{1922, 1082}));
    // The automatic size mode takes the full picture's size, and draws it
    // from the reduced decode.
    t.MonitorType = kAutomatic;
    t.Resize();
    // A new frame at 1/4 makes the tile draw itself at full size from a smaller decode.
    quarters(4, ++frame);
    refresh.MonitorTimer_Timer();
    EXPECT_EQ((std::vector<std::int32_t>{t.Width, t.Height}),
              (std::vector<std::int32_t>{1922, 1082}));
    EXPECT_EQ((std::vector<std::int32_t>{t.MonBitmap.Width(), t.MonBitmap.Height()}),
              (std::vector<std::int32_t>{1922, 1082}));
    // The added 1 skips the border. The quarters meet at 960, 540, so 400 and 1500 lie on either
    // side in x, and 300 and 800 in y.
    EXPECT_EQ((std::vector<ColorRef>{t.MonBitmap.GetPixelColor(1 + 400, 1 + 300),
                                     t.MonBitmap.GetPixelColor(1 + 1500, 1 + 300),
                                     t.MonBitmap.GetPixelColor(1 + 400, 1 + 800),
                                     t.MonBitmap.GetPixelColor(1 + 1500, 1 + 800)}),
              kAllQuarters);
    EXPECT_EQ(wall.PointerMode, static_cast<std::uint8_t>(WallPointerMode::SelectionMade));
}

TEST(WallWidgetPaint, TheWindowShowsTheBackBufferAfterATick) {
    SWMonitorLib wall;
    FakeWallHost host;
    WallWidget widget(wall, host);
    // Lets show() run its normal course, including the resize that sizes the back buffer, without
    // putting a window on the screen.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.resize(240, 160);
    widget.show();
    EXPECT_EQ(widget.refresh().BackBuffer.Width(), 240);
    const std::int16_t n = wall.AppendTile();
    TSWMonitor& t = *wall.Tile(n);
    t.Left = 20;
    t.Top = 30;
    t.Width = 100;
    t.Height = 60;
    t.ReceiverIndex = -1;
    t.LastFrameID = -1;
    wall.ZOrder.push_back(n);

    widget.refresh().MonitorTimer_Timer();  // the timer is off: nothing
    EXPECT_TRUE(host.events.empty());
    widget.StartTimer();
    widget.refresh().MonitorTimer_Timer();
    // grab() renders the widget through its own paint code, so this checks the way from the back
    // buffer to the window and not the buffer alone.
    const QImage shown = widget.grab().toImage();
    // The mask drops the alpha byte of the QRgb value. The tile covers x 20 to 119 and y 30 to 89:
    // 60, 60 is its grey inside, 5, 5 is bare wall, and 20, 30 is its corner, where the white
    // border shows.
    EXPECT_EQ(shown.pixel(60, 60) & 0xFFFFFF, 0x7F7F7Fu);
    EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown.pixel(20, 30) & 0xFFFFFF, 0xFFFFFFu);
    widget.StopTimer();
    EXPECT_FALSE(widget.TimerActive());
}

}  // namespace
}  // namespace ostrel
