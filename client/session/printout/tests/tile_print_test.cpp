/*
 * Checks PrintTilePicture against a RecordingPrintSurface: first the size the picture is printed
 * at, then what each failing step does to the job. Both tests run a table of cases with a new
 * surface for each, since draws and flags stay recorded on it.
 */
#include "client/session/printout/tile_print.h"

#include <gtest/gtest.h>

#include "client/session/tests/support/recording_print_surface.h"

namespace ostrel {
namespace {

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
    // Pixels are scaled by dpi / 96 and then by the smaller page ratio when that is below 1. 320 x
    // 240 at 600 dpi is 2000 x 1500; a page 1000 wide halves that to 1000 x 750, and a page 900
    // high takes 0.6 of it, 1200 x 900. A resolution of 0 counts as 96 and leaves the pixel size.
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
        // The blank text comes first in the job, which makes it draw 1 and the picture draw 2 for
        // failAtDraw in the test below.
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
    // When Open fails there is no job to abort, so only that case expects aborted to be false.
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
