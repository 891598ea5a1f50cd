/*
 * Owns a top-down buffer of 32-bit pixels and keeps a drawing context pointed at it, so that
 * drawing calls are passed on to the context and land in that memory. The buffer is made black by
 * one helper and then installed by initialising, loading or resizing. Whenever the buffer or its
 * size changes, attach() must follow, because the context works on a plain pointer and does not
 * own the memory. Pen, brush and colours are mirrored in members here, which lets a setter skip
 * the context when the value is the same. Until InitBitmap or a successful LoadFromFile there are
 * no pixels, and resizing is ignored.
 */
#include "client/foundation/pictures/tbitmap.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "client/foundation/pictures/jpeg_decoder.h"

namespace ostrel {

namespace {

// The top byte is 0xFF because these words use the layout of QImage's RGB32 format, 0xFFRRGGBB. A
// ColorRef black is plain 0.
constexpr std::uint32_t kBlack = 0xFF000000u;

// Views the buffer as one word per pixel, so offsets added to the result count pixels, not bytes.
std::uint32_t* words(const PixelMemory& memory) {
    return reinterpret_cast<std::uint32_t*>(memory.get());
}

// Black pixels for a surface, or null when the size is unusable (a failed
// creation: drawing into it then has no effect).
PixelMemory blackPixels(int width, int height) {
    // The sides are checked before the product, and the product is taken in 64 bits, so two large
    // sides cannot overflow int and slip under the pixel limit.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        std::int64_t{width} * height > kMaxPicturePixels)
        return nullptr;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Four bytes per pixel: a 10 x 6 surface asks for 240 bytes. The allocation may give null,
    // which is passed on without filling.
    PixelMemory pixels = allocatePixelMemory(count * 4);
    if (pixels) std::fill(words(pixels), words(pixels) + count, kBlack);
    return pixels;
}

// The bit count a BMP file declares (offset 28 of the file), 0 if unreadable.
int bmpBitCount(const std::string& path) {
    // LoadFromFile reads this from the file itself because its picture has by then been converted
    // to 32 bits and no longer tells the original depth.
    std::ifstream file(path, std::ios::binary);
    unsigned char header[30] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    // The field is little-endian: bytes 0x18 0x00 give 24.
    return header[28] | (header[29] << 8);
}

}  // namespace

// Starts in the freed state, so free() and the destructor have nothing to do on an object that was
// never initialised.
TBitmap::TBitmap() = default;

TBitmap::~TBitmap() { free(); }

// Hands the context the current memory, or an empty target when there is none. Call it after
// pixels_, width_ and height_ are all up to date, since the row stride of width_ * 4 bytes is
// worked out here.
void TBitmap::attach() {
    if (!pixels_) {
        context_.setTarget({});
        return;
    }
    context_.setTarget(
        {pixels_.get(), static_cast<std::ptrdiff_t>(width_) * 4, width_, height_, 4});
}

void TBitmap::InitBitmap(int width, int height, int BitsPerPixel) {
    // Releases the old pixels before the new ones are allocated, so the two surfaces never take up
    // memory together.
    free();
    pen_ = PenDesc{};
    brush_ = BrushDesc{};
    // A negative size is stored as 0, so Width() and Height() do not report negative values after
    // this call.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    bitsPerPixel_ = BitsPerPixel;
    pixels_ = blackPixels(width_, height_);
    attach();
    // The defaults are sent to the context without comparing, so every initialisation adds one to
    // both creation counters.
    recreatePen();
    recreateBrush();
    context_.setFont(FontDesc{});
    context_.moveTo(0, 0);
    fontColor_ = 0;
    bkColor_ = 0xFFFFFF;
    context_.setTextColor(fontColor_);
    context_.setBkColor(bkColor_);
    freed_ = false;
}

// Only the pixels go. Width(), Height(), pen and brush keep their last values, and the context is
// left with an empty target.
void TBitmap::free() {
    if (freed_) return;
    pixels_.reset();
    attach();
    freed_ = true;
}

bool TBitmap::LoadFromFile(const std::string& FileName) {
    QImage picture;
    if (!picture.load(QString::fromStdString(FileName), "BMP")) return false;
    picture = picture.convertToFormat(QImage::Format_RGB32);
    // Built in a local first: the members stay untouched until nothing can fail any more. A null
    // picture is 0 x 0 and so gives no pixels either.
    auto pixels = blackPixels(picture.width(), picture.height());
    if (picture.isNull() || !pixels) return false;
    const auto rowBytes = static_cast<std::size_t>(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(words(pixels) + static_cast<std::size_t>(y) * picture.width(),
                    picture.constScanLine(y), rowBytes);
    // A freed object first needs its default pen, brush, font and colours, and freed_ must become
    // false so that a later free() releases the pixels. A live object keeps the drawing tools it
    // has.
    if (freed_) InitBitmap(0, 0, 0);
    pixels_ = std::move(pixels);
    width_ = picture.width();
    height_ = picture.height();
    bitsPerPixel_ = bmpBitCount(FileName);
    attach();
    return true;
}

// Copies row by row because the two buffers have different strides. Going from 10 x 4 to 6 x 8
// copies 4 rows of 6 pixels; row 2 starts at pixel 20 in the old buffer and at pixel 12 in the new
// one.
void TBitmap::resize(int width, int height) {
    auto pixels = blackPixels(width, height);
    if (pixels && pixels_) {
        const int columns = std::min(width, width_);
        const int rows = std::min(height, height_);
        for (int y = 0; y < rows; ++y)
            std::memcpy(words(pixels) + static_cast<std::size_t>(y) * width,
                        words(pixels_) + static_cast<std::size_t>(y) * width_,
                        static_cast<std::size_t>(columns) * 4);
    }
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    attach();
}

void TBitmap::setWidth(int width) {
    // Zero is let through: it drops the pixels, and a later positive size starts from black. A
    // surface set up as 0 x 0 gets its pixels once both sides have been set.
    if (freed_ || width < 0 || width == width_) return;
    resize(width, height_);
}

void TBitmap::setHeight(int height) {
    if (freed_ || height < 0 || height == height_) return;
    resize(width_, height);
}

void TBitmap::MoveTo(int x, int y) { context_.moveTo(x, y); }
void TBitmap::DrawLineTo(int x, int y) { context_.lineTo(x, y); }

void TBitmap::DrawLine(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    DrawLineTo(x2, y2);
}

// The context takes corners, not a size: (2, 3, 5, 4) becomes the corners (2, 3) and (7, 7).
void TBitmap::DrawRectangle(int x, int y, int w, int h) { context_.rectangle(x, y, x + w, y + h); }

void TBitmap::DrawEllipse(int left, int top, int right, int bottom) {
    // Start and end are the same point, which in GDI's arc calls means the complete ellipse.
    context_.arc(left, top, right, bottom, 0, 0, 0, 0);
}

void TBitmap::DrawArc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                      int endY) {
    context_.arc(left, top, right, bottom, startX, startY, endX, endY);
}

void TBitmap::SetPixelColor(int x, int y, ColorRef color) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) context_.setPixel(x, y, color);
}

