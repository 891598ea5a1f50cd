#pragma once

// The plain parts of the search, print and copy commands on a wall tile: the
// selection in percent of the picture that a motion search covers, and the
// tile's picture printed at screen size.

#include <cstdint>
#include <optional>

#include "client/foundation/core/print_surface.h"
#include "client/monitors/sw_monitor.h"

namespace ostrel {

// An area in whole percent of the picture: x and y from 0, width and height
// from 1, x + width and y + height at most 100.
struct PercentArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PercentArea&, const PercentArea&) = default;
};

// The selection with corners (x1, y1) and (x2, y2) (client pixels, both
// edges included) on tile t, mapped through the tile's destination and
// source rectangles into percent of the picture, rounded halves to even and
// limited. Nothing when the tile has no destination or picture size to
// divide by.
std::optional<PercentArea> SelectionInPercent(const TSWMonitor& t, float x1, float y1, float x2,
                                              float y2);

// The screen's resolution that a tile's picture is printed at.
inline constexpr int kScreenDotsPerInch = 96;

// Prints the picture alone on one page, at the top left, as large as it was
// on a 96-dpi screen and shrunk to fit the page when larger. Any failing
// step aborts the job (nothing is sent, no file is left) and is returned.
PrintError PrintTilePicture(PrintSurface& surface, const PrintPicture& picture);

}  // namespace ostrel
