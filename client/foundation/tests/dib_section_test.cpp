/*
 * Checks the bitmap classes at the level of bytes and pixels: stride, header, row order, and
 * copying into another surface. Sizes are chosen so that padding shows, and colours so that a
 * swapped channel or a flipped row would be noticed. Most tests create a section, draw through its
 * context or plane, and read back either the raw bytes or a TBitmap it was painted into. The tests
 * that load a file or draw text first set up a Qt application.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/dib.h"
#include "client/foundation/pictures/draw_context.h"
#include "client/foundation/pictures/tbitmap.h"

namespace ostrel {
namespace {

constexpr ColorRef kRed = rgbColor(255, 0, 0);
constexpr ColorRef kBlue = rgbColor(0, 0, 255);
constexpr ColorRef kWhite = rgbColor(255, 255, 255);
constexpr ColorRef kBlack = 0;

// Everything is static because QGuiApplication keeps referring to argc and argv for its whole
// life, and only one application may exist. Later calls do nothing.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "dib_section_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

TEST(DibSection, NewObjectHoldsNothing) {
    cDIBSection dib;
    EXPECT_TRUE(dib.empty());
    EXPECT_EQ(dib.dib_width(), 0);
    EXPECT_EQ(dib.dib_channels(), 0);
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(dib.HDC(), nullptr);
    TBitmap target;
    target.InitBitmap(2, 2, 24);
    // Painting from an empty section reports false even though the target is usable.
    EXPECT_FALSE(dib.PaintPicture(*target.HDC(), 0, 0));
}

// Holds the arguments of Create and what must come out; a negative headerHeight means that the
// rows are stored from the top down.
struct CreateCase {
    int width, height, channels;
    int bits;
    std::int64_t stride;
    std::int32_t headerHeight;
};

TEST(DibSection, CreateChoosesBitsStrideAndRowOrder) {
    // Rows are padded to a multiple of four bytes: 641 * 3 = 1923 becomes 1924 and 2 * 3 = 6
    // becomes 8, while 641 * 4 = 2564 needs no padding. Three channels give bottom-up rows, four
    // give top-down ones.
    for (const CreateCase& c :
         {CreateCase{641, 481, 3, 24, 1924, 481}, CreateCase{2, 2, 3, 24, 8, 2},
          CreateCase{641, 481, 4, 32, 2564, -481}}) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(c.width, c.height, c.channels));
        EXPECT_EQ(dib.dib_channels(), c.bits / 8);
        EXPECT_EQ(dib.BytesPerScanLine(), c.stride);
        const BitmapInfoHeader h = dib.header();
        EXPECT_EQ(h.size, 40u);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.headerHeight);
        EXPECT_EQ(h.planes, 1);
        EXPECT_EQ(h.bitCount, c.bits);
        EXPECT_EQ(h.compression, 0u);
        EXPECT_EQ(h.sizeImage, static_cast<std::uint32_t>(c.stride * c.height));
        // The corner farthest from the origin: new pixels are black up to the end of the picture.
        EXPECT_EQ(dib.plane().pixel(c.width - 1, c.height - 1), kBlack);
    }
}

TEST(DibSection, UnusableSizesFailAndLeaveItEmpty) {
    cDIBSection dib;
    // Starts with a valid picture, so the first failure has to clear it and not just leave an
    // empty object empty.
    ASSERT_TRUE(dib.Create(4, 4, 3));
    // Zero, a negative side, one side that is too long, and two sides that together make
    // 268,435,456 pixels.
    for (auto [w, h] :
         {std::pair{0, 4}, std::pair{4, -1}, std::pair{16385, 1}, std::pair{16384, 16384}}) {
        EXPECT_FALSE(dib.Create(w, h, 3)) << w << "x" << h;
        EXPECT_TRUE(dib.empty());
    }
}

TEST(DibSection, BottomUpRowsMapToTopDownPlane) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(3, 2, 3));
    dib.plane().setPixel(0, 0, kRed);  // top left
    // Stored bottom row first: the top row starts one stride in.
    const std::uint8_t* top = dib.DIBSectionBitsPtr() + dib.BytesPerScanLine();
    // The channels are stored as blue, green, red.
    EXPECT_EQ(top[0], 0);    // blue
    EXPECT_EQ(top[2], 255);  // red
}

TEST(DibSection, PaintPictureNegativeSizeCopiesItsOwnSize) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(6, 4, 3));
    dib.HDC()->fillRect({0, 0, 6, 4}, kRed);
    TBitmap target;
    target.InitBitmap(10, 10, 24);
    // -1 stands for the section's own size. At (2, 3) the 6 x 4 picture covers x 2 to 7 and y 3 to
    // 6, so (7, 6) is its last pixel and the two points checked after that lie just outside.
    ASSERT_TRUE(dib.PaintPicture(*target.HDC(), 2, 3, -1, -1));
    EXPECT_EQ(target.GetPixelColor(2, 3), kRed);
    EXPECT_EQ(target.GetPixelColor(7, 6), kRed);
    EXPECT_EQ(target.GetPixelColor(8, 6), kBlack);
    EXPECT_EQ(target.GetPixelColor(7, 7), kBlack);

    // Only the height is negative here: one column is copied at its full height of 4, rows 0 to 3.
    ASSERT_TRUE(dib.PaintPicture(*target.HDC(), 0, 0, 1, -1, 0, 0));
    EXPECT_EQ(target.GetPixelColor(0, 3), kRed);
    EXPECT_EQ(target.GetPixelColor(1, 0), kBlack);
}

TEST(DibSection, StretchPictureIntoATile) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(4, 2, PixelLayout::Bgrx32TopDown));
    dib.HDC()->fillRect({0, 0, 2, 2}, kRed);
    dib.HDC()->fillRect({2, 0, 4, 2}, kBlue);
    TBitmap tile;
    tile.InitBitmap(10, 6, 24);
    // Each source pixel becomes a 2 x 2 block. The target spans x 1 to 8 and y 1 to 4, with red up
    // to x = 4 and blue from x = 5; the pixels around it must stay black.
    ASSERT_TRUE(dib.StretchPicture(*tile.HDC(), 1, 1, 8, 4, 0, 0, 4, 2));
    EXPECT_EQ(tile.GetPixelColor(1, 1), kRed);
    EXPECT_EQ(tile.GetPixelColor(4, 4), kRed);
    EXPECT_EQ(tile.GetPixelColor(5, 1), kBlue);
    EXPECT_EQ(tile.GetPixelColor(8, 4), kBlue);
    EXPECT_EQ(tile.GetPixelColor(9, 4), kBlack);
    EXPECT_EQ(tile.GetPixelColor(0, 0), kBlack);
}

TEST(DibSection, LoadReadsBmpInto24BitsOrReportsFailure) {
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(QColor(1, 2, 3));
    // One pixel that differs in the top left corner shows whether rows or colour channels come out
    // in the wrong order.
    picture.setPixelColor(0, 0, QColor(250, 0, 5));
    ASSERT_TRUE(picture.save(path, "BMP"));

    std::string notice;
    // The notice is set on the class and refers to a local string, so it has to be taken off again
    // before this test returns.
    cDIBSection::setLoadFailureNotice([&notice](std::string_view text) { notice = text; });
    cDIBSection dib;
    ASSERT_TRUE(dib.Load(path.toStdString()));
    EXPECT_EQ(dib.dib_width(), 5);
    EXPECT_EQ(dib.dib_channels(), 3);
    // 5 * 3 = 15 bytes, padded to 16.
    EXPECT_EQ(dib.BytesPerScanLine(), 16);
    EXPECT_EQ(dib.plane().pixel(0, 0), rgbColor(250, 0, 5));
    EXPECT_EQ(dib.plane().pixel(4, 2), rgbColor(1, 2, 3));
    EXPECT_TRUE(notice.empty());

    EXPECT_FALSE(dib.Load(dir.filePath(QStringLiteral("missing.bmp")).toStdString()));
    EXPECT_EQ(notice, "Can't load BMP image");
    // A failed load also discards the picture loaded before.
    EXPECT_TRUE(dib.empty());
    cDIBSection::setLoadFailureNotice({});
}

TEST(DibCanvas, CreateTwiceReplacesTheBitmapAndKeepsTheContext) {
    DIB canvas;
    // Callers may keep this pointer: the context exists before any bitmap and stays the same
    // object when the bitmap is replaced.
    DrawContext* context = canvas.HDC();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(canvas.BitmapBits(), nullptr);
    ASSERT_TRUE(canvas.CreateDIB(320, 240, 3));
    EXPECT_EQ(canvas.stride(), 960);
    EXPECT_EQ(context->width(), 320);
    // Without a fresh binding the kept context would still report the old width of 320.
    ASSERT_TRUE(canvas.CreateDIB(300, 200, 3));
    EXPECT_EQ(canvas.HDC(), context);
    EXPECT_EQ(canvas.width(), 300);
    EXPECT_EQ(context->width(), 300);
    // A positive height marks bottom-up rows.
    EXPECT_EQ(canvas.header().height, 200);
    EXPECT_EQ(canvas.header().sizeImage, 300u * 200u * 3u);
}

// The export draws a time stamp at (0, 0) onto its bottom-up canvas: the
// text must come out upright at the top of the picture.
TEST(DibCanvas, TextOnBottomUpCanvasLandsAtTheTop) {
    ensureApplication();
    DIB canvas;
    ASSERT_TRUE(canvas.CreateDIB(100, 60, 3));
    DrawContext& dc = *canvas.HDC();
    dc.fillRect({0, 0, 100, 60}, kWhite);
    dc.setFont({"Arial", 12});
    dc.textOut(0, 0, QStringLiteral("TTTT"));
    int top = 0, bottom = 0, stemBelowBar = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (dc.getPixel(x, y) != kWhite) (y < 20 ? top : bottom)++;
    // A "T": the bar is above the stem, so the row under the bar has fewer dark pixels.
    int firstDarkRow = -1;
    // Looks for fully black pixels only, so the grey edges of smoothed letters do not count as the
    // start of the bar.
    for (int y = 0; y < 20 && firstDarkRow < 0; ++y)
        for (int x = 0; x < 100; ++x)
            if (dc.getPixel(x, y) == kBlack) {
                firstDarkRow = y;
                break;
            }
    ASSERT_GE(firstDarkRow, 0);
    int barRow = 0, stemRow = 0;
    for (int x = 0; x < 100; ++x) {
        barRow += dc.getPixel(x, firstDarkRow) != kWhite;
        // Six rows down is past the bar and inside the stems, and since the first dark row is
        // below 20 it stays within the 60 rows.
        stemRow += dc.getPixel(x, firstDarkRow + 6) != kWhite;
    }
    stemBelowBar = barRow > stemRow;
    // Enough dark pixels near the top show that text was drawn at all; none below row 20 shows
    // that it was not placed at the other end.
    EXPECT_GT(top, 20);
    EXPECT_EQ(bottom, 0);
    EXPECT_TRUE(stemBelowBar) << barRow << " " << stemRow;
    // In memory the bottom row comes first: the first stored row is still white.
    const std::uint8_t* stored = canvas.BitmapBits();
    // The first byte is the blue part of the bottom left pixel.
    EXPECT_EQ(stored[0], 255);
}

}  // namespace
}  // namespace ostrel
