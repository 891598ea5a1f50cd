/*
 * Feeds JPEGs to an AviFrameComposer and reads the finished frame back out of its bytes. Begin
 * sets the frame size and must come before Compose, which puts the picture and the time text into
 * the frame; Bits then gives the bytes that framePixel and expectStamp look at. Unscaled pictures
 * are compared exactly with a second decode by turbojpeg, while flat colours are compared with a
 * tolerance. Failed decodes are checked as well, because they still have to leave a stamped frame.
 */
#include "client/playback/export/avi_frame_composer.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/core/bitmap_font.h"
#include "platform/tests/support/test_jpeg.h"

namespace ostrel {
namespace {

constexpr ColorRef kRed = rgbColor(220, 30, 30);
constexpr ColorRef kBlue = rgbColor(20, 40, 230);

// The pixel at (x, y) counted from the top of a frame's bytes: rows are
// stored bottom-up, 3 bytes B, G, R.
ColorRef framePixel(ByteView bits, int width, int height, int x, int y) {
    // Rows follow each other without padding in this sum. In a 320 x 240 frame the top left pixel
    // is at (239 * 320 + 0) * 3 = 229440 and the bottom left one at 0. The widths used here, 300,
    // 320 and 640, give rows of 900, 960 and 1920 bytes, all multiples of four.
    const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * width + x) * 3;
    return rgbColor(static_cast<std::uint8_t>(bits[at + 2]),
                    static_cast<std::uint8_t>(bits[at + 1]), static_cast<std::uint8_t>(bits[at]));
}

// The JPEG decoded by the test itself, top row first, R, G, B.
std::vector<std::uint8_t> decodeRgb(const ByteString& jpeg, int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    tjhandle handle = tjInitDecompress();
    // Pitch 0 means rows packed at width * 3 bytes, which is the size rgb was given. Flags 0 leave
    // the rows top-down and the library's default upsampling and DCT in place, which matters
    // because the result is compared for exact equality.
    tjDecompress2(handle, reinterpret_cast<const unsigned char*>(jpeg.data()),
                  static_cast<unsigned long>(jpeg.size()), rgb.data(), width, 0, height, TJPF_RGB,
                  0);
    tjDestroy(handle);
    return rgb;
}

// JPEG is lossy, so a flat colour comes back slightly off; each channel may differ by the
// tolerance on its own. kRed and kBlue are 200 apart in red and in blue, so neither can pass for
// the other.
bool nearColour(ColorRef a, ColorRef b, int tolerance = 12) {
    return std::abs(redOf(a) - redOf(b)) <= tolerance &&
           std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
           std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

// Checks the stamp cell: white, with black exactly where the font's glyphs
// have their pixels, each font pixel kAviStampScale canvas pixels square.
void expectStamp(ByteView bits, int width, int height, const std::string& text) {
    const AviStampCell cell = AviStampCellFor(text);
    // Seven glyph rows plus one font pixel of margin above and below.
    ASSERT_EQ(cell.height, 9 * kAviStampScale);
    // Each character takes five columns and a gap, and one more font pixel is the left margin: the
    // 18 characters of "15.01.2024 8:00:00" are 109 font pixels wide.
    ASSERT_EQ(cell.width, static_cast<int>(text.size()) * 6 * kAviStampScale + kAviStampScale);
    int black = 0;
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            bool ink = false;
            const int fx = (x - kAviStampScale) / kAviStampScale;
            const int fy = (y - kAviStampScale) / kAviStampScale;
            // Integer division rounds towards zero, so a pixel in the left or top margin can also
            // give fx or fy 0. The tests on x and y keep the margin from being taken for the first
            // glyph column or row.
            if (x >= kAviStampScale && y >= kAviStampScale && fy < 7) {
                const std::size_t character = static_cast<std::size_t>(fx / 6);
                const int column = fx % 6;
                // Column 5 is the gap between characters. Bit 0x10 is the leftmost of a glyph
                // row's five pixels, and shifting it right by the column moves across the glyph.
                if (character < text.size() && column < 5)
                    ink = (glyphRows(text[character])[fy] & (0x10 >> column)) != 0;
            }
            const ColorRef expected = ink ? rgbColor(0, 0, 0) : rgbColor(255, 255, 255);
            ASSERT_EQ(framePixel(bits, width, height, x, y), expected) << x << "," << y;
            black += ink ? 1 : 0;
        }
    }
    // If the font gave blank glyphs, an empty white cell would match everywhere; this makes sure
    // there was text to compare.
    EXPECT_GT(black, 100);
}

TEST(AviFrameComposer, PictureOfTheExportSizeIsCopiedAndStamped) {
    // The colour changes with both x and y, so a shifted, flipped or channel-swapped copy would
    // not match.
    const auto paint = [](int x, int y) {
        return rgbColor((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF);
    };
    const ByteString jpeg = test::makeJpeg(320, 240, paint);
    AviFrameComposer composer;
    ASSERT_TRUE(composer.Begin({320, 240}));
    EXPECT_EQ(composer.Compose(jpeg, "15.01.2024 8:00:00"), JpegStatus::Ok);
    const ByteView bits = composer.Bits();
    ASSERT_EQ(bits.size(), 320u * 240 * 3);
    // Away from the stamp every pixel is the JPEG's own, as any decoder gives it.
    const std::vector<std::uint8_t> rgb = decodeRgb(jpeg, 320, 240);
    const AviStampCell cell = AviStampCellFor("15.01.2024 8:00:00");
    int compared = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x < cell.width && y < cell.height) continue;
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 320 + x) * 3];
            ASSERT_EQ(framePixel(bits, 320, 240, x, y), rgbColor(p[0], p[1], p[2]))
                << x << "," << y;
            ++compared;
        }
    }
    // The frame has 76800 pixels, so this also fails if the skipped stamp cell takes up 6800 or
    // more of them.
    EXPECT_GT(compared, 70000);
    expectStamp(bits, 320, 240, "15.01.2024 8:00:00");
}

