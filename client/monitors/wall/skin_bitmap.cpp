/*
 * Computes the button skin pixel by pixel from small geometric rules instead of loading a picture.
 * SkinPixel splits a position into a grid cell and an offset within it, then picks mask, border,
 * glyph or face in that order. The glyph functions work in cell coordinates, and the forward
 * buttons reuse the backward shapes by mirroring them. MakeSkinBitmapFile calls SkinPixel for the
 * whole grid and wraps the result in BMP headers.
 */
#include "client/monitors/wall/skin_bitmap.h"

#include <array>
#include <cstdlib>

#include "base/little_endian.h"

namespace ostrel {

namespace {

constexpr ColorRef kMaskOpaque = 0x000000;
constexpr ColorRef kMaskClear = 0xFFFFFF;
// Black adds nothing when the picture is ORed on. SkinPixel also returns it for positions outside
// the skin.
constexpr ColorRef kClear = 0x000000;

// The colours of one button state. The order in kStates has to match the row pairs of the skin,
// since SkinPixel indexes it with row / 2.
struct StateColours {
    ColorRef border;
    ColorRef face;
    ColorRef glyph;
    int shift;  // a pressed button's glyph sinks one pixel right and down
};

// Hover, normal, pressed.
constexpr std::array<StateColours, 3> kStates = {{
    {rgbColor(0, 120, 215), rgbColor(255, 245, 170), rgbColor(0, 0, 128), 0},
    {rgbColor(90, 90, 90), rgbColor(200, 200, 200), rgbColor(32, 32, 32), 0},
    {rgbColor(20, 20, 20), rgbColor(110, 110, 140), rgbColor(255, 255, 255), 1},
}};
constexpr ColorRef kCheckMarkGlyph = rgbColor(0, 150, 0);

// The button's face: the cell less a one-pixel margin, corners cut.
bool onFace(int x, int y) {
    // With 20 x 10 cells the face runs from 1 to 18 across and from 1 to 8 down, less its four
    // corner pixels.
    constexpr int right = kSkinCellWidth - 2;
    constexpr int bottom = kSkinCellHeight - 2;
    if (x < 1 || y < 1 || x > right || y > bottom) return false;
    const bool cornerX = x == 1 || x == right;
    const bool cornerY = y == 1 || y == bottom;
    return !(cornerX && cornerY);
}

// Meaningful just for points already on the face: it does not exclude the margin, so SkinPixel
// asks onFace first.
bool onBorder(int x, int y) {
    return x == 1 || y == 1 || x == kSkinCellWidth - 2 || y == kSkinCellHeight - 2;
}

bool checkMark(int x, int y) {
    // A two-pixel stroke down to (8, 6) and up to (12, 2).
    static constexpr std::array<std::array<int, 2>, 7> kStroke = {
        {{6, 4}, {7, 5}, {8, 6}, {9, 5}, {10, 4}, {11, 3}, {12, 2}}};
    for (const auto& p : kStroke)
        if (y == p[1] && (x == p[0] || x == p[0] + 1)) return true;
    return false;
}

// "|<": a bar and a triangle pointing left, rows 2 to 6.
bool previousFrame(int x, int y) {
    if (y < 2 || y > 6) return false;
    if (x == 6) return true;
    // The distance from the middle row narrows the triangle by two pixels a row: row 4 covers x 8
    // to 12, while rows 2 and 6 keep just x 12.
    const int d = std::abs(y - 4);
    return x >= 8 + 2 * d && x <= 12;
}

// "<=": a chevron pointing left and three lines of text.
bool textBackward(int x, int y) {
    if (y < 2 || y > 6) return false;
    // The tip is at x 4 in the middle row and moves right by one pixel for each row away from it,
    // reaching 6 in rows 2 and 6.
    const int tip = 4 + std::abs(y - 4);
    if (x == tip || x == tip + 1) return true;
    return (y == 2 || y == 4 || y == 6) && x >= 9 && x <= 14;
}

// Reflects the shape within its cell: the bar that previousFrame draws at x 6 appears at 19 - 6 =
// 13.
bool mirrored(bool (*glyph)(int, int), int x, int y) { return glyph(kSkinCellWidth - 1 - x, y); }

bool glyphAt(int column, int x, int y) {
    switch (column) {
        case 0:
            return checkMark(x, y);
        case 1:
            return previousFrame(x, y);
        case 2:
            return mirrored(previousFrame, x, y);
        case 3:
            return textBackward(x, y);
        case 4:
            return mirrored(textBackward, x, y);
        default:
            return false;
    }
}

}  // namespace

ColorRef SkinPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kSkinWidth || y >= kSkinHeight) return kClear;
    const int column = x / kSkinCellWidth;
    const int row = y / kSkinCellHeight;
    const int cx = x % kSkinCellWidth;
    const int cy = y % kSkinCellHeight;
    // Rows 0, 2 and 4 hold masks, and the row below each holds its picture. Row 5 is thus the
    // picture of state 5 / 2 = 2, pressed.
    const bool isMask = row % 2 == 0;
    const StateColours& state = kStates[static_cast<std::size_t>(row / 2)];

    if (!onFace(cx, cy)) return isMask ? kMaskClear : kClear;
    if (isMask) return kMaskOpaque;
    // Tested before the glyph, so the outline wins wherever both would claim a pixel.
    if (onBorder(cx, cy)) return state.border;
    // Subtracting the shift samples the glyph one pixel up and to the left, which moves the drawn
    // shape down and to the right. The check mark shifts too but keeps its green in all three
    // states.
    if (glyphAt(column, cx - state.shift, cy - state.shift))
        return column == 0 ? kCheckMarkGlyph : state.glyph;
    return state.face;
}

