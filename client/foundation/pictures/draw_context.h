#pragma once

// A drawing context over pixel memory: the current pen, brush, font, text and
// background colours, stretch mode and pen position, and the drawing
// operations the client's surfaces rely on. The rules are those of classic
// Windows GDI wherever the client depends on them: rectangles and lines leave
// out their right and bottom ends, the pen sits inside a rectangle, colours
// are 0x00BBGGRR, a font of n points is n * 96 / 72 pixels high whatever the
// screen, stretches pick the nearest pixel.

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel {

enum class PenStyle : int {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6
};
enum class BrushStyle : int { Solid = 0, Null = 1, Hatched = 2 };
enum class BkMode : int { Transparent = 1, Opaque = 2 };
enum class StretchMode : int { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };
enum class FloodFillType : int { Border = 0, Surface = 1 };

struct PenDesc {
    int style = 0;  // PenStyle
    int width = 1;
    ColorRef color = 0;
    bool operator==(const PenDesc&) const = default;
};

struct BrushDesc {
    int style = 0;  // BrushStyle
    ColorRef color = 0xFFFFFF;
    int hatch = 8;  // 0 horizontal, 1 vertical, 2 falling, 3 rising, 4 cross, 5 diagonal cross
    bool operator==(const BrushDesc&) const = default;
};

struct FontDesc {
    std::string name = "Arial";
    int pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontDesc&) const = default;
};

// The font that stands in for a named one, sized in pixels so that drawing
// does not depend on the screen. "Fixedsys" becomes a monospace font with an
// 8-pixel advance, whatever the size asked for (it only ever had one).
QFont fontFor(const FontDesc& desc);

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Text format flags, with their classic values.
namespace TextFormat {
inline constexpr unsigned Left = 0x0000;
inline constexpr unsigned Center = 0x0001;
inline constexpr unsigned Right = 0x0002;
inline constexpr unsigned VCenter = 0x0004;
inline constexpr unsigned Bottom = 0x0008;
inline constexpr unsigned WordBreak = 0x0010;
inline constexpr unsigned SingleLine = 0x0020;
inline constexpr unsigned ExpandTabs = 0x0040;
inline constexpr unsigned NoClip = 0x0100;
inline constexpr unsigned CalcRect = 0x0400;
inline constexpr unsigned NoPrefix = 0x0800;
inline constexpr unsigned EditControl = 0x2000;
}  // namespace TextFormat

// A QImage over pixel memory, sharing it (no copy), valid while the memory
// lives; painting on it changes the pixels. Null unless the memory holds
// 32-bit rows top-down (the layout decoded frames and surfaces use).
QImage imageOf(const PixelPlane& plane);

class DrawContext {
public:
    DrawContext() = default;
    explicit DrawContext(const PixelPlane& target) : target_(target) {}

    // Points the context at other pixel memory; the drawing state stays.
    void setTarget(const PixelPlane& target) { target_ = target; }
    const PixelPlane& target() const { return target_; }
    int width() const { return target_.empty() ? 0 : target_.width; }
    int height() const { return target_.empty() ? 0 : target_.height; }

    // A QImage over the pixels, sharing them (no copy), valid while the
    // memory lives; painting on it changes the surface. Null unless the
    // memory holds 32-bit rows top-down.
    QImage image() const { return imageOf(target_); }

    void setPen(const PenDesc& pen) { pen_ = pen; }
    const PenDesc& pen() const { return pen_; }
    void setBrush(const BrushDesc& brush) { brush_ = brush; }
    const BrushDesc& brush() const { return brush_; }
    void setFont(const FontDesc& font);
    const FontDesc& fontDesc() const { return fontDesc_; }
    // Resolved on first use: fonts need the application object, pixels do not.
    const QFont& font() const;
    ColorRef setTextColor(ColorRef c);  // the previous values are returned
    ColorRef textColor() const { return textColor_; }
    ColorRef setBkColor(ColorRef c);
    ColorRef bkColor() const { return bkColor_; }
    BkMode setBkMode(BkMode mode);
    BkMode bkMode() const { return bkMode_; }
    StretchMode setStretchBltMode(StretchMode mode);
    StretchMode stretchBltMode() const { return stretchMode_; }

    void moveTo(int x, int y) {
        posX_ = x;
        posY_ = y;
    }
    int currentX() const { return posX_; }
    int currentY() const { return posY_; }
    // A line in the pen from the current position to (x, y), without its end
    // point; (x, y) becomes the current position.
    void lineTo(int x, int y);
    // Outline in the pen (inside the rectangle), inside in the brush; covers
    // [left, right) x [top, bottom).
    void rectangle(int left, int top, int right, int bottom);
    // As rectangle(), but a solid brush leaves the pixels of `keep` as they
    // are: for a caller that covers all of them right after (a picture drawn
    // over its background), so they are not written twice.
    void rectangleAround(int left, int top, int right, int bottom, const Rect& keep);
    // Fills [left, right) x [top, bottom) with one colour.
    void fillRect(const Rect& r, ColorRef c);
    // An elliptic arc of the box [left, right) x [top, bottom), counter-
    // clockwise from the ray towards the start point to the ray towards the
    // end point; the same point for both draws the whole ellipse.
    void arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);

    ColorRef setPixel(int x, int y, ColorRef c);  // the colour set, or kInvalidColor outside
    ColorRef getPixel(int x, int y) const;        // kInvalidColor outside
    // Fills with the brush: up to a border of the colour (Border) or the
    // connected area of the colour (Surface). False when there was nothing
    // to fill from (x, y).
    bool extFloodFill(int x, int y, ColorRef color, FloodFillType type);

    // Draws text into the rectangle in the text colour (on the background
    // colour when the background mode is opaque) and returns the height of
    // the text; with TextFormat::CalcRect nothing is drawn and the rectangle
    // is set to what the text needs.
    int drawText(const QString& text, Rect& rect, unsigned format);
    // One line of text with its top left at (x, y).
    void textOut(int x, int y, const QString& text);
    // The width and height of one line of text in the current font.
    Rect measureText(const QString& text) const;

private:
    bool paintable() const;

    PixelPlane target_;
    PenDesc pen_;
    BrushDesc brush_;
    FontDesc fontDesc_;
    mutable std::optional<QFont> font_;
    ColorRef textColor_ = 0;
    ColorRef bkColor_ = 0xFFFFFF;
    BkMode bkMode_ = BkMode::Opaque;
    StretchMode stretchMode_ = StretchMode::BlackOnWhite;
    int posX_ = 0;
    int posY_ = 0;
};

// BitBlt between contexts: w x h pixels from (sx, sy) of the source to
// (x, y) of the destination.
bool bitBlt(DrawContext& dst, int x, int y, int w, int h, const DrawContext& src, int sx, int sy,
            RasterOp rop = RasterOp::SrcCopy);
// StretchBlt between contexts. Every stretch mode picks the nearest pixel,
// which is what the client asks for (COLORONCOLOR).
bool stretchBlt(DrawContext& dst, int x, int y, int w, int h, const DrawContext& src, int sx,
                int sy, int sw, int sh, RasterOp rop = RasterOp::SrcCopy);
// StretchBlt from a source that holds a picture of fullWidth x fullHeight
// pixels reduced (a JPEG decoded smaller): the source rectangle is in
// full-size pixels and is scaled into the source's own (stretchPixelsFromReduced).
bool stretchBltFromReduced(DrawContext& dst, int x, int y, int w, int h, const DrawContext& src,
                           int fullWidth, int fullHeight, int sx, int sy, int sw, int sh,
                           RasterOp rop = RasterOp::SrcCopy);

}  // namespace ostrel
