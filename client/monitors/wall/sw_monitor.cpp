/*
 * Handles the geometry and part of the drawing of one wall tile. Resize derives the source and
 * destination rectangles from the tile mode and the picture size, keeping a one-pixel border free.
 * DrawEventList renders a whole list tile into MonBitmap: it sizes the surface, parses and
 * measures the events, settles the scroll position, then draws text, scroll bar, caption and
 * border. ScrollText changes the stored position that DrawEventList later limits. The caption is
 * kept in a bitmap of its own and rebuilt when its text, size or settings change.
 */
#include "client/monitors/wall/sw_monitor.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "client/foundation/core/code_page.h"

namespace ostrel {

namespace {

constexpr ColorRef kEventListBackground = 0xBBDDDD;
constexpr ColorRef kEventSeparator = 0x808080;
constexpr ColorRef kActiveEventText = 0xD0;
constexpr ColorRef kScrollTrack = 0xC0C0C0;
constexpr ColorRef kScrollThumbBorder = 0x404040;
constexpr ColorRef kScrollThumb = 0xE0E0E0;
// The first event starts below the caption.
constexpr std::int32_t kEventListTop = 13;
constexpr std::int32_t kEventGap = 3;
constexpr unsigned kDrawFormat =
    TextFormat::WordBreak | TextFormat::ExpandTabs | TextFormat::EditControl;
constexpr unsigned kMeasureFormat = kDrawFormat | TextFormat::CalcRect;

// Rounds by the current floating-point mode, which by default sends ties to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// For sums formed in 64 bits, so that an extreme scroll position stops at the limit of the 32-bit
// range instead of overflowing.
std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

QString eventText(const OstrelEvent* event) {
    if (!event) return {};
    return QString::fromStdU16String(bytesToText(event->getText()));
}

// One axis of a fixed-size tile: centre a picture that fits, else crop it
// around its centre.
void fitFixedAxis(std::int32_t imageSize, std::int32_t inner, std::int32_t& srcStart,
                  std::int32_t& srcSize, std::int32_t& dstStart, std::int32_t& dstSize) {
    if (imageSize <= inner) {
        // Shown whole: a 100-pixel picture in 200 pixels of room starts at (200 - 100) / 2 + 1 =
        // 51, the 1 stepping over the border.
        dstSize = imageSize;
        srcStart = 0;
        dstStart = (inner - imageSize) / 2 + 1;
    } else {
        // Cropped evenly: a 300-pixel picture in the same room shows its pixels 50 to 249,
        // starting right after the border.
        dstSize = inner;
        dstStart = 1;
        srcStart = (imageSize - inner) / 2;
    }
    // Equal sizes on both sides, so a fixed tile copies pixels one to one without scaling.
    srcSize = dstSize;
}

// One axis of a stretched tile's source: moved to a picture of another size
// in proportion, then kept on the picture with at least one pixel.
void fitSourceAxis(std::int32_t oldImage, std::int32_t newImage, std::int32_t& start,
                   std::int32_t& size) {
    // Without this the clamps below would get an upper limit under their lower one, which
    // std::clamp does not allow.
    if (newImage <= 0) return;
    std::int64_t first = start;
    std::int64_t end = std::int64_t{start} + size;
    if (oldImage > 0 && oldImage != newImage) {
        // Both ends are scaled, not start and size, so the two edges are rounded alike. Going from
        // 640 to 320 pixels, a start of 100 with size 200 has its end at 300 and becomes 50 to
        // 150, size 100.
        first = first * newImage / oldImage;
        end = end * newImage / oldImage;
    }
    // The start stops at the last pixel and the end at least one beyond it, so the size never
    // drops to zero.
    first = std::clamp<std::int64_t>(first, 0, newImage - 1);
    end = std::clamp<std::int64_t>(end, first + 1, newImage);
    start = static_cast<std::int32_t>(first);
    size = static_cast<std::int32_t>(end - first);
}

}  // namespace

bool TSWMonitor::PointIsInside(float x, float y) const {
    if (IsFree) return false;
    // Doubles hold 32-bit integers exactly and keep Left + Width from overflowing. The right and
    // bottom edges are excluded: with Left 10 and Width 100, x 10 is inside and 110 is not, so
    // adjoining tiles never share a point.
    const double px = x, py = y;
    return Left <= px && px < static_cast<double>(Left) + Width && Top <= py &&
           py < static_cast<double>(Top) + Height;
}

void TSWMonitor::DrawIndicator() {
    MonBitmap.setBrushStyle(static_cast<int>(BrushStyle::Solid));
    MonBitmap.setPenColor(kIndicatorBorder);
    // Having no data takes precedence; the status is consulted just for a tile that has a data
    // type.
    if (DataType == kTileDataNone) {
        MonBitmap.setBrushColor(kIndicatorNoData);
    } else {
        switch (DataStatus) {
            case 0:
                MonBitmap.setBrushColor(kIndicatorReceiving);
                break;
            case 1:
                MonBitmap.setBrushColor(kIndicatorWaiting);
                break;
            case 2:
                MonBitmap.setBrushColor(kIndicatorNotReceiving);
                break;
            default:
                break;  // an unknown status keeps the last colour
        }
    }
    MonBitmap.DrawRectangle(MonBitmap.Width() - 10, 5, 7, 7);
}

void TSWMonitor::BuildCaptionBitmap(const CaptionStyle& style) {
    // An estimate from the number of bytes in the name, not a measured text width. The cap that
    // follows leaves one pixel of border on each side.
    std::int64_t w = std::int64_t{kCaptionCharWidth} * static_cast<std::int64_t>(name.size()) + 2;
    const int h = std::min(MonBitmap.Height(), kCaptionMaxHeight);
    if (w > MonBitmap.Width() - 2) w = MonBitmap.Width() - 2;
    // A tile narrower than the caption's margin gets no caption at all
    // rather than a surface of negative width.
    w = std::max<std::int64_t>(w, 0);
    const int width = static_cast<int>(w);

    // The finished bitmap is reused while name and size match. The settings flag is not cleared
    // here, so the caption is rebuilt on each draw until the caller's style arrives without it.
    if (name == CurrentCaption && CaptionBitmap.Width() == width && CaptionBitmap.Height() == h &&
        !style.SettingsChanged)
        return;

    CaptionBitmap.setWidth(width);
    CaptionBitmap.setHeight(h);
    CaptionBitmap.setBrushStyle(static_cast<int>(BrushStyle::Solid));
    CaptionBitmap.setBrushColor(style.Background);
    CaptionBitmap.setPenColor(style.Background);
    // Uses the tile's size, which is at least that of the caption, and the same colour for pen and
    // brush, so the fill covers the whole surface without a visible outline.
    CaptionBitmap.DrawRectangle(0, 0, MonBitmap.Width(), MonBitmap.Height());
    CaptionBitmap.setBKColor(style.Background);
    CaptionBitmap.setFontColor(style.FontColor);
    CaptionBitmap.HDC()->textOut(0, 0, QString::fromStdU16String(bytesToText(name)));
    CurrentCaption = name;
}

void TSWMonitor::DrawCaption(const CaptionStyle& style) {
    if (!style.Show) return;
    BuildCaptionBitmap(style);
    bitBlt(*MonBitmap.HDC(), 1, 1, CaptionBitmap.Width(), CaptionBitmap.Height(),
           *CaptionBitmap.HDC(), 0, 0, RasterOp::SrcCopy);
}

void TSWMonitor::ScrollText(bool up) {
    if (DataType != kTileDataText && DataType != kTileDataEventList) return;
    // Scrolling up raises the position, which is counted from the end of the list. No limit is
    // known here, as it depends on the measured text; DrawEventList applies it for event lists.
    TextScrollPos = clampToInt32(std::int64_t{TextScrollPos} + (up ? kScrollStep : -kScrollStep));
    RefreshNeeded = true;
}

void TSWMonitor::DrawScrollBar(std::int32_t Min, std::int32_t Max, std::int32_t position) {
    const int W = MonBitmap.Width();
    const int H = MonBitmap.Height();
    // An empty range is rejected here as well, which keeps the division by range below from
    // dividing by zero.
    if (W < 20 || H < 20 || Max <= Min || position < Min || position > Max) return;

    MonBitmap.setPenColor(kScrollTrack);
    MonBitmap.setBrushColor(kScrollTrack);
    MonBitmap.DrawRectangle(W - 7, 1, 6, H - 2);

    const double range = static_cast<double>(Max) - Min;
    const double r = std::clamp(H / (range + H), 0.0, 1.0);
    // The thumb takes the visible share of the content: with H 100 and a range of 100 that is half
    // of 96, so 48. The minimum of 10 still fits, since H is at least 20.
    const int length = std::max(roundHalfEven((H - 4) * r), 10);
    // Inverted because the largest position is the top of the content. In the same example
    // position 100 puts the thumb at y 2 and position 0 at y 50.
    const double f = std::clamp(1.0 - (static_cast<double>(position) - Min) / range, 0.0, 1.0);
    const int y = roundHalfEven((H - 4 - length) * f + 2);

    MonBitmap.setPenColor(kScrollThumbBorder);
    MonBitmap.setBrushColor(kScrollThumb);
    MonBitmap.DrawRectangle(W - 6, y, 4, length);
}

void TSWMonitor::FitStretchedSource() {
    // No rectangle has been chosen yet, so the whole picture is used.
    if (SrcWidth <= 0 || SrcHeight <= 0) {
        SrcLeft = 0;
        SrcTop = 0;
        SrcWidth = SrcImageWidth;
        SrcHeight = SrcImageHeight;
        return;
    }
    // A kept (zoomed) rectangle belongs to the picture it was chosen on; when
    // a picture of another size follows, the rectangle follows it so that
    // the stretch never reads outside the picture.
    fitSourceAxis(sourceImageWidth_, SrcImageWidth, SrcLeft, SrcWidth);
    fitSourceAxis(sourceImageHeight_, SrcImageHeight, SrcTop, SrcHeight);
}

// Refits the rectangles after the tile, its mode or the picture size has changed. A redraw is
// requested in each case, even when the data is not a picture and there is nothing to fit.
void TSWMonitor::Resize() {
    LastFrameID = -1;
    RefreshNeeded = true;
    if (DataType != kTileDataPicture) {
        SrcTop = 0;
        return;
    }
    const std::int32_t W2 = Width - 2;
    const std::int32_t H2 = Height - 2;
    switch (static_cast<TileSizeMode>(MonitorType)) {
        case TileSizeMode::Automatic:
            // The tile follows the picture, with one pixel of border on each side: 640 x 480 makes
            // a tile of 642 x 482.
            Width = SrcImageWidth + 2;
            Height = SrcImageHeight + 2;
            SrcLeft = 0;
            SrcTop = 0;
            SrcWidth = SrcImageWidth;
            SrcHeight = SrcImageHeight;
            DstLeft = 1;
            DstTop = 1;
            DstWidth = SrcImageWidth;
            DstHeight = SrcImageHeight;
            break;
        case TileSizeMode::Fixed:
            fitFixedAxis(SrcImageWidth, W2, SrcLeft, SrcWidth, DstLeft, DstWidth);
            fitFixedAxis(SrcImageHeight, H2, SrcTop, SrcHeight, DstTop, DstHeight);
            break;
        case TileSizeMode::Stretched:
            DstLeft = 1;
            DstTop = 1;
            DstWidth = W2;
            DstHeight = H2;
            FitStretchedSource();
            break;
        default:
            return;
    }
    // Recorded after the fitting, because FitStretchedSource compares the new size with the old
    // one. The other two modes record it too, so a later change to stretched scales from the right
    // picture.
    sourceImageWidth_ = SrcImageWidth;
    sourceImageHeight_ = SrcImageHeight;
}

// Lays the list out without scrolling, starting at kEventListTop. Three events of height 20 start
// at 13, 36 and 59 and give a total of 82, including the last gap. Event indexes count from 1.
TSWMonitor::EventListExtent TSWMonitor::MeasureEventList(std::int32_t activeEvent) {
    EventListExtent extent;
    std::int32_t y = kEventListTop;
    const std::int32_t count = EventData.GetEventCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        // Has to wrap at the same width as the drawing loop in DrawEventList, or the measured
        // heights would not match the drawn ones. The surface must therefore have its final width
        // before this is called.
        Rect r{3, y, MonBitmap.Width() - 5, 0};
        const int h =
            MonBitmap.HDC()->drawText(eventText(EventData.GetEvent(i)), r, kMeasureFormat);
        if (i == activeEvent) {
            extent.activeTop = y;
            extent.activeBottom = y + h;
        }
        y += h + kEventGap;
    }
    extent.total = y;
    return extent;
}

