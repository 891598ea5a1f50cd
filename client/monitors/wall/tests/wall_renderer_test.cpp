/*
 * Checks the tile renderer pixel by pixel: a typical test sets up a fake receiver source, adds a
 * tile bound to it, renders it and reads colours back from the tile's own bitmap. Within a test
 * the wall, host and renderer persist, so a second RenderTile call sees what the first left on the
 * tile. The Redraws counter tells a full redraw from a call that left the picture alone. The
 * expected positions count on a one-pixel border, so a tile W wide has W - 2 columns inside.
 */
#include "client/monitors/wall/wall_renderer.h"

#include <gtest/gtest.h>

#include <string>

#include "client/monitors/tests/support/fake_wall_host.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

using test::FakeSource;
using test::FakeWallHost;

// ColorRef keeps red in the low byte and blue in the high one, so 0x0000FF is red, not blue.
constexpr ColorRef kGreen = 0x00FF00;
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;

// Until a pixel matches, left and top are huge and right and bottom are -1, so an upper-bound
// check such as yellow.right <= iw would pass on an empty box; check count before relying on the
// edges.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom inclusive
    int count = 0;
};

// Where the pixels of one colour lie on a surface.
Box find(const TBitmap& b, ColorRef colour) {
    Box box;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.GetPixelColor(x, y) != colour) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    return box;
}

class Render : public ::testing::Test {
protected:
    void SetUp() override { wall.setHost(nullptr); }

    // Binds a new tile to the receiver, puts it last in ZOrder and remembers its index in last, so
    // RenderTile(last) means the newest tile. As the tests use it, mode 0 sizes the tile to the
    // picture, 1 keeps the tile's size and centres the picture, 2 stretches it.
    TSWMonitor& addTile(int width, int height, std::int16_t receiver, std::uint8_t mode = 0) {
        const std::int16_t n = wall.AppendTile();
        TSWMonitor& t = *wall.Tile(n);
        t.Left = 10;
        t.Top = 10;
        t.Width = width;
        t.Height = height;
        t.ReceiverIndex = receiver;
        t.PlayerIndex = -1;
        t.MonitorType = mode;
        t.LastFrameID = -1;  // as the client state makes new tiles
        wall.ZOrder.push_back(n);
        last = n;
        return t;
    }
    ColorRef at(const TSWMonitor& t, int x, int y) const { return t.MonBitmap.GetPixelColor(x, y); }

    SWMonitorLib wall;
    FakeWallHost host;
    WallRenderer renderer{wall, host};
    std::int16_t last = 0;
};

TEST_F(Render, WithoutAReceiverTheTileIsGreyWithAWhiteBorder) {
    host.source(3).inUse = false;  // released since the tile was bound
    TSWMonitor& t = addTile(80, 60, 3);
    renderer.RenderTile(last);
    EXPECT_EQ(t.ReceiverIndex, -1);
    EXPECT_EQ(at(t, 0, 0), TileColour::kBorder);
    EXPECT_EQ(at(t, 79, 59), TileColour::kBorder);
    EXPECT_EQ(at(t, 40, 30), TileColour::kPictureBackground);
    EXPECT_EQ(at(t, 80 - 7, 8), TSWMonitor::kIndicatorNoData);
    EXPECT_EQ(renderer.Redraws(), 1);
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 1);
}

TEST_F(Render, PictureInAutomaticSizeTheTileTakesThePictureSize) {
    host.source(1).setPicture(64, 48, kGreen, 5);
    TSWMonitor& t = addTile(100, 100, 1, 0);
    renderer.RenderTile(last);
    // 64 x 48 plus one border pixel on each side gives 66 x 50; the picture covers x 1 to 64 and y
    // 1 to 48, which the corner checks below pin down.
    EXPECT_EQ(t.Width, 66);
    EXPECT_EQ(t.Height, 50);
    EXPECT_EQ(t.MonBitmap.Width(), 66);
    EXPECT_EQ(at(t, 0, 0), TileColour::kBorder);
    EXPECT_EQ(at(t, 1, 1), kGreen);
    EXPECT_EQ(at(t, 64, 48), kGreen);
    EXPECT_EQ(at(t, 65, 49), TileColour::kBorder);
}

