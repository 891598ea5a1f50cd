#pragma once

// The wall's commands on the geometry of one tile: the selection made with
// the pointer read as part of the picture, zooming a tile to that part or to
// the whole picture, sizing a tile from its picture. Pure functions over the
// tile; the main window's handlers check the mode and the active tile, make
// or close tiles and show messages (main_form_wall.h).
//
// Wall coordinates are single-precision client pixels as the pointer gives
// them; picture coordinates are full-size picture pixels, so the commands
// work alike while the receiver decodes its picture reduced. A command that
// would divide by a zero size does nothing and says so with false (a tile
// made from a 2 x 2 selection has a destination width of 0).

#include <cstdint>
#include <optional>
#include <string>

#include "client/foundation/core/math_helpers.h"
#include "client/monitors/wall/sw_monitor.h"

namespace ostrel {

// The drag frame: during a move or resize its two corners; during and after
// a picture selection the press point and the second corner.
struct DragFrame {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    bool operator==(const DragFrame&) const = default;
};

// The selection as a rectangle of client pixels, both corners included.
struct SelectionRect {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
};
SelectionRect NormalizedSelection(const DragFrame& frame);

// Picture pixels per tile pixel; none while the destination has no size.
struct TileScale {
    double kx = 1;
    double ky = 1;
};
std::optional<TileScale> ScaleOf(const TSWMonitor& t);

// The selection in whole percent of the picture, kept inside it.
struct PicturePercent {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const PicturePercent&) const = default;
};

// The frame that selects the tile's whole picture, right and bottom edges included.
DragFrame SelectAllFrame(const TSWMonitor& t);

// Tile `n` (just made) shows the selected part of t's picture at (100, 100),
// as large as the selection was on the wall. False, and n untouched, when
// t's scale is unknown.
bool FillTileFromSelection(const TSWMonitor& t, const DragFrame& frame, std::int16_t n,
                           TSWMonitor& tile);

// None when t's scale or picture size is unknown.
std::optional<PicturePercent> SelectionPercent(const TSWMonitor& t, const DragFrame& frame);
// "Left=10, Top=10, Width=25, Height=25" in the current language.
std::u16string CoordinatesText(const PicturePercent& p);

// The whole picture stretched over the tile.
void ZoomFull(TSWMonitor& t);
// The selected part stretched over the tile; false (nothing changed) when
// t's scale is unknown.
bool ZoomSelected(TSWMonitor& t, const DragFrame& frame);

enum class TileResize : std::uint8_t { OneToOne, Double, Half, ImageSize };
// The tile's size from its picture; false (nothing changed) unless the tile
// shows a picture.
bool ResizeFromPicture(TSWMonitor& t, TileResize how);

}  // namespace ostrel
