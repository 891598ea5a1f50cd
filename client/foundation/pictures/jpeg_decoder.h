#pragma once

// JPEG decoding into memory the caller provides. Plain C++ on libjpeg-turbo,
// usable without Qt. The JPEG bytes are read where they lie; the decoder
// writes each row straight into the caller's pixel memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/byte_string.h"

namespace ostrel {

// How decoded pixels are laid out in memory.
enum class PixelLayout : std::uint8_t {
    // 4 bytes per pixel B, G, R, 0xFF; first row at the top. A little-endian
    // 32-bit word per pixel reads 0xFFRRGGBB, the layout the display paints
    // from without converting.
    Bgrx32TopDown,
    // 3 bytes per pixel B, G, R; the bottom row first, as BMP and AVI files
    // store their pixels.
    Bgr24BottomUp,
};

constexpr int bitsPerPixel(PixelLayout layout) {
    return layout == PixelLayout::Bgr24BottomUp ? 24 : 32;
}

// Row length in bytes, padded to a multiple of 4.
constexpr std::int64_t paddedStride(std::int64_t width, int bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// The picture size comes from the network: anything beyond these limits is
// refused before a byte is allocated for it.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} * 1024 * 1024;

enum class JpegStatus : std::uint8_t {
    Ok,
    BadScale,     // the scale is not 1, 2, 4 or 8
    Unreadable,   // no valid JPEG header
    TooLarge,     // beyond kMaxPictureSide or kMaxPicturePixels
    Unsupported,  // CMYK or YCCK, or a channel count the display cannot use
    CorruptData,  // the header was fine, the picture data is damaged or cut short
    NoTarget,     // the caller gave no memory for the picture
};

const char* jpegStatusText(JpegStatus status);

struct JpegInfo {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 3 colour
};

// Size, channel count and limits check from the header alone.
// Fails with the same status a decode would give for a bad header.
struct JpegHeaderResult {
    JpegStatus status = JpegStatus::Unreadable;
    JpegInfo info;
};
JpegHeaderResult readJpegHeader(ByteView jpeg);

constexpr bool isJpegScale(int scale) {
    return scale == 1 || scale == 2 || scale == 4 || scale == 8;
}

// The decoded size of one side at a scale: the side divided, rounded up.
constexpr int scaledSide(int side, int scale) { return (side + scale - 1) / scale; }

// Where the decoder writes: the address of the top row of the picture and
// the signed distance in bytes from one row to the row below it (negative
// for bottom-up storage).
struct PixelRows {
    std::uint8_t* topRow = nullptr;
    std::ptrdiff_t rowStep = 0;
};

// Called once the output size is known, before any pixel is written. Returns
// the memory for width x height pixels in the requested layout, or a null
// topRow to give up (the decode then ends with NoTarget).
using PixelRowsProvider = std::function<PixelRows(int width, int height)>;

struct JpegDecodeResult {
    JpegStatus status = JpegStatus::Unreadable;
    int width = 0;
    int height = 0;
    int channels = 0;
    bool ok() const { return status == JpegStatus::Ok; }
};

// Decodes at 1/scale size. Warnings about damaged data count as failures,
// so only a complete and clean picture is reported Ok; after a failure that
// happened past the provider call, the rows it gave may hold part of a
// picture.
JpegDecodeResult decodeJpeg(ByteView jpeg, int scale, PixelLayout layout,
                            const PixelRowsProvider& provideRows);

// The largest reduction (8, 4, 2) at which a width x height picture is still
// at least minWidth x minHeight; 1 when none is, or when either wanted side
// is 0 or less (full size wanted).
int jpegScaleForSize(int width, int height, int minWidth, int minHeight);

struct Decompressor;

// A decoder that keeps its libjpeg state from one picture to the next, for a
// thread that decodes picture after picture; the free functions above make
// one per call. One thread at a time.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    JpegHeaderResult readHeader(ByteView jpeg);
    JpegDecodeResult decode(ByteView jpeg, int scale, PixelLayout layout,
                            const PixelRowsProvider& provideRows);

private:
    std::unique_ptr<Decompressor> d_;
};

}  // namespace ostrel
