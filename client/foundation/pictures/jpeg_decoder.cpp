#include "client/foundation/pictures/jpeg_decoder.h"

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

namespace ostrel {

namespace {

constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

// libjpeg reports fatal errors through error_exit, which by default ends the
// process. Ours jumps back to the decode call instead, which then fails.
// Warnings (damaged data that libjpeg would paper over) fail the same way: a
// frame that decoded with holes in it is not shown.
struct ErrorTrap {
    jpeg_error_mgr manager;  // first member: libjpeg hands back its address
    std::jmp_buf jump;
    JpegStatus failure = JpegStatus::Unreadable;
};

[[noreturn]] void failDecode(j_common_ptr cinfo) {
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    const int code = trap->manager.msg_code;
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE)
        trap->failure = JpegStatus::TooLarge;
    std::longjmp(trap->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    // Trace messages (level >= 0) are of no interest, and neither are the
    // warnings about metadata that leave the pixels alone (an unknown JFIF
    // revision, a damaged colour profile).
    const int code = cinfo->err->msg_code;
    if (level < 0 && code != JWRN_JFIF_MAJOR && code != JWRN_BOGUS_ICC) failDecode(cinfo);
}

void printNothing(j_common_ptr) {}

}  // namespace

// One decompressor with our error handling; released on every path out.
// `created` tells whether libjpeg has set it up yet: a decompressor that
// serves many pictures is created at its first one and reset before each
// next one, keeping the memory libjpeg holds for its whole life.
struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorTrap trap;
    bool created = false;

    Decompressor() {
        cinfo.err = jpeg_std_error(&trap.manager);
        trap.manager.error_exit = failDecode;
        trap.manager.emit_message = onMessage;
        trap.manager.output_message = printNothing;
    }
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

namespace {

JpegStatus checkHeader(const jpeg_decompress_struct& cinfo, JpegInfo& info) {
    info.width = static_cast<int>(cinfo.image_width);
    info.height = static_cast<int>(cinfo.image_height);
    info.channels = cinfo.num_components;
    if (cinfo.image_width == 0 || cinfo.image_height == 0) return JpegStatus::Unreadable;
    if (cinfo.image_width > kMaxPictureSide || cinfo.image_height > kMaxPictureSide ||
        std::int64_t{cinfo.image_width} * cinfo.image_height > kMaxPicturePixels)
        return JpegStatus::TooLarge;
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE && cinfo.num_components == 1;
    const bool colour =
        (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) &&
        cinfo.num_components == 3;
    return grey || colour ? JpegStatus::Ok : JpegStatus::Unsupported;
}

// Everything between setjmp and the last libjpeg call lives here; no object
// with a destructor is created in this frame after setjmp, so a jump back
// skips nothing that needs cleaning up.
JpegStatus runDecode(Decompressor& d, ByteView jpeg, int scale, PixelLayout layout,
                     const PixelRowsProvider* provideRows, JpegDecodeResult& out) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    d.trap.failure = JpegStatus::Unreadable;
    if (setjmp(d.trap.jump) != 0) return d.trap.failure;

    if (d.created) {
        // Whatever the last picture left (a failure half-way included) goes.
        jpeg_abort_decompress(&cinfo);
    } else {
        jpeg_create_decompress(&cinfo);
        d.created = true;
        // Progressive pictures keep every coefficient in memory; beyond this
        // the decode fails instead of taking what a hostile header asks for.
        cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    }
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()),
                 static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return JpegStatus::Unreadable;

    JpegInfo info;
    const JpegStatus headerStatus = checkHeader(cinfo, info);
    out.width = info.width;
    out.height = info.height;
    out.channels = info.channels;
    if (headerStatus != JpegStatus::Ok || provideRows == nullptr) return headerStatus;

    d.trap.failure = JpegStatus::CorruptData;
    cinfo.out_color_space = layout == PixelLayout::Bgr24BottomUp ? JCS_EXT_BGR : JCS_EXT_BGRA;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(scale);
    // A progressive picture is read whole here, so damage in it is found
    // before the caller's memory is asked for.
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    out.width = width;
    out.height = height;

    const PixelRows rows = (*provideRows)(width, height);
    if (rows.topRow == nullptr) return JpegStatus::NoTarget;

    constexpr int kRowsPerCall = 16;
    JSAMPROW rowPointers[kRowsPerCall];
    while (cinfo.output_scanline < cinfo.output_height) {
        const int first = static_cast<int>(cinfo.output_scanline);
        const int count = std::min(kRowsPerCall, height - first);
        for (int i = 0; i < count; ++i) rowPointers[i] = rows.topRow + (first + i) * rows.rowStep;
        if (jpeg_read_scanlines(&cinfo, rowPointers, static_cast<JDIMENSION>(count)) == 0)
            return JpegStatus::CorruptData;  // a memory source never suspends
    }
    jpeg_finish_decompress(&cinfo);
    return JpegStatus::Ok;
}

}  // namespace

const char* jpegStatusText(JpegStatus status) {
    switch (status) {
        case JpegStatus::Ok:
            return "ok";
        case JpegStatus::BadScale:
            return "unknown scale";
        case JpegStatus::Unreadable:
            return "no readable JPEG header";
        case JpegStatus::TooLarge:
            return "picture too large";
        case JpegStatus::Unsupported:
            return "unsupported colour space";
        case JpegStatus::CorruptData:
            return "damaged picture data";
        case JpegStatus::NoTarget:
            return "no memory for the picture";
    }
    return "unknown";
}

JpegHeaderResult readJpegHeader(ByteView jpeg) {
    JpegDecoder decoder;
    return decoder.readHeader(jpeg);
}

JpegDecodeResult decodeJpeg(ByteView jpeg, int scale, PixelLayout layout,
                            const PixelRowsProvider& provideRows) {
    JpegDecoder decoder;
    return decoder.decode(jpeg, scale, layout, provideRows);
}

int jpegScaleForSize(int width, int height, int minWidth, int minHeight) {
    if (minWidth <= 0 || minHeight <= 0 || width <= 0 || height <= 0) return 1;
    for (const int scale : {8, 4, 2}) {
        if (scaledSide(width, scale) >= minWidth && scaledSide(height, scale) >= minHeight)
            return scale;
    }
    return 1;
}

JpegDecoder::JpegDecoder() : d_(std::make_unique<Decompressor>()) {}
JpegDecoder::~JpegDecoder() = default;

JpegHeaderResult JpegDecoder::readHeader(ByteView jpeg) {
    JpegDecodeResult out;
    JpegHeaderResult result;
    result.status = runDecode(*d_, jpeg, 1, PixelLayout::Bgrx32TopDown, nullptr, out);
    result.info = {out.width, out.height, out.channels};
    return result;
}

JpegDecodeResult JpegDecoder::decode(ByteView jpeg, int scale, PixelLayout layout,
                                     const PixelRowsProvider& provideRows) {
    JpegDecodeResult out;
    if (!isJpegScale(scale)) {
        out.status = JpegStatus::BadScale;
        return out;
    }
    out.status = runDecode(*d_, jpeg, scale, layout, &provideRows, out);
    return out;
}

}  // namespace ostrel
