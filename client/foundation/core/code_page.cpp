/*
 * Converts text between single-byte code page bytes, UTF-16 and UTF-8, with UTF-16 as the hub: the
 * UTF-8 forms of the class go through it in both directions. Bytes below 0x80 map to themselves,
 * and the upper half is looked up in a fixed table on the way in and in a sorted copy of that
 * table on the way out. One process-wide page, Windows-1252 at first, serves the free functions
 * for bytes and text. Input that cannot be converted does not stop the work: it becomes a
 * replacement character and the conversion goes on.
 */
#include "client/foundation/core/code_page.h"

#include <algorithm>
#include <cctype>

namespace ostrel {

namespace {

// Bytes 0x80 to 0xFF of windows-1250. Bytes the code page leaves undefined
// map to the C1 control of the same number, so every byte survives a round trip.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Bytes 0x80 to 0xFF of windows-1251. Bytes the code page leaves undefined
// map to the C1 control of the same number, so every byte survives a round trip.
constexpr std::array<char16_t, 128> kWindows1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Bytes 0x80 to 0xFF of windows-1252. Bytes the code page leaves undefined
// map to the C1 control of the same number, so every byte survives a round trip.
constexpr std::array<char16_t, 128> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Bytes 0x80 to 0xFF of windows-1257. Bytes the code page leaves undefined
// map to the C1 control of the same number, so every byte survives a round trip.
constexpr std::array<char16_t, 128> kWindows1257High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x008A, 0x2039,
    0x008C, 0x00A8, 0x02C7, 0x00B8, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x009A, 0x203A, 0x009C, 0x00AF, 0x02DB, 0x009F, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00F8, 0x00B9, 0x0157, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00E6, 0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112,
    0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B, 0x0160, 0x0143, 0x0145, 0x00D3,
    0x014C, 0x00D5, 0x00D6, 0x00D7, 0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF,
    0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113, 0x010D, 0x00E9, 0x017A, 0x0117,
    0x0123, 0x0137, 0x012B, 0x013C, 0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7,
    0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,
};

// Returns a reference to a constant that lives as long as the program, so a CodePage may keep the
// address and may itself be copied or assigned freely.
const std::array<char16_t, 128>& highTable(CodePageId id) {
    switch (id) {
        case CodePageId::Windows1250:
            return kWindows1250High;
        case CodePageId::Windows1251:
            return kWindows1251High;
        case CodePageId::Windows1252:
            return kWindows1252High;
        case CodePageId::Windows1257:
            return kWindows1257High;
    }
    // Reached when the id holds a number outside the enumeration, for instance after a cast from
    // an integer; the table of the default page then stands in.
    return kWindows1252High;
}

// The page is built on first use, so code that runs during static initialisation can already
// convert text. The same object is kept for the whole run and overwritten in place.
CodePage& mutableActivePage() {
    static CodePage page;
    return page;
}

// Splits the code point into groups of six bits from the low end, each marked 0x80, and puts what
// remains into the lead byte. U+20AC takes three bytes: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, so
// E2 82 AC. Surrogates are not checked here; the caller has to replace or combine them first.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A code point above U+FFFF is stored as a high surrogate carrying its upper ten bits, followed by
// a low surrogate carrying the lower ten.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one UTF-8 sequence at `i`; malformed input gives U+FFFD and
// consumes one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    // The cast to unsigned matters where char is signed: a byte such as 0xE2 would otherwise be
    // negative and spoil the shifts and comparisons below. The caller guarantees that `i` is
    // inside the text.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this sequence length. Anything lower is an overlong form:
    // C0 80 decodes to 0, which is below 0x80, and is rejected.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte without a lead (0x80 to 0xBF) or a lead of 0xF8 and above.
        ++i;
        return 0xFFFD;
    }
    // The last byte needed is at i + extra, so that index must exist before the loop reads it.
    // With only E2 82 left, 0 + 2 >= 2 holds and the sequence counts as malformed.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Moving on by one byte, not by the whole expected length, keeps a good character that
            // follows a broken lead: C3 41 gives U+FFFD and then "A".
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Well-formed bits can still name no character: overlong forms, values past U+10FFFF, and
    // surrogates, which belong to UTF-16 alone. Because of this check the result can be written as
    // UTF-16 without further tests.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

