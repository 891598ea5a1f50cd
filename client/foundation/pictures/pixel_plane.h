#pragma once

// Raw pixel memory and the block transfers between such memories, in plain
// C++. Colours follow the classic Windows convention 0x00BBGGRR.

#include <cstddef>
#include <cstdint>

namespace ostrel {

using ColorRef = std::uint32_t;  // 0x00BBGGRR

constexpr ColorRef rgbColor(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int redOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// What GetPixel gives for a point outside the surface.
inline constexpr ColorRef kInvalidColor = 0xFFFFFFFF;

// A 32-bit pixel as stored (B, G, R, 0xFF in memory) from a colour and back.
constexpr std::uint32_t storedPixel(ColorRef c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(redOf(c)) << 16) |
           (static_cast<std::uint32_t>(greenOf(c)) << 8) | static_cast<std::uint32_t>(blueOf(c));
}
constexpr ColorRef colorOfStored(std::uint32_t p) {
    return rgbColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                    static_cast<int>(p & 0xFF));
}

// Raster operations of block transfers, with their classic codes.
enum class RasterOp : std::uint32_t {
    SrcCopy = 0x00CC0020,
    SrcPaint = 0x00EE0086,   // destination OR source
    SrcAnd = 0x008800C6,     // destination AND source
    SrcInvert = 0x00660046,  // destination XOR source
    Blackness = 0x00000042,
    Whiteness = 0x00FF0062,
};

// A view of pixel memory: 3 bytes (B, G, R) or 4 bytes (B, G, R, 0xFF) per
// pixel; rows in either order.
struct PixelPlane {
    std::uint8_t* topRow = nullptr;  // the first byte of the top row
    std::ptrdiff_t rowStep = 0;      // bytes from one row to the one below (negative: bottom-up)
    int width = 0;
    int height = 0;
    int bytesPerPixel = 4;

    bool empty() const { return topRow == nullptr || width <= 0 || height <= 0; }
    std::uint8_t* row(int y) const { return topRow + y * rowStep; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    ColorRef pixel(int x, int y) const;             // kInvalidColor outside
    void setPixel(int x, int y, ColorRef c) const;  // ignored outside
    // Fills the part of [left, right) x [top, bottom) that lies on the plane.
    void fill(int left, int top, int right, int bottom, ColorRef c) const;
};

// BitBlt: copies w x h pixels from (sx, sy) of the source to (dx, dy) of the
// destination, combined by the raster operation. Only the part that lies on
// both planes is touched. Source and destination may be the same memory only
// when their rectangles do not overlap.
void copyPixels(const PixelPlane& dst, int dx, int dy, int w, int h, const PixelPlane& src, int sx,
                int sy, RasterOp rop);

// StretchBlt in COLORONCOLOR mode: each destination pixel takes the source
// pixel under its centre, nothing is blended. A negative width or height on
// one side mirrors the picture on that axis.
void stretchPixels(const PixelPlane& dst, int dx, int dy, int dw, int dh, const PixelPlane& src,
                   int sx, int sy, int sw, int sh, RasterOp rop);

// StretchPixels from a plane that holds a picture of fullWidth x fullHeight
// pixels at a reduced size (a JPEG decoded at 1/2, 1/4 or 1/8): the source
// rectangle is in the full picture's pixels, and each destination pixel
// takes the plane pixel that covers the full-size pixel under its centre, so
// the area shown does not move with the reduction. A full size smaller than
// the plane counts as the plane's own.
void stretchPixelsFromReduced(const PixelPlane& dst, int dx, int dy, int dw, int dh,
                              const PixelPlane& src, int fullWidth, int fullHeight, int sx, int sy,
                              int sw, int sh, RasterOp rop);

}  // namespace ostrel