TEST_F(Render, PictureInFixedSizeIsCentredOnGrey) {
    host.source(1).setPicture(100, 50, kGreen, 5);
    TSWMonitor& t = addTile(202, 152, 1, 1);
    renderer.RenderTile(last);
    // A 100 x 50 picture inside 200 x 150 leaves 100 grey pixels in each direction, about 50 a
    // side. The checks below measure from DstLeft and DstTop, so they do not depend on how halves
    // are rounded.
    ASSERT_GT(t.DstLeft, 1);
    ASSERT_GT(t.DstTop, 1);
    EXPECT_EQ(at(t, t.DstLeft, t.DstTop), kGreen);
    EXPECT_EQ(at(t, t.DstLeft + 99, t.DstTop + 49), kGreen);
    EXPECT_EQ(at(t, t.DstLeft - 1, t.DstTop + 10), TileColour::kPictureBackground);
    EXPECT_EQ(at(t, t.DstLeft + 100, t.DstTop + 10), TileColour::kPictureBackground);
    EXPECT_EQ(at(t, 0, 76), TileColour::kBorder);
}

TEST_F(Render, PictureInStretchedModeFillsTheTile) {
    FakeSource& s = host.source(1);
    s.setPicture(20, 10, kRed, 5);
    for (int y = 0; y < 10; ++y) {
        for (int x = 10; x < 20; ++x) s.paint(x, y, kBlue);
    }
    TSWMonitor& t = addTile(202, 152, 1, 2);
    renderer.RenderTile(last);
    EXPECT_EQ(at(t, 1, 140), kRed);
    // 20 x 10 source pixels fill 200 x 150, so each is 10 wide and the blue half starts at x = 1 +
    // 10 * 10 = 101. Sampling at 99 and 102 keeps clear of the seam itself.
    EXPECT_EQ(at(t, 99, 75), kRed);
    EXPECT_EQ(at(t, 102, 75), kBlue);
    EXPECT_EQ(at(t, 200, 150), kBlue);
    EXPECT_EQ(at(t, 0, 0), TileColour::kBorder);
}

TEST_F(Render, APictureIsRedrawnOnlyForANewFrameOrAResize) {
    FakeSource& s = host.source(1);
    s.setPicture(40, 30, kGreen, 7);
    TSWMonitor& t = addTile(42, 32, 1, 1);
    renderer.RenderTile(last);
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 1);

    // New pixels under the same frame number are not fetched.
    s.setPicture(40, 30, kBlue, 7);
    renderer.RenderTile(last);
    EXPECT_EQ(at(t, 10, 10), kGreen);

    s.frameID = 8;
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 2);
    EXPECT_EQ(at(t, 10, 10), kBlue);

    t.Resize();
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 3);
}

TEST_F(Render, APictureThatChangesSizeInFixedModeDropsTheSelectionAndRecentres) {
    FakeSource& s = host.source(1);
    s.setPicture(40, 30, kGreen, 1);
    TSWMonitor& t = addTile(202, 152, 1, 1);
    renderer.RenderTile(last);
    const int oldLeft = t.DstLeft;
    wall.ActiveMonitorIndex = last;
    wall.PointerMode = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);
    s.setPicture(100, 60, kGreen, 2);
    renderer.RenderTile(last);
    EXPECT_EQ(wall.PointerMode, 0);
    // The wider picture needs less margin: (200 - 40) / 2 = 80 columns before, (200 - 100) / 2 =
    // 50 after.
    EXPECT_LT(t.DstLeft, oldLeft);
    EXPECT_EQ(at(t, t.DstLeft + 99, t.DstTop + 59), kGreen);
}

TEST_F(Render, TheStatusSquareFollowsTheReceiverStatus) {
    const struct {
        std::uint8_t status;
        ColorRef colour;
    } cases[] = {{0, TSWMonitor::kIndicatorReceiving},
                 {1, TSWMonitor::kIndicatorWaiting},
                 {2, TSWMonitor::kIndicatorNotReceiving}};
    FakeSource& s = host.source(1);
    s.dataType = 3;
    TSWMonitor& t = addTile(120, 90, 1);
    for (const auto& c : cases) {
        s.status = c.status;
        renderer.RenderTile(last);
        EXPECT_EQ(at(t, 120 - 7, 8), c.colour) << int(c.status);
    }
    // Only the first refresh drew the tile; the square is drawn every time.
    EXPECT_EQ(renderer.Redraws(), 1);
}

