/*
 * Pins down three buffer functions with literal inputs and results: the first position of one byte
 * run in another, the count of bytes that differ by more than an ignored amount, and the sum of
 * map weights at such bytes. Null pointers and negative lengths are passed as well and must give
 * -1 or 0.
 */
#include "base/buffer_search.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace ostrel {
namespace {

const std::uint8_t* bytes(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}
std::int32_t size(const std::string& text) { return static_cast<std::int32_t>(text.size()); }

TEST(BinLocate, FindsTheFirstOccurrence) {
    struct Case {
        std::string data, search;
        std::int32_t expected;
    };
    // An empty search is found at 0 even in empty data. The last row needs explicit lengths, since
    // its zero byte would end a C string.
    const Case cases[] = {
        {"abcabc", "bc", 1},
        {"abcabc", "abc", 0},
        {"abcabc", "cab", 2},
        {"abcabc", "abd", -1},
        {"ab", "abc", -1},
        {"abc", "", 0},
        {"", "", 0},
        {"", "a", -1},
        {std::string("a\0b", 3), std::string("\0b", 2), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(binLocate(bytes(c.data), size(c.data), bytes(c.search), size(c.search)),
                  c.expected)
            << c.data << " / " << c.search;
    }
    EXPECT_EQ(binLocate(nullptr, 5, bytes("a"), 1), -1);
    EXPECT_EQ(binLocate(bytes("abc"), -2, bytes("a"), 1), -1);
}

TEST(CompareDataBuffers, CountsDifferencesAboveTheIgnoredAmount) {
    const std::array<std::uint8_t, 6> a{10, 20, 30, 40, 50, 60};
    const std::array<std::uint8_t, 6> b{10, 22, 27, 40, 60, 0};
    // Differences: 0, 2, 3, 0, 10, 60.
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 6, 0, 0), 4);
    // A difference equal to the ignored amount is ignored too: with 2, only 3, 10 and 60 count.
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 6, 2, 0), 3);
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 6, 3, 0), 2);
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 6, 59, 0), 1);
    // Two bytes differ by at most 255, so this amount ignores every change.
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 6, 255, 0), 0);
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 3, 0, 0), 2);
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), 6, 0, 2), 2) << "stops at breakOnChanged";
    EXPECT_EQ(compareDataBuffers(a.data(), b.data(), -1, 0, 0), 0);
    EXPECT_EQ(compareDataBuffers(nullptr, b.data(), 6, 0, 0), 0);
}

TEST(CompareDataBuffersByMap, WeighsChangedPositions) {
    const std::array<std::uint8_t, 5> a{0, 0, 0, 0, 0};
    const std::array<std::uint8_t, 5> b{1, 5, 0, 9, 9};
    const std::array<std::int32_t, 5> map{1, 10, 100, 0, 1000};
    // Positions 0, 1, 3 and 4 differ, by 1, 5, 9 and 9, and add 1 + 10 + 0 + 1000.
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, b.data(), 5, map.data(), 5, 0, 0), 1011);
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, b.data(), 5, map.data(), 5, 1, 0), 1010);
    // The map's length sets how many positions are compared; the third is equal, so its 100 is not
    // added.
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, b.data(), 5, map.data(), 3, 0, 0), 11);
    // The sum is 1 after position 0, still below 5; position 1 is added in full, and the 1000 is
    // not reached.
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, b.data(), 5, map.data(), 5, 0, 5), 11)
        << "stops once reached";
}

TEST(CompareDataBuffersByMap, MapLongerThanABufferReadsNothing) {
    const std::array<std::uint8_t, 5> a{0, 0, 0, 0, 0};
    const std::array<std::uint8_t, 5> b{1, 1, 1, 1, 1};
    const std::array<std::int32_t, 5> map{1, 1, 1, 1, 1};
    // A map longer than either buffer gives 0, not the sum over the part that fits.
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 4, b.data(), 5, map.data(), 5, 0, 0), 0);
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, b.data(), 3, map.data(), 5, 0, 0), 0);
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, nullptr, 5, map.data(), 5, 0, 0), 0);
    EXPECT_EQ(compareDataBuffersByMap(a.data(), 5, b.data(), 5, map.data(), 4, 0, 0), 4);
}

}  // namespace
}  // namespace ostrel
