/*
 * Resizes arrays filled with rising byte values and reads them back: upperIndex tells how large
 * the storage behind the size is, and the bytes tell whether it was reused or remade. The other
 * tests cover refused indexes, copying in and out through MemoryChunkPtr views, pushing and
 * popping four-byte numbers, and a name/value pair that must hold raw bytes.
 */
#include "base/byte_array.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "base/string_value.h"

namespace ostrel {
namespace {

// Element i gets first + i. The sequences used here start above 0 and end below 256, so a 0 read
// inside the size means fresh storage.
void fill(ByteArray& array, std::uint8_t first) {
    for (std::int32_t i = 0; i < array.size(); ++i)
        array.setByte(i, static_cast<std::uint8_t>(first + i));
}

TEST(ByteArray, NewArrayIsEmptyWithNoAddress) {
    ByteArray array;
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.size(), 0);
    // The address goes by the size, so it is null although one element of storage exists.
    EXPECT_EQ(array.getPointer(), nullptr);
    MemoryChunkPtr view = array.getMemoryChunkPtr();
    EXPECT_TRUE(view.isNULL());
    EXPECT_EQ(view.getLength(), 0);
    EXPECT_EQ(array.upperIndex(), 0) << "created with one element of storage";
}

TEST(ByteArray, StorageWithinTheMaximumIsKept) {
    ByteArray array;
    array.setBufferOptimizationMaxSize(100);
    array.resize(80, false);
    fill(array, 1);
    // Upper index 79 is within the maximum of 100 and 50 elements fit, so only the size changes.
    // The 30 elements behind it keep their values 51 to 80 and reappear when the array grows back.
    array.resize(50, false);
    EXPECT_EQ(array.upperIndex(), 79);
    array.resize(80, false);
    for (std::int32_t i = 50; i < 80; ++i) EXPECT_EQ(array.at(i), i + 1) << i;
}

// One resize from fromSize to toSize under the given maximum. firstElementsKept says whether the
// elements common to both sizes still hold the fill or read 0; it has no effect when toSize is
// below 1, as no element is compared then.
struct ResizeCase {
    const char* name;
    std::int32_t maximum;
    std::int32_t fromSize;
    std::int32_t toSize;
    bool preserve;
    std::int32_t upperIndexAfter;
    bool firstElementsKept;
};

class ByteArrayResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ByteArrayResize, FollowsTheOptimisationMaximum) {
    const ResizeCase& c = GetParam();
    ByteArray array;
    array.setBufferOptimizationMaxSize(c.maximum);
    array.resize(c.fromSize, false);
    fill(array, 10);
    array.resize(c.toSize, c.preserve);
    EXPECT_EQ(array.size(), std::max(c.toSize, 0));
    EXPECT_EQ(array.upperIndex(), c.upperIndexAfter);
    const std::int32_t kept = std::min(c.fromSize, c.toSize);
    for (std::int32_t i = 0; i < kept; ++i) {
        EXPECT_EQ(array.at(i), c.firstElementsKept ? 10 + i : 0) << i;
    }
}