// To reach 640 x 480, the 160 x 120 picture grows four times each way and the 1280 x 960 one
// shrinks to half. The 200 x 300 one is stretched 3.2 times across but only 1.6 times down, so its
// shape is not kept and no bars may appear.
TEST(AviFrameComposer, OtherSizesAreStretchedToFillAndTheStampIsNotScaled) {
    // Left half red, right half blue, at half the export size and at twice it.
    for (const auto& [w, h] : {std::pair{160, 120}, std::pair{1280, 960}, std::pair{200, 300}}) {
        const int half = w / 2;
        const ByteString jpeg =
            test::makeJpeg(w, h, [half](int x, int) { return x < half ? kRed : kBlue; });
        AviFrameComposer composer;
        ASSERT_TRUE(composer.Begin({640, 480}));
        EXPECT_EQ(composer.Compose(jpeg, "1.02.2024 23:59:59"), JpegStatus::Ok);
        const ByteView bits = composer.Bits();
        ASSERT_EQ(bits.size(), 640u * 480 * 3);
        // The colours meet at x = 320 in the stretched frame. Points at 315 and 330 pin that
        // border down while leaving a few pixels for blending.
        for (const auto& [x, y] : {std::pair{0, 479}, std::pair{300, 240}, std::pair{315, 100}})
            EXPECT_TRUE(nearColour(framePixel(bits, 640, 480, x, y), kRed)) << w << ":" << x;
        for (const auto& [x, y] : {std::pair{639, 479}, std::pair{330, 240}, std::pair{639, 0}})
            EXPECT_TRUE(nearColour(framePixel(bits, 640, 480, x, y), kBlue)) << w << ":" << x;
        // The expected cell is worked out from the text alone, so a stamp stretched along with the
        // picture would fail here.
        expectStamp(bits, 640, 480, "1.02.2024 23:59:59");
    }
}

TEST(AviFrameComposer, FailedDecodeKeepsTheLastGoodPictureAndBlackComesFirst) {
    AviFrameComposer composer;
    ASSERT_TRUE(composer.Begin({320, 240}));
    const ByteString good = test::makeSolidJpeg(320, 240, kBlue);
    ByteString corrupt = good;
    corrupt.resize(corrupt.size() / 2);
    // At three bytes a pixel a 20000 x 20000 picture would need 1.2 GB; Compose is expected to
    // report a failure for it.
    const ByteString huge = test::withFrameSize(good, 20000, 20000);

    // Before any good picture: black under the stamp.
    EXPECT_NE(composer.Compose(corrupt, "8:00:00"), JpegStatus::Ok);
    EXPECT_EQ(framePixel(composer.Bits(), 320, 240, 200, 200), rgbColor(0, 0, 0));
    // This point is on the stamp's top row but to the right of it, so the white must end with the
    // text's cell.
    EXPECT_EQ(framePixel(composer.Bits(), 320, 240, 319, 0), rgbColor(0, 0, 0));
    expectStamp(composer.Bits(), 320, 240, "8:00:00");

    ASSERT_EQ(composer.Compose(good, "8:00:01"), JpegStatus::Ok);
    EXPECT_TRUE(nearColour(framePixel(composer.Bits(), 320, 240, 200, 200), kBlue));

    // Four kinds of failure: data cut in half, an enormous frame size, bytes that are no JPEG, and
    // no bytes at all.
    for (const ByteString& bad : {corrupt, huge, ByteString("not a picture"), ByteString()}) {
        EXPECT_NE(composer.Compose(bad, "8:00:02"), JpegStatus::Ok);
        EXPECT_TRUE(nearColour(framePixel(composer.Bits(), 320, 240, 200, 200), kBlue));
        EXPECT_TRUE(nearColour(framePixel(composer.Bits(), 320, 240, 0, 239), kBlue));
        // The picture is the old one but the time is new. As each pixel of the cell is compared,
        // remains of "8:00:01" would show.
        expectStamp(composer.Bits(), 320, 240, "8:00:02");
    }

    // A new export starts black again.
    ASSERT_TRUE(composer.Begin({320, 240}));
    // The size is the same as before, so blue left over from the earlier export would be seen
    // here.
    EXPECT_NE(composer.Compose(corrupt, "8:00:03"), JpegStatus::Ok);
    EXPECT_EQ(framePixel(composer.Bits(), 320, 240, 200, 200), rgbColor(0, 0, 0));
}

TEST(AviFrameComposer, StampLandsInTheLastRowsOfTheBytes) {
    AviFrameComposer composer;
    ASSERT_TRUE(composer.Begin({300, 200}));
    // The empty picture cannot be decoded, which leaves the frame black and makes the stamp the
    // only white in it.
    composer.Compose(ByteString(), "15.01.2024 8:00:00");
    const ByteView bits = composer.Bits();
    ASSERT_EQ(bits.size(), 300u * 200 * 3);
    // The first stored row is the picture's bottom: black. The last one is
    // the top, where the stamp's white begins.
    EXPECT_EQ(bits.substr(0, 900), ByteString(900, '\0'));
    // One row is 300 * 3 = 900 bytes, so this is the first byte of the top left pixel, inside the
    // stamp's white margin. Reading the bytes directly checks the row order without relying on
    // framePixel.
    EXPECT_EQ(static_cast<std::uint8_t>(bits[bits.size() - 900]), 0xFF);
}

}  // namespace
}  // namespace ostrel
