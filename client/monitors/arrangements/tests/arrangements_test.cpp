/*
 * Checks the placement arithmetic for wall tiles and for free windows: cascading, tiling, grid
 * cell sizes and snapping, plus the rounding helper they come with. Rectangles go in at 0,0,
 * mostly built by Sized, while Wall or Screen describes the surroundings. The cascade and tile
 * calls rewrite the vector in place, and the tests then compare Left and Top with positions worked
 * out by hand. No state is shared between tests, so they can run in any order.
 */
#include "client/monitors/arrangements/arrangements.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel {
namespace {

// Pairs Left with Top so that one EXPECT_EQ checks both; the defaulted comparison is what
// EXPECT_EQ needs.
struct Point {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const Point&) const = default;
};

// The rectangles start at 0,0, so any other position seen later was set by the function under
// test.
std::vector<ArrangeRect> Sized(int count, std::int32_t width, std::int32_t height) {
    return std::vector<ArrangeRect>(static_cast<std::size_t>(count), {0, 0, width, height});
}

// Fills in just the fields that the tile tests depend on; screen and main window sizes keep their
// defaults. Screen does the reverse for windows.
ArrangeContext Wall(float clientWidth, float clientHeight, float toolbar) {
    ArrangeContext c;
    c.ClientWidth = clientWidth;
    c.ClientHeight = clientHeight;
    c.ToolbarWidth = toolbar;
    return c;
}

ArrangeContext Screen(std::int32_t width, std::int32_t height, std::int32_t mainWidth,
                      std::int32_t mainHeight) {
    ArrangeContext c;
    c.ScreenWidth = width;
    c.ScreenHeight = height;
    c.MainWidth = mainWidth;
    c.MainHeight = mainHeight;
    return c;
}

