/*
 * Turns one JPEG and a stamp text into the pixel bytes of an AVI frame. Begin sets up the canvas;
 * Compose decodes into picture_, draws that on canvas_ and stamps it; Bits then hands out the
 * canvas memory for writing. Both bitmaps live on between frames, so a JPEG that fails to decode
 * can fall back on the last picture.
 */
#include "client/playback/export/avi_frame_composer.h"

#include <cstring>

#include "client/foundation/core/bitmap_font.h"
#include "client/foundation/pictures/draw_context.h"

namespace ostrel {

AviStampCell AviStampCellFor(std::string_view text) {
    if (text.empty()) return {};
    return {textWidth(text, kAviStampScale) + kAviStampScale, (kGlyphHeight + 2) * kAviStampScale};
}

bool AviFrameComposer::Begin(AviPictureSize size) {
    // Without this, an undecodable first JPEG would show the previous export's last picture.
    picture_.Cleanup();
    // CreateDIB zeroes the pixels: black until the first good picture.
    return canvas_.CreateDIB(size.width, size.height, 3) && canvas_.width() == size.width;
}

JpegStatus AviFrameComposer::Compose(ByteView jpeg, std::string_view stamp) {
    // Decoded straight into the canvas's own layout, so the copy of a
    // picture of the export's size is a row-by-row memory copy.
    const JpegStatus status = JPG::decodeJpegToDib(picture_, jpeg, 1, PixelLayout::Bgr24BottomUp);
    DrawContext& canvas = *canvas_.HDC();
    // Tests the picture, not the status, so an older picture is drawn again. Redrawing the full
    // canvas also wipes the previous stamp.
    if (!picture_.empty()) {
        const DrawContext& picture = *picture_.HDC();
        const int width = canvas_.width(), height = canvas_.height();
        if (picture_.dib_width() == width && picture_.dib_height() == height) {
            bitBlt(canvas, 0, 0, width, height, picture, 0, 0);
        } else {
            canvas.setStretchBltMode(StretchMode::ColorOnColor);
            stretchBlt(canvas, 0, 0, width, height, picture, 0, 0, picture_.dib_width(),
                       picture_.dib_height());
        }
    }
    Stamp(stamp);
    return status;
}

void AviFrameComposer::Stamp(std::string_view text) {
    const PixelPlane plane = canvas_.HDC()->target();
    if (plane.empty() || text.empty()) return;
    const RgbImage image{plane.width, plane.height, plane.topRow, plane.rowStep, true};
    const AviStampCell cell = AviStampCellFor(text);
    fillRect(image, 0, 0, cell.width, cell.height, {255, 255, 255});
    drawText(image, kAviStampScale, kAviStampScale, text, kAviStampScale, {0, 0, 0});
}

// A view into canvas_, which the next Compose draws over. For 320 x 240 it spans 960 x 240 =
// 230400 bytes; without pixels it is empty.
ByteView AviFrameComposer::Bits() const {
    if (canvas_.BitmapBits() == nullptr) return {};
    return ByteView(
        reinterpret_cast<const char*>(canvas_.BitmapBits()),
        static_cast<std::size_t>(canvas_.stride()) * static_cast<std::size_t>(canvas_.height()));
}

}  // namespace ostrel
