#pragma once

// The client's own skin picture for the tile buttons, swbuttons.bmp: a grid
// of 5 columns (check mark, previous-frame search, next-frame search, text
// search backward, text search forward) by 6 rows of equal cells. The rows
// come in mask/picture pairs for the states hover, normal and pressed. A
// mask is black where the button is opaque and white where the tile shows
// through; the picture is black wherever its mask is white, so that the
// mask ANDed onto the tile and the picture ORed onto the result leave the
// tile untouched around the button.

#include <cstdint>

#include "base/byte_string.h"
#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel {

inline constexpr int kSkinCellWidth = 20;
inline constexpr int kSkinCellHeight = 10;
inline constexpr int kSkinWidth = 5 * kSkinCellWidth;
inline constexpr int kSkinHeight = 6 * kSkinCellHeight;

// The colour of the skin at (x, y), 0 <= x < kSkinWidth, 0 <= y < kSkinHeight.
ColorRef SkinPixel(int x, int y);

// The whole skin as the bytes of an uncompressed 24-bit BMP file.
ByteString MakeSkinBitmapFile();

}  // namespace ostrel
