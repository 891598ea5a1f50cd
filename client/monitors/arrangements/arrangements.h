#pragma once

// The geometry of the monitor arrangements: cascade, tile, the 3x3 and 4x4
// grids and the snap of a tile to its neighbours. Plain functions over
// rectangles; the caller gathers the monitors in use in the order the
// arrangement takes them and writes the positions back.
//
// On the wall (single-window mode) the units are pixels of the main
// window's client area; for separate monitor windows they are twips of the
// screen (15 per pixel) and the rectangles are the windows' outer frames.

#include <cstdint>
#include <span>

namespace ostrel {

struct ArrangeRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const ArrangeRect&) const = default;
};

// What the arrangements know of the main window and the screen.
struct ArrangeContext {
    float ClientWidth = 0;          // pixels
    float ClientHeight = 0;         // pixels
    float ToolbarWidth = 0;         // pixels: the vertical tool bar, the wall's left edge
    std::int32_t ScreenWidth = 0;   // twips
    std::int32_t ScreenHeight = 0;  // twips
    std::int32_t MainWidth = 0;     // twips, the main window's outer frame
    std::int32_t MainHeight = 0;    // twips
};

// The nearest integer, halves to even.
std::int32_t RoundHalfEven(float value);

// Tiles in stacking order from the bottom: a staircase from the wall's top
// left, 10 pixels right and 20 down per tile, a new column 150 pixels to the
// right when the stairs reach 100 pixels above the client area's bottom.
void CascadeTiles(std::span<ArrangeRect> tiles, const ArrangeContext& context);
// Windows in slot order: from the main window's right edge, 300 twips right
// and down per window, a new column 2250 twips on near the screen's bottom.
void CascadeWindows(std::span<ArrangeRect> windows, const ArrangeContext& context);

// Rows from the wall's top left; neighbours share their border pixel, and a
// tile may reach 50 pixels past the right edge before the row breaks.
void TileTiles(std::span<ArrangeRect> tiles, const ArrangeContext& context);
// Rows of windows beside the main window; a row below the main window's
// bottom starts at the screen's left edge. Neighbouring frames overlap.
void TileWindows(std::span<ArrangeRect> windows, const ArrangeContext& context);

// The size of one cell of an n x n grid over the wall (pixels, rounded up)
// or over the screen right of the main window (twips).
ArrangeRect GridTileSize(std::int32_t n, const ArrangeContext& context);
ArrangeRect GridWindowSize(std::int32_t n, const ArrangeContext& context);

// The tile moved onto the wall's left or top edge or onto the right or
// bottom edge of another tile (the others in use, in slot order) when one
// lies within 30 pixels; its size stays.
ArrangeRect SnapTile(const ArrangeRect& tile, std::span<const ArrangeRect> others,
                     float toolbarWidth);

}  // namespace ostrel
