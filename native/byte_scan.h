#pragma once

// Small scans over byte texts shared by the encoder and the rounding.

#include <cstddef>
#include <string_view>

namespace ostrel::zelto32 {

// A byte's value as a hexadecimal digit; any other byte (the NUL too) is 0.
constexpr int HexDigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The position from 1 of the first occurrence of c in text, 0 when absent.
// The text's end is not part of it: a NUL is never found.
constexpr std::size_t FindChar(std::string_view text, unsigned char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == c) return i + 1;
    }
    return 0;
}

// True when every byte of text is c; true for an empty text.
constexpr bool AllCharsEqual(std::string_view text, char c) {
    for (char t : text) {
        if (t != c) return false;
    }
    return true;
}

}  // namespace ostrel::zelto32
