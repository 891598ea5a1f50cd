/*
 * Encodes pictures into memory with libjpeg, finds the restart segments of a JPEG by walking its
 * markers, and joins the top rows of one picture to the whole of another. The splice needs the
 * layouts that scanLayout() gives for both inputs and works on bytes alone, without decoding.
 * Failures come back as an empty string or optional.
 */
#include "server/jpeg_encoder.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace ostrel::server {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
    // The cast holds because `base` is the first member, so both have the same address. The jump
    // is needed since libjpeg expects error_exit not to return, and its default one ends the
    // process.
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void ignoreJpegMessage(j_common_ptr) {}

// Kept free of C++ objects with destructors: libjpeg reports errors through
// longjmp, which must not jump over them.
bool encodeInto(const RgbImage& image, int quality, unsigned char** out, unsigned long* outSize) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    errors.base.output_message = ignoreJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    // Set before jpeg_set_defaults(), which picks the JPEG colour space from it. The settings that
    // follow that call must stay after it, or the defaults would overwrite them.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Counted in MCU rows: a picture 720 pixels high has 45, so 45 segments with 44 restart
    // markers between them.
    info.restart_in_rows = 1;
    info.optimize_coding = FALSE;  // the standard tables, the same in every picture
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = image.pixels + info.next_scanline * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

std::size_t readBigEndian16(ByteView data, std::size_t at) {
    return (static_cast<std::size_t>(byteAt(data, at)) << 8) | byteAt(data, at + 1);
}

}  // namespace

ByteString encodeJpeg(const RgbImage& image, int quality) {
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr) return {};
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    const bool ok = encodeInto(image, quality, &out, &outSize);
    ByteString result;
    if (ok && out != nullptr) result.assign(reinterpret_cast<const char*>(out), outSize);
    // libjpeg allocates this buffer with malloc, so it takes free, not delete.
    std::free(out);
    return result;
}

std::optional<JpegScanLayout> scanLayout(ByteView jpeg) {
    if (jpeg.size() < 4 || byteAt(jpeg, 0) != 0xFF || byteAt(jpeg, 1) != 0xD8) return std::nullopt;
    std::size_t pos = 2;
    JpegScanLayout layout;
    // Marker segments up to the start of scan.
    for (;;) {
        if (pos + 4 > jpeg.size() || byteAt(jpeg, pos) != 0xFF) return std::nullopt;
        const std::uint8_t marker = byteAt(jpeg, pos + 1);
        const std::size_t length = readBigEndian16(jpeg, pos + 2);
        if (length < 2 || pos + 2 + length > jpeg.size()) return std::nullopt;
        // The length counts its own two bytes but not the marker's: a length of 67 moves on by 69.
        pos += 2 + length;
        if (marker == 0xDA) break;
    }
    layout.entropyStart = pos;
    layout.segmentStarts.push_back(pos);
    while (pos + 1 < jpeg.size()) {
        if (byteAt(jpeg, pos) != 0xFF) {
            ++pos;
            continue;
        }
        const std::uint8_t next = byteAt(jpeg, pos + 1);
        if (next == 0x00 || next == 0xFF) {  // stuffed byte, or fill before a marker
            // FF 00 stands for a data byte of FF and is passed whole. Of FF FF only one is
            // skipped, as the second may begin the marker.
            pos += next == 0x00 ? 2 : 1;
        } else if (next >= 0xD0 && next <= 0xD7) {
            pos += 2;
            layout.segmentStarts.push_back(pos);
        } else if (next == 0xD9) {
            layout.eoi = pos;
            return layout;
        } else {
            return std::nullopt;  // a second scan or a stray marker: not ours
        }
    }
    return std::nullopt;
}

ByteString spliceBottomBand(ByteView frame, const JpegScanLayout& frameLayout, ByteView bottom,
                            const JpegScanLayout& bottomLayout) {
    const std::size_t band = bottomLayout.segmentStarts.size();
    const std::size_t rows = frameLayout.segmentStarts.size();
    if (band == 0 || band >= rows) return {};
    const std::size_t keep = rows - band;
    // The frame's first rows end with the restart marker that leads into
    // the band; the band's own markers are renumbered to continue RST0..RST7
    // from there, and its last segment ends the picture.
    const std::size_t head = frameLayout.segmentStarts[keep];
    ByteString out;
    // The two extra bytes take in the band's FF D9.
    const std::size_t tail = bottomLayout.eoi + 2 - bottomLayout.entropyStart;
    out.reserve(head + tail);
    out.append(frame.substr(0, head));
    const std::size_t entropy = out.size();
    out.append(bottom.substr(bottomLayout.entropyStart, tail));
    for (std::size_t i = 1; i < band; ++i) {
        const std::size_t marker =
            entropy + (bottomLayout.segmentStarts[i] - bottomLayout.entropyStart) - 1;
        // `marker` is the second byte of the restart marker before segment i. With 45 rows and a
        // band of 2, `keep` is 43 and the band's RST0 becomes (43 + 1 - 1) % 8 = 3, following the
        // frame's RST2.
        out[marker] = static_cast<char>(0xD0 + ((keep + i - 1) % 8));
    }
    return out;
}

}  // namespace ostrel::server
