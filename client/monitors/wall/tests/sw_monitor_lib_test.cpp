/*
 * Tests the wall's tile list, stacking order, skin buttons and Player binding against a fake host
 * that answers from maps and records position changes. The Wall fixture connects the host and adds
 * tiles as the wall's users must: append, place, then push onto ZOrder. WallSkin adds a drawn skin
 * and a tile of one plain colour, so that each pixel after a draw can be computed from the skin's
 * mask and picture. The last tests load the skin from a path.
 */
#include "client/monitors/wall/sw_monitor_lib.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "client/foundation/core/ostrel_event.h"
#include "client/monitors/wall/skin_bitmap.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

constexpr ColorRef kTileColour = 0x7F7F7F;

// The client state and the Players as the wall sees them.
class FakeHost : public WallHost {
public:
    bool singleWindow = true;
    std::map<std::int16_t, std::int16_t> playerOfReceiver;  // receiver -> player
    // Doubles as the set of open Players: IsPlayerSlotInUse is true for the keys of this map.
    std::map<std::int16_t, std::pair<double, double>> playerTime;
    // The calls of SetPlayerDateTime in order; they are not written back to playerTime.
    std::vector<std::pair<std::int16_t, std::pair<double, double>>> moves;

    bool SingleWindowMode() const override { return singleWindow; }
    std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const override {
        const auto it = playerOfReceiver.find(receiver);
        return it == playerOfReceiver.end() ? -1 : it->second;
    }
    bool IsPlayerSlotInUse(std::int16_t player) const override {
        return playerTime.count(player) != 0;
    }
    void GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const override {
        // at() throws for a Player without an entry, so a test that reads a Player's time must set
        // one first.
        const auto& t = playerTime.at(player);
        date = t.first;
        seconds = t.second;
    }
    void SetPlayerDateTime(std::int16_t player, double date, double seconds) override {
        moves.push_back({player, {date, seconds}});
    }
};

class Wall : public ::testing::Test {
protected:
    void SetUp() override { wall_.setHost(&host_); }

    // A tile in use at the top of the stacking order.
    std::int16_t addTile(int left, int top, int width, int height) {
        const std::int16_t n = wall_.AppendTile();
        TSWMonitor& t = *wall_.Tile(n);
        t.Left = left;
        t.Top = top;
        t.Width = width;
        t.Height = height;
        // Both indexes start at 0 in a new tile, which is not the value for none; -1 leaves the
        // tile unbound.
        t.ReceiverIndex = -1;
        t.PlayerIndex = -1;
        wall_.ZOrder.push_back(n);
        return n;
    }

    // A blank picture is enough here, since the layout depends on the skin's size alone.
    void useSkin(int width, int height) {
        wall_.SkinBitmap.InitBitmap(width, height, 24);
        wall_.LayoutSwButtons();
    }

    // Declared before wall_ and so destroyed after it, because the wall keeps a plain pointer to
    // the host.
    FakeHost host_;
    SWMonitorLib wall_;
};

// --- The tile registry ---

TEST_F(Wall, StartsEmptyAndKeepsTilesInPlaceWhileTheListGrows) {
    EXPECT_EQ(wall_.LastTileIndex(), 0);
    EXPECT_EQ(wall_.Tile(0), nullptr);
    EXPECT_EQ(wall_.ZOrder, std::vector<std::int16_t>{0});
    EXPECT_EQ(wall_.ActiveMonitorIndex, -1);

    const std::int16_t first = addTile(0, 0, 10, 10);
    TSWMonitor* held = wall_.Tile(first);
    const auto kept = wall_.TileRef(first);
    // Enough additions to make the list move its elements. The tiles stay at their addresses,
    // because the list holds pointers to them. The last index is 1 + 200 = 201.
    for (int i = 0; i < 200; ++i) addTile(0, 0, 10, 10);
    EXPECT_EQ(wall_.Tile(first), held);
    EXPECT_EQ(wall_.LastTileIndex(), 201);
    EXPECT_EQ(wall_.Tile(202), nullptr);
    EXPECT_EQ(wall_.Tile(-1), nullptr);

    // Emptying the wall while someone holds a tile leaves that tile alive.
    wall_.ResetTiles();
    EXPECT_EQ(wall_.LastTileIndex(), 0);
    EXPECT_EQ(kept.get(), held);
    // Writing through the held reference touches the tile after the list has let go of it.
    kept->Width = 5;
}