ByteString MakeSkinBitmapFile() {
    constexpr std::uint32_t kFileHeaderSize = 14;
    constexpr std::uint32_t kInfoHeaderSize = 40;
    // BMP rows are padded to a multiple of four bytes. A width of 100 needs 300 bytes and no
    // padding; 101 would need 303 and be rounded up to 304.
    constexpr std::uint32_t kRowBytes = (kSkinWidth * 3 + 3) / 4 * 4;
    constexpr std::uint32_t kImageBytes = kRowBytes * kSkinHeight;
    constexpr std::uint32_t kOffset = kFileHeaderSize + kInfoHeaderSize;

    // Zero filling also supplies the header fields not stored below, and any row padding. The size
    // is 54 + 300 * 60 = 18054 bytes.
    ByteString file(kOffset + kImageBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(file.data());
    // File header.
    out[0] = 'B';
    out[1] = 'M';
    storeLittleEndian<std::uint32_t>(out + 2, kOffset + kImageBytes);
    storeLittleEndian<std::uint32_t>(out + 10, kOffset);
    // Bitmap information header: bottom-up rows, 24 bits, no compression.
    unsigned char* info = out + kFileHeaderSize;
    storeLittleEndian<std::uint32_t>(info + 0, kInfoHeaderSize);
    storeLittleEndian<std::int32_t>(info + 4, kSkinWidth);
    storeLittleEndian<std::int32_t>(info + 8, kSkinHeight);
    storeLittleEndian<std::uint16_t>(info + 12, 1);
    storeLittleEndian<std::uint16_t>(info + 14, 24);
    storeLittleEndian<std::uint32_t>(info + 16, 0);
    storeLittleEndian<std::uint32_t>(info + 20, kImageBytes);
    storeLittleEndian<std::int32_t>(info + 24, 2835);  // 72 dots per inch
    storeLittleEndian<std::int32_t>(info + 28, 2835);
    // Pixels, the bottom row first, blue green red.
    for (int row = 0; row < kSkinHeight; ++row) {
        unsigned char* p = out + kOffset + static_cast<std::size_t>(row) * kRowBytes;
        // The positive height in the header means bottom-up rows, so file row 0 takes y 59 and the
        // last takes y 0. Changing one without the other turns the picture upside down.
        const int y = kSkinHeight - 1 - row;
        for (int x = 0; x < kSkinWidth; ++x) {
            const ColorRef c = SkinPixel(x, y);
            *p++ = static_cast<unsigned char>(blueOf(c));
            *p++ = static_cast<unsigned char>(greenOf(c));
            *p++ = static_cast<unsigned char>(redOf(c));
        }
    }
    return file;
}

}  // namespace ostrel
