#include "server/picture_loop.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "server/jpeg_encoder.h"

namespace ostrel::server {
namespace {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Decoded decode(ByteView jpeg) {
    Decoded out;
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int subsampling = 0;
    int colourspace = 0;
    auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
    if (tjDecompressHeader3(handle.get(), data, jpeg.size(), &out.width, &out.height, &subsampling,
                            &colourspace) != 0) {
        return out;
    }
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    // TJFLAG_STOPONWARNING: a splice that leaves the restart sequence broken
    // decodes with a warning only, and must fail here.
    out.ok = tjDecompress2(handle.get(), data, jpeg.size(), out.rgb.data(), out.width, 0,
                           out.height, TJPF_RGB, TJFLAG_STOPONWARNING) == 0;
    return out;
}

std::vector<std::uint8_t> solid(int width, int height, Rgb colour) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    fillRect({width, height, pixels.data()}, 0, 0, width, height, colour);
    return pixels;
}

double meanOfRows(const Decoded& d, int firstRow, int rows) {
    double sum = 0;
    for (int y = firstRow; y < firstRow + rows; ++y) {
        for (int x = 0; x < d.width * 3; ++x)
            sum += d.rgb[static_cast<std::size_t>(y) * d.width * 3 + x];
    }
    return sum / (rows * d.width * 3.0);
}

TEST(JpegEncoder, PutsARestartAfterEveryMcuRow) {
    for (int height : {16, 64, 100, 480}) {
        auto pixels = solid(96, height, {10, 200, 30});
        const ByteString jpeg = encodeJpeg({96, height, pixels.data()}, 80);
        const auto layout = scanLayout(jpeg);
        ASSERT_TRUE(layout) << height;
        EXPECT_EQ(layout->segmentStarts.size(), static_cast<std::size_t>((height + 15) / 16))
            << height;
        EXPECT_EQ(layout->eoi, jpeg.size() - 2);
        EXPECT_TRUE(decode(jpeg).ok);
    }
}

TEST(JpegEncoder, LayoutRefusesWhatIsNotAWholeJpeg) {
    auto pixels = solid(64, 64, {1, 2, 3});
    const ByteString jpeg = encodeJpeg({64, 64, pixels.data()}, 80);
    EXPECT_FALSE(scanLayout(""));
    EXPECT_FALSE(scanLayout("\xFF\xD8"));
    EXPECT_FALSE(scanLayout(ByteView(jpeg).substr(0, jpeg.size() - 2)));  // no EOI
    for (std::size_t cut = 0; cut < 200 && cut < jpeg.size(); ++cut) {
        EXPECT_FALSE(scanLayout(ByteView(jpeg).substr(0, cut))) << cut;  // never reads past the end
    }
}

// Frame: bright; band: dark. The splice must decode without a warning (the
// restart markers run on in order) and show bright on top, dark at the
// bottom, for band heights over and under eight restarts and for a frame
// whose last MCU row is cut short.
struct SpliceCase {
    int height;      // of the frame
    int bandHeight;  // of the band: whole MCU rows, the last cut like the frame's
};

class BottomSplice : public testing::TestWithParam<SpliceCase> {};

TEST_P(BottomSplice, DecodesCleanlyWithTheBandAtTheBottom) {
    const SpliceCase c = GetParam();
    auto framePixels = solid(160, c.height, {240, 240, 240});
    auto bandPixels = solid(160, c.bandHeight, {0, 0, 0});
    const ByteString frame = encodeJpeg({160, c.height, framePixels.data()}, 75);
    const ByteString band = encodeJpeg({160, c.bandHeight, bandPixels.data()}, 75);
    const auto frameLayout = scanLayout(frame);
    const auto bandLayout = scanLayout(band);
    ASSERT_TRUE(frameLayout && bandLayout);
    const ByteString spliced = spliceBottomBand(frame, *frameLayout, band, *bandLayout);
    ASSERT_FALSE(spliced.empty());
    const Decoded d = decode(spliced);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 160);
    EXPECT_EQ(d.height, c.height);
    const int top = c.height - c.bandHeight;
    EXPECT_GT(meanOfRows(d, 0, top - 2), 220);
    EXPECT_LT(meanOfRows(d, top + 2, c.bandHeight - 2), 20);
}

INSTANTIATE_TEST_SUITE_P(Heights, BottomSplice,
                         testing::Values(SpliceCase{120, 24}, SpliceCase{128, 32},
                                         SpliceCase{200, 40}, SpliceCase{400, 160},
                                         SpliceCase{264, 168}));

TEST(JpegEncoder, SpliceRefusesABandAsTallAsTheFrame) {
    auto pixels = solid(64, 32, {5, 5, 5});
    const ByteString a = encodeJpeg({64, 32, pixels.data()}, 75);
    const auto layout = scanLayout(a);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(spliceBottomBand(a, *layout, a, *layout).empty());
}

