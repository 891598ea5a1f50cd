/*
 * Checks stretching and rectangle drawing on raw pixel memory, pixel by pixel, against slow but
 * plain rules written out here. Sources are filled with colours that encode their own coordinates,
 * and destinations with a marker colour, so a wrong source pixel and a stray write both show up.
 * The parameterised tests run one body over a table of sizes or holes; the others cover
 * overlapping use of one surface and raster operations.
 */
#include "client/foundation/pictures/pixel_plane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/pictures/draw_context.h"

namespace ostrel {
namespace {

constexpr ColorRef kMarker = rgbColor(1, 2, 3);

// Pixel memory of its own with a view of it.
struct Memory {
    std::vector<std::uint8_t> bytes;
    // Points into bytes, so a Memory must not be copied: the copy's plane would still show the
    // first one's pixels.
    PixelPlane plane;
    Memory(int width, int height, int bytesPerPixel) {
        bytes.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                     static_cast<std::size_t>(bytesPerPixel));
        plane = PixelPlane{bytes.data(), std::ptrdiff_t{width} * bytesPerPixel, width, height,
                           bytesPerPixel};
    }
};

// A colour no other pixel of a picture up to 4096 pixels wide shares.
ColorRef distinct(int x, int y) { return static_cast<ColorRef>((y * 4096 + x) & 0xFFFFFF); }

// The nearest-pixel rule written out pixel by pixel: the destination pixel
// takes the source pixel under its centre; a picture kept reduced gives the
// plane pixel that covers that full-size pixel.
int sourceIndex(int i, int dstLength, int srcStart, int srcLength, int planeSize, int fullSize) {
    // A negative length walks the source backwards from srcStart, which is itself left out. Start
    // 39 with length -40 covers -1 to 38, so the last destination column falls on -1 and stays
    // untouched.
    const bool mirrored = srcLength < 0;
    const int n = mirrored ? -srcLength : srcLength;
    const int start = mirrored ? srcStart + srcLength : srcStart;
    // Centre of pixel i, scaled and rounded down, with both sides doubled to stay in whole
    // numbers. From 64 to 47 pixels, i = 1 gives 3 * 64 / 94 = 2, so source column 1 is skipped.
    int k = static_cast<int>(((2 * std::int64_t{i} + 1) * n) / (2 * std::int64_t{dstLength}));
    if (mirrored) k = n - 1 - k;
    const std::int64_t at = std::int64_t{start} + k;
    // Bounds are those of the full-size picture, not of the plane; -1 tells the caller that the
    // pixel keeps its old colour.
    if (at < 0 || at >= fullSize) return -1;
    if (fullSize == planeSize) return static_cast<int>(at);
    // The whole step by which the picture was reduced, rounded up. For 270 rows kept as 68 it is
    // 337 / 68 = 4, and 273 / 4 = 68 confirms it, so full-size row 269 lies in plane row 67.
    const std::int64_t step = (fullSize + planeSize - 1) / planeSize;
    if ((fullSize + step - 1) / step == planeSize) return static_cast<int>(at / step);
    // Without a whole step that fits, the position is scaled in proportion. The sizes listed below
    // all have such a step.
    return static_cast<int>(at * planeSize / fullSize);
}

// One stretch: the source rectangle sx, sy, sw, sh is given in full-size pixels even when the
// plane is reduced, and dw, dh is the size drawn.
struct StretchCase {
    std::string name;
    int planeWidth, planeHeight, bytesPerPixel;
    int fullWidth, fullHeight;  // the plane's own size unless reduced
    int sx, sy, sw, sh;
    int dw, dh;
};

class Stretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(Stretch, EveryPixelIsTheNearestSourcePixelAndNothingElseIsTouched) {
    const StretchCase& c = GetParam();
    Memory src(c.planeWidth, c.planeHeight, c.bytesPerPixel);
    for (int y = 0; y < c.planeHeight; ++y) {
        for (int x = 0; x < c.planeWidth; ++x) src.plane.setPixel(x, y, distinct(x, y));
    }
    // A border of marker pixels on all four sides catches writes just outside the drawn rectangle.
    constexpr int kMargin = 3;
    Memory dst(c.dw + 2 * kMargin, c.dh + 2 * kMargin, c.bytesPerPixel);
    dst.plane.fill(0, 0, dst.plane.width, dst.plane.height, kMarker);
    stretchPixelsFromReduced(dst.plane, kMargin, kMargin, c.dw, c.dh, src.plane, c.fullWidth,
                             c.fullHeight, c.sx, c.sy, c.sw, c.sh, RasterOp::SrcCopy);

