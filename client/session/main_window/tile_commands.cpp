/*
 * Converts a dragged frame on the wall into a part of a tile's picture, and rewrites a tile's
 * source, destination and size from that part, from the whole picture or from the picture's size.
 * For a selection the corners are first ordered, then made relative to the drawn picture, then
 * multiplied by the picture-per-wall scale and shifted by the current source offset. No state is
 * kept between calls: everything read or changed is in the tile passed in. The scale comes from
 * the tile's present rectangles, so it has to be taken before they are rewritten.
 */
#include "client/session/main_window/tile_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/foundation/core/math_helpers.h"
#include "client/foundation/core/translation.h"

namespace ostrel {

// Works for a drag in either direction. The 1 added counts both end pixels: corners 14 and 10 give
// Left 10 and Width 5, and a frame with equal corners still measures 1 x 1.
SelectionRect NormalizedSelection(const DragFrame& f) {
    SelectionRect s;
    s.Left = std::fmin(f.X1, f.X2);
    s.Width = std::fabs(f.X2 - f.X1) + 1;
    s.Top = std::fmin(f.Y1, f.Y2);
    s.Height = std::fabs(f.Y2 - f.Y1) + 1;
    return s;
}

// Testing the destination first keeps the division defined, and the cast to double keeps
// fractions. A 640-wide source drawn 320 wide gives kx = 2.
std::optional<TileScale> ScaleOf(const TSWMonitor& t) {
    if (t.DstWidth <= 0 || t.DstHeight <= 0) return std::nullopt;
    return TileScale{static_cast<double>(t.SrcWidth) / t.DstWidth,
                     static_cast<double>(t.SrcHeight) / t.DstHeight};
}

namespace {

// The selection's corner relative to the tile's picture on the wall.
struct SelectionOnPicture {
    SelectionRect s;
    // L and T are still wall pixels and are negative when the selection starts left of or above
    // the picture; callers multiply them by the scale.
    double L = 0;
    double T = 0;
};

SelectionOnPicture onPicture(const TSWMonitor& t, const DragFrame& frame) {
    SelectionOnPicture p;
    p.s = NormalizedSelection(frame);
    p.L = static_cast<double>(p.s.Left) - (static_cast<double>(t.Left) + t.DstLeft);
    p.T = static_cast<double>(p.s.Top) - (static_cast<double>(t.Top) + t.DstTop);
    return p;
}

// The stretched destination that fills the tile inside its border.
void fillTileWithPicture(TSWMonitor& t) {
    t.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    t.DstLeft = 1;
    t.DstTop = 1;
    t.DstWidth = t.Width - 2;
    t.DstHeight = t.Height - 2;
}

}  // namespace

DragFrame SelectAllFrame(const TSWMonitor& t) {
    DragFrame f;
    f.X1 = static_cast<float>(t.Left + t.DstLeft);
    f.Y1 = static_cast<float>(t.Top + t.DstTop);
    // The far corner is one destination width on, so NormalizedSelection measures DstWidth + 1.
    // SelectionPercent caps the resulting excess at 100.
    f.X2 = f.X1 + static_cast<float>(t.DstWidth);
    f.Y2 = f.Y1 + static_cast<float>(t.DstHeight);
    return f;
}

bool FillTileFromSelection(const TSWMonitor& t, const DragFrame& frame, std::int16_t n,
                           TSWMonitor& tile) {
    const std::optional<TileScale> k = ScaleOf(t);
    if (!k) return false;
    const SelectionOnPicture p = onPicture(t, frame);
    tile.Checked = false;
    tile.DataType = t.DataType;
    tile.ReceiverIndex = t.ReceiverIndex;
    tile.SrcImageWidth = t.SrcImageWidth;
    tile.SrcImageHeight = t.SrcImageHeight;
    tile.PlayerIndex = t.PlayerIndex;
    tile.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    tile.name = "Monitor " + std::to_string(n);
    tile.Left = 100;
    tile.Top = 100;
    // The new tile copies the selection's wall size, while its source is that size times the
    // scale: 100 wall pixels at kx = 2 read 200 picture pixels.
    tile.Width = RoundWhole(p.s.Width);
    tile.Height = RoundWhole(p.s.Height);
    tile.DstLeft = 0;
    tile.DstTop = 0;
    tile.DstWidth = tile.Width - 2;
    tile.DstHeight = tile.Height - 2;
    tile.SrcWidth = RoundWhole(p.s.Width * k->kx);
    tile.SrcHeight = RoundWhole(p.s.Height * k->ky);
    // The scaled offset is added to the source offset already in use, so a selection on a zoomed
    // tile lands correctly: L = 30, kx = 2 and SrcLeft = 50 give 110.
    tile.SrcLeft = RoundWhole(p.L * k->kx + t.SrcLeft);
    tile.SrcTop = RoundWhole(p.T * k->ky + t.SrcTop);
    tile.SourceSetOnCurrentPicture();
    tile.LastFrameID = -1;
    return true;
}

std::optional<PicturePercent> SelectionPercent(const TSWMonitor& t, const DragFrame& frame) {
    const std::optional<TileScale> k = ScaleOf(t);
    // Both picture sizes are divisors below, so a zero in either one ends the call here.
    if (!k || t.SrcImageWidth == 0 || t.SrcImageHeight == 0) return std::nullopt;
    const SelectionOnPicture p = onPicture(t, frame);
    PicturePercent r;
    // Percentages refer to the full picture, not the visible source: L = 50, kx = 2, SrcLeft = 100
    // and a picture 800 wide give (100 + 100) * 100 / 800 = 25.
    r.Left = RoundWhole((p.L * k->kx + t.SrcLeft) * 100 / t.SrcImageWidth);
    r.Top = RoundWhole((p.T * k->ky + t.SrcTop) * 100 / t.SrcImageHeight);
    r.Width = RoundWhole(p.s.Width * 100 * k->kx / t.SrcImageWidth);
    r.Height = RoundWhole(p.s.Height * 100 * k->ky / t.SrcImageHeight);
    // The order matters: a width forced to 1 can still push the left edge back.
    r.Width = std::max(r.Width, 1);
    r.Height = std::max(r.Height, 1);
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Width = std::min(r.Width, 100);
    r.Height = std::min(r.Height, 100);
    // Width is within 1 to 100 by now, so the corrected Left cannot become negative. Left 100 with
    // Width 1 becomes 99.
    if (r.Left + r.Width > 100) r.Left = 100 - r.Width;
    if (r.Top + r.Height > 100) r.Top = 100 - r.Height;
    return r;
}

std::u16string CoordinatesText(const PicturePercent& p) {
    const auto number = [](std::int32_t v) {
        const std::string digits = std::to_string(v);
        // Decimal digits and a minus sign are ASCII, so widening them one by one yields valid
        // UTF-16.
        return std::u16string(digits.begin(), digits.end());
    };
    return Translation::GetText(142) + u"=" + number(p.Left) + u", " + Translation::GetText(143) +
           u"=" + number(p.Top) + u", " + Translation::GetText(144) + u"=" + number(p.Width) +
           u", " + Translation::GetText(145) + u"=" + number(p.Height);
}

// Needs no scale, so unlike ZoomSelected it also works on a tile whose destination has no size.
void ZoomFull(TSWMonitor& t) {
    fillTileWithPicture(t);
    t.SrcWidth = t.SrcImageWidth;
    t.SrcHeight = t.SrcImageHeight;
    t.SrcLeft = 0;
    t.SrcTop = 0;
    t.SourceSetOnCurrentPicture();
    t.LastFrameID = -1;
}

bool ZoomSelected(TSWMonitor& t, const DragFrame& frame) {
    // The mapping uses the rectangles the selection was made on.
    const std::optional<TileScale> k = ScaleOf(t);
    if (!k) return false;
    const SelectionOnPicture p = onPicture(t, frame);
    const std::int32_t oldLeft = t.SrcLeft;
    const std::int32_t oldTop = t.SrcTop;
    // From here the destination differs from the one the selection was made on, so the scale and
    // the offset must already be computed.
    fillTileWithPicture(t);
    t.SrcWidth = RoundWhole(p.s.Width * k->kx);
    t.SrcHeight = RoundWhole(p.s.Height * k->ky);
    t.SrcLeft = RoundWhole(p.L * k->kx + oldLeft);
    t.SrcTop = RoundWhole(p.T * k->ky + oldTop);
    t.SourceSetOnCurrentPicture();
    t.LastFrameID = -1;
    return true;
}

// The 2 added to each size is taken off again for the destination. With a source 640 wide,
// OneToOne gives a tile of 642 and a picture of 640, Double 1282 and 1280, Half 322 and 320. The
// tile's Left and Top stay as they are.
bool ResizeFromPicture(TSWMonitor& t, TileResize how) {
    if (t.DataType != kTileDataPicture) return false;
    const auto stretched = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    switch (how) {
        case TileResize::OneToOne:
            t.MonitorType = stretched;
            t.Width = RoundWhole(static_cast<double>(t.SrcWidth) + 2);
            t.Height = RoundWhole(static_cast<double>(t.SrcHeight) + 2);
            break;
        case TileResize::Double:
            t.MonitorType = stretched;
            // Doubling in floating point avoids integer overflow before the rounding.
            t.Width = RoundWhole(static_cast<double>(t.SrcWidth) * 2 + 2);
            t.Height = RoundWhole(static_cast<double>(t.SrcHeight) * 2 + 2);
            break;
        case TileResize::Half:
            t.MonitorType = stretched;
            t.Width = RoundWhole(static_cast<double>(t.SrcWidth) / 2 + 2);
            t.Height = RoundWhole(static_cast<double>(t.SrcHeight) / 2 + 2);
            break;
        // The one case that drops an earlier zoom by resetting the source to the whole picture. It
        // also leaves MonitorType alone.
        case TileResize::ImageSize:
            t.Width = RoundWhole(static_cast<double>(t.SrcImageWidth) + 2);
            t.Height = RoundWhole(static_cast<double>(t.SrcImageHeight) + 2);
            t.SrcLeft = 0;
            t.SrcTop = 0;
            t.SrcWidth = t.SrcImageWidth;
            t.SrcHeight = t.SrcImageHeight;
            t.SourceSetOnCurrentPicture();
            break;
    }
    t.DstLeft = 0;
    t.DstTop = 0;
    t.DstWidth = t.Width - 2;
    t.DstHeight = t.Height - 2;
    t.LastFrameID = -1;
    return true;
}

}  // namespace ostrel
