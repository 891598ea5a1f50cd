/*
 * Exercises the typed reads and writes of DataBufferIO on top of a LinearDataBuffer. The fixture
 * owns both: hold() refills the buffer and attaches it again, then a test reads or writes through
 * io and checks the read position and the buffer contents separately. Reads move a position
 * forward and leave the bytes in place until discardReadBytes() removes them, while writes append
 * at the end of the same buffer. A failed call is reported by its bool result, and the failed
 * reads checked here leave both the position and the target variable as they were.
 */
#include "receiver/protocol/data_buffer_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace ostrel {
namespace {

// The list holds int because a value such as 0xFF in braces would be a narrowing error where char
// is signed. The cast keeps the low eight bits.
ByteString hex(std::initializer_list<int> bytes) {
    ByteString out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

class DataBufferIOTest : public ::testing::Test {
protected:
    // Besides replacing the contents this puts the read position back to 0. The table loops rely
    // on that: a case that read 3 bytes may be followed by one that expects position 0.
    void hold(const ByteString& bytes) {
        buffer.clear();
        if (!bytes.empty()) {
            ASSERT_NE(buffer.AppendStr(bytes), AppendResult::Refused);
        }
        io.setDataBuffer(buffer);
    }

    // Must be declared before io. Members are built in declaration order and destroyed in reverse,
    // so the buffer exists when io is constructed from it and outlives it.
    LinearDataBuffer buffer;
    DataBufferIO io{buffer};
};

TEST_F(DataBufferIOTest, ReadsCountedStringWithoutConsuming) {
    // The count is two bytes, low byte first: 03 00 is 3, so the whole read covers 2 + 3 = 5
    // bytes.
    hold(hex({0x03, 0x00, 'a', 'b', 'c'}));
    ByteString text;
    EXPECT_TRUE(io.readString(text));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(io.getReadByteCount(), 5);
    EXPECT_EQ(io.getAvailableDataLen(), 0);
    EXPECT_EQ(buffer.getDataLen(), 5) << "reads never remove bytes";
}

TEST_F(DataBufferIOTest, TruncatedCountedStringIsNotReadAtAll) {
    // The count asks for 3 bytes and 2 follow. The position must stay at 0, not move to 2 past the
    // count, so that a retry with more data starts at the count again.
    hold(hex({0x03, 0x00, 'a', 'b'}));
    ByteString text = "kept";
    EXPECT_FALSE(io.readString(text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(io.getReadByteCount(), 0);
}

// Every fixed-size read at every shortfall: with n-1 bytes left it fails and
// changes nothing; with n bytes it succeeds.
TEST_F(DataBufferIOTest, FixedReadsPastTheEndFail) {
    const ByteString eight = hex({0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88});
    // The range covers both sides of the sizes 1, 2 and 4 and reaches 8 exactly. With held = 3,
    // for example, readByte, readBoolean and readInteger succeed while readLong and readDouble
    // fail.
    for (std::int32_t held = 0; held <= 8; ++held) {
        SCOPED_TRACE(held);
        hold(eight.substr(0, static_cast<std::size_t>(held)));
        std::uint8_t byte = 9;
        bool flag = false;
        std::int16_t integer = 9;
        std::int32_t number = 9;
        double real = 9;
        EXPECT_EQ(io.readByte(byte), held >= 1);
        // Each read has to see all the held bytes. Without the rewind, held = 2 would leave one
        // byte for readInteger after readByte and it would fail.
        io.fromStart();
        EXPECT_EQ(io.readBoolean(flag), held >= 1);
        io.fromStart();
        EXPECT_EQ(io.readInteger(integer), held >= 2);
        io.fromStart();
        EXPECT_EQ(io.readLong(number), held >= 4);
        io.fromStart();
        EXPECT_EQ(io.readDouble(real), held >= 8);
        // The data starts with 0x11, so no successful read yields 9. A 9 that is still there
        // proves that the failed read did not touch its target.
        if (held < 1) {
            EXPECT_EQ(byte, 9);
        }
        if (held < 2) {
            EXPECT_EQ(integer, 9);
        }
        if (held < 4) {
            EXPECT_EQ(number, 9);
        }
        if (held < 8) {
            EXPECT_EQ(real, 9);
        }
        // There is no rewind after readDouble, so the position shows that last read alone.
        EXPECT_EQ(io.getReadByteCount(), held >= 8 ? 8 : 0);
    }
}

TEST_F(DataBufferIOTest, FixedReadsAreLittleEndianAndAdvance) {
    // Split by the reads below: 02 is the boolean, 34 12 the Integer 0x1234, 78 56 34 12 the Long
    // 0x12345678 and 00 the byte, 1 + 2 + 4 + 1 = 8 in all.
    hold(hex({0x02, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00}));
    bool flag = false;
    std::int16_t integer = 0;
    std::int32_t number = 0;
    std::uint8_t byte = 1;
    EXPECT_TRUE(io.readBoolean(flag));
    EXPECT_TRUE(flag) << "any non-zero byte is true";
    EXPECT_TRUE(io.readInteger(integer));
    EXPECT_EQ(integer, 0x1234);
    EXPECT_TRUE(io.readLong(number));
    EXPECT_EQ(number, 0x12345678);
    EXPECT_TRUE(io.readByte(byte));
    EXPECT_EQ(byte, 0);
    EXPECT_FALSE(io.readByte(byte));
    EXPECT_EQ(io.getReadByteCount(), 8);
}

TEST_F(DataBufferIOTest, ReadsOnOneByteLeftFail) {
    hold(hex({0x05}));
    std::int16_t integer = 0;
    EXPECT_FALSE(io.readInteger(integer));
}

// readBytes is the expected position after the call: count bytes plus data on success, 0 on
// failure.
struct CountedCase {
    const char* name;
    ByteString bytes;
    bool ok;
    std::int32_t readBytes;
};

// Counted reads: a 2-byte count for String, 4 bytes for LongString and
// MemoryChunk. Short counts, negative counts and counts past the end fail
// without consuming anything.
TEST_F(DataBufferIOTest, CountedReadsCheckTheCount) {
    // FF FF is -1 as a signed 16-bit count and FF 7F is 32767. The exact case carries an extra z
    // to show that only 2 + 1 = 3 bytes are taken.
    const CountedCase shortCount[] = {
        {"empty", hex({}), false, 0},
        {"half count", hex({0x01}), false, 0},
        {"zero count", hex({0x00, 0x00}), true, 2},
        {"negative count", hex({0xFF, 0xFF, 'a'}), false, 0},
        {"one past the end", hex({0x02, 0x00, 'a'}), false, 0},
        {"exact", hex({0x01, 0x00, 'a', 'z'}), true, 3},
        {"max count short", hex({0xFF, 0x7F, 'a'}), false, 0},
    };
    for (const CountedCase& c : shortCount) {
        SCOPED_TRACE(c.name);
        hold(c.bytes);
        ByteString text = "kept";
        EXPECT_EQ(io.readString(text), c.ok);
        EXPECT_EQ(io.getReadByteCount(), c.readBytes);
        if (!c.ok) {
            EXPECT_EQ(text, "kept");
        }
    }

    // FF FF FF 7F is 2147483647. A bounds check that added this count to the position in 32 bits
    // would overflow, so the case guards the way the limit is compared.
    const CountedCase longCount[] = {
        {"three count bytes", hex({0x01, 0x00, 0x00}), false, 0},
        {"zero count", hex({0x00, 0x00, 0x00, 0x00}), true, 4},
        {"negative count", hex({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), false, 0},
        {"largest count", hex({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), false, 0},
        {"one past the end", hex({0x02, 0x00, 0x00, 0x00, 'a'}), false, 0},
        {"exact", hex({0x02, 0x00, 0x00, 0x00, 'a', 'b'}), true, 6},
    };
    for (const CountedCase& c : longCount) {
        SCOPED_TRACE(c.name);
        hold(c.bytes);
        ByteString text = "kept";
        EXPECT_EQ(io.readLongString(text), c.ok);
        EXPECT_EQ(io.getReadByteCount(), c.readBytes);
        if (!c.ok) {
            EXPECT_EQ(text, "kept");
        }

        // Both read the same layout, so the same bytes serve again after a rewind. The view is new
        // in each pass, and length 0 after a failure means that the rejected count did not reach
        // it.
        io.fromStart();
        MemoryChunkPtr view;
        EXPECT_EQ(io.readMemoryChunk(view), c.ok);
        EXPECT_EQ(io.getReadByteCount(), c.readBytes);
        if (!c.ok) {
            EXPECT_EQ(view.getLength(), 0);
        }
    }
}

TEST_F(DataBufferIOTest, ZeroCountKeepsTheTextResult) {
    // A zero count is a success that does not assign the target. A caller that needs an empty
    // string here has to clear it before the read.
    hold(hex({0x00, 0x00}));
    ByteString text = "kept";
    EXPECT_TRUE(io.readString(text));
    EXPECT_EQ(text, "kept");
}

TEST_F(DataBufferIOTest, MemoryChunkPointsIntoTheBuffer) {
    hold(hex({0x02, 0x00, 0x00, 0x00, 0x41, 0x42}));
    MemoryChunkPtr view;
    EXPECT_TRUE(io.readMemoryChunk(view));
    EXPECT_EQ(view.getLength(), 2);
    // The address is just past the 4-byte count, so nothing was copied. The view is good only as
    // long as the buffer keeps these bytes where they are.
    EXPECT_EQ(view.getPointer(), buffer.getDataStartPtr() + 4);
    EXPECT_TRUE(view.equalsString("AB"));
    EXPECT_EQ(buffer.getDataLen(), 6);

    // A zero count sets the length and keeps the address.
    hold(hex({0x00, 0x00, 0x00, 0x00}));
    std::uint8_t elsewhere = 0;
    // The view gets an address outside the buffer first, so that a kept address can be told from a
    // new one.
    view.init(&elsewhere, 1);
    EXPECT_TRUE(io.readMemoryChunk(view));
    EXPECT_EQ(view.getLength(), 0);
    EXPECT_EQ(view.getPointer(), &elsewhere);
}

TEST_F(DataBufferIOTest, DiscardReadBytesDropsExactlyWhatWasRead) {
    // The string takes 2 + 3 = 5 bytes, which leaves 07 08. After the discard the position counts
    // from the new start and is 0 again.
    hold(hex({0x03, 0x00, 'a', 'b', 'c', 0x07, 0x08}));
    ByteString text;
    ASSERT_TRUE(io.readString(text));
    io.discardReadBytes();
    EXPECT_EQ(io.getReadByteCount(), 0);
    EXPECT_EQ(buffer.view(), hex({0x07, 0x08}));
}

TEST_F(DataBufferIOTest, ReaderFollowsABufferThatShrankUnderIt) {
    hold(hex({1, 2, 3, 4}));
    std::int16_t integer = 0;
    ASSERT_TRUE(io.readInteger(integer));
    // Two bytes were read and one byte remains, so the position now lies past the end. The
    // available length must be 0 and not 1 - 2 = -1.
    buffer.DiscardBytes(3);
    EXPECT_EQ(io.getAvailableDataLen(), 0);
    std::uint8_t byte = 0;
    EXPECT_FALSE(io.readByte(byte));
}

TEST(DataBufferIO, WithoutABufferEverythingFails) {
    DataBufferIO io;
    std::int32_t number = 0;
    ByteString text;
    EXPECT_EQ(io.getAvailableDataLen(), 0);
    EXPECT_FALSE(io.readLong(number));
    EXPECT_FALSE(io.readString(text));
    EXPECT_FALSE(io.writeLong(1));
    EXPECT_FALSE(io.writeString("a"));
    // This call has no result to check. The test only requires that it returns without a buffer.
    io.discardReadBytes();
}

TEST_F(DataBufferIOTest, WritesAppendLittleEndianValues) {
    hold({});
    EXPECT_TRUE(io.writeBoolean(true));
    EXPECT_TRUE(io.writeBoolean(false));
    EXPECT_TRUE(io.writeByte(0xAB));
    EXPECT_TRUE(io.writeInteger(-2));
    EXPECT_TRUE(io.writeLong(0x01020304));
    EXPECT_TRUE(io.writeDouble(1.0));
    // Lowest byte first throughout: -2 is FE FF, and the double 1.0, 0x3FF0000000000000, gives six
    // zero bytes and then F0 3F.
    EXPECT_EQ(buffer.view(), hex({0x01, 0x00, 0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0,
                                  0, 0, 0xF0, 0x3F}));
}

TEST_F(DataBufferIOTest, CountedWritesRoundTrip) {
    hold({});
    // The explicit length is needed because the literal starts with a zero byte and would
    // otherwise become an empty string.
    const ByteString raw("\x00\xff\x80", 3);
    EXPECT_TRUE(io.writeString(""));
    EXPECT_EQ(buffer.view(), hex({0x00, 0x00}));
    EXPECT_TRUE(io.writeString(raw));
    EXPECT_TRUE(io.writeLongString(raw));
    EXPECT_TRUE(io.writeLongString(""));
    EXPECT_TRUE(io.writeMemoryChunk(MemoryChunkPtr::overBytes("xy")));
    EXPECT_TRUE(io.writeMemoryChunk(MemoryChunkPtr()));

    // The reads must repeat the order of the writes, since the bytes carry no type mark. The first
    // string is empty, so x survives it.
    ByteString text = "x";
    MemoryChunkPtr view;
    EXPECT_TRUE(io.readString(text));
    EXPECT_EQ(text, "x");
    EXPECT_TRUE(io.readString(text));
    EXPECT_EQ(text, raw);
    // Cleared so that the next comparison proves the long read and not the text left by the one
    // before.
    text.clear();
    EXPECT_TRUE(io.readLongString(text));
    EXPECT_EQ(text, raw);
    EXPECT_TRUE(io.readLongString(text));
    EXPECT_TRUE(io.readMemoryChunk(view));
    EXPECT_TRUE(view.equalsString("xy"));
    EXPECT_TRUE(io.readMemoryChunk(view));
    EXPECT_EQ(view.getLength(), 0);
    EXPECT_EQ(io.getAvailableDataLen(), 0);
}

TEST_F(DataBufferIOTest, StringsAtTheCountLimit) {
    buffer.init(1024, 200000);
    io.setDataBuffer(buffer);
    // 32767, or 7F FF, is the largest value a signed 16-bit count can hold.
    const ByteString longest(32767, 'x');
    EXPECT_TRUE(io.writeString(longest));
    EXPECT_EQ(buffer.getDataLen(), 2 + 32767);
    EXPECT_EQ(buffer.ShowDataStr(2, 0), hex({0xFF, 0x7F}));
    ByteString back;
    EXPECT_TRUE(io.readString(back));
    EXPECT_EQ(back, longest);

    const std::int32_t before = buffer.getDataLen();
    // 32768 would be stored as 00 80 and read back as -32768, which the reader rejects.
    EXPECT_FALSE(io.writeString(ByteString(32768, 'x'))) << "the count would wrap negative";
    EXPECT_EQ(buffer.getDataLen(), before) << "nothing is written";

    EXPECT_TRUE(io.writeLongString(ByteString(32768, 'y')));
    EXPECT_TRUE(io.readLongString(back));
    EXPECT_EQ(back.size(), 32768u);
}

TEST_F(DataBufferIOTest, RefusedAppendIsAFailure) {
    // The second argument is the size limit. One Long uses 4 of the 6 bytes, a second would need
    // 8, and the Integer fills the rest. Even an empty string then fails, because its count needs
    // 2 bytes.
    buffer.init(4, 6);
    io.setDataBuffer(buffer);
    EXPECT_TRUE(io.writeLong(1));
    EXPECT_FALSE(io.writeLong(2));
    EXPECT_EQ(buffer.getDataLen(), 4);
    EXPECT_TRUE(io.writeInteger(3));
    EXPECT_FALSE(io.writeByte(4));
    EXPECT_FALSE(io.writeString(""));

    // A count that fits followed by bytes that do not: the count stays.
    buffer.init(4, 6);
    // Count and text need 2 + 5 = 7 bytes against a limit of 6. Unlike the string that is too long
    // for its count, a false result here does not mean an unchanged buffer.
    EXPECT_FALSE(io.writeString("abcde"));
    EXPECT_EQ(buffer.view(), hex({0x05, 0x00}));
}

}  // namespace
}  // namespace ostrel
