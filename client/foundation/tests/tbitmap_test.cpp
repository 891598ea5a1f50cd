/*
 * Checks the TBitmap pixel surface and the drawing context behind it by drawing on small surfaces
 * and reading single pixels back. The drawing cases mostly start from a known background, so that
 * a missed pixel can be told from a painted one. Pen, brush and font are state kept with the
 * surface, so a setter has to run before the drawing call it is meant to affect. Copies and
 * stretches go through free functions that take the contexts of two surfaces, and the font cases
 * need the Qt application object first.
 */
#include "client/foundation/pictures/tbitmap.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "client/foundation/pictures/draw_context.h"

namespace ostrel {
namespace {

constexpr ColorRef kRed = rgbColor(255, 0, 0);
constexpr ColorRef kGreen = rgbColor(0, 255, 0);
constexpr ColorRef kBlue = rgbColor(0, 0, 255);
constexpr ColorRef kWhite = rgbColor(255, 255, 255);
// InitBitmap is expected to leave this same value in new pixels, so on a fresh surface black also
// means that nothing was drawn.
constexpr ColorRef kBlack = 0;
constexpr ColorRef kGrey = rgbColor(128, 128, 128);

// Fonts need the application object; pixels do not.
void ensureApplication() {
    // The statics build the application on the first call and keep it until the process ends, so
    // repeated calls cost nothing. argc and argv are static as well because QGuiApplication keeps
    // referring to them for as long as it lives.
    static int argc = 1;
    static char name[] = "tbitmap_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// A surface painted all over in one colour.
void paintAll(TBitmap& bmp, ColorRef c) {
    // The right and bottom edges are exclusive, so passing the width and height themselves still
    // reaches the last column and row.
    bmp.HDC()->fillRect({0, 0, bmp.Width(), bmp.Height()}, c);
}

// Every pixel of the surface, row by row, for comparing before and after.
std::vector<ColorRef> pixels(const TBitmap& bmp) {
    // Pixel (x, y) ends up at index y * Width() + x; on a 20 by 20 surface (3, 2) is entry 43.
    std::vector<ColorRef> out;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) out.push_back(bmp.GetPixelColor(x, y));
    return out;
}

// Gives each test a fresh 20 by 20 grey surface, so pen and brush changes cannot leak into the
// next one. Grey differs from the default black pen and white brush, which makes an untouched
// pixel recognisable. Suites such as SurfaceResize build their own surfaces with TEST, since gtest
// does not let one suite mix TEST and TEST_F.
class Surface : public ::testing::Test {
protected:
    void SetUp() override {
        bmp_.InitBitmap(20, 20, 24);
        paintAll(bmp_, kGrey);
    }
    TBitmap bmp_;
};

// Later cases lean on these defaults without setting them: a plain DrawRectangle gives a black
// outline one pixel wide around a white inside.
TEST_F(Surface, InitBitmapSetsDefaultsAndBlackPixels) {
    TBitmap fresh;
    EXPECT_TRUE(fresh.isFreed());
    fresh.InitBitmap(7, 5, 24);
    EXPECT_FALSE(fresh.isFreed());
    EXPECT_EQ(fresh.Width(), 7);
    EXPECT_EQ(fresh.Height(), 5);
    EXPECT_EQ(fresh.BitsPerPixel(), 24);
    EXPECT_EQ(fresh.PenColor(), kBlack);
    EXPECT_EQ(fresh.PenStyle(), 0);
    EXPECT_EQ(fresh.PenWidth(), 1);
    EXPECT_EQ(fresh.BrushStyle(), 0);
    EXPECT_EQ(fresh.BrushColor(), kWhite);
    EXPECT_EQ(fresh.BrushHatch(), 8);
    EXPECT_EQ(fresh.FontColor(), kBlack);
    EXPECT_EQ(fresh.BKColor(), kWhite);
    EXPECT_EQ(fresh.HDC()->fontDesc().name, "Arial");
    EXPECT_EQ(fresh.HDC()->fontDesc().pointSize, 12);
    // ASSERT leaves the test at the first wrong pixel instead of reporting up to 35 failures.
    for (ColorRef c : pixels(fresh)) ASSERT_EQ(c, kBlack);  // never undefined
}

// A zero in one direction is enough to suppress the outline too; otherwise the 0 by 5 rectangle
// could leave a stray vertical line.
TEST_F(Surface, EmptyRectangleDrawsNothing) {
    const auto before = pixels(bmp_);
    bmp_.DrawRectangle(10, 10, 0, 0);
    bmp_.DrawRectangle(3, 3, 0, 5);
    bmp_.DrawRectangle(3, 3, 5, 0);
    EXPECT_EQ(pixels(bmp_), before);
}

// The arguments are x, y, width and height, so the last column is 2 + 5 - 1 = 6 and the last row 3
// + 4 - 1 = 6. The probes take the four corners, the inside and a neighbour beyond each side, so
// an outline shifted by one pixel in any direction fails.
TEST_F(Surface, RectangleLeavesOutRightAndBottomEdges) {
    bmp_.DrawRectangle(2, 3, 5, 4);  // covers x 2..6, y 3..6
    struct Probe {
        int x, y;
        ColorRef expected;
    };
    for (Probe p :
         {Probe{2, 3, kBlack}, Probe{6, 3, kBlack}, Probe{2, 6, kBlack}, Probe{6, 6, kBlack},
          Probe{3, 4, kWhite}, Probe{5, 5, kWhite}, Probe{7, 3, kGrey}, Probe{2, 7, kGrey},
          Probe{7, 7, kGrey}, Probe{1, 3, kGrey}, Probe{2, 2, kGrey}})
        EXPECT_EQ(bmp_.GetPixelColor(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// The outline grows inwards. With a pen of 2 the 10 by 10 rectangle has blue in columns 0, 1, 8
// and 9 and leaves 2 to 7 to the brush; a stroke centred on the edge would spill onto column 10.
TEST_F(Surface, WidePenSitsInsideTheRectangle) {
    bmp_.setPenWidth(2);
    bmp_.setPenColor(kBlue);
    bmp_.setBrushColor(kGreen);
    bmp_.DrawRectangle(0, 0, 10, 10);
    EXPECT_EQ(bmp_.GetPixelColor(0, 0), kBlue);
    EXPECT_EQ(bmp_.GetPixelColor(1, 1), kBlue);
    EXPECT_EQ(bmp_.GetPixelColor(2, 2), kGreen);
    EXPECT_EQ(bmp_.GetPixelColor(7, 7), kGreen);
    EXPECT_EQ(bmp_.GetPixelColor(8, 8), kBlue);
    EXPECT_EQ(bmp_.GetPixelColor(9, 9), kBlue);
    EXPECT_EQ(bmp_.GetPixelColor(10, 10), kGrey);
    EXPECT_EQ(bmp_.GetPixelColor(10, 5), kGrey);
}

TEST_F(Surface, NullBrushAndNullPen) {
    bmp_.setBrushStyle(static_cast<int>(BrushStyle::Null));
    bmp_.DrawRectangle(0, 0, 6, 6);
    EXPECT_EQ(bmp_.GetPixelColor(0, 0), kBlack);
    EXPECT_EQ(bmp_.GetPixelColor(3, 3), kGrey);  // inside untouched
    // The filling brush has to come back before the pen is taken away, or the second rectangle
    // would have neither outline nor inside to show.
    bmp_.setBrushStyle(0);
    bmp_.setPenStyle(static_cast<int>(PenStyle::Null));
    bmp_.DrawRectangle(10, 10, 4, 4);
    EXPECT_EQ(bmp_.GetPixelColor(10, 10), kWhite);  // no outline, brush to the edge
    // 10 + 4 = 14 is the first column and row outside, with or without a pen.
    EXPECT_EQ(bmp_.GetPixelColor(14, 14), kGrey);
}

// One line from (x1, y1) to (x2, y2). The drawn list is a sample of the pixels that must turn
// black, not the whole line; notDrawn is the end point, which must stay grey.
struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> drawn;
    std::pair<int, int> notDrawn;
};

// The cases run rightwards, upwards, diagonally and nowhere. In the last one the start is also the
// end point, so no pixel is painted at all, yet the current position still moves there.
TEST_F(Surface, LinesLeaveOutTheirEndPoint) {
    const std::vector<LineCase> cases = {
        {0, 0, 5, 0, {{0, 0}, {4, 0}}, {5, 0}},
        {3, 9, 3, 2, {{3, 9}, {3, 3}}, {3, 2}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {3, 3}}, {4, 4}},
        {7, 7, 7, 7, {}, {7, 7}},
    };
    for (const LineCase& c : cases) {
        // Two of the lines start at (0, 0), so without repainting, black left by the first could
        // pass for the work of the third.
        paintAll(bmp_, kGrey);
        bmp_.DrawLine(c.x1, c.y1, c.x2, c.y2);
        for (auto [x, y] : c.drawn) EXPECT_EQ(bmp_.GetPixelColor(x, y), kBlack) << x << "," << y;
        EXPECT_EQ(bmp_.GetPixelColor(c.notDrawn.first, c.notDrawn.second), kGrey);
        // The position moves to the end point although that pixel was left out. A line continued
        // from there paints it as its own start, so joined lines have neither a gap nor a pixel
        // drawn twice.
        EXPECT_EQ(bmp_.HDC()->currentX(), c.x2);
        EXPECT_EQ(bmp_.HDC()->currentY(), c.y2);
    }
}

TEST_F(Surface, ColoursAreBlueGreenRedValues) {
    bmp_.SetPixelColor(1, 1, 0x00332211);  // red 0x11, green 0x22, blue 0x33
    EXPECT_EQ(bmp_.GetPixelColor(1, 1), 0x00332211u);
    // qRgb puts red in the higher byte, the reverse of ColorRef: what GetPixelColor reads as
    // 0x00332211 is 0xFF112233 to QImage. Passing one for the other would swap red and blue.
    EXPECT_EQ(bmp_.image().pixel(1, 1), qRgb(0x11, 0x22, 0x33));
}

TEST_F(Surface, SetPixelOnlyInsideTheSurface) {
    const auto before = pixels(bmp_);
    // Column 20 and row 20 are the first ones past the edge. Writing there is silently ignored,
    // while reading outside answers with kInvalidColor.
    bmp_.SetPixelColor(20, 0, kRed);
    bmp_.SetPixelColor(0, 20, kRed);
    bmp_.SetPixelColor(-1, 0, kRed);
    EXPECT_EQ(pixels(bmp_), before);
    bmp_.SetPixelColor(0, 0, kRed);
    EXPECT_EQ(bmp_.GetPixelColor(0, 0), kRed);
    EXPECT_EQ(bmp_.GetPixelColor(20, 0), kInvalidColor);
}

TEST(SurfaceResize, ShrinkAndGrowKeepTheSharedPart) {
    TBitmap bmp;
    bmp.InitBitmap(100, 10, 24);
    // Gives every column its own colour, so a shifted copy or a wrong row length shows at the
    // first column it affects. x stays below 100, which keeps 255 - x within a colour channel.
    for (int x = 0; x < 100; ++x) bmp.HDC()->fillRect({x, 0, x + 1, 10}, rgbColor(x, 255 - x, 7));
    // Shrinking really gives up columns 60 to 99: after growing back they must be black, not their
    // former colours.
    bmp.setWidth(60);
    EXPECT_EQ(bmp.Width(), 60);
    bmp.setWidth(100);
    EXPECT_EQ(bmp.Width(), 100);
    for (int x = 0; x < 60; ++x) ASSERT_EQ(bmp.GetPixelColor(x, 9), rgbColor(x, 255 - x, 7)) << x;
    for (int x = 60; x < 100; ++x)
        ASSERT_EQ(bmp.GetPixelColor(x, 9), kBlack) << x;  // filled, not left over

    // Rows 0 to 3 survive the shrinking, so row 3 still has the colour of column 5, which is (5,
    // 255 - 5, 7) = (5, 250, 7). Row 4 is the first new one.
    bmp.setHeight(4);
    bmp.setHeight(12);
    EXPECT_EQ(bmp.GetPixelColor(5, 3), rgbColor(5, 250, 7));
    EXPECT_EQ(bmp.GetPixelColor(5, 4), kBlack);
}

TEST(SurfaceResize, NegativeOrSameSizeChangesNothing) {
    TBitmap bmp;
    bmp.InitBitmap(8, 6, 24);
    // Width and height alone could not show whether the pixels had been allocated again at the
    // same size, so the address is compared as well.
    const void* memory = bmp.handle();
    bmp.setWidth(-1);
    bmp.setHeight(-1);
    bmp.setWidth(8);
    EXPECT_EQ(bmp.Width(), 8);
    EXPECT_EQ(bmp.Height(), 6);
    EXPECT_EQ(bmp.handle(), memory);
}

TEST(SurfaceLifetime, FreeReleasesOnceAndLeavesAHarmlessContext) {
    TBitmap never;
    never.free();  // nothing to release
    EXPECT_TRUE(never.isFreed());

    TBitmap bmp;
    bmp.InitBitmap(4, 4, 24);
    // The context object must stay the same across free(): a pointer taken earlier still answers
    // afterwards, with a width of 0, and drawing on the surface then changes nothing.
    DrawContext* context = bmp.HDC();
    bmp.free();
    // A second free() must find nothing left to release, just like free() on a surface that never
    // had pixels.
    bmp.free();
    EXPECT_TRUE(bmp.isFreed());
    EXPECT_EQ(bmp.handle(), nullptr);
    EXPECT_EQ(bmp.HDC(), context);
    EXPECT_EQ(context->width(), 0);
    bmp.DrawRectangle(0, 0, 3, 3);  // no effect, no crash
    EXPECT_EQ(bmp.GetPixelColor(0, 0), kInvalidColor);
    EXPECT_TRUE(bmp.image().isNull());

    bmp.InitBitmap(3, 3, 24);  // usable again
    EXPECT_EQ(bmp.GetPixelColor(0, 0), kBlack);
}

// Creations are counted because a pen rebuilt with the same values would look just like the old
// one.
TEST(SurfaceObjects, SameValueDoesNotRecreatePenOrBrush) {
    TBitmap bmp;
    bmp.InitBitmap(2, 2, 24);
    // Taken as a starting point, so the case does not depend on how many pens InitBitmap has
    // already made.
    const int pens = bmp.penCreations();
    bmp.setPenColor(kRed);
    bmp.setPenColor(kRed);
    EXPECT_EQ(bmp.penCreations(), pens + 1);
    // Width 1 and style 0 are the defaults, so setting them must not add to the count.
    bmp.setPenWidth(1);
    bmp.setPenStyle(0);
    EXPECT_EQ(bmp.penCreations(), pens + 1);
    const int brushes = bmp.brushCreations();
    bmp.setBrushColor(kWhite);
    EXPECT_EQ(bmp.brushCreations(), brushes);
    bmp.setBrushColor(kBlue);
    EXPECT_EQ(bmp.brushCreations(), brushes + 1);
    EXPECT_EQ(bmp.HDC()->brush().color, kBlue);
    EXPECT_EQ(bmp.HDC()->pen().color, kRed);
}

// The two fills stop on opposite conditions: FillToBorder spreads over whatever it meets until it
// reaches the given colour, FillSurface spreads only while it finds the given colour. Both paint
// with the current brush.
TEST_F(Surface, FloodFillToBorderAndOverSurface) {
    bmp_.setPenColor(kRed);
    // Without the null brush the frame would come out filled with white, and the area inside would
    // no longer be grey. The frame itself takes columns and rows 2 to 11, which leaves 3 to 10
    // inside.
    bmp_.setBrushStyle(static_cast<int>(BrushStyle::Null));
    bmp_.DrawRectangle(2, 2, 10, 10);  // red frame, grey inside
    bmp_.setBrushStyle(0);
    bmp_.setBrushColor(kGreen);
    bmp_.FillToBorder(5, 5, kRed);
    EXPECT_EQ(bmp_.GetPixelColor(3, 3), kGreen);
    EXPECT_EQ(bmp_.GetPixelColor(10, 10), kGreen);
    EXPECT_EQ(bmp_.GetPixelColor(2, 2), kRed);
    EXPECT_EQ(bmp_.GetPixelColor(1, 1), kGrey);
    EXPECT_EQ(bmp_.GetPixelColor(12, 12), kGrey);

    bmp_.setBrushColor(kBlue);
    // The fill goes round the frame to reach (19, 19). The inside is already green, so it would
    // not match grey even if the frame did not close it off.
    bmp_.FillSurface(0, 0, kGrey);  // the grey outside the frame
    EXPECT_EQ(bmp_.GetPixelColor(0, 0), kBlue);
    EXPECT_EQ(bmp_.GetPixelColor(19, 19), kBlue);
    EXPECT_EQ(bmp_.GetPixelColor(5, 5), kGreen);
    EXPECT_EQ(bmp_.GetPixelColor(2, 2), kRed);

    // Starting on the border (or off the surface) fills nothing.
    EXPECT_FALSE(bmp_.HDC()->extFloodFill(2, 2, kRed, FloodFillType::Border));
    EXPECT_FALSE(bmp_.HDC()->extFloodFill(25, 2, kRed, FloodFillType::Border));
}

// Grey painted over grey leaves no trace, so a fill that recognised finished pixels by their
// changed colour would visit them again without end.
TEST_F(Surface, FloodFillWithTheBorderColourItselfEnds) {
    bmp_.setBrushColor(kGrey);
    bmp_.FillToBorder(0, 0, kRed);  // fill colour equals what is there: must still end
    bmp_.FloodFill(0, 0, kGrey, 1);
    EXPECT_EQ(bmp_.GetPixelColor(0, 0), kGrey);
}

// Copies with the skin's mask-and-sprite operations.
TEST(SurfaceCopy, AndThenOrCopiesWorkBitwise) {
    // A cut-out picture takes two passes. ANDing with a white mask pixel keeps the background and
    // with a black one clears it to 0; ORing the sprite over a cleared pixel then gives the
    // sprite's own colour. ORing first would blend the sprite with the background.
    TBitmap dst, src;
    dst.InitBitmap(3, 1, 24);
    src.InitBitmap(3, 1, 24);
    const ColorRef back = rgbColor(0x12, 0x34, 0x56);
    paintAll(dst, back);
    src.SetPixelColor(0, 0, kWhite);                      // mask: keep
    src.SetPixelColor(1, 0, kBlack);                      // mask: clear
    src.SetPixelColor(2, 0, rgbColor(0x0F, 0xF0, 0x3C));  // mask: some bits
    ASSERT_TRUE(bitBlt(*dst.HDC(), 0, 0, 3, 1, *src.HDC(), 0, 0, RasterOp::SrcAnd));
    EXPECT_EQ(dst.GetPixelColor(0, 0), back);
    EXPECT_EQ(dst.GetPixelColor(1, 0), kBlack);
    // By channel: 0x12 & 0x0F = 0x02, 0x34 & 0xF0 = 0x30 and 0x56 & 0x3C = 0x14.
    EXPECT_EQ(dst.GetPixelColor(2, 0), rgbColor(0x12 & 0x0F, 0x34 & 0xF0, 0x56 & 0x3C));

    // Just the middle source pixel changes. The first is still white and turns its target white;
    // the third ORs its bits over a result that was masked with those same bits, so it comes out
    // as (0x0F, 0xF0, 0x3C).
    src.SetPixelColor(1, 0, kRed);
    ASSERT_TRUE(bitBlt(*dst.HDC(), 0, 0, 3, 1, *src.HDC(), 0, 0, RasterOp::SrcPaint));
    EXPECT_EQ(dst.GetPixelColor(0, 0), kWhite);
    EXPECT_EQ(dst.GetPixelColor(1, 0), kRed);
    EXPECT_EQ(dst.GetPixelColor(2, 0),
              rgbColor(0x0F, 0xF0, 0x3C) | rgbColor(0x12 & 0x0F, 0x34 & 0xF0, 0x56 & 0x3C));
    EXPECT_EQ(dst.image().pixel(0, 0) >> 24, 0xFFu);  // stays opaque for the display
}

TEST(SurfaceCopy, CopyIsClippedToBothSurfaces) {
    TBitmap dst, src;
    dst.InitBitmap(4, 4, 24);
    src.InitBitmap(2, 2, 24);
    paintAll(dst, kGrey);
    paintAll(src, kRed);
    // Target row -1 does not exist, so source row 0 is dropped. Column 3 is the last of the
    // target, so one source column fits. Target row 1 would need source row 2, which a source two
    // pixels high does not have, and so it stays grey.
    bitBlt(*dst.HDC(), 3, -1, 5, 5, *src.HDC(), 0, 0);
    EXPECT_EQ(dst.GetPixelColor(3, 0), kRed);  // source row 1 lands on row 0
    EXPECT_EQ(dst.GetPixelColor(3, 1), kGrey);
    EXPECT_EQ(dst.GetPixelColor(2, 0), kGrey);
}

TEST(SurfaceCopy, StretchPicksTheNearestPixel) {
    TBitmap src, dst;
    src.InitBitmap(4, 1, 24);
    const ColorRef colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 4; ++x) src.SetPixelColor(x, 0, colours[x]);

    dst.InitBitmap(8, 2, 24);
    dst.HDC()->setStretchBltMode(StretchMode::ColorOnColor);
    // Each target pixel looks up the source under its own centre: x = 3 gives (3 + 0.5) * 4 / 8 =
    // 1.75, which lies in source pixel 1, green.
    ASSERT_TRUE(stretchBlt(*dst.HDC(), 0, 0, 8, 2, *src.HDC(), 0, 0, 4, 1));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dst.GetPixelColor(x, 0), colours[x / 2]) << x;
        EXPECT_EQ(dst.GetPixelColor(x, 1), colours[x / 2]) << x;
    }

