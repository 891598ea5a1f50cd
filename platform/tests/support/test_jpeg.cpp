/*
 * Builds JPEG images in memory with TurboJPEG for tests, and edits or measures their raw bytes.
 * The makers all end in the general makeJpeg(), which asks a paint function for each pixel and
 * compresses the result. The other two functions search the bytes for a marker, one to overwrite
 * the stored frame size, the other to find where the scan data starts.
 */
#include "platform/tests/support/test_jpeg.h"

#include <vector>

namespace ostrel::test {

ByteString makeJpeg(int width, int height, const std::function<ColorRef(int, int)>& paint,
                    JpegKind kind, int quality, int subsampling, int flags) {
    const int channels = kind == JpegKind::Grey ? 1 : (kind == JpegKind::Cmyk ? 4 : 3);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ColorRef c = paint(x, y);
            // Rows follow each other without padding, as the pitch of 0 passed to tjCompress2()
            // means. At width 4 with 3 channels, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27.
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
            if (kind == JpegKind::Grey) {
                // Only the red part counts for a grey picture.
                p[0] = static_cast<unsigned char>(redOf(c));
            } else if (kind == JpegKind::Cmyk) {
                p[0] = static_cast<unsigned char>(255 - redOf(c));
                p[1] = static_cast<unsigned char>(255 - greenOf(c));
                p[2] = static_cast<unsigned char>(255 - blueOf(c));
                p[3] = 0;
            } else {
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
    // Null lets TurboJPEG allocate the buffer, which tjFree() must then release. If compression
    // fails, the returned string is empty.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ByteString jpeg;
    if (tjCompress2(encoder, pixels.data(), width, 0, height, format, &out, &size, sampling,
                    quality, flags) == 0)
        jpeg.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(encoder);
    return jpeg;
}

ByteString makeSolidJpeg(int width, int height, ColorRef colour, JpegKind kind) {
    return makeJpeg(
        width, height, [colour](int, int) { return colour; }, kind);
}

ByteString withFrameSize(ByteString jpeg, int width, int height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            // After the two marker bytes come two of length and one of precision, so height starts
            // at offset 5 and width at 7, high byte first: 300 is stored as 1, 44. The picture
            // data stays as it was.
            jpeg[i + 5] = static_cast<char>(height >> 8);
            jpeg[i + 6] = static_cast<char>(height);
            jpeg[i + 7] = static_cast<char>(width >> 8);
            jpeg[i + 8] = static_cast<char>(width);
            break;
        }
    }
    return jpeg;
}

std::size_t scanDataOffset(const ByteString& jpeg) {
    for (std::size_t i = 0; i + 3 < jpeg.size(); ++i) {
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
            static_cast<unsigned char>(jpeg[i + 1]) == 0xDA) {
            const std::size_t length = (static_cast<unsigned char>(jpeg[i + 2]) << 8) |
                                       static_cast<unsigned char>(jpeg[i + 3]);
            // The length includes its own two bytes, so it is counted from i + 2: a marker at 100
            // with length 12 gives 114.
            return i + 2 + length;
        }
    }
    return jpeg.size();
}

ByteString makeJpeg(int width, int height, std::uint8_t shade) {
    return makeJpeg(
        width, height, [shade](int, int) { return rgbColor(shade, shade, shade); },
        JpegKind::Colour, 85, TJSAMP_420);
}

}  // namespace ostrel::test