TEST_F(Wall, FreeTilesAndStackingOrderRemoval) {
    for (int i = 0; i < 3; ++i) addTile(0, 0, 10, 10);
    EXPECT_EQ(wall_.FirstFreeTile(), -1);
    wall_.Tile(2)->IsFree = true;
    EXPECT_EQ(wall_.FirstFreeTile(), 2);
    EXPECT_FALSE(wall_.IsTileInUse(2));
    EXPECT_TRUE(wall_.IsTileInUse(3));
    EXPECT_FALSE(wall_.IsTileInUse(0));
    EXPECT_FALSE(wall_.IsTileInUse(4));

    // Tile 3 stands at position 2 here, so a removal that took its argument for a position would
    // drop tile 2 instead.
    wall_.ZOrder = {0, 1, 3, 2};
    wall_.RemoveFromZOrder(3);
    EXPECT_EQ(wall_.ZOrder, (std::vector<std::int16_t>{0, 1, 2}));
    // The second removal finds no such entry and must leave the order as it is.
    wall_.RemoveFromZOrder(3);
    EXPECT_EQ(wall_.ZOrder, (std::vector<std::int16_t>{0, 1, 2}));
}

// --- Stacking order ---

TEST_F(Wall, BringToFrontMovesOnePositionToTheTop) {
    struct Case {
        std::int16_t position;
        std::vector<std::int16_t> after;
    };
    // The tile numbers 4, 7 and 9 differ from the positions 1 to 3, so mixing up the two would
    // show. No such tiles exist, as BringToFront works on the order alone. Position 3 is the top
    // already; 0, 4 and -1 lie outside the range.
    const Case cases[] = {
        {1, {0, 7, 9, 4}}, {2, {0, 4, 9, 7}}, {3, {0, 4, 7, 9}},
        {0, {0, 4, 7, 9}}, {4, {0, 4, 7, 9}}, {-1, {0, 4, 7, 9}},
    };
    for (const Case& c : cases) {
        wall_.ZOrder = {0, 4, 7, 9};
        wall_.BringToFront(c.position);
        EXPECT_EQ(wall_.ZOrder, c.after) << "position " << c.position;
    }
}

TEST_F(Wall, HitTestFindsTheUppermostTileInUse) {
    const auto lower = addTile(0, 0, 100, 100);
    const auto upper = addTile(50, 50, 100, 100);
    const auto freed = addTile(300, 0, 50, 50);
    wall_.Tile(freed)->IsFree = true;
    ASSERT_EQ(wall_.ZOrder, (std::vector<std::int16_t>{0, lower, upper, freed}));

    // The point lies in both tiles, and the upper one at position 2 wins.
    EXPECT_EQ(wall_.HitTestSwMonitors(60, 60), 2);
    EXPECT_EQ(wall_.HitTestSwMonitors(10, 10), 1);
    // Only the freed tile covers this point, and it does not count although it is still in the
    // stacking order.
    EXPECT_EQ(wall_.HitTestSwMonitors(310, 10), -1);
    // The right and bottom edges do not belong to a tile: 50 + 100 = 150 is just outside the upper
    // one.
    EXPECT_EQ(wall_.HitTestSwMonitors(150, 150), -1);
    wall_.BringToFront(1);
    // The lower tile now stands at position 3, above the freed one, so the same point finds it.
    EXPECT_EQ(wall_.HitTestSwMonitors(60, 60), 3);
    EXPECT_EQ(wall_.ZOrder[3], lower);
}

// --- Skin buttons ---

