/*
 * Computes positions and sizes of rectangles without keeping any state between calls. The cascade
 * and tile functions walk their span once with a running position and write only Left and Top, so
 * the order of the span decides who gets which place. The grid functions return a size with Left
 * and Top at zero, and SnapTile returns a moved copy. Tiles are worked out in float and rounded on
 * storing, windows in whole twips.
 */
#include "client/monitors/arrangements/arrangements.h"

#include <cmath>
#include <cstdlib>

namespace ostrel {

// 2.5 gives 2 and 3.5 gives 4. The value must fit 32 bits, as the cast is undefined beyond that.
std::int32_t RoundHalfEven(float value) {
    return static_cast<std::int32_t>(std::nearbyint(value));  // the default mode: to even
}

void CascadeTiles(std::span<ArrangeRect> tiles, const ArrangeContext& context) {
    float x = static_cast<float>(RoundHalfEven(context.ToolbarWidth + 2));
    float y = 2;
    float column = x;
    for (ArrangeRect& tile : tiles) {
        tile.Left = RoundHalfEven(x);
        tile.Top = RoundHalfEven(y);
        x += 10;
        y += 20;
        // Tested after placing, so a column holds at least one tile however low the client area
        // is. With a height of 600 the tops run from 2 to 482, 25 tiles, before 502 passes 500.
        if (y > context.ClientHeight - 100) {
            column += 150;
            x = column;
            y = 2;
        }
    }
}

void CascadeWindows(std::span<ArrangeRect> windows, const ArrangeContext& context) {
    std::int32_t x = context.MainWidth;
    std::int32_t y = 0;
    std::int32_t column = x;
    for (ArrangeRect& window : windows) {
        window.Left = x;
        window.Top = y;
        x += 300;
        y += 300;
        if (y > context.ScreenHeight - 1500) {
            column += 2250;
            x = column;
            y = 0;
        }
    }
}

void TileTiles(std::span<ArrangeRect> tiles, const ArrangeContext& context) {
    float x = context.ToolbarWidth;
    float y = 0;
    float rowBottom = 0;
    for (ArrangeRect& tile : tiles) {
        const auto width = static_cast<float>(tile.Width);
        const auto height = static_cast<float>(tile.Height);
        // The break comes at most once per tile, so one wider than the wall is still placed. With
        // no tool bar, a width of 1000 and tiles 350 wide, the third ends at 1048 and stays; the
        // fourth starts a row.
        if (x != 0 && x + width > context.ClientWidth + 50) {
            y = rowBottom;
            x = context.ToolbarWidth;
        }
        tile.Left = RoundHalfEven(x);
        tile.Top = RoundHalfEven(y);
        if (y + height > rowBottom) rowBottom = y + height - 1;
        x += width - 1;
    }
}

void TileWindows(std::span<ArrangeRect> windows, const ArrangeContext& context) {
    std::int64_t x = context.MainWidth;
    std::int64_t y = 0;
    std::int64_t rowBottom = 0;
    for (ArrangeRect& window : windows) {
        if (x != 0 && x + window.Width > std::int64_t{context.ScreenWidth} + 50) {
            y = rowBottom;
            // A row starting less than 15 twips above the main window's bottom already counts as
            // below it.
            x = context.MainHeight - rowBottom < 15 ? 0 : context.MainWidth;
        }
        window.Left = static_cast<std::int32_t>(x);
        window.Top = static_cast<std::int32_t>(y);
        if (y + window.Height > rowBottom) rowBottom = y + window.Height - 16;
        x += window.Width - 18;
    }
}

ArrangeRect GridTileSize(std::int32_t n, const ArrangeContext& context) {
    ArrangeRect cell;
    if (n < 1) return cell;
    // Adds back the pixels neighbours share: 1000 pixels in 3 cells give 1002 / 3 = 334, and 3 *
    // 334 - 2 covers 1000.
    const auto extra = static_cast<float>(n - 1);
    cell.Width = RoundHalfEven(context.ClientWidth - context.ToolbarWidth + extra) / n;
    cell.Height = RoundHalfEven(context.ClientHeight + extra) / n;
    return cell;
}

ArrangeRect GridWindowSize(std::int32_t n, const ArrangeContext& context) {
    ArrangeRect cell;
    if (n < 1) return cell;
    cell.Width = (context.ScreenWidth - context.MainWidth) / n;
    cell.Height = context.ScreenHeight / n;
    return cell;
}

ArrangeRect SnapTile(const ArrangeRect& tile, std::span<const ArrangeRect> others,
                     float toolbarWidth) {
    // The wall's edges are the first candidates; a neighbour must be strictly nearer to replace
    // one, so ties keep the earlier.
    std::int64_t candLeft = RoundHalfEven(toolbarWidth);
    std::int64_t candTop = 0;
    const std::int64_t left = tile.Left;
    const std::int64_t top = tile.Top;
    for (const ArrangeRect& other : others) {
        const std::int64_t right = std::int64_t{other.Left} + other.Width;
        const std::int64_t bottom = std::int64_t{other.Top} + other.Height;
        // Overlapping rows: the other's right edge is a left-edge candidate.
        if (top < bottom && other.Top < top + tile.Height &&
            std::llabs(right - left) < std::llabs(candLeft - left))
            candLeft = right - 1;
        // Overlapping columns: its bottom edge is a top-edge candidate.
        if (left < right && other.Left < left + tile.Width &&
            std::llabs(bottom - top) < std::llabs(candTop - top))
            candTop = bottom - 1;
    }
    ArrangeRect snapped = tile;
    // Each axis snaps on its own, at a distance of 29 but not 30.
    if (std::llabs(candLeft - left) < 30) snapped.Left = static_cast<std::int32_t>(candLeft);
    if (std::llabs(candTop - top) < 30) snapped.Top = static_cast<std::int32_t>(candTop);
    return snapped;
}

}  // namespace ostrel
