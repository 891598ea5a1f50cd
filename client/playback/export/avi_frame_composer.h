#pragma once

// The pictures of an export: each answer's JPEG is decoded at full size,
// put on a canvas of the export's size (copied when the sizes match,
// stretched to fill it, nearest pixel, otherwise) and stamped with the
// moment asked for, black on white at the top left in the bitmap font, so
// that exports look the same on every machine. The canvas is 24 bits a
// pixel, rows bottom-up: its bytes are a frame chunk's pixels as they are.
//
// A JPEG that cannot be decoded leaves the last good picture in place: the
// frame shows it again under the new stamp. Before the first good picture of
// an export the canvas is black.

#include <string_view>

#include "base/byte_string.h"
#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/dib.h"
#include "client/playback/export/avi_export_file.h"

namespace ostrel {

// The stamp's font pixels are this many canvas pixels wide and high,
// whatever the export size: the stamp is never scaled with the picture.
inline constexpr int kAviStampScale = 2;

// The white cell the stamp takes at the top left: one font pixel of margin
// around the text.
struct AviStampCell {
    int width = 0;
    int height = 0;
};
AviStampCell AviStampCellFor(std::string_view text);

class AviFrameComposer {
public:
    // A black canvas of that size, and no picture: the start of an export.
    bool Begin(AviPictureSize size);
    // One frame: decode, compose, stamp. Returns how the decode went (the
    // frame is composed either way).
    JpegStatus Compose(ByteView jpeg, std::string_view stamp);

    // The canvas's pixels, FrameBytes() of them, the bottom row first.
    ByteView Bits() const;
    const DIB& Canvas() const { return canvas_; }
    const cDIBSection& Picture() const { return picture_; }

private:
    void Stamp(std::string_view text);

    cDIBSection picture_;
    DIB canvas_;
};

}  // namespace ostrel
