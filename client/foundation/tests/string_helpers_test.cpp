/*
 * Pins down the results of the text helpers for splitting, joining, hex and number parsing, mainly
 * at inputs that could go either way. The tests share no state: each feeds literals to a helper
 * and compares the return value, in tables where there are many cases. Bad input comes back as an
 * ordinary value, such as an empty string, 0, -1 or the caller's fallback, and the expected values
 * record which one applies.
 */
#include "client/foundation/core/string_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ostrel {
namespace {

struct SplitCase {
    const char* text;
    const char* delimiter;
    std::vector<ByteString> parts;  // from element 1
};

TEST(SplitStringTest, PartsFollowAnEmptyElementZero) {
    // A delimiter at the very end adds no empty part, yet leading and doubled ones do. "abab" at
    // "ab" shows both: the matches at 0 and 2 each close an empty part, and the empty rest after
    // the second is dropped.
    const SplitCase cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {"-a10.1.2.3 -p9000", "-", {"", "a10.1.2.3 ", "p9000"}},
        {"1=a\r\n2=b", "\r\n", {"1=a", "2=b"}},
        {"1=a\r\n2=b\r\n", "\r\n", {"1=a", "2=b"}},
        {"a\r\n\r\nb", "\r\n", {"a", "", "b"}},
        {"xAbAx", "a", {"xAbAx"}},  // case matters
        {"abab", "ab", {"", ""}},
        // An empty delimiter gives the whole text instead of never ending.
        {"abc", "", {"abc"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const std::vector<ByteString> parts = SplitString(c.text, c.delimiter);
        // Stops the test here, since parts[0] and begin() + 1 below need at least one element.
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts[0], "") << c.text;
        EXPECT_EQ(std::vector<ByteString>(parts.begin() + 1, parts.end()), c.parts)
            << '"' << c.text << "\" at \"" << c.delimiter << '"';
    }
}

TEST(JoinNamesTest, CommaBetweenNames) {
    EXPECT_EQ(JoinNames({}), "");
    EXPECT_EQ(JoinNames({"Arch"}), "Arch");
    EXPECT_EQ(JoinNames({"Arch", "Cleanup", "Quit"}), "Arch, Cleanup, Quit");
}

TEST(HexTest, BytesToHexAndBack) {
    EXPECT_EQ(StrToHex("\xC0\xC0\xC0"), "C0C0C0");
    EXPECT_EQ(StrToHex(""), "");
    // The explicit length keeps the leading zero byte, where a plain literal would end.
    EXPECT_EQ(StrToHex(ByteView("\x00\x0F\xFF", 3)), "000FFF");
    EXPECT_EQ(HexToStr("C0C0C0"), "\xC0\xC0\xC0");
    EXPECT_EQ(HexToStr("c0c0c0"), "\xC0\xC0\xC0");
    EXPECT_EQ(HexToStr("ABC"), "");
    EXPECT_EQ(HexToStr(""), "");
    // A pair with a bad digit becomes one zero byte and decoding goes on: 41, 4G, 42 gives 'A', 0,
    // 'B'. An odd number of digits gives nothing at all, as "ABC" above shows.
    EXPECT_EQ(HexToStr("4G"), ByteString(1, '\0'));
    EXPECT_EQ(HexToStr("414G42"), ByteString("A\0B", 3));
}

// 0 stands both for a real zero and for refused text, so a caller cannot tell them apart from the
// result.
TEST(HexTest, HexToLongNeverOverflows) {
    const struct {
        const char* hex;
        std::int32_t value;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"ff", 255},
        {"7FFFFFFF", std::numeric_limits<std::int32_t>::max()},
        {"80000000", 0},                  // beyond the Long range
        {"FFFFFFFFFFFFFFFFFFFFFFFF", 0},  // far beyond: no wrap-around
        {"0000000000000001", 1},          // leading zeros are fine
        {"1G", 0},
        {"-1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToLong(c.hex), c.value) << c.hex;
}

TEST(HexTest, HexDigitValue) {
    EXPECT_EQ(HexDigitValue("0"), 0);
    EXPECT_EQ(HexDigitValue("9"), 9);
    EXPECT_EQ(HexDigitValue("a"), 10);
    EXPECT_EQ(HexDigitValue("F"), 15);
    EXPECT_EQ(HexDigitValue("G"), -1);
    EXPECT_EQ(HexDigitValue(""), -1);
    EXPECT_EQ(HexDigitValue("12"), -1);
}

struct RangeCase {
    const char* text;
    std::int32_t min, max, fallback, expected;
};

TEST(StrToLongInRangeTest, ParsesOrFallsBack) {
    // Rounding comes after the exponent and sends halves to the even integer: 15e-1 is 1.5 and
    // gives 2, .5 gives 0. The range applies to the parsed value, not to the fallback: 70000 in 1
    // to 65535 returns the fallback 0, itself out of range. A tiny 1e-400 counts as 0, while 1e400
    // falls back.
    const RangeCase cases[] = {
        {"8765", 1, 65535, 0, 8765},
        {"70000", 1, 65535, 0, 0},
        {"", 1, 65535, 7, 7},
        {" 12 ", 0, 100, -1, 12},
        {"\t12\t", 0, 100, -1, 12},
        {"12.5", 0, 100, -1, 12},  // halves to even
        {"13.5", 0, 100, -1, 14},
        {"2.5", 0, 100, -1, 2},
        {"3.5", 0, 100, -1, 4},
        {"-2.5", -10, 10, 9, -2},
        {"12.6", 0, 100, -1, 13},
        {"99999999999", 0, std::numeric_limits<std::int32_t>::max(), 5, 5},
        {"2147483647", std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(), 5, 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), 0, 5,
         std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(), 5, 5},
        {"+7", 0, 10, -1, 7},
        {"-0", -5, 5, 3, 0},
        {"1e3", 0, 5000, -1, 1000},
        {"1E+3", 0, 5000, -1, 1000},
        {"2.5e1", 0, 100, -1, 25},
        {"15e-1", 0, 100, -1, 2},
        {".5", -5, 5, 3, 0},
        {"5.", 0, 10, -1, 5},
        {"1e-400", -5, 5, 3, 0},
        {"1e400", -5, 5, 3, 3},
        {"1e99999999999999999999", -5, 5, 3, 3},
        {"300", 0, 255, 6, 6},
        {"0", 1, 600, 10, 10},
        {"abc", 0, 10, 4, 4},
        {"12abc", 0, 100, 4, 4},
        {"1 2", 0, 100, 4, 4},
        {"1,5", 0, 100, 4, 4},  // no locale decimal comma
        {"0x10", 0, 100, 4, 4},
        {"inf", 0, 100, 4, 4},
        {"-infinity", -100, 100, 4, 4},
        {"nan", 0, 100, 4, 4},
        {"+", 0, 100, 4, 4},
        {".", 0, 100, 4, 4},
        {"1e", 0, 100, 4, 4},
        {"1e+", 0, 100, 4, 4},
        {"--1", -10, 100, 4, 4},
        {"   ", 0, 100, 4, 4},
        {"000000000000000000000000000042", 0, 100, 4, 42},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToLongInRange(c.text, c.min, c.max, c.fallback), c.expected)
            << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace ostrel