TEST_F(Wall, LayoutFromTheSkinCells) {
    // The second size does not divide evenly by 5 columns and 6 rows; the surplus 4 and 5 pixels
    // must not change the cells.
    for (const auto& size : {std::pair{100, 60}, std::pair{104, 65}}) {
        useSkin(size.first, size.second);
        const std::int32_t xs[] = {3, 33, 53, 83, 103};
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(wall_.SwButtonRects[static_cast<std::size_t>(n)],
                      (SwButtonRect{xs[n - 1], -15, 20, 10, (n - 1) * 20}))
                << "button " << n << " of a " << size.first << "x" << size.second << " skin";
        EXPECT_EQ(wall_.SwStripWidth, 133);
        EXPECT_EQ(wall_.SwStripHeight, 20);
    }
}

TEST_F(Wall, StripShowsOnLargeEnoughTilesAndCoversTheWholeTile) {
    useSkin(100, 60);
    const auto big = addTile(0, 0, 200, 100);
    // One pixel short of the strip's width of 133; the next tile is one short of its height of 20.
    const auto narrow = addTile(0, 200, 132, 100);
    const auto low = addTile(300, 0, 200, 19);
    // The far corner counts: unlike a hit on a tile or a button, this test includes its right and
    // bottom edges.
    EXPECT_TRUE(wall_.IsOverSwButtonStrip(big, 200, 100));
    EXPECT_TRUE(wall_.IsOverSwButtonStrip(big, 0, 0));
    EXPECT_TRUE(wall_.IsOverSwButtonStrip(big, 100, 10));
    EXPECT_FALSE(wall_.IsOverSwButtonStrip(big, 200.5f, 50));
    EXPECT_FALSE(wall_.IsOverSwButtonStrip(big, -0.5f, 50));
    // The point is inside the tile, so the width alone refuses it; one more pixel of width below
    // turns the answer round.
    EXPECT_FALSE(wall_.IsOverSwButtonStrip(narrow, 50, 290));
    EXPECT_FALSE(wall_.IsOverSwButtonStrip(low, 350, 10));
    wall_.Tile(narrow)->Width = 133;
    EXPECT_TRUE(wall_.IsOverSwButtonStrip(narrow, 50, 290));
}