void TSWMonitor::DrawEventList(ColorRef BorderColor, ByteView dataString,
                               bool ActiveEventAutoScroll, double CurrentDateValue,
                               double CurrentTimeValue, const CaptionStyle& caption,
                               std::int32_t dragOffset) {
    const std::int32_t W = Width;
    const std::int32_t H = Height;
    MonBitmap.setWidth(W);
    MonBitmap.setHeight(H);
    MonBitmap.setPenWidth(1);
    MonBitmap.setBrushColor(kEventListBackground);
    MonBitmap.setBrushStyle(static_cast<int>(BrushStyle::Solid));
    MonBitmap.setPenColor(BorderColor);
    MonBitmap.setFontColor(0);
    MonBitmap.setBKColor(kEventListBackground);
    MonBitmap.DrawRectangle(0, 0, W, H);

    // A list that does not parse leaves the tile empty rather than stale.
    EventData.FromString(dataString);

    std::int32_t active = -1;
    if (CurrentDateValue > 0 && CurrentTimeValue > 0)
        active = EventData.GetEventIndexByDateTime(CurrentDateValue, CurrentTimeValue);
    // A single value for no active event, which the loops from 1 upwards never match.
    if (active < 1) active = -1;

    const EventListExtent extent = MeasureEventList(active);

    std::int32_t pos = clampToInt32(std::int64_t{TextScrollPos} + dragOffset);
    if (pos <= 0) pos = 0;
    // The start of the list at scroll position 0. With H 60 and a total of 82, d is -22 and
    // maxScroll 35: position 0 shows the end of the list, and 35 moves its start back down to 13.
    const std::int32_t d = std::min(H - extent.total, kEventListTop);
    const std::int32_t maxScroll = kEventListTop - d;
    if (pos > maxScroll) pos = maxScroll;

    if (ActiveEventAutoScroll && maxScroll > 0) {
        // A measured height m appears on the tile at m + pos - maxScroll. In the same example the
        // third event ends at 79, so at position 35 it would end at 79, below the limit of 47;
        // position 3 brings it to 47. The second test likewise brings an event that starts too
        // high down to kEventListTop.
        if (extent.activeBottom > maxScroll - pos + H - kEventListTop)
            pos = maxScroll - extent.activeBottom + H - kEventListTop;
        else if (extent.activeTop < maxScroll - pos + kEventListTop)
            pos = maxScroll - extent.activeTop + kEventListTop;
        pos = std::clamp(pos, 0, maxScroll);
    }
    // During a drag the offset is added afresh on each draw, so storing the sum would count it
    // twice. Otherwise the limited value is kept, and scrolling past an end does not build up.
    if (dragOffset == 0) TextScrollPos = pos;

    std::int32_t y = pos + d;
    MonBitmap.setPenColor(kEventSeparator);
    CurrentEventIndex = active;
    const std::int32_t count = EventData.GetEventCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        MonBitmap.setFontColor(i == active ? kActiveEventText : 0);
        Rect r{3, y, W - 5, H + 20};
        y += MonBitmap.HDC()->drawText(eventText(EventData.GetEvent(i)), r, kDrawFormat);
        MonBitmap.DrawLine(3, y, W - 5, y);
        // Records the lower edge of the event as drawn, in tile coordinates and with scrolling
        // included.
        EventData.setVerticalOffset(i, y);
        y += kEventGap;
    }

    DrawScrollBar(0, maxScroll, pos);
    // Drawn after the events, so that text scrolled to the top passes beneath the caption.
    DrawCaption(caption);

    // The border is drawn again because scrolled text may have run over it; the null brush leaves
    // the contents untouched.
    MonBitmap.setPenColor(BorderColor);
    MonBitmap.setBrushStyle(static_cast<int>(BrushStyle::Null));
    MonBitmap.DrawRectangle(0, 0, W, H);
}