    TBitmap small;
    small.InitBitmap(2, 1, 24);
    // Halving puts the centres at 0.5 * 2 = 1 and 1.5 * 2 = 3, hence green and white; red and blue
    // are skipped, not blended in.
    stretchBlt(*small.HDC(), 0, 0, 2, 1, *src.HDC(), 0, 0, 4, 1);
    EXPECT_EQ(small.GetPixelColor(0, 0), kGreen);  // under the centre of each half
    EXPECT_EQ(small.GetPixelColor(1, 0), kWhite);

    // With a negative width, 3 is the edge to start from and not the first pixel read. The centres
    // lie at 2.5 and 1.5, so pixels 2 and 1 are shown and white pixel 3 is not.
    stretchBlt(*small.HDC(), 0, 0, 2, 1, *src.HDC(), 3, 0, -2, 1);  // mirrored
    EXPECT_EQ(small.GetPixelColor(0, 0), kBlue);
    EXPECT_EQ(small.GetPixelColor(1, 0), kGreen);
}

// A picture kept reduced: the source rectangle is in full-size pixels and
// each destination pixel shows the reduced pixel that covers the full-size
// pixel under its centre.
struct ReducedStretchCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Zero stands for an unknown size; the source rectangle is then counted in the plane's own
    // pixels.
    int fullWidth;  // the picture the 4-pixel plane holds
    // A negative sw reads leftwards from sx.
    int sx, sw;     // the source, in full-size pixels
    // Its length also sets the width of the destination.
    std::vector<ColorRef> shown;
};