TEST_F(Wall, HitTestSwButtonIsStrictAtEveryEdge) {
    useSkin(100, 60);
    // Placed away from the origin, so that the small coordinates below succeed only if they are
    // taken as relative to the tile.
    const auto tile = addTile(500, 500, 200, 100);
    struct Case {
        float x, y;
        int button;
    };
    // Button 2 covers x from 33 to 53 and y from 85 to 95, edges excluded. x = 53 is the border
    // shared with button 3 and hits neither, 28 lies in the gap after the check mark, and 123 is
    // the right edge of button 5.
    const Case cases[] = {
        {40, 90, 2}, {33, 90, 0}, {53, 90, 0},  {40, 85, 0},  {40, 95, 0},       {40, 80, 0},
        {10, 90, 1}, {60, 90, 3}, {90, 90, 4},  {110, 94, 5}, {123, 90, 0},      {28, 90, 0},
        {-1, 90, 0}, {10, -1, 0}, {201, 90, 0}, {10, 101, 0}, {33.5f, 85.5f, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wall_.HitTestSwButton(tile, c.x, c.y), c.button) << c.x << "," << c.y;
    // Neither the strip's size nor a free tile matters.
    wall_.Tile(tile)->IsFree = true;
    EXPECT_EQ(wall_.HitTestSwButton(tile, 40, 90), 2);
}

class WallSkin : public Wall {
protected:
    void SetUp() override {
        // The base version is replaced by this one and must be called explicitly, or the wall
        // would have no host.
        Wall::SetUp();
        // The project's skin, straight from its drawing rather than a file.
        wall_.SkinBitmap.InitBitmap(kSkinWidth, kSkinHeight, 24);
        for (int y = 0; y < kSkinHeight; ++y)
            for (int x = 0; x < kSkinWidth; ++x)
                wall_.SkinBitmap.SetPixelColor(x, y, SkinPixel(x, y));
        wall_.LayoutSwButtons();
        tile_ = addTile(0, 0, 200, 100);
        TSWMonitor& t = *wall_.Tile(tile_);
        // DrawSwButtons paints into the tile's existing picture, so the test has to create it at
        // the tile's size.
        t.MonBitmap.InitBitmap(200, 100, 24);
        t.MonBitmap.HDC()->fillRect({0, 0, 200, 100}, kTileColour);
    }

    // What the wall should show at tile-local (x, y) after button n was drawn
    // in skin rows (mask, picture).
    ColorRef expected(int n, int maskRow, int x, int y) const {
        const SwButtonRect& b = wall_.SwButtonRects[static_cast<std::size_t>(n)];
        // Goes back from the tile to the skin. For button 2 at (40, 90), sx is 20 + (40 - 33) = 27
        // and sy is 90 - 85 = 5.
        const int sx = b.SrcX + (x - b.X);
        const int sy = y - (100 + b.Y);
        const ColorRef mask = SkinPixel(sx, maskRow * kSkinCellHeight + sy);
        const ColorRef picture = SkinPixel(sx, (maskRow + 1) * kSkinCellHeight + sy);
        // The same AND and OR as the two copies in DrawSwButtons, worked out for one pixel.
        return (kTileColour & mask) | picture;
    }

    // ASSERT_EQ leaves this helper only: a button stops at its first wrong pixel, and the caller
    // goes on with the next case.
    void expectButton(int n, int maskRow) {
        const SwButtonRect& b = wall_.SwButtonRects[static_cast<std::size_t>(n)];
        const TBitmap& bmp = wall_.Tile(tile_)->MonBitmap;
        for (int y = 100 + b.Y; y < 100 + b.Y + b.Height; ++y)
            for (int x = b.X; x < b.X + b.Width; ++x)
                ASSERT_EQ(bmp.GetPixelColor(x, y), expected(n, maskRow, x, y))
                    << "button " << n << " at " << x << "," << y;
    }

    std::int16_t tile_ = 0;
};

TEST_F(WallSkin, ButtonIsMaskedOntoTheTileInItsState) {
    struct Case {
        std::uint8_t button, state;
        int maskRow;
    };
    // States 1, 2 and 3 use mask rows 0, 2 and 4. The unknown states 0 and 4 must fall back to the
    // hover rows.
    const Case cases[] = {{1, 1, 0}, {2, 2, 2}, {3, 3, 4}, {4, 0, 0}, {5, 4, 0}};
    for (const Case& c : cases) {
        wall_.DrawSwButtons(tile_, c.button, c.state);
        expectButton(c.button, c.maskRow);
    }
    const TBitmap& bmp = wall_.Tile(tile_)->MonBitmap;
    // The corners of a button let the tile through; its middle does not.
    EXPECT_EQ(bmp.GetPixelColor(33, 85), kTileColour);
    // (43, 90) is the middle of button 2, whose cell runs from (33, 85) to (53, 95).
    EXPECT_NE(bmp.GetPixelColor(43, 90), kTileColour);
    // Outside the strip nothing changed.
    EXPECT_EQ(bmp.GetPixelColor(2, 90), kTileColour);
    // The first row below the button; the next check takes the last row above it.
    EXPECT_EQ(bmp.GetPixelColor(40, 95), kTileColour);
    EXPECT_EQ(bmp.GetPixelColor(40, 84), kTileColour);
}

TEST_F(WallSkin, StatesLookDifferent) {
    std::vector<ColorRef> looks[3];
    // Nothing restores the tile between the states, so each is drawn over the one before, and a
    // pixel that its mask lets through keeps what was there.
    for (std::uint8_t state = 1; state <= 3; ++state) {
        wall_.DrawSwButtons(tile_, 2, state);
        for (int y = 85; y < 95; ++y)
            for (int x = 33; x < 53; ++x)
                looks[state - 1].push_back(wall_.Tile(tile_)->MonBitmap.GetPixelColor(x, y));
    }
    EXPECT_NE(looks[0], looks[1]);
    EXPECT_NE(looks[1], looks[2]);
    EXPECT_NE(looks[0], looks[2]);
}

TEST_F(WallSkin, NothingOutsideSingleWindowModeOrOnABadButtonOrTile) {
    // Each refused call aims at or near button 2, whose middle at (43, 90) would change colour if
    // it were drawn.
    const TBitmap& bmp = wall_.Tile(tile_)->MonBitmap;
    host_.singleWindow = false;
    wall_.DrawSwButtons(tile_, 2, 2);
    EXPECT_EQ(bmp.GetPixelColor(43, 90), kTileColour);
    host_.singleWindow = true;
    // Buttons 0 and 6 lie just outside 1 to 5; after them, tile 0 is the placeholder and tile 9
    // does not exist.
    wall_.DrawSwButtons(tile_, 0, 2);
    wall_.DrawSwButtons(tile_, 6, 2);
    wall_.DrawSwButtons(0, 2, 2);
    wall_.DrawSwButtons(9, 2, 2);
    EXPECT_EQ(bmp.GetPixelColor(43, 90), kTileColour);
    wall_.Tile(tile_)->IsFree = true;
    wall_.DrawSwButtons(tile_, 2, 2);
    EXPECT_EQ(bmp.GetPixelColor(43, 90), kTileColour);
}

// --- Binding, Players and events ---

TEST_F(Wall, SetReceiverResetsTheTileAndFindsThePlayer) {
    const auto tile = addTile(0, 0, 102, 82);
    TSWMonitor& t = *wall_.Tile(tile);
    // The fields start at values other than those expected after the call, so a reset that was
    // left out would show.
    t.Checked = true;
    t.DataType = 1;
    t.DataStatus = 2;
    t.TextScrollPos = 40;
    t.LastFrameID = 9;
    t.MonitorType = 1;
    wall_.PointerMode = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);

    // With no owner of receiver 4 in the host's map, the lookup asked for by -1 gives -1 again.
    wall_.SetSwMonitorReceiver(tile, 4, true, -1);
    EXPECT_EQ(t.ReceiverIndex, 4);
    EXPECT_FALSE(t.Checked);
    EXPECT_EQ(t.DataType, 0);
    EXPECT_EQ(t.DataStatus, 0);
    EXPECT_TRUE(t.RefreshNeeded);
    EXPECT_TRUE(t.SwitchedFromLive);
    EXPECT_EQ(t.TextScrollPos, 0);
    EXPECT_EQ(t.PlayerIndex, -1);
    EXPECT_EQ(t.LastFrameID, -1);
    EXPECT_EQ(wall_.PointerMode, 0);

    host_.playerOfReceiver[4] = 3;
    wall_.SetSwMonitorReceiver(tile, 4, false, -1);
    EXPECT_EQ(t.PlayerIndex, 3);
    // A Player index given by the caller is kept, although Player 3 owns the receiver.
    wall_.SetSwMonitorReceiver(tile, 4, false, 2);
    EXPECT_EQ(t.PlayerIndex, 2);
}

