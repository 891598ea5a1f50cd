/*
 * Cuts a rectangle out of a picture into a plain 32-bit pixel buffer and, for the clipboard, turns
 * that buffer back into an image. The buffer starts out white and only the overlap with the
 * picture is copied over it, so a rectangle partly or wholly outside still yields its full size.
 */
#include "client/monitors/wall/tile_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>

namespace ostrel {

PrintPicture CopyTilePicture(const QImage& picture, int left, int top, int width, int height) {
    PrintPicture out;
    out.width = std::clamp(width, 0, kMaxPrintPictureSide);
    out.height = std::clamp(height, 0, kMaxPrintPictureSide);
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                      0xFFFFFFFFu);
    if (picture.isNull() || out.pixels.empty()) return out;
    // The row loop reads whole 32-bit pixels, so other formats are converted first.
    const QImage source =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);
    // The part of the tile that lies on the picture.
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min<long long>(static_cast<long long>(left) + out.width, source.width());
    const int y1 = std::min<long long>(static_cast<long long>(top) + out.height, source.height());
    if (x1 <= x0 || y1 <= y0) return out;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        std::uint32_t* target =
            out.pixels.data() + static_cast<std::size_t>(y - top) * out.width + (x0 - left);
        for (int x = x0; x < x1; ++x) *target++ = row[x] | 0xFF000000u;
    }
    return out;
}

QImage PrintPictureImage(const PrintPicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        // Copied row by row, since the image's scan lines are addressed separately from the
        // tightly packed buffer.
        std::copy_n(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    picture.width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    }
    return image;
}

bool CopyTileToClipboard(const QImage& picture, int left, int top, int width, int height) {
    const PrintPicture copy = CopyTilePicture(picture, left, top, width, height);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    clipboard->clear();
    clipboard->setImage(PrintPictureImage(copy));
    return true;
}

}  // namespace ostrel