class SurfaceReducedStretch : public ::testing::TestWithParam<ReducedStretchCase> {};

TEST_P(SurfaceReducedStretch, ShowsTheSameAreaAsTheFullPicture) {
    const ReducedStretchCase& c = GetParam();
    TBitmap src, dst;
    src.InitBitmap(4, 1, 24);
    const ColorRef colours[] = {kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 4; ++x) src.SetPixelColor(x, 0, colours[x]);
    const int n = static_cast<int>(c.shown.size());
    dst.InitBitmap(n, 1, 24);
    // Black is not among the four source colours, so a pixel that the copy leaves out can be
    // recognised.
    paintAll(dst, kBlack);
    // One destination pixel spans sw / n full-size pixels. For RightHalf that is 8 / 2 = 4, so the
    // centres fall at 8 + 2 = 10 and 8 + 6 = 14; with four full pixels to a kept one these are
    // kept pixels 2 and 3, blue and white.
    ASSERT_TRUE(stretchBltFromReduced(*dst.HDC(), 0, 0, n, 1, *src.HDC(), c.fullWidth, 1, c.sx, 0,
                                      c.sw, 1));
    std::vector<ColorRef> got;
    for (int x = 0; x < n; ++x) got.push_back(dst.GetPixelColor(x, 0));
    EXPECT_EQ(got, c.shown);
}

