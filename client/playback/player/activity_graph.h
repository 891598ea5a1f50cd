#pragma once

// The activity graph behind the player's time line: three series of one
// byte per slot, drawn one pixel column per slot into a picture 50 pixels
// high. A slot whose line value is above 100 has no recording and shows as a
// grey column; otherwise a red bar stands on the bottom edge, and a blue and
// a dark green line join the slot to the one before it when that one has
// data.

#include <cstdint>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel {

class TBitmap;

namespace graph {

inline constexpr int kHeight = 50;
// The slot count the player asks for.
inline constexpr std::int16_t kSlotCount = 302;
// Line values above this mark a slot without recording.
inline constexpr int kNoData = 100;

inline constexpr ColorRef kGapColor = rgbColor(112, 112, 112);
inline constexpr ColorRef kBarColor = rgbColor(255, 0, 0);
inline constexpr ColorRef kBackground = rgbColor(255, 255, 255);
inline constexpr ColorRef kLineColor = rgbColor(0, 0, 255);
inline constexpr ColorRef kSecondLineColor = rgbColor(0, 160, 0);

// The three series of an answer, slot i at index i - 1.
struct Series {
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> secondLine;
    std::vector<std::uint8_t> bar;
};

// Copies the series of an answer with n slots; a field whose length is not
// n reads as n zeros. n below 1 gives empty series.
Series ReadSeries(std::int16_t n, ByteView line, ByteView secondLine, ByteView bar);

// The scale's divisor: the largest line value below 100 (0 when none), at
// least 10, plus 1.
int ScaleDivisor(const std::vector<std::uint8_t>& line);

// Height in pixels of value v: v * 48 / m rounded to the nearest whole
// number, halves up. Not clipped: the drawing clips at the picture's edge.
int ValueHeight(int v, int m);

// Draws the series into `bitmap`, which is made n x 50 (n = slot count).
void DrawActivityGraph(TBitmap& bitmap, const Series& series);

}  // namespace graph

}  // namespace ostrel
