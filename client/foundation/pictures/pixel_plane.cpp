#include "client/foundation/pictures/pixel_plane.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

std::uint32_t loadPixel(const std::uint8_t* p, int bytesPerPixel) {
    if (bytesPerPixel == 4) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    return 0xFF000000u | p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

void storePixel(std::uint8_t* p, int bytesPerPixel, std::uint32_t v) {
    if (bytesPerPixel == 4) {
        v |= 0xFF000000u;  // the display format wants the fourth byte opaque
        std::memcpy(p, &v, 4);
        return;
    }
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
}

std::uint32_t combine(std::uint32_t d, std::uint32_t s, RasterOp rop) {
    switch (rop) {
        case RasterOp::SrcCopy:
            return s;
        case RasterOp::SrcPaint:
            return d | s;
        case RasterOp::SrcAnd:
            return d & s;
        case RasterOp::SrcInvert:
            return d ^ s;
        case RasterOp::Blackness:
            return 0;
        case RasterOp::Whiteness:
            return 0xFFFFFF;
    }
    return s;
}

// Clips one axis of a transfer to [0, dstSize) and [0, srcSize).
bool clipAxis(int& d, int& s, int& n, int dstSize, int srcSize) {
    if (d < 0) {
        s -= d;
        n += d;
        d = 0;
    }
    if (s < 0) {
        d -= s;
        n += s;
        s = 0;
    }
    n = std::min({n, dstSize - d, srcSize - s});
    return n > 0;
}

void copyRow(std::uint8_t* d, int dbpp, const std::uint8_t* s, int sbpp, int n, RasterOp rop) {
    if (rop == RasterOp::SrcCopy && dbpp == sbpp) {
        std::memmove(d, s, static_cast<std::size_t>(n) * static_cast<std::size_t>(dbpp));
        return;
    }
    for (int i = 0; i < n; ++i, d += dbpp, s += sbpp) {
        const std::uint32_t src = loadPixel(s, sbpp);
        storePixel(d, dbpp, rop == RasterOp::SrcCopy ? src : combine(loadPixel(d, dbpp), src, rop));
    }
}

// A rectangle given by a corner and a signed extent, as a left edge, a
// positive extent and whether it was reversed.
struct Span {
    int start;
    int length;
    bool reversed;
};
Span normalise(int origin, int extent) {
    if (extent < 0) return {origin + extent, -extent, true};
    return {origin, extent, false};
}

// The plane pixel that covers pixel `at` of a picture fullSize long kept
// planeSize long. A JPEG reduced by 1/s keeps ceil(fullSize / s) pixels, each
// covering s pixels of the full picture; a plane of any other size is taken
// as the picture scaled in proportion.
struct ReducedAxis {
    std::int64_t full;
    std::int64_t plane;
    std::int64_t step = 0;  // s when the plane is a JPEG reduction, else 0
    ReducedAxis(int fullSize, int planeSize) : full(fullSize), plane(planeSize) {
        if (plane <= 0 || full <= plane) return;
        const std::int64_t s = (full + plane - 1) / plane;
        if ((full + s - 1) / s == plane) step = s;
    }
    int operator()(std::int64_t at) const {
        if (full == plane) return static_cast<int>(at);
        return static_cast<int>(step > 0 ? at / step : at * plane / full);
    }
};

// For every destination index, the source index under its centre (or -1
// when that source lies off the source plane). The source span is in the
// pixels of a picture fullSize long that the plane holds at planeSize (the
// same unless the picture was decoded reduced): a full-size index maps to
// the plane pixel that covers it.
std::vector<int> sampleMap(Span dst, Span src, int planeSize, int fullSize) {
    std::vector<int> map(static_cast<std::size_t>(dst.length));
    const bool mirrored = dst.reversed != src.reversed;
    const ReducedAxis toPlane(fullSize, planeSize);
    const std::int64_t num = src.length;
    const std::int64_t den = dst.length;
    for (int i = 0; i < dst.length; ++i) {
        int k = static_cast<int>(((2 * std::int64_t{i} + 1) * num) / (2 * den));
        if (mirrored) k = src.length - 1 - k;
        const std::int64_t at = std::int64_t{src.start} + k;
        map[static_cast<std::size_t>(i)] = at >= 0 && at < fullSize ? toPlane(at) : -1;
    }
    return map;
}

// Destination columns [at, at + length) of a sample map that take source
// columns [from, from + length).
struct ColumnRun {
    int at;
    int from;
    int length;
};
// Runs shorter than this on average are left to the pixel-by-pixel copy.
constexpr std::size_t kMinAverageRun = 8;

std::vector<ColumnRun> columnRuns(const int* map, int n) {
    std::vector<ColumnRun> runs;
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && map[j] == map[j - 1] + 1) ++j;
        runs.push_back({i, map[i], j - i});
        i = j;
    }
    return runs;
}

