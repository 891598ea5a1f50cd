#include "pdf/windows1252.h"

#include <array>
#include <cstdint>

namespace ostrel {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 marks the five unassigned bytes.
// clang-format off
constexpr std::array<char16_t, 32> kHighControlBlock = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on

// Decodes one UTF-8 sequence at text[pos]; returns the number of bytes used
// (at least 1) and sets codePoint, or returns 1 with ok = false for a byte
// that does not start a well-formed sequence.
std::size_t decodeOne(std::string_view text, std::size_t pos, char32_t& codePoint, bool& ok) {
    const auto lead = static_cast<std::uint8_t>(text[pos]);
    ok = false;
    if (lead < 0x80) {
        codePoint = lead;
        ok = true;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 1;
    }
    if (text.size() - pos < length) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 1;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 1;
    codePoint = value;
    ok = true;
    return length;
}

}  // namespace

char windows1252FromCodePoint(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    for (std::size_t i = 0; i < kHighControlBlock.size(); ++i) {
        if (kHighControlBlock[i] != 0 && kHighControlBlock[i] == codePoint) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

ByteString utf8ToWindows1252(std::string_view utf8) {
    ByteString out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t codePoint = 0;
        bool ok = false;
        pos += decodeOne(utf8, pos, codePoint, ok);
        out.push_back(ok ? windows1252FromCodePoint(codePoint) : '?');
    }
    return out;
}

}  // namespace ostrel