// Builds the reverse table by pairing each upper character with its byte. Pairs compare by
// character first, so the sort gives the order that the binary search in fromUnicode depends on.
// Bytes below 0x80 are left out, since both directions pass them through unchanged.
CodePage::CodePage(CodePageId id) : id_(id), high_(&highTable(id)) {
    for (std::size_t i = 0; i < 128; ++i) {
        reverse_[i] = {(*high_)[i], static_cast<std::uint8_t>(0x80 + i)};
    }
    std::sort(reverse_.begin(), reverse_.end());
}

// The table starts at byte 0x80, hence the subtraction: in Windows-1252 byte 0x80 reads entry 0,
// U+20AC.
char16_t CodePage::toUnicode(std::uint8_t byte) const {
    return byte < 0x80 ? static_cast<char16_t>(byte) : (*high_)[byte - 0x80];
}

// Each byte gives exactly one UTF-16 unit, so the reserved size is the final size and positions in
// the text match positions in the bytes.
std::u16string CodePage::toUnicode(ByteView bytes) const {
    std::u16string text;
    text.reserve(bytes.size());
    for (const char c : bytes) text += toUnicode(static_cast<std::uint8_t>(c));
    return text;
}

ByteString CodePage::fromUnicode(std::u16string_view text, char replacement) const {
    ByteString bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        // Skips the low half of a pair, so that the pair yields one replacement and not two. `c`
        // still holds the high half, which no table contains, so the search below fails as
        // intended. An unpaired surrogate also ends up as one replacement.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
        // Byte 0 sorts before every stored byte (0x80 and up), so the search lands on the entry
        // for `c` itself if there is one. Otherwise it lands on the next larger character or the
        // end, which is why the match is tested afterwards.
        const auto found = std::lower_bound(reverse_.begin(), reverse_.end(),
                                            std::pair<char16_t, std::uint8_t>{c, 0});
        bytes += (found != reverse_.end() && found->first == c) ? static_cast<char>(found->second)
                                                                : replacement;
    }
    return bytes;
}

std::string CodePage::toUtf8(ByteView bytes) const { return utf16ToUtf8(toUnicode(bytes)); }

// Malformed UTF-8 first turns into U+FFFD, which is in none of the pages, and so comes out as
// `replacement` too.
ByteString CodePage::fromUtf8(std::string_view utf8, char replacement) const {
    return fromUnicode(utf8ToUtf16(utf8), replacement);
}

// Spaces and tabs are dropped wherever they stand, so " CP 1250 " is read as "cp1250" and then as
// "1250".
std::optional<CodePageId> CodePage::fromName(std::string_view name) {
    std::string lower;
    for (const char c : name) {
        // std::tolower is undefined for negative values other than EOF, so the character is made
        // unsigned before the call.
        if (c != ' ' && c != '\t')
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const std::string_view prefix : {"windows-", "cp"}) {
        if (lower.starts_with(prefix)) {
            lower.erase(0, prefix.size());
            // At most one prefix is removed: "windows-cp1250" leaves "cp1250", which matches no
            // page and gives nothing.
            break;
        }
    }
    if (lower == "1250") return CodePageId::Windows1250;
    if (lower == "1251") return CodePageId::Windows1251;
    if (lower == "1252") return CodePageId::Windows1252;
    if (lower == "1257") return CodePageId::Windows1257;
    return std::nullopt;
}

// The reference stays valid after a change of page, but what it refers to then converts by the new
// page.
const CodePage& activeCodePage() { return mutableActivePage(); }

// Texts converted earlier keep the characters they got from the previous page; they have to be
// converted again from their bytes to follow the change.
void setActiveCodePage(CodePageId id) { mutableActivePage() = CodePage(id); }

std::u16string bytesToText(ByteView bytes) { return activeCodePage().toUnicode(bytes); }

ByteString textToBytes(std::u16string_view text) { return activeCodePage().fromUnicode(text); }

// The reserved size is a lower bound, since one unit may need up to three bytes.
std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The pair test has to come before the test for lone surrogates, or both halves of a good
        // pair would be replaced. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// The loop ends for any input because decodeUtf8 moves `i` forward by at least one byte, even on
// malformed text.
std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // The reverse of the pairing above: U+1F600 less 0x10000 is 0xF600, whose upper bits
            // give 0xD800 + 0x3D and lower ten bits 0xDC00 + 0x200.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

}  // namespace ostrel
