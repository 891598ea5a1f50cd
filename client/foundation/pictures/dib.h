#pragma once

// A device-independent bitmap with a drawing context of its own that lives
// as long as the object: the canvas on which exported frames are composed.
// 3 channels give 24-bit rows bottom-up, as AVI and BMP files store them.

#include <cstdint>

#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/draw_context.h"

namespace ostrel {

class DIB {
public:
    DIB() = default;
    DIB(const DIB&) = delete;
    DIB& operator=(const DIB&) = delete;

    // Releases the bitmap held so far and makes a zeroed one; false (and an
    // empty canvas) when the size is unusable.
    bool CreateDIB(int dibWidth, int dibHeight, int dibChannels);

    DrawContext* HDC() { return &context_; }
    // The first byte of the pixel memory as stored (the bottom row first).
    std::uint8_t* BitmapBits() { return section_.DIBSectionBitsPtr(); }
    const std::uint8_t* BitmapBits() const { return section_.DIBSectionBitsPtr(); }
    std::int64_t stride() const { return section_.BytesPerScanLine(); }
    int width() const { return section_.dib_width(); }
    int height() const { return section_.dib_height(); }
    BitmapInfoHeader header() const { return section_.header(); }

private:
    cDIBSection section_;
    DrawContext context_;
};

}  // namespace ostrel
