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
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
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

ByteString spliceTopBand(ByteView frame, const JpegScanLayout& frameLayout, ByteView top,
                         const JpegScanLayout& topLayout) {
    const std::size_t band = topLayout.segmentStarts.size();
    if (band == 0 || band >= frameLayout.segmentStarts.size()) return {};
    const std::size_t rest = frameLayout.segmentStarts[band];
    ByteString out;
    out.reserve(frameLayout.entropyStart + (topLayout.eoi - topLayout.entropyStart) + 2 +
                (frame.size() - rest));
    out.append(frame.substr(0, frameLayout.entropyStart));
    out.append(top.substr(topLayout.entropyStart, topLayout.eoi - topLayout.entropyStart));
    // The band's last segment ended the top picture, so it has no restart
    // marker of its own yet; its number continues the sequence RST0..RST7.
    out.push_back(static_cast<char>(0xFF));
    out.push_back(static_cast<char>(0xD0 + ((band - 1) % 8)));
    out.append(frame.substr(rest));
    return out;
}

}  // namespace ostrel::server
