#include "client/session/printout/tile_print.h"

#include <gtest/gtest.h>

#include <optional>

#include "client/session/main_window/tile_commands.h"
#include "client/session/tests/support/recording_print_surface.h"

namespace ostrel {
namespace {

// A 640 x 480 picture shown 1:1 in a tile at (10, 20) whose destination
// rectangle starts at (1, 1).
void OneToOne(TSWMonitor& t) {
    t.Left = 10;
    t.Top = 20;
    t.Width = 642;
    t.Height = 482;
    t.DstLeft = 1;
    t.DstTop = 1;
    t.DstWidth = 640;
    t.DstHeight = 480;
    t.SrcLeft = 0;
    t.SrcTop = 0;
    t.SrcWidth = 640;
    t.SrcHeight = 480;
    t.SrcImageWidth = 640;
    t.SrcImageHeight = 480;
}

TEST(SelectionPercent, WorkedCases) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        PicturePercent expected;
    };
    const Case cases[] = {
        {"a quarter in each direction", 75, 69, 234, 188, {10, 10, 25, 25}},
        {"corners given the other way round", 234, 188, 75, 69, {10, 10, 25, 25}},
        {"the whole picture, edges included", 11, 21, 651, 501, {0, 0, 100, 100}},
        {"2 x 2 pixels is never 0 wide", 100, 100, 101, 101, {14, 16, 1, 1}},
        {"beyond the top left", 0, 0, 20, 20, {0, 0, 3, 4}},
        // x = 99.4 rounds to 99 and w = 2; x + w > 100 moves x back to 98.
        {"past the right edge", 647, 21, 656, 30, {98, 0, 2, 2}},
    };
    TSWMonitor t;
    OneToOne(t);
    for (const Case& c : cases) {
        const std::optional<PicturePercent> area = SelectionPercent(t, {c.x1, c.y1, c.x2, c.y2});
        ASSERT_TRUE(area.has_value()) << c.what;
        EXPECT_EQ(*area, c.expected) << c.what << ": " << area->Left << "," << area->Top << ","
                                     << area->Width << "," << area->Height;
    }
}

TEST(SelectionPercent, ZoomedAndReducedTilesMapThroughTheirSourceRectangle) {
    TSWMonitor t;
    OneToOne(t);
    // Zoomed: the source rectangle (64, 48, 160, 120) stretched over 640 x 480.
    t.SrcLeft = 64;
    t.SrcTop = 48;
    t.SrcWidth = 160;
    t.SrcHeight = 120;
    EXPECT_EQ(SelectionPercent(t, {11, 21, 650, 500}), (PicturePercent{10, 10, 25, 25}));
    // A 1080p picture on a 480 x 270 tile: the same fractions of the picture.
    OneToOne(t);
    t.DstWidth = 480;
    t.DstHeight = 270;
    t.SrcWidth = 1920;
    t.SrcHeight = 1080;
    t.SrcImageWidth = 1920;
    t.SrcImageHeight = 1080;
    EXPECT_EQ(SelectionPercent(t, {11 + 48, 21 + 27, 11 + 48 + 119, 21 + 27 + 67}),
              (PicturePercent{10, 10, 25, 25}));
}

TEST(SelectionPercent, NothingToDivideByDoesNothing) {
    for (int which = 0; which < 4; ++which) {
        TSWMonitor t;
        OneToOne(t);
        (which == 0   ? t.DstWidth
         : which == 1 ? t.DstHeight
         : which == 2 ? t.SrcImageWidth
                      : t.SrcImageHeight) = 0;
        EXPECT_FALSE(SelectionPercent(t, {75, 69, 234, 188}).has_value()) << which;
    }
}

PrintPicture Picture(int width, int height) {
    PrintPicture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * height, 0xFF102030u);
    return p;
}

TEST(PrintTilePicture, ScreenSizeAtTheSurfacesResolutionShrunkToFit) {
    struct Case {
        int pageWidth, pageHeight, dpi, width, height;
        double printedWidth, printedHeight;
    };
    const Case cases[] = {
        {4800, 6600, 600, 320, 240, 2000, 1500},  // in its own size
        {4800, 6600, 300, 642, 482, 2006.25, 1506.25},
        {1000, 6600, 600, 320, 240, 1000, 750},  // too wide: shrunk, shape kept
        {4800, 900, 600, 320, 240, 1200, 900},   // too high
        {4800, 6600, 0, 320, 240, 320, 240},     // no resolution given: screen pixels
    };
    for (const Case& c : cases) {
        testing::RecordingPrintSurface surface(c.pageWidth, c.pageHeight);
        surface.dotsPerInch = c.dpi;
        ASSERT_EQ(PrintTilePicture(surface, Picture(c.width, c.height)), PrintError::None);
        ASSERT_EQ(surface.ops.size(), 2u);
        EXPECT_EQ(surface.ops[0].text, u" ");
        const auto& picture = surface.ops[1];
        EXPECT_EQ(picture.kind, testing::RecordingPrintSurface::Op::Kind::Picture);
        EXPECT_EQ(picture.x, 0);
        EXPECT_EQ(picture.y, 0);
        EXPECT_DOUBLE_EQ(picture.width, c.printedWidth) << c.pageWidth << " " << c.dpi;
        EXPECT_DOUBLE_EQ(picture.height, c.printedHeight) << c.pageWidth << " " << c.dpi;
        EXPECT_EQ(picture.pictureWidth, c.width);
        EXPECT_EQ(surface.pagesDrawn(), 1);
        EXPECT_TRUE(surface.ended);
        EXPECT_FALSE(surface.aborted);
    }
}

TEST(PrintTilePicture, AFailingStepAbortsTheJob) {
    struct Case {
        const char* what;
        PrintError open;
        std::optional<int> failAtDraw;
        bool failEnd;
        PrintError expected;
        bool aborted;
    };
    const Case cases[] = {
        {"no printer", PrintError::NoPrinter, std::nullopt, false, PrintError::NoPrinter, false},
        {"the text", PrintError::None, 1, false, PrintError::PageFailed, true},
        {"the picture", PrintError::None, 2, false, PrintError::PageFailed, true},
        {"the end", PrintError::None, std::nullopt, true, PrintError::EndFailed, true},
    };
    for (const Case& c : cases) {
        testing::RecordingPrintSurface surface;
        surface.openError = c.open;
        surface.failAtDraw = c.failAtDraw;
        surface.failEnd = c.failEnd;
        EXPECT_EQ(PrintTilePicture(surface, Picture(10, 10)), c.expected) << c.what;
        EXPECT_FALSE(surface.ended) << c.what;
        EXPECT_EQ(surface.aborted, c.aborted) << c.what;
    }
    EXPECT_EQ(PrintErrorMessage(PrintError::PageFailed), u"3 - A new page could not be started");
}

}  // namespace
}  // namespace ostrel
