/*
 * Checks the conversions between single-byte Windows code pages, UTF-16 and UTF-8 against literal
 * byte values. The page objects are tested on their own first, then the active page that
 * bytesToText and textToBytes share, and last the Unicode conversions that need no page.
 */
#include "client/foundation/core/code_page.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Holds the values 0 to 255 in order, the zero byte included. The counter is an int because an
// 8-bit one could never reach 256 and end the loop.
ByteString allBytes() {
    ByteString bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(CodePageTest, EveryByteSurvivesARoundTripInEveryPage) {
    for (const CodePageId id : {CodePageId::Windows1250, CodePageId::Windows1251,
                                CodePageId::Windows1252, CodePageId::Windows1257}) {
        const CodePage page(id);
        const std::u16string text = page.toUnicode(allBytes());
        // One UTF-16 unit per byte: even bytes a page leaves undefined must give a character, or
        // the way back would lose them.
        ASSERT_EQ(text.size(), 256u);
        EXPECT_EQ(page.fromUnicode(text), allBytes()) << static_cast<int>(id);
        EXPECT_EQ(page.fromUtf8(page.toUtf8(allBytes())), allBytes()) << static_cast<int>(id);
    }
}

TEST(CodePageTest, Windows1252Characters) {
    const CodePage page;
    EXPECT_EQ(page.id(), CodePageId::Windows1252);
    EXPECT_EQ(page.toUnicode(0xE4), u'ä');
    EXPECT_EQ(page.toUnicode(0x80), u'€');
    EXPECT_EQ(page.toUnicode(0x8A), u'Š');
    EXPECT_EQ(page.toUnicode(0x81), u'\u0081');  // undefined: kept as its control
    EXPECT_EQ(page.toUnicode("M\xE4rts"), u"Märts");
    EXPECT_EQ(page.fromUnicode(u"Märts €"), "M\xE4rts \x80");
    // Cyrillic letters are not in this page, so each of the three becomes one question mark.
    EXPECT_EQ(page.fromUnicode(u"Жук"), "???");
    EXPECT_EQ(page.fromUnicode(u"a\U0001F600b"), "a?b");  // one '?' per character
    EXPECT_EQ(page.toUtf8("\xF5\xF6"), "õö");
}

TEST(CodePageTest, OtherPages) {
    EXPECT_EQ(CodePage(CodePageId::Windows1251).toUnicode("\xC6\xF3\xEA"), u"Жук");
    EXPECT_EQ(CodePage(CodePageId::Windows1251).fromUnicode(u"Закрыть"),
              "\xC7\xE0\xEA\xF0\xFB\xF2\xFC");
    // The same byte is also õ in page 1252; the 1251 cases above are the ones that tell the pages
    // apart.
    EXPECT_EQ(CodePage(CodePageId::Windows1257).toUnicode("\xF5"), u"õ");
    EXPECT_EQ(CodePage(CodePageId::Windows1250).toUnicode("\x8A"), u"Š");
}

TEST(CodePageTest, NamesAndActivePage) {
    EXPECT_EQ(CodePage::fromName("1252"), CodePageId::Windows1252);
    EXPECT_EQ(CodePage::fromName("CP1251"), CodePageId::Windows1251);
    EXPECT_EQ(CodePage::fromName("Windows-1257"), CodePageId::Windows1257);
    EXPECT_EQ(CodePage::fromName("utf-8"), std::nullopt);
    EXPECT_EQ(CodePage::fromName(""), std::nullopt);

    // Expects that no earlier test has left a Cyrillic page active.
    EXPECT_EQ(bytesToText("\xE4"), u"ä");
    setActiveCodePage(CodePageId::Windows1251);
    EXPECT_EQ(bytesToText("\xE4"), u"д");
    EXPECT_EQ(textToBytes(u"д"), "\xE4");
    // The active page outlives the test, so it is set back to 1252 for whatever runs next.
    setActiveCodePage(CodePageId::Windows1252);
    EXPECT_EQ(textToBytes(u"ä"), "\xE4");
}

TEST(CodePageTest, Utf8Conversions) {
    EXPECT_EQ(utf16ToUtf8(u"aä€\U0001F600"), "aä€\U0001F600");
    EXPECT_EQ(utf8ToUtf16("aä€\U0001F600"), u"aä€\U0001F600");
    // Malformed input never over-reads and gives replacement characters.
    EXPECT_EQ(utf8ToUtf16("\xE2\x82"), u"\uFFFD\uFFFD");
    // An overlong form of the zero character; each of its two bytes is replaced separately.
    EXPECT_EQ(utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");
    EXPECT_EQ(utf8ToUtf16("\xFF"), u"\uFFFD");
    // Half of a surrogate pair has no UTF-8 form; EF BF BD is U+FFFD, the replacement character.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace ostrel