// Mirrored has its centres at 15 - 2 = 13 and 15 - 6 = 9, kept pixels 3 and 2. OddSize reads full
// pixels 11, 12 and 13, which fall in kept pixels 2, 3 and 3. PastTheEdge has centres at 15 and
// 17, and 17 lies beyond a width of 16.
INSTANTIATE_TEST_SUITE_P(
    Areas, SurfaceReducedStretch,
    ::testing::Values(ReducedStretchCase{"Whole", 16, 0, 16, {kRed, kGreen, kBlue, kWhite}},
                      ReducedStretchCase{"RightHalf", 16, 8, 8, {kBlue, kWhite}},
                      ReducedStretchCase{"InsideOnePixel", 16, 5, 2, {kGreen, kGreen}},
                      ReducedStretchCase{"Enlarged", 16, 6, 4, {kGreen, kGreen, kBlue, kBlue}},
                      ReducedStretchCase{"Mirrored", 16, 15, -8, {kWhite, kBlue}},
                      // A 14-pixel picture at a quarter keeps 4 pixels of 4 full ones each.
                      ReducedStretchCase{"OddSize", 14, 11, 3, {kBlue, kWhite, kWhite}},
                      // Past the picture's edge nothing is drawn.
                      ReducedStretchCase{"PastTheEdge", 16, 14, 4, {kWhite, kBlack}},
                      // An unknown full size: the plane is the picture.
                      ReducedStretchCase{"NoFullSize", 0, 1, 2, {kGreen, kBlue}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceImage, QImageViewSharesThePixels) {
    TBitmap bmp;
    bmp.InitBitmap(10, 6, 24);
    const QImage view = bmp.image();
    ASSERT_FALSE(view.isNull());
    // The same address shows that the image is a view of the surface's own memory and not a copy,
    // so it is usable only while those pixels exist.
    EXPECT_EQ(view.constBits(), bmp.handle());
    // The pixels take 32 bits each although InitBitmap was asked for 24.
    EXPECT_EQ(view.format(), QImage::Format_RGB32);
    {
        QImage paintable = bmp.image();
        // The inner block ends the painter before the pixel is read back, and before the image it
        // paints on goes away.
        QPainter painter(&paintable);
        painter.fillRect(0, 0, 2, 2, QColor(0, 0, 255));
    }
    EXPECT_EQ(bmp.GetPixelColor(1, 1), kBlue);
}

TEST(SurfaceFile, LoadsBmpAndRefusesWhatItCannotRead) {
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skin.bmp"));
    // Five pixels of three bytes make 15 bytes, which a BMP file pads to 16, so a reader that
    // ignores the padding would skew the rows.
    QImage picture(5, 3, QImage::Format_RGB888);
    picture.fill(QColor(10, 20, 30));
    // A single odd pixel in the bottom right corner reveals a picture read upside down or
    // mirrored, and its three different channels reveal red and blue in the wrong order.
    picture.setPixelColor(4, 2, QColor(200, 100, 50));
    ASSERT_TRUE(picture.save(path, "BMP"));

    TBitmap bmp;
    // Starts with a size and depth unlike the file's, so it shows both that a failed load leaves
    // the surface alone and that a good one replaces them.
    bmp.InitBitmap(2, 2, 32);
    EXPECT_FALSE(bmp.LoadFromFile(dir.filePath(QStringLiteral("missing.bmp")).toStdString()));
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.BitsPerPixel(), 32);

    ASSERT_TRUE(bmp.LoadFromFile(path.toStdString()));
    EXPECT_EQ(bmp.Width(), 5);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_EQ(bmp.BitsPerPixel(), 24);
    EXPECT_EQ(bmp.GetPixelColor(0, 0), rgbColor(10, 20, 30));
    EXPECT_EQ(bmp.GetPixelColor(4, 2), rgbColor(200, 100, 50));
}

TEST(SurfaceFonts, PointSizesArePixelsAt96PerInch) {
    ensureApplication();
    // A point is 1/72 inch, so 12 points are 12 * 96 / 72 = 16 pixels and 9 points are 12.
    EXPECT_EQ(fontFor({"Arial", 12}).pixelSize(), 16);
    EXPECT_EQ(fontFor({"Arial", 9}).pixelSize(), 12);
    EXPECT_EQ(fontFor({"Arial", 10}).pixelSize(), 13);  // 13.33 rounds down
    EXPECT_EQ(fontFor({"Times New Roman", 8, true}).weight(), QFont::Bold);
}

// Narrow and wide letters must advance alike. The wrapping and background cases below count on 8
// pixels a character, so another cell width would break them as well.
TEST(SurfaceFonts, FixedCellFontAdvancesEightPixels) {
    ensureApplication();
    const QFont fixed = fontFor({"Fixedsys", 9});
    const QFontMetrics fm(fixed);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("M")), 8);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiiiiiiiii")), 80);
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("Monitor 12")), 80);
}

