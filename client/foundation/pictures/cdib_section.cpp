/*
 * Holds one picture in owned pixel memory and keeps its size, stride, first byte and lent drawing
 * context in step with it. A picture arrives either in fresh memory from Create, which Load uses
 * too, or by swapping in a buffer that is already filled, through beginReplace and commitReplace
 * or through takePicture. Both ways end in adopt, which derives the fields and retargets the
 * context. Painting, header and plane read those fields, and a null bits_ means there is no
 * picture.
 */
#include "client/foundation/pictures/cdib_section.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstring>
#include <utility>

#include "client/foundation/pictures/draw_context.h"

namespace ostrel {

namespace {

// A function-local static is built on first use, so the notice can be set even during another
// file's static initialization.
std::function<void(std::string_view)>& loadFailureNotice() {
    static std::function<void(std::string_view)> notice;
    return notice;
}

PixelRows rowsOf(std::uint8_t* memory, int height, std::int64_t stride, PixelLayout layout) {
    // The top row is stored last, so rows are walked backwards: with height 3 and stride 12 the
    // top row is at memory + 24, the step is -12, and row 2 lands on memory + 0.
    if (layout == PixelLayout::Bgr24BottomUp)
        return {memory + (height - 1) * stride, static_cast<std::ptrdiff_t>(-stride)};
    return {memory, static_cast<std::ptrdiff_t>(stride)};
}

}  // namespace

cDIBSection::cDIBSection() = default;
cDIBSection::~cDIBSection() = default;

void cDIBSection::setLoadFailureNotice(std::function<void(std::string_view)> notice) {
    loadFailureNotice() = std::move(notice);
}

bool cDIBSection::sizeAllowed(int width, int height) {
    // The product is taken in 64 bits, so the pixel limit is tested without int overflow.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           std::int64_t{width} * height <= kMaxPicturePixels;
}

bool cDIBSection::reserve(Buffer& buffer, std::size_t bytes) {
    return reservePixels(buffer, bytes);
}

// Expects current_ to hold the new picture's memory already: bits_ is read from it, and the
// context is retargeted last, once every field that plane() uses is set.
void cDIBSection::adopt(int width, int height, PixelLayout layout) {
    width_ = width;
    height_ = height;
    layout_ = layout;
    stride_ = paddedStride(width, bitsPerPixel(layout));
    bits_ = current_.memory.get();
    syncContext();
}

void cDIBSection::syncContext() {
    if (context_) context_->setTarget(plane());
}

bool cDIBSection::Create(int width, int height, int channels) {
    return Create(width, height,
                  channels == 3 ? PixelLayout::Bgr24BottomUp : PixelLayout::Bgrx32TopDown);
}

bool cDIBSection::Create(int width, int height, PixelLayout layout) {
    Cleanup();
    if (!sizeAllowed(width, height)) return false;
    const auto bytes = static_cast<std::size_t>(paddedStride(width, bitsPerPixel(layout)) * height);
    if (!reserve(current_, bytes)) return false;
    std::memset(current_.memory.get(), 0, bytes);
    if (layout == PixelLayout::Bgrx32TopDown) {
        // Black, with the fourth byte opaque as the display format wants it.
        auto* words = reinterpret_cast<std::uint32_t*>(current_.memory.get());
        std::fill(words, words + bytes / 4, 0xFF000000u);
    }
    adopt(width, height, layout);
    return true;
}

bool cDIBSection::Load(const std::string& path) {
    Cleanup();
    QImage picture;
    // Naming the format makes Qt use its BMP reader whatever the file's suffix is.
    if (!picture.load(QString::fromStdString(path), "BMP")) {
        if (loadFailureNotice()) loadFailureNotice()("Can't load BMP image");
        return false;
    }
    // This format stores bytes as B, G, R like the 24-bit layout, so whole rows can be copied
    // unchanged.
    picture = picture.convertToFormat(QImage::Format_BGR888);
    if (picture.isNull() || !Create(picture.width(), picture.height(), 3)) return false;
    const PixelPlane rows = plane();
    const auto rowBytes = static_cast<std::size_t>(width_) * 3;
    // Both sides count rows from the top; the negative row step puts them bottom-up in memory.
    // Only the pixel bytes are copied, because the two row paddings may differ.
    for (int y = 0; y < height_; ++y) std::memcpy(rows.row(y), picture.constScanLine(y), rowBytes);
    return true;
}

PixelPlane cDIBSection::plane() const {
    if (bits_ == nullptr) return {};
    const PixelRows rows = rowsOf(bits_, height_, stride_, layout_);
    return {rows.topRow, rows.rowStep, width_, height_, bitsPerPixel(layout_) / 8};
}

BitmapInfoHeader cDIBSection::header() const {
    BitmapInfoHeader h;
    // An empty bitmap gives the default header: size 40 and every other field 0.
    if (bits_ == nullptr) return h;
    h.width = width_;
    h.height = layout_ == PixelLayout::Bgr24BottomUp ? height_ : -height_;
    h.planes = 1;
    h.bitCount = static_cast<std::uint16_t>(bitsPerPixel(layout_));
    h.sizeImage = static_cast<std::uint32_t>(stride_ * height_);
    return h;
}

bool cDIBSection::PaintPicture(DrawContext& dst, int destLeft, int destTop, int destWidth,
                               int destHeight, int srcLeft, int srcTop, RasterOp rop) const {
    if (bits_ == nullptr) return false;
    copyPixels(dst.target(), destLeft, destTop, destWidth < 0 ? width_ : destWidth,
               destHeight < 0 ? height_ : destHeight, plane(), srcLeft, srcTop, rop);
    return true;
}

bool cDIBSection::StretchPicture(DrawContext& dst, int destLeft, int destTop, int destWidth,
                                 int destHeight, int srcLeft, int srcTop, int srcWidth,
                                 int srcHeight, RasterOp rop) const {
    if (bits_ == nullptr) return false;
    stretchPixels(dst.target(), destLeft, destTop, destWidth, destHeight, plane(), srcLeft, srcTop,
                  srcWidth, srcHeight, rop);
    return true;
}

DrawContext* cDIBSection::HDC() const {
    if (bits_ == nullptr) return nullptr;
    if (!context_) context_ = std::make_unique<DrawContext>(plane());
    return context_.get();
}

// Also drops a replacement that was begun but not committed. bits_ must be null before
// syncContext, or plane() would describe the freed memory.
void cDIBSection::Cleanup() {
    current_ = {};
    next_ = {};
    width_ = 0;
    height_ = 0;
    stride_ = 0;
    bits_ = nullptr;
    // The context object outlives the picture: whoever was lent it sees an
    // empty surface, never freed memory.
    syncContext();
}

PixelRows cDIBSection::beginReplace(int width, int height, PixelLayout layout) {
    if (!sizeAllowed(width, height)) return {};
    const std::int64_t stride = paddedStride(width, bitsPerPixel(layout));
    if (!reserve(next_, static_cast<std::size_t>(stride * height))) return {};
    nextWidth_ = width;
    nextHeight_ = height;
    nextLayout_ = layout;
    return rowsOf(next_.memory.get(), height, stride, layout);
}

void cDIBSection::commitReplace() {
    // Both tests are needed: Cleanup frees next_ but leaves nextWidth_ set, while an earlier
    // commit clears nextWidth_ but leaves the old picture's memory in next_.
    if (next_.memory == nullptr || nextWidth_ == 0) return;
    // Swapping instead of moving keeps the old picture's memory as the buffer for the next decode.
    std::swap(current_, next_);
    adopt(nextWidth_, nextHeight_, nextLayout_);
    nextWidth_ = 0;
}

PixelBuffer cDIBSection::takePicture(PixelBuffer pixels, int width, int height,
                                     PixelLayout layout) {
    if (!sizeAllowed(width, height) || pixels.memory == nullptr ||
        pixels.capacity <
            static_cast<std::size_t>(paddedStride(width, bitsPerPixel(layout)) * height)) {
        return pixels;
    }
    // From here `pixels` holds the old picture's memory. adopt moves the context off it before it
    // goes back to the caller.
    std::swap(current_, pixels);
    adopt(width, height, layout);
    return pixels;
}

namespace JPG {

// The decoder reports the decoded size through the callback and writes into the spare buffer it
// gets back, so a decode that fails halfway has not touched the visible picture.
JpegStatus decodeJpegToDib(cDIBSection& target, ByteView jpeg, int scale, PixelLayout layout) {
    const JpegDecodeResult result =
        decodeJpeg(jpeg, scale, layout, [&target, layout](int width, int height) {
            return target.beginReplace(width, height, layout);
        });
    if (result.ok()) target.commitReplace();
    return result.status;
}

bool DecodeJpegToDib(cDIBSection& target, const void* jpeg, std::size_t size, int scale,
                     PixelLayout layout) {
    if (jpeg == nullptr) return false;
    return decodeJpegToDib(target, ByteView(static_cast<const char*>(jpeg), size), scale, layout) ==
           JpegStatus::Ok;
}

}  // namespace JPG

}  // namespace ostrel