    for (int y = 0; y < dst.plane.height; ++y) {
        for (int x = 0; x < dst.plane.width; ++x) {
            ColorRef want = kMarker;
            const int i = x - kMargin;
            const int j = y - kMargin;
            if (i >= 0 && j >= 0 && i < c.dw && j < c.dh) {
                const int u =
                    sourceIndex(i, c.dw, c.sx, c.sw, c.planeWidth, std::max(c.fullWidth, 1));
                const int v =
                    sourceIndex(j, c.dh, c.sy, c.sh, c.planeHeight, std::max(c.fullHeight, 1));
                // Both directions must hit the source. In PastTheEdges, columns 8 to 41 and rows 0
                // to 11 are drawn and the rest keeps the marker.
                if (u >= 0 && v >= 0) want = distinct(u, v);
            }
            // Stops at the first wrong pixel; a shifted picture would otherwise report thousands.
            ASSERT_EQ(dst.plane.pixel(x, y), want) << "at " << x << ", " << y;
        }
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Stretch,
    ::testing::Values(StretchCase{"Shrunk", 64, 48, 4, 64, 48, 0, 0, 64, 48, 47, 27},
                      StretchCase{"Enlarged", 16, 12, 4, 16, 12, 0, 0, 16, 12, 53, 41},
                      StretchCase{"AlmostOneToOne", 120, 68, 4, 120, 68, 0, 0, 120, 68, 117, 66},
                      StretchCase{"OneToOneCopy", 40, 30, 4, 40, 30, 5, 4, 20, 10, 20, 10},
                      StretchCase{"ZoomedPart", 80, 60, 4, 80, 60, 13, 7, 30, 20, 71, 45},
                      StretchCase{"ReducedQuarter", 120, 68, 4, 480, 270, 0, 0, 480, 270, 117, 66},
                      StretchCase{"ReducedZoomed", 60, 34, 4, 480, 270, 100, 50, 200, 100, 117, 66},
                      StretchCase{"ReducedEnlarged", 30, 17, 4, 240, 135, 0, 0, 240, 135, 250, 140},
                      StretchCase{"PastTheEdges", 40, 30, 4, 40, 30, -10, 20, 60, 20, 50, 25},
                      StretchCase{"MirroredAcross", 40, 30, 4, 40, 30, 39, 0, -40, 30, 37, 29},
                      StretchCase{"ThreeBytesNearOneToOne", 50, 40, 3, 50, 40, 0, 0, 50, 40, 48,
                                  39},
                      StretchCase{"ThreeBytesEnlarged", 10, 8, 3, 10, 8, 0, 0, 10, 8, 33, 27}),
    [](const ::testing::TestParamInfo<StretchCase>& info) { return info.param.name; });

TEST(Stretch, WithinOneSurfaceReadsTheSourceAsItWas) {
    // Enlarging the top rows of a surface into its lower rows, whose rows
    // repeat: each repeat must come from the source rows, which the drawing
    // does not change, not from anything written before.
    Memory m(8, 12, 4);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) m.plane.setPixel(x, y, distinct(x, y));
    }
    // Two source rows become eight, so each is repeated four times: rows 4 to 7 show row 0 and
    // rows 8 to 11 show row 1.
    stretchPixels(m.plane, 0, 4, 8, 8, m.plane, 0, 0, 8, 2, RasterOp::SrcCopy);
    for (int y = 4; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(m.plane.pixel(x, y), distinct(x, (y - 4) / 4));
    }
}