TEST(SurfaceText, WrapsAndMeasuresWithinTheWidth) {
    ensureApplication();
    TBitmap bmp;
    bmp.InitBitmap(200, 100, 24);
    bmp.SetFont("Fixedsys", 9, false, false, false, false);
    DrawContext& dc = *bmp.HDC();
    // Expected heights are given in lines of the font actually in use, so they hold whatever its
    // height is.
    const int line = QFontMetrics(dc.font()).height();
    const unsigned draw = TextFormat::WordBreak | TextFormat::ExpandTabs | TextFormat::EditControl;

    // CalcRect writes the space needed back into the rectangle: the bottom moves from 0 to one
    // line below the top, and the right edge shrinks from 195 to 3 + 5 * 8 = 43.
    Rect one{3, 3, 195, 0};
    EXPECT_EQ(dc.drawText(QStringLiteral("short"), one, draw | TextFormat::CalcRect), line);
    EXPECT_EQ(one.bottom, 3 + line);
    EXPECT_EQ(one.right, 3 + 40);

    // 5 characters of 8 pixels fit in 40: "aaaa bbbb cccc" breaks at the blanks.
    Rect narrow{0, 0, 40, 0};
    EXPECT_EQ(dc.drawText(QStringLiteral("aaaa bbbb cccc"), narrow, draw | TextFormat::CalcRect),
              3 * line);
    // A word wider than the line is broken between characters.
    Rect word{0, 0, 40, 0};
    // Twelve characters at five to a line split into 5, 5 and 2.
    EXPECT_EQ(dc.drawText(QStringLiteral("abcdefghijkl"), word, draw | TextFormat::CalcRect),
              3 * line);
    // Line breaks start new lines.
    Rect lines{0, 0, 190, 0};
    // A carriage return with its line feed counts as one break; counted apart they would give a
    // fourth line.
    EXPECT_EQ(dc.drawText(QStringLiteral("a\r\nb\nc"), lines, draw | TextFormat::CalcRect),
              3 * line);
    // Measuring draws nothing.
    for (ColorRef c : pixels(bmp)) ASSERT_EQ(c, kBlack);
}