// Whether the pixel memory of the two planes may share bytes.
bool overlaps(const PixelPlane& a, const PixelPlane& b) {
    const auto span = [](const PixelPlane& p) {
        const std::uint8_t* first = p.row(0);
        const std::uint8_t* last = p.row(p.height - 1);
        if (last < first) std::swap(first, last);
        return std::pair{first, last + static_cast<std::ptrdiff_t>(p.width) * p.bytesPerPixel};
    };
    const auto [a0, a1] = span(a);
    const auto [b0, b1] = span(b);
    return std::less<>{}(a0, b1) && std::less<>{}(b0, a1);
}

void stretchMapped(const PixelPlane& dst, int dx, int dy, int dw, int dh, const PixelPlane& src,
                   int fullWidth, int fullHeight, int sx, int sy, int sw, int sh, RasterOp rop) {
    if (dst.empty() || src.empty() || dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    const Span dX = normalise(dx, dw), dY = normalise(dy, dh);
    const Span sX = normalise(sx, sw), sY = normalise(sy, sh);
    if (fullWidth == src.width && fullHeight == src.height && !dX.reversed && !dY.reversed &&
        !sX.reversed && !sY.reversed && dw == sw && dh == sh) {
        copyPixels(dst, dx, dy, dw, dh, src, sx, sy, rop);
        return;
    }
    // Only the destination columns and rows on the plane are worked out.
    const int x0 = std::max(dX.start, 0), x1 = std::min(dX.start + dX.length, dst.width);
    const int y0 = std::max(dY.start, 0), y1 = std::min(dY.start + dY.length, dst.height);
    if (x0 >= x1 || y0 >= y1) return;
    std::vector<int> columns = sampleMap(dX, sX, src.width, fullWidth);
    const std::vector<int> rows = sampleMap(dY, sY, src.height, fullHeight);
    // Columns whose source lies off the source plane sit at the ends of the
    // map (it runs one way): narrow the range to the ones that copy.
    int c0 = x0, c1 = x1;
    while (c0 < c1 && columns[static_cast<std::size_t>(c0 - dX.start)] < 0) ++c0;
    while (c1 > c0 && columns[static_cast<std::size_t>(c1 - 1 - dX.start)] < 0) --c1;
    if (c0 >= c1) return;
    const int dbpp = dst.bytesPerPixel, sbpp = src.bytesPerPixel;
    const bool fast = rop == RasterOp::SrcCopy && dbpp == 4 && sbpp == 4;
    const bool fast24 = rop == RasterOp::SrcCopy && dbpp == 3 && sbpp == 3;
    const int* map = columns.data() + (c0 - dX.start);
    const int n = c1 - c0;
    // A picture drawn at about its own size (a reduced decode onto its tile)
    // maps long runs of neighbouring columns to neighbouring columns: those
    // are copied as runs rather than pixel by pixel.
    std::vector<ColumnRun> runs;
    if (fast || fast24) {
        runs = columnRuns(map, n);
        if (runs.size() * kMinAverageRun > static_cast<std::size_t>(n)) runs.clear();
    }
    // A row that takes the same source row as the one above is the same
    // row again (a picture drawn larger), unless drawing it changes what
    // it is drawn from.
    const bool reuseRows = rop == RasterOp::SrcCopy && !overlaps(dst, src);
    int lastSource = -1;
    int lastRow = -1;
    for (int y = y0; y < y1; ++y) {
        const int sy1 = rows[static_cast<std::size_t>(y - dY.start)];
        if (sy1 < 0) continue;
        std::uint8_t* drow = dst.row(y);
        if (reuseRows && sy1 == lastSource && lastRow == y - 1) {
            const std::size_t bytes = static_cast<std::size_t>(n) * static_cast<std::size_t>(dbpp);
            std::memcpy(drow + c0 * dbpp, dst.row(lastRow) + c0 * dbpp, bytes);
            lastRow = y;
            continue;
        }
        lastSource = sy1;
        lastRow = y;
        const std::uint8_t* srow = src.row(sy1);
        if (!runs.empty()) {
            for (const ColumnRun& r : runs) {
                std::memcpy(drow + (c0 + r.at) * dbpp, srow + r.from * sbpp,
                            static_cast<std::size_t>(r.length) * static_cast<std::size_t>(dbpp));
            }
            continue;
        }
        if (fast) {
            auto* d = reinterpret_cast<std::uint32_t*>(drow) + c0;
            const auto* s = reinterpret_cast<const std::uint32_t*>(srow);
            for (int i = 0; i < n; ++i) d[i] = s[map[i]];
            continue;
        }
        if (fast24) {  // bitmap to bitmap, as the export's canvas is filled
            std::uint8_t* d = drow + c0 * 3;
            for (int i = 0; i < n; ++i, d += 3) std::memcpy(d, srow + map[i] * 3, 3);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            std::uint8_t* d = drow + (c0 + i) * dbpp;
            const std::uint32_t s = loadPixel(srow + map[i] * sbpp, sbpp);
            storePixel(d, dbpp, rop == RasterOp::SrcCopy ? s : combine(loadPixel(d, dbpp), s, rop));
        }
    }
}

}  // namespace