// The client draws a tile's caption over the picture's top left corner, so
// the clock goes to the bottom: only the bottom rows change with it, for a
// picture a whole number of MCU rows high and for one that is not.
TEST(PictureLoop, FramesDecodeAtTheConfiguredSizeAndTheClockChangesOnlyTheBottomBand) {
    for (const int height : {240, 200}) {
        PictureLoop loop(3, "Gate 3", PictureSettings{320, height, 10, 70, 0.5}, 2);
        EXPECT_EQ(loop.frameCount(), 5u);
        const ByteString a = loop.pictureAt(7, "17.12.2026 10:00:00");
        const ByteString b = loop.pictureAt(7, "17.12.2026 10:00:01");
        const Decoded da = decode(a);
        const Decoded db = decode(b);
        ASSERT_TRUE(da.ok && db.ok) << height;
        EXPECT_EQ(da.width, 320);
        EXPECT_EQ(da.height, height);
        EXPECT_NE(a, b);
        // The band is the bottom 16 rows here, cut to the last MCU row's
        // height and then one more row when the clock would not fit.
        const int bandRows = height % 16 == 0 ? 16 : 16 + height % 16;
        const std::size_t split = static_cast<std::size_t>(height - bandRows) * 320 * 3;
        EXPECT_EQ(std::vector<std::uint8_t>(da.rgb.begin(), da.rgb.begin() + split),
                  std::vector<std::uint8_t>(db.rgb.begin(), db.rgb.begin() + split))
            << height;
        EXPECT_NE(std::vector<std::uint8_t>(da.rgb.begin() + split, da.rgb.end()),
                  std::vector<std::uint8_t>(db.rgb.begin() + split, db.rgb.end()))
            << height;
        // The band is dark behind white text.
        EXPECT_LT(meanOfRows(da, height - bandRows, bandRows), 100) << height;
    }
}

TEST(PictureLoop, IsAPureFunctionOfIndexAndClockAndLoops) {
    PictureLoop loop(1, "Cam", PictureSettings{128, 96, 10, 60, 0.4}, 1);
    ASSERT_EQ(loop.frameCount(), 4u);
    EXPECT_EQ(loop.pictureAt(1, "x"), loop.pictureAt(5, "x"));
    EXPECT_EQ(loop.pictureAt(-3, "x"), loop.pictureAt(1, "x"));
    EXPECT_NE(loop.pictureAt(1, "x"), loop.pictureAt(2, "x"));  // the scene moves
    for (std::int64_t i = 0; i < 4; ++i) EXPECT_LE(loop.motionAt(i), 100);
}

TEST(PictureLoop, LargeFramesGetATallerBandThatStillDecodes) {
    // 1080 rows end in a half MCU row.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        PictureLoop loop(2, "Yard", PictureSettings{width, height, 5, 60, 0.2}, 2);
        const ByteString a = loop.pictureAt(0, "01.01.2027 00:00:00");
        const ByteString b = loop.pictureAt(0, "01.01.2027 00:00:01");
        EXPECT_NE(a, b);
        const Decoded d = decode(a);
        ASSERT_TRUE(d.ok) << height;
        EXPECT_EQ(d.width, width);
        EXPECT_EQ(d.height, height);
    }
}

// The test card at sizes that are and are not multiples of the grid and of
// an MCU: flat quadrants away from the grid lines, the grid where it should
// be, and the same still picture whatever the index or the clock.
TEST(PictureLoop, TestCardIsStillWithFlatQuadrantsUnderTheGrid) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{101, 77}}) {
        PictureSettings settings;
        settings.width = w;
        settings.height = h;
        settings.quality = 90;
        settings.pattern = PicturePattern::TestCard;
        PictureLoop loop(1, "Card", settings, 2);
        EXPECT_EQ(loop.frameCount(), 1u);
        EXPECT_EQ(loop.pictureAt(0, "12:00:00"), loop.pictureAt(17, "12:00:01"));
        EXPECT_EQ(loop.motionAt(5), 0);
        const Decoded d = decode(loop.pictureAt(3, "12:00:00"));
        ASSERT_TRUE(d.ok) << w;
        ASSERT_EQ(d.width, w);
        ASSERT_EQ(d.height, h);
        const auto pixel = [&](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(y) * d.width + x) * 3;
            return Rgb{d.rgb[at], d.rgb[at + 1], d.rgb[at + 2]};
        };
        const auto near = [](Rgb a, Rgb b) {
            return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 &&
                   std::abs(a.b - b.b) <= 12;
        };
        // Between two grid lines, well inside each quadrant.
        const int qx[2] = {w / 4 / 32 * 32 + 16, (w / 2 + w / 4) / 32 * 32 + 16};
        const int qy[2] = {h / 4 / 32 * 32 + 16, (h / 2 + h / 4) / 32 * 32 + 16};
        for (int q = 0; q < 4; ++q) {
            const int x = std::min(qx[q % 2], w - 3);
            const int y = std::min(qy[q / 2], h - 3);
            EXPECT_TRUE(near(pixel(x, y), kTestCardQuadrants[q])) << w << " quadrant " << q;
        }
        if (w >= 64 && h >= 64) {
            EXPECT_GT(pixel(32, 16).r, 200) << w;  // a grid column crosses the red quadrant
            EXPECT_GT(pixel(32, 16).g, 120) << w;
        }
    }
}

}  // namespace
}  // namespace ostrel::server
