#pragma once

// A tiny 5x7 bitmap font for the captions burnt into generated pictures:
// digits, upper-case letters (lower case is drawn upper case) and common
// punctuation. Characters it does not know are drawn as a small box.

#include <cstdint>
#include <string_view>

namespace ostrel::server {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
// Horizontal advance per character, in font pixels (glyph plus one gap).
inline constexpr int kGlyphAdvance = 6;

// An RGB picture, 3 bytes per pixel, rows top to bottom, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = nullptr;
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

}  // namespace ostrel::server