TEST_F(Render, StatusWordsOnDarkBlue) {
    const struct {
        std::uint8_t type;
        const char* word;
    } cases[] = {{3, "NO SIGNAL"},
                 {4, "NO DATA"},
                 {5, "DECODE ERROR"},
                 {6, "AUDIO DATA"},
                 {9, "UNKNOWN DATA TYPE"}};
    for (const auto& c : cases) {
        SWMonitorLib w;
        FakeWallHost h;
        WallRenderer r(w, h);
        h.source(1).dataType = c.type;
        const std::int16_t n = w.AppendTile();
        TSWMonitor& t = *w.Tile(n);
        t.Width = 400;
        t.Height = 120;
        t.ReceiverIndex = 1;
        r.RenderTile(n);

        // The same word drawn on its own gives the same picture.
        TSWMonitor& ref = *w.Tile(w.AppendTile());
        ref.Width = 400;
        ref.Height = 120;
        r.DrawStatusText(c.word, 2);
        // The square depends on the tile's own type and status, so they are copied before it is
        // drawn; otherwise the squares could differ although the words match.
        ref.DataType = t.DataType;
        ref.DataStatus = t.DataStatus;
        ref.DrawIndicator();
        bool same = true;
        for (int y = 0; y < 120 && same; ++y) {
            for (int x = 0; x < 400 && same; ++x)
                same = t.MonBitmap.GetPixelColor(x, y) == ref.MonBitmap.GetPixelColor(x, y);
        }
        EXPECT_TRUE(same) << c.word;
        EXPECT_EQ(at(t, 0, 0), TileColour::kBorder) << c.word;
        EXPECT_EQ(at(t, 2, 118), TileColour::kStatusBackground) << c.word;
        // Two tiles without any word would also compare equal; the pixel count makes sure that one
        // was drawn.
        EXPECT_GT(find(t.MonBitmap, TileColour::kStatusWord).count, 50) << c.word;
    }
}