TEST(Stretch, RasterOperationsCombineEveryRepeatedRowWithItsOwnDestination) {
    Memory src(2, 1, 4);
    src.plane.setPixel(0, 0, 0x0000F0);
    src.plane.setPixel(1, 0, 0x00F000);
    Memory dst(4, 4, 4);
    // Each destination row starts with a different colour. If a finished row were simply copied
    // down for the repeats, row 0's bits would turn up in the rows below.
    for (int y = 0; y < 4; ++y) dst.plane.fill(0, y, 4, y + 1, static_cast<ColorRef>(y));
    stretchPixels(dst.plane, 0, 0, 4, 4, src.plane, 0, 0, 2, 1, RasterOp::SrcPaint);
    for (int y = 0; y < 4; ++y) {
        // Source and destination are combined by OR: row 3 must give 0x0000F3 on the left and
        // 0x00F003 on the right.
        EXPECT_EQ(dst.plane.pixel(0, y), 0x0000F0u | static_cast<ColorRef>(y));
        EXPECT_EQ(dst.plane.pixel(3, y), 0x00F000u | static_cast<ColorRef>(y));
    }
}

struct AroundCase {
    std::string name;
    Rect keep;
};

class RectangleAround : public ::testing::TestWithParam<AroundCase> {};

TEST_P(RectangleAround, LeavesOnlyTheKeptPixelsAndDrawsTheRestAsRectangleDoes) {
    const Rect keep = GetParam().keep;
    Memory plain(20, 16, 4);
    Memory around(20, 16, 4);
    plain.plane.fill(0, 0, 20, 16, kMarker);
    around.plane.fill(0, 0, 20, 16, kMarker);
    // Both surfaces get the same brush and pen, so the plain rectangle serves as the expected
    // picture for everything outside the kept part.
    for (Memory* m : {&plain, &around}) {
        DrawContext dc(m->plane);
        dc.setBrush(BrushDesc{static_cast<int>(BrushStyle::Solid), rgbColor(127, 127, 127), 0});
        dc.setPen(PenDesc{static_cast<int>(PenStyle::Solid), 1, rgbColor(255, 255, 255)});
        if (m == &plain) {
            dc.rectangle(2, 1, 18, 15);
        } else {
            dc.rectangleAround(2, 1, 18, 15, keep);
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The pen is drawn over the kept part too: it is no brush.
            const bool pen =
                (x == 2 || x == 17 || y == 1 || y == 14) && x >= 2 && x < 18 && y >= 1 && y < 15;
            // The kept part counts only where it overlaps the inside of the rectangle, columns 3
            // to 16 and rows 2 to 13; beyond that both pictures must agree.
            const bool kept = !pen && x >= keep.left && x < keep.right && y >= keep.top &&
                              y < keep.bottom && x >= 2 && x < 18 && y >= 1 && y < 15;
            EXPECT_EQ(around.plane.pixel(x, y), kept ? kMarker : plain.plane.pixel(x, y))
                << "at " << x << ", " << y;
        }
    }
}

// Inside keeps exactly the whole area within the pen. Outside and Reversed keep nothing, since no
// pixel of the rectangle lies within their bounds, and must look like a plain rectangle.
INSTANTIATE_TEST_SUITE_P(Holes, RectangleAround,
                         ::testing::Values(AroundCase{"Nothing", Rect{}},
                                           AroundCase{"Inside", Rect{3, 2, 17, 14}},
                                           AroundCase{"OffCentre", Rect{5, 4, 9, 12}},
                                           AroundCase{"PastTheRectangle", Rect{-4, 8, 30, 40}},
                                           AroundCase{"Outside", Rect{19, 0, 25, 16}},
                                           AroundCase{"Reversed", Rect{10, 10, 4, 4}}),
                         [](const ::testing::TestParamInfo<AroundCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace ostrel
