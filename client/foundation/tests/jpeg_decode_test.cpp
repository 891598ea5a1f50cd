/*
 * Builds JPEG bytes in memory, decodes them into a cDIBSection and checks size, colours, row
 * order, row padding and status. Most pictures come from a painting function whose colour at each
 * point is known, so a decoded pixel can be compared with what was encoded, within a tolerance
 * because JPEG is lossy. The failure tests share a fixture that first decodes a good picture and
 * then expects that same picture at the same address after each refused input. The tests of a lent
 * DrawContext follow it through a new decode and through Cleanup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "client/foundation/pictures/cdib_section.h"
#include "client/foundation/pictures/draw_context.h"
#include "client/foundation/pictures/jpeg_decoder.h"
#include "platform/tests/support/test_jpeg.h"

namespace ostrel {
namespace {

using test::JpegKind;
using test::makeJpeg;
using test::makeSolidJpeg;

// Each pair of these colours differs by at least 160 in some channel, far beyond the tolerances of
// 12 and 16 used below, so a pixel taken from the wrong area cannot pass for the right one.
constexpr ColorRef kRed = rgbColor(220, 20, 30);
constexpr ColorRef kBlue = rgbColor(10, 40, 210);
constexpr ColorRef kGreen = rgbColor(30, 200, 60);

// Decoded colours differ a little from what was encoded.
void expectNear(ColorRef actual, ColorRef expected, int tolerance = 12) {
    EXPECT_NEAR(redOf(actual), redOf(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(greenOf(actual), greenOf(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(blueOf(actual), blueOf(expected), tolerance) << std::hex << actual;
}

// Red on the left half, blue on the right; green in the bottom quarter.
ColorRef quadrants(int width, int height, int x, int y) {
    // The bottom test comes first, so green spans the full width. For 64 by 48, rows from 36 down
    // are green, and above them columns 0 to 31 are red and the rest blue.
    if (y >= height * 3 / 4) return kGreen;
    return x < width / 2 ? kRed : kBlue;
}

// The painter gets the same size as the encoder, so the colour borders move with the picture.
ByteString quadrantJpeg(int width, int height) {
    return makeJpeg(width, height, [=](int x, int y) { return quadrants(width, height, x, y); });
}

// Goes through the entry point that takes a pointer and a length and answers only yes or no.
// JpegFailure::decodeStatus uses the one that tells the reason.
bool decode(cDIBSection& dib, const ByteString& jpeg, int scale,
            PixelLayout layout = PixelLayout::Bgrx32TopDown) {
    return JPG::DecodeJpegToDib(dib, jpeg.data(), jpeg.size(), scale, layout);
}

// plane().pixel counts from the top left in both layouts, so the same three points serve for each.
// In 64 by 48, column 58 is past the border at 32 and row 45 is below the one at 36; the points
// keep some distance from the borders, where lossy coding blends neighbouring colours.
TEST(JpegDecode, ColoursLandWhereTheyWereInBothLayouts) {
    const ByteString jpeg = quadrantJpeg(64, 48);
    for (PixelLayout layout : {PixelLayout::Bgrx32TopDown, PixelLayout::Bgr24BottomUp}) {
        cDIBSection dib;
        ASSERT_TRUE(decode(dib, jpeg, 1, layout));
        EXPECT_EQ(dib.dib_width(), 64);
        EXPECT_EQ(dib.dib_height(), 48);
        EXPECT_EQ(dib.layout(), layout);
        const PixelPlane plane = dib.plane();
        expectNear(plane.pixel(5, 5), kRed);
        expectNear(plane.pixel(58, 5), kBlue);
        expectNear(plane.pixel(30, 45), kGreen);
    }
}

// Reads the raw bytes, because plane() gives the same answer for either row order and would hide a
// mistake here.
TEST(JpegDecode, RowOrderInMemoryFollowsTheLayout) {
    const ByteString jpeg = quadrantJpeg(64, 48);
    cDIBSection topDown, bottomUp;
    ASSERT_TRUE(decode(topDown, jpeg, 1, PixelLayout::Bgrx32TopDown));
    ASSERT_TRUE(decode(bottomUp, jpeg, 1, PixelLayout::Bgr24BottomUp));

    // Top-down 32-bit: the first pixel in memory is the top left one, red,
    // stored B, G, R, 0xFF.
    const std::uint8_t* first = topDown.DIBSectionBitsPtr();
    EXPECT_NEAR(first[2], redOf(kRed), 12);
    EXPECT_NEAR(first[0], blueOf(kRed), 12);
    EXPECT_EQ(first[3], 0xFF);
    // Bottom-up 24-bit: memory starts with the bottom row, green.
    const std::uint8_t* bottom = bottomUp.DIBSectionBitsPtr();
    // With the rows the other way round, the first pixel would be red and this byte about 20
    // instead of 200.
    EXPECT_NEAR(bottom[1], greenOf(kGreen), 12);
    EXPECT_NEAR(bottom[2], redOf(kGreen), 12);
}

// The size expected when the 641 by 481 picture is decoded at this scale.
struct ScaleCase {
    int scale;
    int width;
    int height;
};

class JpegScale : public ::testing::TestWithParam<ScaleCase> {};

// Both sides are one more than a multiple of 8, so rounding down would show at scales 2, 4 and 8.
// At scale 8, 641 / 8 = 80.125 must give 81 and 481 / 8 = 60.125 must give 61.
TEST_P(JpegScale, SizeIsTheSideDividedRoundedUp) {
    const ScaleCase c = GetParam();
    const ByteString jpeg = quadrantJpeg(641, 481);
    cDIBSection dib;
    ASSERT_TRUE(decode(dib, jpeg, c.scale));
    EXPECT_EQ(dib.dib_width(), c.width);
    EXPECT_EQ(dib.dib_height(), c.height);
    // The picture is still the picture, just smaller.
    expectNear(dib.plane().pixel(c.width / 8, c.height / 8), kRed, 16);
    // The mirror image of the point before it. At scale 8 the column is 81 - 1 - 10 = 70, well
    // right of the middle, and row 7 is well above the green part.
    expectNear(dib.plane().pixel(c.width - 1 - c.width / 8, c.height / 8), kBlue, 16);
}

INSTANTIATE_TEST_SUITE_P(Scales, JpegScale,
                         ::testing::Values(ScaleCase{1, 641, 481}, ScaleCase{2, 321, 241},
                                           ScaleCase{4, 161, 121}, ScaleCase{8, 81, 61}));

// A row of 641 pixels takes 641 * 3 = 1923 bytes, and the next multiple of four is 1924.
TEST(JpegDecode, OddWidthIn24BitsPadsEachRowToFourBytes) {
    cDIBSection dib;
    ASSERT_TRUE(decode(dib, quadrantJpeg(641, 481), 1, PixelLayout::Bgr24BottomUp));
    EXPECT_EQ(dib.BytesPerScanLine(), 1924);
    EXPECT_EQ(dib.BytesPerScanLine() - 3 * dib.dib_width(), 1);  // one pad byte per row
    // The image size counts the pad bytes too: 1924 * 481 = 925444.
    EXPECT_EQ(dib.header().sizeImage, 1924u * 481u);
    EXPECT_EQ(dib.header().bitCount, 24);
    EXPECT_EQ(dib.header().height, 481);  // positive: bottom-up

    // Decodes into the same bitmap again, so the header must be rewritten for the new layout. Four
    // bytes per pixel need no padding.
    ASSERT_TRUE(decode(dib, quadrantJpeg(641, 481), 1, PixelLayout::Bgrx32TopDown));
    EXPECT_EQ(dib.BytesPerScanLine(), 641 * 4);
    EXPECT_EQ(dib.header().height, -481);  // negative: top-down
}

// The stride is the row's bits rounded up to whole 32-bit words. For 641 pixels of 1 bit that is
// 21 words, or 84 bytes. Three pixels of 24 bits take 9 bytes and are padded to 12, while four
// take exactly 12 and get no extra word.
TEST(JpegDecode, StrideFormulaHoldsForEveryBitCount) {
    EXPECT_EQ(paddedStride(641, 24), 1924);
    EXPECT_EQ(paddedStride(641, 32), 2564);
    EXPECT_EQ(paddedStride(641, 8), 644);
    EXPECT_EQ(paddedStride(641, 1), 84);
    EXPECT_EQ(paddedStride(3, 24), 12);
    EXPECT_EQ(paddedStride(4, 24), 12);
}

// The picture is a ramp from 0 at column 0 to 248 at column 31. The file has a single channel, so
// after decoding the three must be exactly equal; just the brightness gets a tolerance, of 8,
// which is one column's step.
TEST(JpegDecode, GreyPictureGivesEqualChannels) {
    const ByteString jpeg = makeJpeg(
        32, 32, [](int x, int) { return rgbColor(x * 8, x * 8, x * 8); }, JpegKind::Grey);
    EXPECT_EQ(readJpegHeader(jpeg).info.channels, 1);
    for (PixelLayout layout : {PixelLayout::Bgrx32TopDown, PixelLayout::Bgr24BottomUp}) {
        cDIBSection dib;
        ASSERT_TRUE(decode(dib, jpeg, 1, layout));
        for (int x : {0, 10, 31}) {
            const ColorRef c = dib.plane().pixel(x, 7);
            EXPECT_EQ(redOf(c), greenOf(c));
            EXPECT_EQ(greenOf(c), blueOf(c));
            EXPECT_NEAR(redOf(c), x * 8, 8);
        }
    }
}

// Colour subsampling and progressive coding belong to the file, so the caller passes nothing
// different for them. The sides 50 and 30 are not multiples of 8, so the blocks at the right and
// bottom edges are only partly filled. Green starts at row 30 * 3 / 4 = 22, above the row 28
// tested here.
TEST(JpegDecode, EverySamplingAndProgressiveDecode) {
    for (int sampling : {TJSAMP_444, TJSAMP_422, TJSAMP_420}) {
        for (int flags : {0, TJFLAG_PROGRESSIVE}) {
            const ByteString jpeg = makeJpeg(
                50, 30, [](int x, int y) { return quadrants(50, 30, x, y); }, JpegKind::Colour, 90,
                sampling, flags);
            cDIBSection dib;
            ASSERT_TRUE(decode(dib, jpeg, 1)) << sampling << " " << flags;
            expectNear(dib.plane().pixel(4, 4), kRed, 16);
            expectNear(dib.plane().pixel(45, 4), kBlue, 16);
            expectNear(dib.plane().pixel(25, 28), kGreen, 16);
        }
    }
}

TEST(JpegDecode, UnknownJfifRevisionIsOnlyMetadata) {
    ByteString jpeg = makeSolidJpeg(16, 16, kRed);
    // The identifier follows the start marker, the segment marker and the segment length, two
    // bytes each, so it stands at 6 and the major revision right after it at 11. The explicit
    // length 5 keeps the closing zero byte, which a plain C string would lose.
    ASSERT_EQ(jpeg.substr(6, 5), ByteString("JFIF\0", 5));
    jpeg[11] = 3;  // major revision 3
    cDIBSection dib;
    EXPECT_TRUE(decode(dib, jpeg, 1));
    expectNear(dib.plane().pixel(8, 8), kRed);
}

TEST(JpegDecode, HeaderGivesSizeAndChannels) {
    const JpegHeaderResult header = readJpegHeader(quadrantJpeg(641, 481));
    EXPECT_EQ(header.status, JpegStatus::Ok);
    EXPECT_EQ(header.info.width, 641);
    EXPECT_EQ(header.info.height, 481);
    EXPECT_EQ(header.info.channels, 3);
}

// Every failure must leave the picture that was there before.
class JpegFailure : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a 40 by 30
    // green picture being present.
    void SetUp() override {
        ASSERT_TRUE(decode(dib_, makeSolidJpeg(40, 30, kGreen), 1));
        bits_ = dib_.DIBSectionBitsPtr();
    }
    // The address shows whether the memory was replaced, and the pixel shows whether a failed
    // decode wrote into the old memory.
    void expectOldPictureKept() {
        EXPECT_EQ(dib_.dib_width(), 40);
        EXPECT_EQ(dib_.dib_height(), 30);
        EXPECT_EQ(dib_.DIBSectionBitsPtr(), bits_);
        expectNear(dib_.plane().pixel(20, 15), kGreen);
    }
    // Takes the overload that returns a JpegStatus, so a test can tell one refusal from another.
    JpegStatus decodeStatus(const ByteString& jpeg, int scale = 1) {
        return JPG::decodeJpegToDib(dib_, jpeg, scale);
    }
    cDIBSection dib_;
    // Points into dib_ and owns nothing. It is compared but not read through, so it may even be
    // stale when a check fails.
    const std::uint8_t* bits_ = nullptr;
};

// The refused picture differs from the kept one in both size and colour, so a trace of it would
// show. The scales that do work are the 1, 2, 4 and 8 of JpegScale.
TEST_F(JpegFailure, UnknownScaleFailsWithoutDecoding) {
    const ByteString other = makeSolidJpeg(64, 64, kRed);
    for (int scale : {0, 3, 5, 16, -1}) {
        EXPECT_EQ(decodeStatus(other, scale), JpegStatus::BadScale) << scale;
        expectOldPictureKept();
    }
}

// The cuts fall at nothing at all, inside the first marker, in the headers, around the start of
// the scan data and within it. The last one removes just the two-byte end marker, and that must
// fail as well. The exact status depends on the place of the cut, so the test only demands that it
// is not Ok.
TEST_F(JpegFailure, TruncatedPictureFailsAtEveryCut) {
    const ByteString jpeg = quadrantJpeg(64, 48);
    const std::size_t scan = test::scanDataOffset(jpeg);
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{20}, scan - 3, scan,
                            scan + 10, jpeg.size() / 2, jpeg.size() - 2}) {
        const JpegStatus status = decodeStatus(jpeg.substr(0, cut));
        EXPECT_NE(status, JpegStatus::Ok) << "cut at " << cut;
        // The yes-or-no entry point runs on the same bytes, so the old picture has to survive both
        // calls.
        EXPECT_FALSE(decode(dib_, jpeg.substr(0, cut), 1)) << "cut at " << cut;
        expectOldPictureKept();
    }
}

TEST_F(JpegFailure, DamagedDataFails) {
    ByteString jpeg = quadrantJpeg(64, 48);
    const std::size_t scan = test::scanDataOffset(jpeg);
    // Restart and end markers in the middle of the entropy data.
    jpeg[scan + 40] = static_cast<char>(0xFF);
    jpeg[scan + 41] = static_cast<char>(0xD0);
    jpeg[scan + 80] = static_cast<char>(0xFF);
    jpeg[scan + 81] = static_cast<char>(0xD9);
    // The headers before the scan data are untouched, so the answer is CorruptData and not the
    // Unreadable that garbage gives.
    EXPECT_EQ(decodeStatus(jpeg), JpegStatus::CorruptData);
    expectOldPictureKept();
}

TEST_F(JpegFailure, GarbageAndEmptyInputFail) {
    EXPECT_EQ(decodeStatus(ByteString()), JpegStatus::Unreadable);
    EXPECT_EQ(decodeStatus(ByteString(1000, 'x')), JpegStatus::Unreadable);
    // A null pointer must fail even though the length given with it is not zero.
    EXPECT_FALSE(JPG::DecodeJpegToDib(dib_, nullptr, 100, 1));
    expectOldPictureKept();
}

TEST_F(JpegFailure, CmykPictureIsRefused) {
    const ByteString cmyk = makeSolidJpeg(16, 16, kRed, JpegKind::Cmyk);
    // If the encoder had produced nothing, the next check would see Unreadable, as for empty
    // input, and say nothing about CMYK.
    ASSERT_FALSE(cmyk.empty());
    EXPECT_EQ(decodeStatus(cmyk), JpegStatus::Unsupported);
    expectOldPictureKept();
}

TEST_F(JpegFailure, OversizedHeaderIsRefusedBeforeAllocating) {
    const ByteString small = makeSolidJpeg(16, 16, kRed);
    struct Size {
        int width, height;
    };
    // The first two sizes have one side just past 16384. The other two keep both sides within that
    // but have too many pixels: 9000 * 8000 is 72,000,000, while the 16384 * 4096 = 67,108,864
    // checked below is still accepted.
    for (Size s : {Size{16385, 16}, Size{16, 16385}, Size{16384, 16384}, Size{9000, 8000}}) {
        EXPECT_EQ(decodeStatus(test::withFrameSize(small, s.width, s.height)), JpegStatus::TooLarge)
            << s.width << "x" << s.height;
        expectOldPictureKept();
    }
    // Right at the limits the header passes; the data then cannot fill it.
    EXPECT_EQ(readJpegHeader(test::withFrameSize(small, 16384, 4096)).status, JpegStatus::Ok);
}

TEST_F(JpegFailure, ProgressivePictureNeedingTooMuchMemoryIsRefused) {
    // A progressive picture keeps all its coefficients: 64 megapixels at
    // full colour resolution would take 384 MB.
    const ByteString small = makeJpeg(
        16, 16, [](int, int) { return kRed; }, JpegKind::Colour, 75, TJSAMP_444,
        TJFLAG_PROGRESSIVE);
    // The header check accepts this same size in the test above, so the refusal here depends on
    // the coding. TJSAMP_444 matters because it keeps all three channels at full size: 64 MB of
    // pixels times 3 channels times 2 bytes is 384 MB.
    EXPECT_EQ(decodeStatus(test::withFrameSize(small, 16384, 4096)), JpegStatus::TooLarge);
    expectOldPictureKept();
}

TEST(JpegDecode, NewPictureReplacesOldAndContextFollows) {
    cDIBSection dib;
    ASSERT_TRUE(decode(dib, makeSolidJpeg(40, 30, kRed), 1));
    DrawContext* context = dib.HDC();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(decode(dib, makeSolidJpeg(80, 60, kBlue), 1));
    EXPECT_EQ(dib.HDC(), context);  // a lent context stays valid
    EXPECT_EQ(context->width(), 80);
    // This point lies outside the old 40 by 30 picture, so the context must have taken over both
    // the new size and the new memory.
    expectNear(context->getPixel(79, 59), kBlue);
    // The QImage view paints from the decoded memory itself.
    const QImage view = context->image();
    ASSERT_FALSE(view.isNull());
    // Equal addresses prove that the view shares the pixels and is no copy.
    EXPECT_EQ(view.constBits(), dib.DIBSectionBitsPtr());
    EXPECT_EQ(view.format(), QImage::Format_RGB32);
    EXPECT_EQ(view.size(), QSize(80, 60));
    // A caller holding the bitmap read-only paints from it the same way.
    const cDIBSection& lent = dib;
    EXPECT_EQ(imageOf(lent.plane()).constBits(), dib.DIBSectionBitsPtr());
    EXPECT_EQ(lent.HDC(), context);
    // A bottom-up bitmap has no top-down view to offer.
    cDIBSection file;
    ASSERT_TRUE(decode(file, makeSolidJpeg(8, 8, kRed), 1, PixelLayout::Bgr24BottomUp));
    EXPECT_TRUE(imageOf(file.plane()).isNull());
}

TEST(JpegDecode, CleanupEmptiesAndLentContextSeesNothing) {
    cDIBSection dib;
    // Before the first decode there is no bitmap, and so no context to lend.
    EXPECT_EQ(dib.HDC(), nullptr);
    ASSERT_TRUE(decode(dib, makeSolidJpeg(8, 8, kRed), 1));
    DrawContext* context = dib.HDC();
    dib.Cleanup();
    EXPECT_TRUE(dib.empty());
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    // The pointer was taken before Cleanup and is used after it, so the context has to outlive the
    // pixels. It then reports width 0 and answers a pixel query with kInvalidColor.
    EXPECT_EQ(context->width(), 0);
    EXPECT_EQ(context->getPixel(0, 0), kInvalidColor);
}

}  // namespace
}  // namespace ostrel
