#pragma once

// The client's off-screen drawing surface: 32-bit pixels top-down (what the
// display paints from), a drawing context with its own pen, brush and font,
// and properties that change those. Owners draw through the operations here
// or through HDC(), and copy the surface elsewhere with bitBlt.

#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

#include "client/foundation/pictures/draw_context.h"
#include "client/foundation/pictures/pixel_memory.h"

namespace ostrel {

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // (Re)creates the surface at width x height, black, with the default
    // pen (solid black, width 1), brush (solid white), font (Arial 12 pt),
    // black text on white. The bit count is only remembered: drawing is
    // always in the display's 32 bits.
    void InitBitmap(int width, int height, int BitsPerPixel);
    // Releases the pixels; drawing afterwards has no effect. Twice is harmless.
    void free();
    bool isFreed() const { return freed_; }

    // Reads a BMP file; false (and nothing changes) when it cannot be read.
    bool LoadFromFile(const std::string& FileName);

    // Resizing keeps the top left part that both sizes share; new pixels
    // are black. A negative size or the current one changes nothing.
    void setWidth(int width);
    void setHeight(int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bitsPerPixel_; }

    // Identifies the current pixel memory (null when freed).
    const void* handle() const { return pixels_.get(); }
    // The drawing context; always valid, empty while freed.
    DrawContext* HDC() { return &context_; }
    // The pixels as a QImage that shares them (no copy); null when freed.
    QImage image() const { return context_.image(); }

    void MoveTo(int x, int y);
    void DrawLineTo(int x, int y);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Outline in the pen, inside in the brush, covering [x, x + w) x [y, y + h).
    void DrawRectangle(int x, int y, int w, int h);
    void DrawEllipse(int left, int top, int right, int bottom);
    void DrawArc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                 int endY);
    // Only inside the surface; a point outside is ignored.
    void SetPixelColor(int x, int y, ColorRef color);
    ColorRef GetPixelColor(int x, int y) const;
    // Fill with the brush up to a border of that colour / over the area of that colour.
    void FillToBorder(int x, int y, ColorRef color);
    void FillSurface(int x, int y, ColorRef color);
    void FloodFill(int x, int y, ColorRef SurfaceColor, int FillType);

    void SetFont(const std::string& FontName, int FontSize, bool FontBold, bool FontItalic,
                 bool FontUnderline, bool FontStrikethrough);

    ColorRef PenColor() const { return pen_.color; }
    int PenStyle() const { return pen_.style; }
    int PenWidth() const { return pen_.width; }
    void setPenColor(ColorRef color);
    void setPenStyle(int style);
    void setPenWidth(int width);

    ColorRef BrushColor() const { return brush_.color; }
    int BrushStyle() const { return brush_.style; }
    int BrushHatch() const { return brush_.hatch; }
    void setBrushColor(ColorRef color);
    void setBrushStyle(int style);
    void setBrushHatch(int hatch);

    ColorRef FontColor() const { return fontColor_; }
    void setFontColor(ColorRef color);
    ColorRef BKColor() const { return bkColor_; }
    void setBKColor(ColorRef color);

    // How many times the pen and the brush were made; setting a value that
    // is already set makes nothing.
    int penCreations() const { return penCreations_; }
    int brushCreations() const { return brushCreations_; }

private:
    void resize(int width, int height);
    void recreatePen();
    void recreateBrush();
    void attach();

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    bool freed_ = true;
    PixelMemory pixels_;
    DrawContext context_;
    PenDesc pen_;
    BrushDesc brush_;
    ColorRef fontColor_ = 0;
    ColorRef bkColor_ = 0xFFFFFF;
    int penCreations_ = 0;
    int brushCreations_ = 0;
};

}  // namespace ostrel