ColorRef PixelPlane::pixel(int x, int y) const {
    if (empty() || !contains(x, y)) return kInvalidColor;
    return colorOfStored(loadPixel(row(y) + x * bytesPerPixel, bytesPerPixel));
}

void PixelPlane::setPixel(int x, int y, ColorRef c) const {
    if (empty() || !contains(x, y)) return;
    storePixel(row(y) + x * bytesPerPixel, bytesPerPixel, storedPixel(c));
}

void PixelPlane::fill(int left, int top, int right, int bottom, ColorRef c) const {
    if (empty()) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (left >= right || top >= bottom) return;
    const std::uint32_t v = storedPixel(c);
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* p = row(y) + left * bytesPerPixel;
        if (bytesPerPixel == 4) {
            auto* words = reinterpret_cast<std::uint32_t*>(p);
            std::fill(words, words + (right - left), v);
        } else {
            for (int x = left; x < right; ++x, p += 3) storePixel(p, 3, v);
        }
    }
}

void copyPixels(const PixelPlane& dst, int dx, int dy, int w, int h, const PixelPlane& src, int sx,
                int sy, RasterOp rop) {
    if (dst.empty() || src.empty() || w <= 0 || h <= 0) return;
    if (!clipAxis(dx, sx, w, dst.width, src.width) || !clipAxis(dy, sy, h, dst.height, src.height))
        return;
    for (int y = 0; y < h; ++y)
        copyRow(dst.row(dy + y) + dx * dst.bytesPerPixel, dst.bytesPerPixel,
                src.row(sy + y) + sx * src.bytesPerPixel, src.bytesPerPixel, w, rop);
}

void stretchPixels(const PixelPlane& dst, int dx, int dy, int dw, int dh, const PixelPlane& src,
                   int sx, int sy, int sw, int sh, RasterOp rop) {
    stretchMapped(dst, dx, dy, dw, dh, src, src.width, src.height, sx, sy, sw, sh, rop);
}

void stretchPixelsFromReduced(const PixelPlane& dst, int dx, int dy, int dw, int dh,
                              const PixelPlane& src, int fullWidth, int fullHeight, int sx, int sy,
                              int sw, int sh, RasterOp rop) {
    // A full size smaller than the plane or unknown: the plane is the picture.
    if (fullWidth < src.width || fullHeight < src.height) {
        fullWidth = src.width;
        fullHeight = src.height;
    }
    stretchMapped(dst, dx, dy, dw, dh, src, fullWidth, fullHeight, sx, sy, sw, sh, rop);
}

}  // namespace ostrel