// Three events on day 45000 at 3600, 3660 and 3720 seconds, in string form for a tile's EventData.
ByteString threeEvents() {
    OstrelEventList list;
    for (int i = 0; i < 3; ++i) {
        OstrelEvent event;
        event.SetData(45000, 3600 + 60 * i, "event");
        list.AddEventObject(event);
    }
    return list.toString();
}

TEST_F(Wall, PlayerTimeComesFromThePlayerOfTheReceiverElseNow) {
    const auto tile = addTile(0, 0, 100, 100);
    wall_.Tile(tile)->ReceiverIndex = 5;
    double date = 0, seconds = 0;
    // No Player owns receiver 5 yet, so the clock answers and only ranges can be checked.
    wall_.GetSwMonitorPlayerTime(tile, date, seconds);
    EXPECT_GT(date, 40000);  // today
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 86400);

    host_.playerOfReceiver[5] = 1;
    host_.playerTime[1] = {45000, 3700};
    wall_.GetSwMonitorPlayerTime(tile, date, seconds);
    EXPECT_EQ(date, 45000);
    EXPECT_EQ(seconds, 3700);

    ASSERT_TRUE(wall_.Tile(tile)->EventData.FromString(threeEvents()));
    // 3700 lies between the second event at 3660 and the third at 3720, and the earlier of the two
    // is chosen. Indexes count from 1.
    EXPECT_EQ(wall_.GetSwMonitorEventIndex(tile), 2);
    host_.playerTime[1] = {45000, 100};
    // Before the first event the index is 0, which SyncPlayerToSwEvent refuses as outside the
    // list.
    EXPECT_EQ(wall_.GetSwMonitorEventIndex(tile), 0);
}

