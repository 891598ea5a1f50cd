/*
 * Runs ByteArrayComparator on arrays built from literal lists. The plain comparison is cut to the
 * shorter array, whereas the weighted one takes its extent from the map and gives 0 when either
 * array is shorter than that.
 */
#include "base/byte_array_comparator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace ostrel {
namespace {

ByteArray bytes(std::initializer_list<int> values) {
    ByteArray array;
    // The size must be set first, as setByte refuses an index outside it.
    array.resize(static_cast<std::int32_t>(values.size()), false);
    std::int32_t i = 0;
    for (int v : values) array.setByte(i++, static_cast<std::uint8_t>(v));
    return array;
}

LongArray weights(std::initializer_list<std::int32_t> values) {
    LongArray array;
    for (std::int32_t v : values) array.pushBack(v);
    return array;
}

TEST(ByteArrayComparator, CompareUsesTheShorterLength) {
    const ByteArrayComparator comparator;
    const ByteArray five = bytes({1, 2, 3, 4, 5});
    const ByteArray eight = bytes({1, 9, 3, 9, 5, 9, 9, 9});
    // Within the first 5 bytes positions 1 and 3 differ (by 7 and 5).
    EXPECT_EQ(comparator.compare(five, eight, 0, 0), 2);
    EXPECT_EQ(comparator.compare(eight, five, 0, 0), 2);
    // Ignoring 5 drops position 3 and leaves the difference of 7; ignoring 7 drops both.
    EXPECT_EQ(comparator.compare(five, eight, 5, 0), 1);
    EXPECT_EQ(comparator.compare(five, eight, 7, 0), 0);
    // The comparison ends once the count reaches 1, before position 3 is counted.
    EXPECT_EQ(comparator.compare(five, eight, 0, 1), 1);
    EXPECT_EQ(comparator.compare(five, ByteArray(), 0, 0), 0);
}

TEST(ByteArrayComparator, CompareWithMapWeighsPositions) {
    const ByteArrayComparator comparator;
    const ByteArray a = bytes({0, 0, 0, 0});
    const ByteArray b = bytes({3, 0, 9, 9});
    // Changed positions 0, 2, 3 (by 3, 9, 9); position 3 has weight 0.
    EXPECT_EQ(comparator.compareWithMap(a, b, weights({1, 10, 100, 0}), 0, 0), 101);
    // Position 0 differs by exactly the ignored 3, so 100 + 0 remains.
    EXPECT_EQ(comparator.compareWithMap(a, b, weights({1, 10, 100, 0}), 3, 0), 100);
    // Of the two weighted positions only the first differs, so a single 5 is added.
    EXPECT_EQ(comparator.compareWithMap(a, b, weights({5, 5}), 0, 0), 5)
        << "a shorter map compares its positions";
    EXPECT_EQ(comparator.compareWithMap(a, b, weights({}), 0, 0), 0);
}

TEST(ByteArrayComparator, MapLongerThanAnArrayGivesZero) {
    const ByteArrayComparator comparator;
    const ByteArray four = bytes({0, 0, 0, 0});
    const ByteArray three = bytes({1, 1, 1});
    // Four weights exceed the array of three, whichever side it is on; three weights fit both
    // arrays and add up to 3.
    EXPECT_EQ(comparator.compareWithMap(four, three, weights({1, 1, 1, 1}), 0, 0), 0);
    EXPECT_EQ(comparator.compareWithMap(three, four, weights({1, 1, 1, 1}), 0, 0), 0);
    EXPECT_EQ(comparator.compareWithMap(three, four, weights({1, 1, 1}), 0, 0), 3);
}

}  // namespace
}  // namespace ostrel