void TSWMonitor::Drop(std::int32_t x, std::int32_t y) {
    Left = x;
    Top = y;
}

// Takes over placement, receiver, picture rectangles and scroll position. The bitmaps, the parsed
// events, LastFrameID, RefreshNeeded and IsFree stay as they were, so copying by itself requests
// no redraw.
void TSWMonitor::copy(const TSWMonitor& other) {
    Width = other.Width;
    Height = other.Height;
    Left = other.Left;
    Top = other.Top;
    ReceiverIndex = other.ReceiverIndex;
    name = other.name;
    MonitorType = other.MonitorType;
    Checked = other.Checked;
    DataType = other.DataType;
    DstHeight = other.DstHeight;
    DstWidth = other.DstWidth;
    DstLeft = other.DstLeft;
    DstTop = other.DstTop;
    SrcHeight = other.SrcHeight;
    SrcWidth = other.SrcWidth;
    SrcLeft = other.SrcLeft;
    SrcTop = other.SrcTop;
    SrcImageHeight = other.SrcImageHeight;
    SrcImageWidth = other.SrcImageWidth;
    PlayerIndex = other.PlayerIndex;
    TextScrollPos = other.TextScrollPos;
    // The copied source rectangle still belongs to the other tile's picture.
    sourceImageWidth_ = other.sourceImageWidth_;
    sourceImageHeight_ = other.sourceImageHeight_;
}

}  // namespace ostrel
