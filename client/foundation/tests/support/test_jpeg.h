/*
 * Builds JPEGs in memory with TurboJPEG and alters or measures the result at byte level. A paint
 * callback fills a pixel buffer in the layout the encoder is told to expect, and the compressed
 * bytes come back as a string. The other helpers work on such a string, so a test can encode a
 * valid picture first, then change its declared size or find where the scan data begins.
 */
#pragma once

// JPEG pictures made on the spot for the picture tests.

#include <turbojpeg.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel::testing {

enum class JpegKind { Colour, Grey, Cmyk };

// Encodes a width x height picture whose colours come from paint(x, y).
inline ByteString makeJpeg(int width, int height, const std::function<ColorRef(int, int)>& paint,
                           JpegKind kind = JpegKind::Colour, int quality = 95,
                           int subsampling = TJSAMP_444, int flags = 0) {
    const int channels = kind == JpegKind::Grey ? 1 : (kind == JpegKind::Cmyk ? 4 : 3);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ColorRef c = paint(x, y);
            // Rows are packed without padding, which matches the pitch of 0 given to tjCompress2.
            // With width 10 and 3 channels, x 3 and y 2 start at (2 * 10 + 3) * 3 = 69.
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
            if (kind == JpegKind::Grey) {
                // Grey takes the red channel alone as its brightness; green and blue are ignored.
                p[0] = static_cast<unsigned char>(redOf(c));
            } else if (kind == JpegKind::Cmyk) {
                p[0] = static_cast<unsigned char>(255 - redOf(c));
                p[1] = static_cast<unsigned char>(255 - greenOf(c));
                p[2] = static_cast<unsigned char>(255 - blueOf(c));
                p[3] = 0;
            } else {
                // Blue goes first to match TJPF_BGR below.
                p[0] = static_cast<unsigned char>(blueOf(c));
                p[1] = static_cast<unsigned char>(greenOf(c));
                p[2] = static_cast<unsigned char>(redOf(c));
            }
        }
    }
    const int format =
        kind == JpegKind::Grey ? TJPF_GRAY : (kind == JpegKind::Cmyk ? TJPF_CMYK : TJPF_BGR);
    const int sampling = kind == JpegKind::Grey ? TJSAMP_GRAY : subsampling;
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ByteString jpeg;
    // The library allocates out, so its bytes are copied into jpeg before tjFree. A failed encode
    // returns an empty string.
    if (tjCompress2(encoder, pixels.data(), width, 0, height, format, &out, &size, sampling,
                    quality, flags) == 0)
        jpeg.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(encoder);
    return jpeg;
}

inline ByteString makeSolidJpeg(int width, int height, ColorRef colour,
                                JpegKind kind = JpegKind::Colour) {
    return makeJpeg(
        width, height, [colour](int, int) { return colour; }, kind);
}

// Writes a new size into the first frame header, as a hostile sender would.
inline ByteString withFrameSize(ByteString jpeg, int width, int height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        // C0 to C2 mark frame headers; C4, the Huffman tables, stays outside the range. After the
        // marker come two length bytes and one precision byte, so height starts at i + 5, high
        // byte first: 300 is stored as 01 2C.
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            break;
        }
    }
    return jpeg;
}

// The offset of the first byte of entropy-coded data (after the scan header).
inline std::size_t scanDataOffset(const ByteString& jpeg) {
    for (std::size_t i = 0; i + 3 < jpeg.size(); ++i) {
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
            static_cast<unsigned char>(jpeg[i + 1]) == 0xDA) {
            // The length counts its own two bytes but not the marker: a marker at 600 with length
            // 12 puts the data at 600 + 2 + 12 = 614.
            const std::size_t length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) |
                                       static_cast<unsigned char>(jpeg[i + 3]);
            return i + 2 + length;
        }
    }
    // Without a scan header the result is the end of the data, not an error value.
    return jpeg.size();
}

}  // namespace ostrel::testing