TEST(SurfaceText, DrawsInTheTextColourInsideTheRectangleOnly) {
    ensureApplication();
    TBitmap bmp;
    bmp.InitBitmap(120, 40, 24);
    paintAll(bmp, kWhite);
    bmp.SetFont("Fixedsys", 9, false, false, false, false);
    bmp.setFontColor(kRed);
    bmp.HDC()->setBkMode(BkMode::Transparent);
    Rect r{10, 5, 50, 40};
    // The text is much wider than the 40 pixels between 10 and 50, and the surface goes on to 120,
    // so letters that were not clipped would be counted as outside.
    bmp.HDC()->drawText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWW"), r, TextFormat::SingleLine);
    int inside = 0, outside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const ColorRef c = bmp.GetPixelColor(x, y);
            if (c == kWhite) continue;
            // Smoothing red letters against white lowers green and blue by the same amount, so
            // unequal values mean that another colour got in.
            EXPECT_EQ(greenOf(c), blueOf(c));  // shades of red on white only
            (x >= 10 && x < 50 && y >= 5 ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(SurfaceText, OpaqueBackgroundFillsBehindTheText) {
    ensureApplication();
    TBitmap bmp;
    bmp.InitBitmap(60, 30, 24);
    paintAll(bmp, kWhite);
    bmp.SetFont("Fixedsys", 9, false, false, false, false);
    bmp.setBKColor(kBlue);
    // Blanks have no ink, so the blue can come only from the background. Two cells of 8 pixels
    // cover columns 0 to 15, and column 16 stays white.
    bmp.HDC()->textOut(0, 0, QStringLiteral("  "));
    EXPECT_EQ(bmp.GetPixelColor(0, 0), kBlue);
    EXPECT_EQ(bmp.GetPixelColor(15, 5), kBlue);
    EXPECT_EQ(bmp.GetPixelColor(16, 5), kWhite);
}

TEST(SurfaceShapes, EllipseStaysInsideItsBox) {
    TBitmap bmp;
    bmp.InitBitmap(30, 30, 24);
    paintAll(bmp, kWhite);
    // Here the last two numbers are the right and bottom edges, not sizes as in DrawRectangle: the
    // box is 20 by 10 and ends at column 24, row 14.
    bmp.DrawEllipse(5, 5, 25, 15);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (bmp.GetPixelColor(x, y) != kWhite) {
                ++drawn;
                EXPECT_TRUE(x >= 5 && x < 25 && y >= 5 && y < 15) << x << "," << y;
            }
    EXPECT_GT(drawn, 30);
    EXPECT_EQ(bmp.GetPixelColor(15, 10), kWhite);  // outline only
    EXPECT_NE(bmp.GetPixelColor(5, 10), kWhite);
}

}  // namespace
}  // namespace ostrel
