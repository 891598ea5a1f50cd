/*
 * Exercises a view that pairs an address with a length and owns no memory: it is laid over local
 * arrays and variables, and what is written through it shows up in them. Typed reads and writes
 * start at the first byte and need at least the value's size, while comparisons need exactly that
 * size. The tests also pin what happens with a missing address, a length that is too short or
 * negative, and overlapping copies. Numbers are expected in little-endian order, so the byte
 * patterns here hold on such a machine.
 */
#include "base/memory_chunk_ptr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace ostrel {
namespace {

TEST(MemoryChunkPtr, NewViewIsNullAndEmpty) {
    MemoryChunkPtr view;
    EXPECT_TRUE(view.isNULL());
    EXPECT_TRUE(view.isEmpty());
    EXPECT_EQ(view.getLength(), 0);
    EXPECT_EQ(view.getPointer(), nullptr);
    ByteString text = "keep";
    EXPECT_TRUE(view.asString(text));
    EXPECT_EQ(text, "");
}

TEST(MemoryChunkPtr, TypedReadsNeedAtLeastTheValueLength) {
    std::array<std::uint8_t, 3> bytes{0x01, 0x02, 0x03};
    MemoryChunkPtr view(bytes.data(), 3);

    std::int16_t integer = 0;
    EXPECT_TRUE(view.asInteger(integer));
    // The low byte comes first: 0x01 + 0x02 * 256 = 513. The third byte is ignored, as a read
    // takes only the bytes it needs.
    EXPECT_EQ(integer, 513);

    std::int32_t number = 77;
    EXPECT_FALSE(view.asLong(number));
    EXPECT_EQ(number, 77) << "a failed read leaves its result as it was";

    std::uint8_t byte = 0;
    EXPECT_TRUE(view.asByte(byte));
    EXPECT_EQ(byte, 1);

    double real = 1.5;
    EXPECT_FALSE(view.asDouble(real));
    EXPECT_EQ(real, 1.5);
}

TEST(MemoryChunkPtr, ComparisonsNeedExactlyTheValueLength) {
    std::array<std::uint8_t, 8> bytes{};
    std::int16_t i16 = 513;
    std::memcpy(bytes.data(), &i16, 2);
    // The first two bytes do hold 513, so only the surplus third byte makes this comparison fail.
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 3).equalsInteger(513));
    EXPECT_TRUE(MemoryChunkPtr(bytes.data(), 2).equalsInteger(513));
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 2).equalsInteger(514));

    std::int32_t i32 = -123456;
    std::memcpy(bytes.data(), &i32, 4);
    EXPECT_TRUE(MemoryChunkPtr(bytes.data(), 4).equalsLong(-123456));
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 5).equalsLong(-123456));

    double d = 0.1;
    std::memcpy(bytes.data(), &d, 8);
    EXPECT_TRUE(MemoryChunkPtr(bytes.data(), 8).equalsDouble(0.1));
    // Doubles are compared without a tolerance: near 0.1 neighbouring values lie about 1.4e-17
    // apart, so a difference of 1e-15 already counts.
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 8).equalsDouble(0.1 + 1e-15));

    bytes[0] = 200;
    EXPECT_TRUE(MemoryChunkPtr(bytes.data(), 1).equalsByte(200));
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 2).equalsByte(200));
}

TEST(MemoryChunkPtr, AnyNonZeroByteIsTrue) {
    std::uint8_t five = 5;
    MemoryChunkPtr view(&five, 1);
    EXPECT_TRUE(view.equalsBoolean(true));
    EXPECT_FALSE(view.equalsBoolean(false));
    bool flag = false;
    EXPECT_TRUE(view.asBoolean(flag));
    EXPECT_TRUE(flag);

    std::uint8_t zero = 0;
    EXPECT_TRUE(MemoryChunkPtr(&zero, 1).equalsBoolean(false));
    EXPECT_FALSE(MemoryChunkPtr(&zero, 2).equalsBoolean(false)) << "length must be exactly 1";
}

TEST(MemoryChunkPtr, EqualsStringComparesLengthFirst) {
    ByteString bytes = "abc";
    auto view = MemoryChunkPtr::overBytes(bytes);
    EXPECT_TRUE(view.equalsString("abc"));
    EXPECT_FALSE(view.equalsString("ab"));
    EXPECT_FALSE(view.equalsString("abd"));

    // A view claiming 3 bytes at no address is never read.
    MemoryChunkPtr unread;
    // A length can be set without an address. With 3 set, "ab" fails on its length, but "abc" has
    // the right length and fails only because there is nothing to read.
    unread.setLength(3);
    EXPECT_FALSE(unread.equalsString("ab"));
    EXPECT_FALSE(unread.equalsString("abc"));
    EXPECT_TRUE(MemoryChunkPtr().equalsString(""));
}

