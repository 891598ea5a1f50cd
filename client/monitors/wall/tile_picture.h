#pragma once

// A rectangle of what a window drew, as the print and the clipboard take it:
// a tile of the wall or a monitor window's client area.

#include <QImage>

#include "client/foundation/core/print_surface.h"

namespace ostrel {

// The tile's rectangle of the picture, as large as the tile (each side at
// most kMaxPrintPictureSide), white outside the picture.
PrintPicture CopyTilePicture(const QImage& picture, int left, int top, int width, int height);

inline constexpr int kMaxPrintPictureSide = 8192;

// The picture as a 32-bit image (for the clipboard).
QImage PrintPictureImage(const PrintPicture& picture);

// The tile's rectangle of the picture (CopyTilePicture) put on the clipboard
// in place of what it held; false when the clipboard cannot be reached.
bool CopyTileToClipboard(const QImage& picture, int left, int top, int width, int height);

}  // namespace ostrel
