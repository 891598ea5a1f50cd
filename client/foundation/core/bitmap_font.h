#pragma once

// A tiny 5x7 bitmap font of our own, so that text burnt into pictures looks
// the same on every machine: the captions of the bundled server's generated
// pictures and the date stamp of exported frames. Digits, upper-case letters
// (lower case is drawn upper case) and common punctuation; characters it
// does not know are drawn as a small box.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
// Horizontal advance per character, in font pixels (glyph plus one gap).
inline constexpr int kGlyphAdvance = 6;

// A picture of 3 bytes per pixel: by default R, G, B with the rows top to
// bottom and no padding; a row step and the B, G, R order describe a bitmap
// as BMP and AVI files keep it (rows bottom-up, padded).
struct RgbImage {
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = nullptr;  // the first byte of the top row
    // Bytes from one row to the one below it (negative for bottom-up rows);
    // 0 for rows of width x 3 bytes one after the other.
    std::ptrdiff_t rowStep = 0;
    bool bgr = false;  // bytes in the order B, G, R

    std::ptrdiff_t step() const { return rowStep != 0 ? rowStep : std::ptrdiff_t{width} * 3; }
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Seven row bit patterns, bit 4 the leftmost column.
const std::uint8_t* glyphRows(char c);

// Draws text with its top-left corner at (x, y), each font pixel as a
// scale x scale block; whatever falls outside the picture is clipped.
void drawText(RgbImage image, int x, int y, std::string_view text, int scale, Rgb colour);

void fillRect(RgbImage image, int x, int y, int w, int h, Rgb colour);

inline int textWidth(std::string_view text, int scale) {
    return static_cast<int>(text.size()) * kGlyphAdvance * scale;
}

}  // namespace ostrel