TEST(MemoryChunkPtr, StringsAreRawBytes) {
    // The explicit 4 keeps the embedded zero byte. A length found by searching for a terminator
    // would stop after the first byte.
    const ByteString raw("\xff\x00\xe4\x80", 4);
    auto view = MemoryChunkPtr::overBytes(raw);
    EXPECT_EQ(view.getLength(), 4);
    ByteString copy;
    EXPECT_TRUE(view.asString(copy));
    EXPECT_EQ(copy, raw);
    EXPECT_TRUE(view.equalsString(raw));
}

TEST(MemoryChunkPtr, WriteStringOnlyWhenItFits) {
    std::array<std::uint8_t, 5> bytes{'x', 'x', 'x', 'x', 'x'};
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 2).writeString("abc"));
    EXPECT_EQ(bytes[0], 'x') << "nothing is written when the text does not fit";

    EXPECT_TRUE(MemoryChunkPtr(bytes.data(), 5).writeString("abc"));
    // No terminator follows the text: the last two bytes keep their old 'x' although the view
    // covers them.
    EXPECT_EQ(ByteView(reinterpret_cast<const char*>(bytes.data()), 5), "abcxx");

    EXPECT_TRUE(MemoryChunkPtr().writeString("")) << "an empty text writes nothing and is ok";
}

TEST(MemoryChunkPtr, TypedWritesRoundTripLittleEndian) {
    std::array<std::uint8_t, 8> bytes{};
    MemoryChunkPtr view(bytes.data(), 8);
    ASSERT_TRUE(view.writeInteger(0x0102));
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x01);
    // The view has no write position, so each write starts at byte 0 again and replaces what the
    // one before left there.
    ASSERT_TRUE(view.writeLong(0x01020304));
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    ASSERT_TRUE(view.writeDouble(-2.25));
    double back = 0;
    EXPECT_TRUE(view.asDouble(back));
    EXPECT_EQ(back, -2.25);
    ASSERT_TRUE(view.writeByte(0xAB));
    EXPECT_EQ(bytes[0], 0xAB);

    MemoryChunkPtr shortView(bytes.data(), 3);
    EXPECT_FALSE(shortView.writeLong(7));
    EXPECT_FALSE(shortView.writeDouble(7));
    // Three bytes are too few for the 4-byte and 8-byte values but enough for the 2-byte one.
    EXPECT_TRUE(shortView.writeInteger(7));
    EXPECT_FALSE(MemoryChunkPtr(bytes.data(), 0).writeByte(1));
}

TEST(MemoryChunkPtr, NoAddressMeansNoBytes) {
    MemoryChunkPtr view;
    // Eight bytes would be enough for a 4-byte value, so the failures below come from the missing
    // address alone.
    view.setLength(8);
    std::int32_t number = 5;
    EXPECT_FALSE(view.asLong(number));
    EXPECT_FALSE(view.writeLong(1));
    EXPECT_EQ(view.getLength(), 8) << "the length itself is kept";
}

TEST(MemoryChunkPtr, CopyDataFromCopiesTheShorterLength) {
    std::array<std::uint8_t, 10> source{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::array<std::uint8_t, 4> target{};
    MemoryChunkPtr into(target.data(), 4);
    EXPECT_EQ(into.copyDataFrom(MemoryChunkPtr(source.data(), 10)), 4);
    EXPECT_EQ(target, (std::array<std::uint8_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(into.copyDataFrom(MemoryChunkPtr()), 0);

    // Overlapping views are copied as if through a temporary.
    MemoryChunkPtr(source.data() + 2, 8).copyDataFrom(MemoryChunkPtr(source.data(), 8));
    // A plain forward byte loop would read bytes it had already overwritten and give 0, 1, 0, 1,
    // 0, 1 and so on to the end.
    EXPECT_EQ(source, (std::array<std::uint8_t, 10>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(MemoryChunkPtr, LengthIsNeverNegative) {
    std::uint8_t byte = 0;
    MemoryChunkPtr view(&byte, 1);
    // The two calls treat a negative length differently: setLength ignores it and keeps the old 1,
    // while init still takes the address and sets the length to 0.
    view.setLength(-1);
    EXPECT_EQ(view.getLength(), 1);
    view.init(&byte, -5);
    EXPECT_EQ(view.getLength(), 0);
    EXPECT_EQ(view.getPointer(), &byte);
}

TEST(MemoryChunkPtr, ViewsOfCallerVariables) {
    std::int32_t number = 0;
    MemoryChunkPtr view;
    view.fromLong(number);
    EXPECT_EQ(view.getLength(), 4);
    // fromLong binds the view to the variable itself, so the write changes number directly.
    ASSERT_TRUE(view.writeLong(42));
    EXPECT_EQ(number, 42);

    std::int16_t flag = -1;
    view.fromBoolean(flag);
    EXPECT_EQ(view.getLength(), 2);
    bool read = false;
    // Reading a boolean accepts this 2-byte view, whereas equalsBoolean insists on a length of
    // exactly 1. Both bytes of -1 are 0xFF, so the result is true.
    EXPECT_TRUE(view.asBoolean(read));
    EXPECT_TRUE(read);
}

}  // namespace
}  // namespace ostrel