TEST(Arrangements, RoundsHalvesToEven) {
    // 0.5 and 2.5 tell this rule from rounding halves up, which would give 1 and 3.
    const struct {
        float value;
        std::int32_t rounded;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {2.4f, 2}, {2.6f, 3}, {47.f, 47}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(Arrangements, CascadeOfTilesStepsDownAndStartsANewColumn) {
    auto tiles = Sized(27, 320, 240);
    CascadeTiles(tiles, Wall(800, 600, 47));
    // The first tile sits 2 right of the toolbar (47 + 2) and 2 down, and the step is 10 right and
    // 20 down. Tile 25 is thus at 49 + 24 * 10 = 289 and 2 + 24 * 20 = 482. Tile 26 would have its
    // top at 502; it returns to 2 instead, in a column that starts 150 further right, at 199.
    const struct {
        std::size_t tile;  // from 1
        Point at;
    } cases[] = {{1, {49, 2}},     {2, {59, 22}},  {3, {69, 42}},
                 {25, {289, 482}}, {26, {199, 2}}, {27, {209, 22}}};
    for (const auto& c : cases) {
        const ArrangeRect& r = tiles[c.tile - 1];
        EXPECT_EQ((Point{r.Left, r.Top}), c.at) << "tile " << c.tile;
        EXPECT_EQ(r.Width, 320);
        EXPECT_EQ(r.Height, 240);
    }
}

TEST(Arrangements, CascadeOfWindowsStartsBesideTheMainWindow) {
    auto windows = Sized(27, 4800, 3600);
    CascadeWindows(windows, Screen(19200, 9000, 705, 9000));
    // 300 twips right and down per window until the step passes 9000 - 1500.
    for (std::size_t k = 0; k <= 25; ++k) {
        EXPECT_EQ(windows[k].Left, 705 + 300 * static_cast<std::int32_t>(k)) << k;
        EXPECT_EQ(windows[k].Top, 300 * static_cast<std::int32_t>(k)) << k;
    }
    EXPECT_EQ((Point{windows[0].Left, windows[0].Top}), (Point{705, 0}));
    EXPECT_EQ((Point{windows[1].Left, windows[1].Top}), (Point{1005, 300}));
    // Window 25 has its top at exactly 7500, which is still allowed. Window 26 would be at 7800,
    // so it returns to the top, 2250 right of the first column.
    EXPECT_EQ((Point{windows[26].Left, windows[26].Top}), (Point{705 + 2250, 0}));
    EXPECT_EQ(windows[26].Width, 4800);
}

TEST(Arrangements, TileOfTilesSharesBordersAndBreaksRowsPastTheEdge) {
    auto tiles = Sized(6, 200, 150);
    TileTiles(tiles, Wall(800, 600, 47));
    // Neighbours overlap by one, so the step is 199 across and 149 down. The tile at 644 stays in
    // the row although it ends at 844, past the width of 800; the next would start at 843 and
    // wraps.
    const Point expected[] = {{47, 0}, {246, 0}, {445, 0}, {644, 0}, {47, 149}, {246, 149}};
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        EXPECT_EQ((Point{tiles[k].Left, tiles[k].Top}), expected[k]) << "tile " << k + 1;
        EXPECT_EQ(tiles[k].Width, 200);
    }
}

TEST(Arrangements, TileOfMixedHeightsStartsTheNextRowBelowTheTallest) {
    std::vector<ArrangeRect> tiles = {{0, 0, 400, 100}, {0, 0, 400, 300}, {0, 0, 400, 50}};
    TileTiles(tiles, Wall(800, 600, 47));
    EXPECT_EQ((Point{tiles[0].Left, tiles[0].Top}), (Point{47, 0}));
    EXPECT_EQ((Point{tiles[1].Left, tiles[1].Top}), (Point{446, 0}));
    // The third tile would start at 845, past 800. Its row begins at 300 - 1 = 299, set by the
    // tallest tile of the row and not by the last or the first one.
    EXPECT_EQ((Point{tiles[2].Left, tiles[2].Top}), (Point{47, 299}));
}

TEST(Arrangements, TileOfWindowsRowsBesideOrBelowTheMainWindow) {
    const struct {
        std::int32_t mainHeight;
        Point fourth;
    } cases[] = {
        {14400, {705, 3584}},  // the main window reaches past the first row
        {3000, {0, 3584}},     // the second row lies below the main window
        {3599, {0, 3584}},     // 3599 - 3584 = 15: beside it (not below)
    };
    for (const auto& c : cases) {
        // Windows overlap by 18 across (4800 - 18 = 4782) and 16 down (3600 - 16 = 3584). A fourth
        // window in the row would start at 15051 and end at 19851, past 19200, so it wraps,
        // whereas a tile may overrun the edge.
        auto windows = Sized(4, 4800, 3600);
        TileWindows(windows, Screen(19200, 14400, 705, c.mainHeight));
        EXPECT_EQ((Point{windows[0].Left, windows[0].Top}), (Point{705, 0}));
        EXPECT_EQ((Point{windows[1].Left, windows[1].Top}), (Point{5487, 0}));
        EXPECT_EQ((Point{windows[2].Left, windows[2].Top}), (Point{10269, 0}));
        const Point fourth{windows[3].Left, windows[3].Top};
        if (c.mainHeight == 3599) {
            EXPECT_EQ(fourth, (Point{705, 3584}));
        } else {
            EXPECT_EQ(fourth, c.fourth) << c.mainHeight;
        }
    }
}

TEST(Arrangements, GridCellsOfTheWallAndTheScreen) {
    // Tiles share one-unit borders, so three of 318 cover 3 * 318 - 2 = 952 of the 953 beside the
    // toolbar. Windows take plain division, cut down: (19200 - 705) / 4 = 4623.75 gives 4623.
    const struct {
        std::int32_t n;
        ArrangeRect tile;
        ArrangeRect window;
    } cases[] = {
        {3, {0, 0, 318, 234}, {0, 0, 6165, 4800}},
        {4, {0, 0, 239, 175}, {0, 0, 4623, 3600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GridTileSize(c.n, Wall(1000, 700, 47)), c.tile) << c.n;
        EXPECT_EQ(GridWindowSize(c.n, Screen(19200, 14400, 705, 14400)), c.window) << c.n;
    }
    // A grid of zero must yield an empty rectangle and not a division by zero.
    EXPECT_EQ(GridTileSize(0, Wall(1000, 700, 47)), ArrangeRect{});
}

TEST(Arrangements, ThreeByThreeTilesInRowsOfThree) {
    auto tiles = Sized(9, 318, 234);
    TileTiles(tiles, Wall(1000, 700, 47));
    // These are the cell sizes from the grid test. A fourth tile would start at 998, just inside
    // the width of 1000, and must still wrap for the rows to hold three.
    const std::int32_t xs[] = {47, 364, 681};
    const std::int32_t ys[] = {0, 233, 466};
    for (std::size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(tiles[k].Left, xs[k % 3]) << k;
        EXPECT_EQ(tiles[k].Top, ys[k / 3]) << k;
    }
    auto sixteen = Sized(16, 239, 175);
    TileTiles(sixteen, Wall(1000, 700, 47));
    for (std::size_t k = 0; k < 16; ++k)
        EXPECT_EQ(sixteen[k].Top, static_cast<std::int32_t>(k / 4) * 174) << k;
}

TEST(Arrangements, SnapToTheWallAndToNeighbours) {
    // Candidates are the toolbar's edge, the top 0, and a neighbour's right and bottom edges less
    // the shared border, e.g. 47 + 200 - 1 = 246. Distances up to 21 snap in these cases (120 to
    // 99), while 39 and more do not. In the last two cases the edges lie at 249 and 289, 21 and 19
    // away from 270, so 289 wins in either order of the neighbours.
    const struct {
        ArrangeRect tile;
        std::vector<ArrangeRect> others;
        Point snapped;
    } cases[] = {
        {{60, 5, 100, 100}, {}, {47, 0}},
        {{100, 5, 100, 100}, {}, {100, 0}},
        {{100, 40, 100, 100}, {}, {100, 40}},
        {{260, 20, 100, 100}, {{47, 0, 200, 100}}, {246, 0}},
        // Below a neighbour: its bottom edge is the top candidate.
        {{60, 120, 100, 100}, {{47, 0, 200, 100}}, {47, 99}},
        // A neighbour's left edge is no candidate; its bottom edge is.
        {{230, 300, 100, 100}, {{240, 250, 100, 60}}, {230, 309}},
        // The nearer right edge wins, on either side of the tile's edge.
        {{270, 300, 50, 50}, {{50, 290, 200, 50}, {90, 290, 200, 50}}, {289, 300}},
        {{270, 300, 50, 50}, {{90, 290, 200, 50}, {50, 290, 200, 50}}, {289, 300}},
    };
    for (const auto& c : cases) {
        const ArrangeRect r = SnapTile(c.tile, c.others, 47);
        EXPECT_EQ((Point{r.Left, r.Top}), c.snapped) << c.tile.Left << "," << c.tile.Top;
        EXPECT_EQ(r.Width, c.tile.Width);
        EXPECT_EQ(r.Height, c.tile.Height);
    }
}

}  // namespace
}  // namespace ostrel
