/*
 * Turns three byte strings into a graph of one pixel column per slot. ReadSeries makes the three
 * vectors equally long, which the drawing relies on: it takes the slot count from line and indexes
 * the other two with it. ScaleDivisor looks at the line series alone, and the same divisor scales
 * all three.
 */
#include "client/playback/player/activity_graph.h"

#include <algorithm>

#include "client/foundation/core/math_helpers.h"
#include "client/foundation/pictures/tbitmap.h"

namespace ostrel::graph {

namespace {

std::vector<std::uint8_t> readOne(std::size_t n, ByteView field) {
    std::vector<std::uint8_t> out(n, 0);
    if (field.size() != n) return out;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(field[i]);
    return out;
}

}  // namespace

Series ReadSeries(std::int16_t n, ByteView line, ByteView secondLine, ByteView bar) {
    if (n < 1) return Series{};
    const auto count = static_cast<std::size_t>(n);
    return Series{readOne(count, line), readOne(count, secondLine), readOne(count, bar)};
}

int ScaleDivisor(const std::vector<std::uint8_t>& line) {
    int m = 0;
    for (std::uint8_t v : line) {
        if (v < kNoData) m = std::max(m, static_cast<int>(v));
    }
    // The floor of 10 keeps a quiet graph from being stretched: a largest value of 5 gives 11, so
    // 5 is drawn 22 pixels high.
    return std::max(m, 10) + 1;
}

int ValueHeight(int v, int m) {
    return static_cast<int>(RoundToStep(static_cast<double>(v) * 48.0 / m, 1));
}

void DrawActivityGraph(TBitmap& bitmap, const Series& series) {
    const int n = static_cast<int>(series.line.size());
    bitmap.InitBitmap(n, kHeight, 24);
    const int m = ScaleDivisor(series.line);
    const auto at = [](const std::vector<std::uint8_t>& s, int i) {
        return static_cast<int>(s[static_cast<std::size_t>(i - 1)]);
    };
    for (int i = 1; i <= n; ++i) {
        const int x = i - 1;
        if (at(series.line, i) > kNoData) {
            bitmap.setPenColor(kGapColor);
            bitmap.DrawLine(x, 0, x, kHeight);
            continue;
        }
        bitmap.setPenColor(kBarColor);
        bitmap.DrawLine(x, 0, x, kHeight);
        // The column is first filled red, then painted white from the top down to the bar's
        // height.
        bitmap.setPenColor(kBackground);
        bitmap.DrawLine(x, 0, x, kHeight - ValueHeight(at(series.bar, i), m));
        // A line needs a left neighbour with data, so the first slot and one right after a gap
        // show only their bar.
        if (i > 1 && at(series.line, i - 1) <= kNoData) {
            bitmap.setPenColor(kLineColor);
            bitmap.DrawLine(x - 1, kHeight - ValueHeight(at(series.line, i - 1), m), x,
                            kHeight - ValueHeight(at(series.line, i), m));
            bitmap.setPenColor(kSecondLineColor);
            bitmap.DrawLine(x - 1, kHeight - ValueHeight(at(series.secondLine, i - 1), m), x,
                            kHeight - ValueHeight(at(series.secondLine, i), m));
        }
    }
}

}  // namespace ostrel::graph
