#pragma once

// A device-independent bitmap: pixel memory in a known layout with a drawing
// context over it, from which pictures are copied onto other surfaces. The
// target of JPEG decoding.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/foundation/pictures/jpeg_decoder.h"
#include "client/foundation/pictures/pixel_memory.h"
#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel {

class DrawContext;

// The 40-byte bitmap header of BMP and AVI files, as this bitmap would be
// described there. A negative height marks rows stored top-down.
struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // BI_RGB
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

class cDIBSection {
public:
    cDIBSection();
    ~cDIBSection();
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    // A new zeroed bitmap; 3 channels give 24 bits per pixel, any other count
    // 32, rows bottom-up as bitmap files keep them. The old picture is gone
    // even when this fails.
    bool Create(int width, int height, int channels);
    // The same with a chosen layout (the display wants 32 bits top-down).
    bool Create(int width, int height, PixelLayout layout);

    // Reads a BMP file into a 24-bit bottom-up bitmap.
    bool Load(const std::string& path);

    std::int64_t BytesPerScanLine() const { return stride_; }
    int dib_width() const { return width_; }
    int dib_height() const { return height_; }
    int dib_channels() const { return width_ > 0 ? bitsPerPixel(layout_) / 8 : 0; }
    PixelLayout layout() const { return layout_; }
    bool empty() const { return width_ == 0; }

    // BitBlt from the bitmap; a negative width or height means the bitmap's own.
    bool PaintPicture(DrawContext& dst, int destLeft, int destTop, int destWidth = -1,
                      int destHeight = -1, int srcLeft = 0, int srcTop = 0,
                      RasterOp rop = RasterOp::SrcCopy) const;
    // StretchBlt from the bitmap in the destination's stretch mode.
    bool StretchPicture(DrawContext& dst, int destLeft, int destTop, int destWidth, int destHeight,
                        int srcLeft, int srcTop, int srcWidth, int srcHeight,
                        RasterOp rop = RasterOp::SrcCopy) const;

    // The drawing context over the pixels (null while empty). The same object
    // for the life of the bitmap: it follows every new picture. Lent out
    // from a const bitmap too, as a device context handle would be.
    DrawContext* HDC() const;
    // The first byte of the pixel memory as stored (for bottom-up layouts the
    // bottom row).
    std::uint8_t* DIBSectionBitsPtr() { return bits_; }
    const std::uint8_t* DIBSectionBitsPtr() const { return bits_; }
    BitmapInfoHeader header() const;
    // Rows in top-to-bottom order, whatever the layout.
    PixelPlane plane() const;

    void Cleanup();

    // Replacing the picture in two steps, so that a failed decode leaves the
    // old one: beginReplace hands out memory for the new picture (kept
    // between pictures to avoid reallocating every frame); commitReplace
    // makes it the current one. The old picture stays until the commit.
    PixelRows beginReplace(int width, int height, PixelLayout layout);
    void commitReplace();
    // Takes over a picture decoded elsewhere (width x height pixels in the
    // layout, rows padded as paddedStride says) as the current one, and
    // gives back the memory of the picture it replaces for the next decode
    // to reuse. Pixels of a size beyond the limits, or memory too small for
    // them, leave the bitmap as it was and come back unused.
    PixelBuffer takePicture(PixelBuffer pixels, int width, int height, PixelLayout layout);

    // How Load tells the user that a file could not be read; the program
    // points this at its message box. Nothing is shown by default.
    static void setLoadFailureNotice(std::function<void(std::string_view)> notice);

private:
    using Buffer = PixelBuffer;
    static bool sizeAllowed(int width, int height);
    bool reserve(Buffer& buffer, std::size_t bytes);
    void adopt(int width, int height, PixelLayout layout);
    void syncContext();

    Buffer current_;
    Buffer next_;
    int nextWidth_ = 0;
    int nextHeight_ = 0;
    PixelLayout nextLayout_ = PixelLayout::Bgrx32TopDown;

    int width_ = 0;
    int height_ = 0;
    PixelLayout layout_ = PixelLayout::Bgr24BottomUp;
    std::int64_t stride_ = 0;
    std::uint8_t* bits_ = nullptr;
    mutable std::unique_ptr<DrawContext> context_;
};

namespace JPG {

// Decodes a JPEG held in memory into the bitmap at 1/scale size (1, 2, 4 or
// 8), read where it lies. The bitmap is re-made at the decoded size in the
// given layout. On any failure (unknown scale, damaged or cut-short data,
// CMYK, a picture beyond the size limits) the result is false and the bitmap
// keeps the picture it had.
bool DecodeJpegToDib(cDIBSection& target, const void* jpeg, std::size_t size, int scale,
                     PixelLayout layout = PixelLayout::Bgrx32TopDown);
// The same, with the reason for a failure.
JpegStatus decodeJpegToDib(cDIBSection& target, ByteView jpeg, int scale,
                           PixelLayout layout = PixelLayout::Bgrx32TopDown);

}  // namespace JPG

}  // namespace ostrel