// A remake happens when the storage is too short or its upper index exceeds the maximum. With
// index 29 and maximum 10, 20 elements would fit, but 29 > 10 remakes the storage and gives index
// 19. With index 79 and maximum 100 neither holds, so 79 stays even after a clear.
INSTANTIATE_TEST_SUITE_P(
    Table, ByteArrayResize,
    ::testing::Values(
        // Maximum 0: every change remakes the storage to the exact size.
        ResizeCase{"ShrinkPreserving", 0, 20, 10, true, 9, true},
        ResizeCase{"ShrinkNotPreserving", 0, 20, 10, false, 9, false},
        ResizeCase{"GrowPreserving", 0, 10, 20, true, 19, true},
        ResizeCase{"GrowNotPreserving", 0, 10, 20, false, 19, false},
        ResizeCase{"ToZeroClears", 0, 10, 0, true, 0, false},
        ResizeCase{"NegativeClears", 0, 10, -4, true, 0, false},
        // Storage within the maximum is reused and keeps its bytes either way.
        ResizeCase{"ShrinkWithinMaximum", 100, 80, 50, false, 79, true},
        ResizeCase{"GrowWithinStorage", 100, 80, 60, true, 79, true},
        ResizeCase{"ClearWithinMaximumKeepsStorage", 100, 80, 0, false, 79, false},
        // Growing past the storage remakes it at the exact size.
        ResizeCase{"GrowPastStoragePreserving", 100, 30, 90, true, 89, true},
        ResizeCase{"GrowPastStorageNotPreserving", 100, 30, 90, false, 89, false},
        // Storage beyond the maximum is remade even when it would fit.
        ResizeCase{"StorageAboveMaximumRemade", 10, 30, 20, true, 19, true},
        ResizeCase{"ClearAboveMaximumRemade", 10, 30, 0, true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteArray, SameSizeChangesNothing) {
    ByteArray array;
    array.resize(5, false);
    fill(array, 1);
    // With maximum 0, a remake without preserving would zero the bytes; the 5 at index 4 shows
    // that an equal size returns before the storage is touched.
    array.resize(5, false);
    EXPECT_EQ(array.at(4), 5);
}

TEST(ByteArray, IndexesOutsideTheSizeAreRefused) {
    ByteArray array;
    // The maximum keeps the ten-element storage through the shrink, so index 5 still holds 6 and
    // just the size check hides it.
    array.setBufferOptimizationMaxSize(100);
    array.resize(10, false);
    fill(array, 1);
    array.resize(5, true);
    EXPECT_EQ(array.at(5), 0) << "storage behind the size is not readable";
    EXPECT_EQ(array.at(-1), 0);
    EXPECT_FALSE(array.setByte(5, 99));
    EXPECT_FALSE(array.setByte(-1, 99));
    EXPECT_TRUE(array.setByte(4, 99));
    // Growing back exposes the same storage, where a write that got past the check would show as
    // 99.
    array.resize(10, true);
    EXPECT_EQ(array.at(5), 6) << "the refused write changed nothing";
    EXPECT_EQ(array.at(4), 99);
}

TEST(ByteArray, ViewAndInitFromView) {
    std::array<std::uint8_t, 4> bytes{1, 2, 3, 4};
    ByteArray array;
    array.initFromMemoryChunkPtr(MemoryChunkPtr(bytes.data(), 4));
    EXPECT_EQ(array.size(), 4);
    EXPECT_EQ(array.at(3), 4);
    MemoryChunkPtr view = array.getMemoryChunkPtr();
    // The view covers the array's own storage, not the bytes it was filled from.
    EXPECT_EQ(view.getPointer(), array.getPointer());
    EXPECT_EQ(view.getLength(), 4);

    // An empty view holds no elements, so the resize to 0 clears the array.
    array.initFromMemoryChunkPtr(MemoryChunkPtr());
    EXPECT_TRUE(array.isEmpty());
}

TEST(ByteArray, InitFromAViewOfItsOwnStorage) {
    ByteArray array;
    array.resize(10, false);
    fill(array, 1);
    // The resize to 4 remakes the storage the view points into.
    array.initFromMemoryChunkPtr(MemoryChunkPtr(array.getPointer() + 2, 4));
    // The values 3 to 6 stood at indexes 2 to 5; they survive because the overlapping bytes are
    // copied out before the resize.
    ASSERT_EQ(array.size(), 4);
    EXPECT_EQ(array.at(0), 3);
    EXPECT_EQ(array.at(3), 6);
}

TEST(LongArray, PushAndPop) {
    LongArray array;
    EXPECT_TRUE(array.pushBack(7));
    // With maximum 0, this push and the first pop both remake the storage; the 7 survives because
    // they resize with preserveData true.
    EXPECT_TRUE(array.pushBack(9));
    EXPECT_EQ(array.popBack(), 9);
    EXPECT_EQ(array.size(), 1);
    EXPECT_EQ(array.at(0), 7);
    EXPECT_EQ(array.popBack(), 7);
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.popBack(), 0) << "popping an empty vector gives 0";
    EXPECT_EQ(array.size(), 0);
}

TEST(LongArray, ViewHoldsFourBytesPerElement) {
    LongArray array;
    array.pushBack(0x01020304);
    array.pushBack(-1);
    MemoryChunkPtr view = array.getMemoryChunkPtr();
    EXPECT_EQ(view.getLength(), 8);
    std::int32_t first = 0;
    // The view is longer than one number; asLong must still succeed and take the front one, not
    // the -1 behind it.
    EXPECT_TRUE(view.asLong(first));
    EXPECT_EQ(first, 0x01020304);
}

TEST(LongArray, InitFromTenBytesTakesTwoElements) {
    std::array<std::uint8_t, 10> bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
    LongArray array;
    array.initFromMemoryChunkPtr(MemoryChunkPtr(bytes.data(), 10));
    // 10 / 4 gives two whole elements, and the trailing bytes 3 and 0 are dropped. The bytes are
    // copied as they stand, so the values 1 and 2 assume a little-endian machine.
    EXPECT_EQ(array.size(), 2);
    EXPECT_EQ(array.at(0), 1);
    EXPECT_EQ(array.at(1), 2);
    EXPECT_EQ(array.at(2), 0);
    EXPECT_FALSE(array.setElement(2, 5));
}

TEST(StringValue, HoldsANameAndAValue) {
    StringValue pair;
    EXPECT_EQ(pair.name(), "");
    EXPECT_EQ(pair.value(), "");
    pair.init("a", "b");
    EXPECT_EQ(pair.name(), "a");
    EXPECT_EQ(pair.value(), "b");
    pair.setName("c");
    // The explicit length keeps the zero byte, at which a C string would end.
    pair.setValue(ByteString("\xff\x00", 2));
    EXPECT_EQ(pair.name(), "c");
    EXPECT_EQ(pair.value(), ByteString("\xff\x00", 2));
}

}  // namespace
}  // namespace ostrel