TEST_F(Wall, SyncMovesThePlayerToTheEvent) {
    const auto tile = addTile(0, 0, 100, 100);
    TSWMonitor& t = *wall_.Tile(tile);
    ASSERT_TRUE(t.EventData.FromString(threeEvents()));
    t.ReceiverIndex = 5;
    t.PlayerIndex = 2;

    // No Player owns the receiver and PlayerIndex names no open Player.
    wall_.SyncPlayerToSwEvent(tile, 2);
    EXPECT_TRUE(host_.moves.empty());

    // The tile's own Player when it is open.
    host_.playerTime[2] = {1, 1};
    wall_.SyncPlayerToSwEvent(tile, 2);
    // Fatal on failure, because the lines below read the first recorded move.
    ASSERT_EQ(host_.moves.size(), 1u);
    EXPECT_EQ(host_.moves[0].first, 2);
    EXPECT_EQ(host_.moves[0].second, (std::pair<double, double>{45000, 3660}));

    // The Player that owns the receiver comes first.
    host_.playerOfReceiver[5] = 4;
    wall_.SyncPlayerToSwEvent(tile, 3);
    ASSERT_EQ(host_.moves.size(), 2u);
    // Player 4 has no entry in playerTime: for the receiver's owner, the slot is not looked up.
    EXPECT_EQ(host_.moves[1].first, 4);
    EXPECT_EQ(host_.moves[1].second.second, 3720);

    // Indexes outside the list change nothing.
    wall_.SyncPlayerToSwEvent(tile, 0);
    // 4 is one past the three events.
    wall_.SyncPlayerToSwEvent(tile, 4);
    EXPECT_EQ(host_.moves.size(), 2u);
}

// --- The shipped skin ---

TEST(WallSkinFile, LoadsAndLaysOutTheButtons) {
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    // Checked first, because a path must not be built from a null pointer.
    ASSERT_NE(source, nullptr);
    SWMonitorLib wall;
    ASSERT_TRUE(wall.LoadSkin(std::filesystem::path(source) / "assets" / "swbuttons.bmp"));
    EXPECT_EQ(wall.SkinBitmap.Width(), 100);
    EXPECT_EQ(wall.SkinBitmap.Height(), 60);
    EXPECT_EQ(wall.SwButtonRects[2], (SwButtonRect{33, -15, 20, 10, 20}));
    EXPECT_EQ(wall.SwStripWidth, 133);
}

TEST(WallSkinFile, MissingOrBrokenFileLeavesTheSkinAlone) {
    SWMonitorLib wall;
    EXPECT_FALSE(wall.LoadSkin("/nonexistent/swbuttons.bmp"));
    // The refusal comes before anything is loaded or laid out, so the picture stays unset and the
    // strip width keeps its initial 0.
    EXPECT_TRUE(wall.SkinBitmap.isFreed());
    EXPECT_EQ(wall.SwStripWidth, 0);
}

}  // namespace
}  // namespace ostrel
