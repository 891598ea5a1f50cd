/*
 * Checks the shipped skin file at three levels: its bytes against a fresh MakeSkinBitmapFile(),
 * its header fields and loaded size, and the pixels of its cells. The pixel tests guard the mask
 * and picture pairing that drawing a button with AND and then OR depends on. The file is found
 * through OSTREL_SOURCE_DIR, or from the working directory when that is not set.
 */
#include "client/monitors/wall/skin_bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "base/little_endian.h"
#include "client/foundation/pictures/tbitmap.h"

namespace ostrel {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0;

std::filesystem::path shippedSkin() {
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "assets" / "swbuttons.bmp";
}

ByteString readFile(const std::filesystem::path& path) {
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
    // string, which the callers' first assertion catches.
    std::ifstream in(path, std::ios::binary);
    return ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShippedSkin, IsTheProjectsOwnDrawing) {
    const ByteString shipped = readFile(shippedSkin());
    ASSERT_FALSE(shipped.empty()) << shippedSkin();
    // The committed file is what MakeSkinBitmapFile draws; write it anew with
    // client/monitors/wall/tools/write_skin_bitmap when the drawing changes.
    EXPECT_TRUE(shipped == MakeSkinBitmapFile());
}

TEST(ShippedSkin, UncompressedTwentyFourBitBitmapOfFiveByTwoCells) {
    const ByteString file = readFile(shippedSkin());
    // The file header of 14 bytes and the information header of 40 must be there before the fields
    // below are read.
    ASSERT_GE(file.size(), 54u);
    const char* p = file.data();
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(loadLittleEndian<std::uint32_t>(p + 2), file.size());
    EXPECT_EQ(loadLittleEndian<std::int32_t>(p + 18), 100);
    // A positive height in a bitmap header means that the rows are stored from the bottom up.
    EXPECT_EQ(loadLittleEndian<std::int32_t>(p + 22), 60);
    EXPECT_EQ(loadLittleEndian<std::uint16_t>(p + 28), 24);
    EXPECT_EQ(loadLittleEndian<std::uint32_t>(p + 30), 0u);  // no compression

    TBitmap skin;
    ASSERT_TRUE(skin.LoadFromFile(shippedSkin().string()));
    EXPECT_EQ(skin.Width(), 100);
    EXPECT_EQ(skin.Height(), 60);
    EXPECT_EQ(skin.BitsPerPixel(), 24);
    // Cells of 20 x 10: five buttons, three states of mask and picture.
    EXPECT_EQ(skin.Width() / 5, 20);
    EXPECT_EQ(skin.Height() / 6, 10);
}

class SkinCells : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no pixel is read from a skin
    // that did not load.
    void SetUp() override { ASSERT_TRUE(skin_.LoadFromFile(shippedSkin().string())); }
    // Maps a cell and a point in it to the skin: column 3, row 2 starts at (60, 20).
    ColorRef at(int column, int row, int x, int y) const {
        return skin_.GetPixelColor(column * 20 + x, row * 10 + y);
    }
    TBitmap skin_;
};

TEST_F(SkinCells, MasksAreBlackOrWhiteAndPicturesBlackUnderWhite) {
    for (int column = 0; column < 5; ++column) {
        for (int state = 0; state < 3; ++state) {
            int opaque = 0;
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 20; ++x) {
                    const ColorRef mask = at(column, 2 * state, x, y);
                    ASSERT_TRUE(mask == kBlack || mask == kWhite)
                        << "column " << column << " state " << state << " at " << x << "," << y;
                    // White mask pixels keep the tile, and any colour in the picture there would
                    // be mixed into it.
                    if (mask == kWhite)
                        ASSERT_EQ(at(column, 2 * state + 1, x, y), kBlack)
                            << "column " << column << " state " << state << " at " << x << "," << y;
                    else
                        ++opaque;
                }
            }
            // Every button has a body, and a margin that lets the tile through.
            EXPECT_GT(opaque, 100);
            // A cell has 200 pixels, so more than half must be opaque and at least one must let
            // the tile through.
            EXPECT_LT(opaque, 200);
        }
    }
}

TEST_F(SkinCells, EveryButtonAndEveryStateLooksDifferent) {
    auto picture = [&](int column, int state) {
        std::vector<ColorRef> out;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) out.push_back(at(column, 2 * state + 1, x, y));
        return out;
    };
    // The set merges equal pictures, so two alike among the 5 x 3 would leave fewer than 15.
    std::set<std::vector<ColorRef>> seen;
    for (int column = 0; column < 5; ++column)
        for (int state = 0; state < 3; ++state) seen.insert(picture(column, state));
    EXPECT_EQ(seen.size(), 15u);
}

}  // namespace
}  // namespace ostrel