TEST_F(Render, AStatusWordKeepsItsRenderedSizeOnALargeTileAndIsCentred) {
    const TBitmap& word = renderer.StatusWord("NO SIGNAL");
    const int bw = word.Width();
    const int bh = word.Height();
    ASSERT_GE(bw, 10);
    ASSERT_GE(bh, 10);
    // The extra 101 and 61 pixels leave odd gaps of 99 and 59 inside the border, so the halves
    // round down: the word must start at x = 49 + 1 = 50 and y = 29 + 1 = 30.
    TSWMonitor& t = addTile(bw + 101, bh + 61, 1);
    host.source(1).dataType = 3;
    renderer.RenderTile(last);
    const int x0 = (t.Width - 2 - bw) / 2 + 1;
    const int y0 = (t.Height - 2 - bh) / 2 + 1;
    int differing = 0;
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            if (x0 + x >= t.Width - 11 && y0 + y < 13) continue;  // the status square
            differing += at(t, x0 + x, y0 + y) != word.GetPixelColor(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(Render, AStatusWordIsScaledDownToTheLimitingSide) {
    const TBitmap& word = renderer.StatusWord("NO SIGNAL");
    const double r = static_cast<double>(word.Width()) / word.Height();
    host.source(1).dataType = 3;

    // Narrow and tall: limited by the width, centred vertically.
    TSWMonitor& narrow = addTile(word.Width() / 2 + 2, 300, 1);
    renderer.RenderTile(last);
    const int iw = narrow.Width - 2;
    // The width fixes the scale and the height follows from the ratio. A 200 x 20 word, for
    // instance, has r = 10; 100 columns inside give ih = 10 and y0 = (298 - 10) / 2 + 1 = 145.
    const int ih = static_cast<int>((narrow.Width - 2) / r);
    const int y0 = (300 - 2 - ih) / 2 + 1;
    const Box yellow = find(narrow.MonBitmap, TileColour::kStatusWord);
    ASSERT_GT(yellow.count, 0);
    EXPECT_GE(yellow.left, 1);
    EXPECT_LE(yellow.right, iw);
    EXPECT_GE(yellow.top, y0);
    EXPECT_LT(yellow.bottom, y0 + ih);

    // Wide and low: limited by the height.
    TSWMonitor& low = addTile(600, 24, 1);
    renderer.RenderTile(last);
    // 24 - 2 = 22 rows are left inside; a word with r = 10 would be 220 wide and start at (598 -
    // 220) / 2 + 1 = 190.
    const int lw = static_cast<int>(22 * r);
    const int x0 = (600 - 2 - lw) / 2 + 1;
    const Box lowYellow = find(low.MonBitmap, TileColour::kStatusWord);
    ASSERT_GT(lowYellow.count, 0);
    EXPECT_GE(lowYellow.left, x0);
    EXPECT_LT(lowYellow.right, x0 + lw);
}

TEST_F(Render, AStatusTileElevenPixelsHighShowsNoWordAndNoCaption) {
    host.caption.Show = true;
    TSWMonitor& t = addTile(200, 11, 1);
    t.name = "Camera";
    host.source(1).dataType = 4;
    renderer.RenderTile(last);
    EXPECT_EQ(find(t.MonBitmap, TileColour::kStatusWord).count, 0);
    EXPECT_EQ(find(t.MonBitmap, host.caption.Background).count, 0);
    EXPECT_EQ(at(t, 20, 5), TileColour::kStatusBackground);
    EXPECT_EQ(at(t, 20, 0), TileColour::kBorder);
}

TEST_F(Render, SoundShowsAudioDataOnceNewSoundFramesDoNotRedraw) {
    FakeSource& s = host.source(1);
    s.dataType = 6;
    TSWMonitor& t = addTile(300, 100, 1);
    for (int frame = 1; frame <= 5; ++frame) {
        // A new frame number would redraw a picture; a sound tile shows a fixed word, so the count
        // must stay at 1.
        s.frameID = frame;
        renderer.RenderTile(last);
    }
    EXPECT_EQ(renderer.Redraws(), 1);
    EXPECT_GT(find(t.MonBitmap, TileColour::kStatusWord).count, 50);
    t.RefreshNeeded = true;
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 2);
}

// Ink: what the text left on its background.
int inkRows(const TBitmap& b, int fromY, int toY) {
    int rows = 0;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 3; x < b.Width() - 12; ++x) {
            if (b.GetPixelColor(x, y) != TileColour::kTextBackground) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST_F(Render, ShortTextSitsAtTheBottomAndNewestFirstAtTheTop) {
    FakeSource& s = host.source(1);
    s.dataType = 2;
    s.data = "one\r\ntwo\r\nthree";
    s.frameID = 1;
    TSWMonitor& t = addTile(200, 300, 1);
    renderer.RenderTile(last);
    EXPECT_EQ(at(t, 100, 150), TileColour::kTextBackground);
    EXPECT_EQ(at(t, 0, 150), TileColour::kBorder);
    EXPECT_EQ(inkRows(t.MonBitmap, 1, 150), 0);
    EXPECT_GT(inkRows(t.MonBitmap, 150, 299), 20);
    EXPECT_EQ(inkRows(t.MonBitmap, 295, 299), 0);  // ends 5 pixels above the bottom

    // Mode 3 turns the order round, newest line first, and the text then hangs from the top edge;
    // the new frame number makes the tile redraw.
    s.playbackMode = 3;
    s.frameID = 2;
    renderer.RenderTile(last);
    EXPECT_GT(inkRows(t.MonBitmap, 1, 150), 20);
    EXPECT_EQ(inkRows(t.MonBitmap, 150, 299), 0);
}

TEST_F(Render, ScrollingStopsAtTheTextLimits) {
    FakeSource& s = host.source(1);
    s.dataType = 2;
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    s.data = text;
    TSWMonitor& t = addTile(200, 100, 1);
    // Far beyond the limit on purpose: RenderTile clamps the value and stores it back in the tile,
    // which is how the test learns the limit without knowing the font height.
    t.TextScrollPos = 100000;
    renderer.RenderTile(last);
    const std::int32_t maxScroll = t.TextScrollPos;
    EXPECT_GT(maxScroll, 0);
    EXPECT_LT(maxScroll, 100000);
    t.TextScrollPos = -5;
    // The frame number has not moved, so without this flag the tile need not be drawn and the new
    // position could stay unclamped.
    t.RefreshNeeded = true;
    renderer.RenderTile(last);
    EXPECT_EQ(t.TextScrollPos, 0);

    // In newest-first mode the range is mirrored, -maxScroll to 0 instead of 0 to maxScroll, so a
    // positive 7 ends at 0.
    s.playbackMode = 3;
    t.TextScrollPos = -100000;
    t.RefreshNeeded = true;
    renderer.RenderTile(last);
    EXPECT_EQ(t.TextScrollPos, -maxScroll);
    t.TextScrollPos = 7;
    t.RefreshNeeded = true;
    renderer.RenderTile(last);
    EXPECT_EQ(t.TextScrollPos, 0);
}

TEST_F(Render, AnEventListIsRedrawnForNewDataOnly) {
    FakeSource& s = host.source(1);
    s.dataType = 7;
    s.frameID = 1;
    addTile(200, 120, 1);
    renderer.RenderTile(last);
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 1);
    s.frameID = 2;
    renderer.RenderTile(last);
    EXPECT_EQ(renderer.Redraws(), 2);
}

TEST_F(Render, StatusWordsOnlyInSingleWindowModeOnATileInUse) {
    TSWMonitor& t = addTile(200, 100, 1);
    host.source(1).dataType = 3;
    host.singleWindow = false;
    renderer.RenderTile(last);
    // In window mode the tile may have no bitmap at all; isFreed is asked first so that find reads
    // pixels only from one that exists.
    EXPECT_TRUE(t.MonBitmap.isFreed() ||
                find(t.MonBitmap, TileColour::kStatusBackground).count == 0);
}

}  // namespace
}  // namespace ostrel