ColorRef TBitmap::GetPixelColor(int x, int y) const { return context_.getPixel(x, y); }

void TBitmap::FillToBorder(int x, int y, ColorRef color) {
    context_.extFloodFill(x, y, color, FloodFillType::Border);
}

void TBitmap::FillSurface(int x, int y, ColorRef color) {
    context_.extFloodFill(x, y, color, FloodFillType::Surface);
}

void TBitmap::FloodFill(int x, int y, ColorRef SurfaceColor, int FillType) {
    // 1 selects the surface fill; every other value falls back to the border fill.
    context_.extFloodFill(x, y, SurfaceColor,
                          FillType == 1 ? FloodFillType::Surface : FloodFillType::Border);
}

void TBitmap::SetFont(const std::string& FontName, int FontSize, bool FontBold, bool FontItalic,
                      bool FontUnderline, bool FontStrikethrough) {
    context_.setFont(
        FontDesc{FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethrough});
}

void TBitmap::recreatePen() {
    context_.setPen(pen_);
    ++penCreations_;
}

void TBitmap::recreateBrush() {
    context_.setBrush(brush_);
    ++brushCreations_;
}

void TBitmap::setPenColor(ColorRef color) {
    if (pen_.color == color) return;
    pen_.color = color;
    recreatePen();
}

void TBitmap::setPenStyle(int style) {
    if (pen_.style == style) return;
    pen_.style = style;
    recreatePen();
}

void TBitmap::setPenWidth(int width) {
    if (pen_.width == width) return;
    pen_.width = width;
    recreatePen();
}

void TBitmap::setBrushColor(ColorRef color) {
    if (brush_.color == color) return;
    brush_.color = color;
    recreateBrush();
}

void TBitmap::setBrushStyle(int style) {
    if (brush_.style == style) return;
    brush_.style = style;
    recreateBrush();
}

void TBitmap::setBrushHatch(int hatch) {
    if (brush_.hatch == hatch) return;
    brush_.hatch = hatch;
    recreateBrush();
}

void TBitmap::setFontColor(ColorRef color) {
    if (fontColor_ == color) return;
    fontColor_ = color;
    context_.setTextColor(color);
}

void TBitmap::setBKColor(ColorRef color) {
    if (bkColor_ == color) return;
    bkColor_ = color;
    context_.setBkColor(color);
}

}  // namespace ostrel
