/*
 * Checks the byte layout of packed numbers and counted strings, and the readers that walk through
 * them. Packers turn a number into little-endian bytes, and unpackers turn a string of exactly
 * that width back. The Read functions take a 1-based position and advance it past what they
 * consumed, so calls can be chained until it stands at length + 1. A counted string is a 16-bit
 * length followed by its bytes.
 */
#include "client/foundation/core/field_codec.h"

#include <gtest/gtest.h>

namespace ostrel::CommonLib {
namespace {

// Takes ints because values such as 0xFE would be a narrowing error in a list of signed chars;
// zero bytes are kept too.
ByteString bytes(std::initializer_list<int> values) {
    ByteString out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST(FieldCodec, PackersWriteLittleEndian) {
    EXPECT_EQ(LongToStr(1), bytes({0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(LongToStr(-2), bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(IntegerToStr(-1), bytes({0xFF, 0xFF}));
    EXPECT_EQ(IntegerToStr(0x1234), bytes({0x34, 0x12}));
    // 1.0 is 0x3FF0000000000000, so the six zero bytes come first and F0 3F last.
    EXPECT_EQ(DoubleToStr(1.0), bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
}

TEST(FieldCodec, UnpackersRoundTripAndNeedTheExactWidth) {
    // The smallest value is written as a subtraction because 2147483648 does not fit an int and
    // would give the list mixed types.
    for (std::int32_t v : {0, 1, -1, -2, 2147483647, -2147483647 - 1})
        EXPECT_EQ(StrToLong(LongToStr(v)), v);
    for (std::int16_t v : {0, 1, -1, 32767, -32768}) EXPECT_EQ(StrToInteger(IntegerToStr(v)), v);
    for (double v : {0.0, 1.0, -2.5, 45306.25}) EXPECT_EQ(StrToDouble(DoubleToStr(v)), v);

    // A wrong width gives 0, not a padded or cut number: padded, these three bytes would read as
    // 1. A caller cannot tell this 0 from a stored one.
    EXPECT_EQ(StrToLong(bytes({1, 0, 0})), 0);
    EXPECT_EQ(StrToLong(bytes({1, 0, 0, 0, 0})), 0);
    EXPECT_EQ(StrToInteger(bytes({1})), 0);
    EXPECT_EQ(StrToInteger(bytes({1, 0, 0})), 0);
    EXPECT_EQ(StrToDouble(bytes({0, 0, 0, 0, 0, 0, 0xF0})), 0.0);
    EXPECT_EQ(StrToLong(""), 0);
}

TEST(FieldCodec, ReadByteStaysInside) {
    const ByteString s = bytes({7, 8, 9});
    std::int32_t pos = 3;
    std::uint8_t value = 0;
    EXPECT_TRUE(ReadByte(s, pos, value));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(pos, 4);

    value = 42;
    EXPECT_FALSE(ReadByte(s, pos, value));  // pos = length + 1
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(value, 42);

    pos = 0;
    EXPECT_FALSE(ReadByte(s, pos, value));
    EXPECT_EQ(pos, 0);
    pos = -5;
    EXPECT_FALSE(ReadByte(s, pos, value));
    // At the largest position, pos + 1 would overflow 32 bits; the read must be refused all the
    // same.
    pos = 2147483647;
    EXPECT_FALSE(ReadByte(s, pos, value));
}

TEST(FieldCodec, ReadIntegerAndLongNeedAllTheirBytes) {
    const ByteString s = bytes({1, 2, 3, 4, 5});
    std::int32_t pos = 5;
    std::int16_t i = 99;
    EXPECT_FALSE(ReadInteger(s, pos, i));  // one byte left
    EXPECT_EQ(i, 99);
    EXPECT_EQ(pos, 5);
    pos = 4;
    EXPECT_TRUE(ReadInteger(s, pos, i));
    // Bytes 4 and 5 are 04 05, low byte first, so the value is 0x0504 and the position moves from
    // 4 to 6.
    EXPECT_EQ(i, 0x0504);
    EXPECT_EQ(pos, 6);

    std::int32_t l = 7;
    pos = 3;
    EXPECT_FALSE(ReadLong(s, pos, l));
    EXPECT_EQ(l, 7);
    pos = 2;
    EXPECT_TRUE(ReadLong(s, pos, l));
    EXPECT_EQ(l, 0x05040302);
    EXPECT_EQ(pos, 6);
    pos = 2147483646;
    EXPECT_FALSE(ReadLong(s, pos, l));
}

struct ReadStringCase {
    const char* name;
    ByteString input;
    std::int32_t startPos;
    bool ok;
    ByteString value;  // expected value ("unchanged" when not ok)
    std::int32_t endPos;
};

TEST(FieldCodec, ReadStringTable) {
    // A failure can still move the position. Once the length word is read it stays consumed, so a
    // text that does not fit, or a length of 0x8000 (-32768), ends at 3. If the length word itself
    // cannot be read, the position stays put.
    const ReadStringCase cases[] = {
        {"text does not fit", bytes({5, 0, 'A', 'B'}), 1, false, "unchanged", 3},
        {"empty text", bytes({0, 0}), 1, true, "", 3},
        {"whole text", bytes({2, 0, 'h', 'i', 'x'}), 1, true, "hi", 5},
        {"negative length", bytes({0x00, 0x80, 'a'}), 1, false, "unchanged", 3},
        {"length word missing", bytes({3}), 1, false, "unchanged", 1},
        {"zero position", bytes({0, 0}), 0, false, "unchanged", 0},
        {"second string", bytes({1, 0, 'a', 1, 0, 'b'}), 4, true, "b", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t pos = c.startPos;
        ByteString value = "unchanged";
        EXPECT_EQ(ReadString(c.input, pos, value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pos, c.endPos);
    }
}

TEST(FieldCodec, BytesAboveAsciiTravelUnchanged) {
    const ByteString text = bytes({0xE4, 0x00, 0xFF});
    const ByteString counted = CountedString(text);
    std::int32_t pos = 1;
    ByteString back;
    ASSERT_TRUE(ReadString(counted, pos, back));
    EXPECT_EQ(back, text);
}

TEST(FieldCodec, CountedStringCutsWhatItCannotCount) {
    const ByteString longText(40000, 'x');
    const ByteString counted = CountedString(longText);
    EXPECT_EQ(counted.size(), 2 + kMaxCountedStringLength);
    // The prefix must match the cut text; 40000 forced into 16 signed bits would read back as
    // -25536.
    EXPECT_EQ(StrToInteger(ByteView(counted).substr(0, 2)), 32767);
}

TEST(FieldCodec, StrictCountedStringRefusesWhatItCannotCount) {
    // The lengths sit around the signed 16-bit limit. 65536 is there because its low 16 bits are
    // 0, so a check made after narrowing would accept it as empty.
    const struct {
        std::size_t length;
        bool ok;
    } cases[] = {{0, true},      {32766, true},  {32767, true},
                 {32768, false}, {65535, false}, {65536, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const ByteString text(c.length, 'y');
        ByteString out = "head";
        EXPECT_EQ(AppendCountedString(out, text), c.ok);
        if (!c.ok) {
            EXPECT_EQ(out, "head") << "a refused text leaves nothing behind";
            continue;
        }
        ASSERT_EQ(out.size(), 4 + 2 + c.length);
        // Position 5 is the first byte after the four of "head", where the length word starts.
        std::int32_t pos = 5;
        ByteString back;
        ASSERT_TRUE(ReadString(out, pos, back));
        EXPECT_EQ(back, text);
        EXPECT_EQ(pos, static_cast<std::int32_t>(out.size()) + 1);
    }
}

}  // namespace
}  // namespace ostrel::CommonLib
