/*
 * Compares the conversion from UTF-8 and from single code points with the expected Windows-1252
 * bytes, including malformed input and characters that have no byte.
 */
#include "pdf/windows1252.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(Windows1252, ConvertsUtf8ByCodePoint) {
    struct Case {
        const char* what;
        std::string_view utf8;
        std::string_view expected;
    };
    const Case cases[] = {
        {"ascii", "Report 2 (x)", "Report 2 (x)"},
        {"control characters pass", std::string_view("a\tb\0c", 5), std::string_view("a\tb\0c", 5)},
        {"latin-1 letters", "\xC3\xA9\xC3\xB6\xC3\xBF\xC2\xA0", "\xE9\xF6\xFF\xA0"},
        {"euro and s caron", "\xE2\x82\xAC\xC5\xA1\xC5\xA0", "\x80\x9A\x8A"},
        {"quotes and dashes", "\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x93\xE2\x80\x94",
         "\x93\x94\x96\x97"},
        {"y diaeresis and trade mark", "\xC5\xB8\xE2\x84\xA2", "\x9F\x99"},
        {"cyrillic has no byte", "\xD0\x96", "?"},
        {"emoji has no byte", "\xF0\x9F\x98\x80", "?"},
        {"C1 controls have no byte", "\xC2\x81\xC2\x80", "??"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"truncated sequence", "a\xE2\x82", "a??"},
        {"overlong form", "\xC0\xAF", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond unicode", "\xF4\x90\x80\x80", "????"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToWindows1252(c.utf8), c.expected) << c.what;
}

TEST(Windows1252, EveryAssignedHighByteRoundTripsFromItsCodePoint) {
    // Entry i belongs to byte 0x80 + i, and 0 marks the five bytes that have no character, such as
    // index 1 for 0x81.
    const char32_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (high[i] == 0) continue;
        // Where char is signed, these bytes are negative and would not equal 0x80 + i without the
        // cast.
        EXPECT_EQ(static_cast<unsigned char>(windows1252FromCodePoint(high[i])), 0x80 + i) << i;
    }
    // From 0xA0 upwards the byte and the code point are the same number.
    for (char32_t cp = 0xA0; cp <= 0xFF; ++cp) {
        EXPECT_EQ(static_cast<unsigned char>(windows1252FromCodePoint(cp)), cp);
    }
}

}  // namespace
}  // namespace ostrel
