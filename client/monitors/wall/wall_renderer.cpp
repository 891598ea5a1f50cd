/*
 * Keeps each tile's off-screen bitmap in step with what its receiver currently delivers, painting
 * only when something has changed. RenderTile asks the host for the data type and hands over to
 * the branch for it; the branch compares type and frame number with those kept on the tile, paints
 * if they differ or a refresh was asked for, and reports back through frameID and drawn.
 * RenderTile then puts the buttons on top and stores type and frame number, which the next call
 * compares against. Status words are rendered once at full size, kept in words_, and scaled into
 * the tiles from there.
 */
#include "client/monitors/wall/wall_renderer.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "client/foundation/core/code_page.h"

namespace ostrel {

namespace {

constexpr unsigned kDrawFormat =
    TextFormat::WordBreak | TextFormat::ExpandTabs | TextFormat::EditControl;
// Must hold the same flags as drawing: the height measured with it sets the scroll range, so text
// wrapped differently while measuring would scroll too far or not far enough.
constexpr unsigned kMeasureFormat = kDrawFormat | TextFormat::CalcRect;
constexpr int kSolid = static_cast<int>(BrushStyle::Solid);
constexpr int kHollow = static_cast<int>(BrushStyle::Null);

constexpr std::uint8_t kTypeNone = 0;
constexpr std::uint8_t kTypePicture = 1;
constexpr std::uint8_t kTypeText = 2;
constexpr std::uint8_t kTypeNoSignal = 3;
constexpr std::uint8_t kTypeNoData = 4;
constexpr std::uint8_t kTypeDecodeError = 5;
constexpr std::uint8_t kTypeSound = 6;
constexpr std::uint8_t kTypeEventList = 7;
constexpr std::uint8_t kPlaybackNewestFirst = 3;

// The tile's background with a white border, over the whole tile.
void paintFrame(TSWMonitor& t, ColorRef background) {
    // Sized first, because the rectangle below takes its extent from the bitmap.
    sizeTileSurface(t.MonBitmap, t.Width, t.Height);
    t.MonBitmap.setPenWidth(1);
    // renderText reads this brush colour back as the background behind its letters.
    t.MonBitmap.setBrushColor(background);
    t.MonBitmap.setBrushStyle(kSolid);
    t.MonBitmap.setPenColor(TileColour::kBorder);
    t.MonBitmap.DrawRectangle(0, 0, t.MonBitmap.Width(), t.MonBitmap.Height());
}

QString toQString(ByteView bytes) { return QString::fromStdU16String(bytesToText(bytes)); }

}  // namespace

void sizeTileSurface(TBitmap& surface, int width, int height) {
    // A tile size below zero counts as empty: -4 becomes 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (surface.isFreed()) {
        surface.InitBitmap(width, height, 24);
        return;
    }
    surface.setWidth(width);
    surface.setHeight(height);
}

WallRenderer::WallRenderer(SWMonitorLib& wall, WallRefreshHost& host) : wall_(wall), host_(host) {}

void WallRenderer::RenderTile(std::int16_t tile) {
    // Held for the whole call: polling a receiver may let events run that
    // close the tile or empty the wall.
    const std::shared_ptr<TSWMonitor> ref = wall_.TileRef(tile);
    if (!ref) return;
    TSWMonitor& t = *ref;
    // Done before the switch, since the branches draw captions.
    if (t.CaptionBitmap.isFreed()) t.CaptionBitmap.InitBitmap(1, 1, 24);

    const std::int16_t receiver = t.ReceiverIndex;
    // Stays at this value when the receiver is not in use, so the tile is painted as an empty one.
    std::uint8_t dt = kTypeNone;
    if (host_.IsReceiverInUse(receiver)) {
        dt = host_.GetDataType(receiver);
        t.DataStatus = host_.DataStatus(receiver);
    } else if (receiver != -1) {
        // The tile still names a receiver that is no longer in use, so it is detached. With -1
        // there is nothing to detach, which spares the call on later ticks.
        wall_.SetSwMonitorReceiver(tile, -1, false, -1);
    }

    // The kept number belongs to the old type and must not be taken for a frame of the new one.
    if (t.DataType != dt) t.LastFrameID = -1;
    if (tile == wall_.ActiveMonitorIndex && dt != kTypePicture &&
        wall_.PointerMode == static_cast<std::uint8_t>(WallPointerMode::SelectionMade)) {
        wall_.ClearPointerMode();  // a selection exists only on pictures
    }

    // Types without frame numbers leave this at 0. After NO SIGNAL is drawn once, 0 is stored as
    // LastFrameID; the next tick compares 0 with 0 and skips the drawing until the type changes or
    // a refresh is asked for.
    std::int32_t frameID = 0;
    bool drawn = false;
    const auto unchanged = [&] {
        return !t.RefreshNeeded && t.DataType == dt && t.LastFrameID == frameID;
    };

    switch (dt) {
        case kTypeNone:
            if (!unchanged()) {
                drawn = true;
                paintFrame(t, TileColour::kPictureBackground);
                t.DrawCaption(host_.Caption());
            }
            break;
        case kTypePicture:
            renderPicture(tile, t, receiver, frameID, drawn, dt);
            break;
        case kTypeText:
            renderText(t, receiver, frameID, drawn, dt);
            break;
        case kTypeNoSignal:
        case kTypeNoData:
        case kTypeDecodeError:
            if (!unchanged()) {
                drawn = true;
                DrawStatusText(dt == kTypeNoSignal ? "NO SIGNAL"
                               : dt == kTypeNoData ? "NO DATA"
                                                   : "DECODE ERROR",
                               tile);
            }
            break;
        case kTypeSound:
            // Sound frames never redraw the tile: only the type counts.
            if (t.RefreshNeeded || t.DataType != kTypeSound) {
                drawn = true;
                DrawStatusText("AUDIO DATA", tile);
            }
            break;
        case kTypeEventList:
            renderEventList(tile, t, receiver, frameID, drawn);
            break;
        default:
            if (!unchanged()) {
                drawn = true;
                DrawStatusText("UNKNOWN DATA TYPE", tile);
            }
            break;
    }

    // Painting the tile has covered its buttons, so they are drawn again on top. Without a repaint
    // the earlier ones are still in the bitmap.
    if (drawn) {
        ++redraws_;
        drawButtons(tile, t);
    }
    // Stored only now, because the branches above need the previous values to compare with. This
    // also clears the flag when renderEventList raised it itself.
    t.RefreshNeeded = false;
    t.DataType = dt;
    t.LastFrameID = frameID;
    t.DrawIndicator();
}

void WallRenderer::renderPicture(std::int16_t tile, TSWMonitor& t, std::int16_t receiver,
                                 std::int32_t& frameID, bool& drawn, std::uint8_t dt) {
    (void)tile;
    // Fetched on every call, as the frame number comes with it. frameID is set before the early
    // return, so RenderTile stores the right number even when nothing is drawn.
    const PictureView picture = host_.GetImage(receiver);
    frameID = picture.frameID;
    if (!t.RefreshNeeded && t.DataType == dt && t.LastFrameID == frameID) return;
    drawn = true;

    // The tile speaks the picture's full size; the lent surface may be a
    // reduced decode of it, which only the drawing below knows about.
    const std::int32_t w = picture.fullWidth > 0 ? picture.fullWidth : picture.width;
    const std::int32_t h = picture.fullHeight > 0 ? picture.fullHeight : picture.height;
    // First picture after another kind of data: type and source size are in place before Resize
    // runs. The sizes then match, so the block below is skipped and Resize is not called twice.
    if (t.DataType != kTypePicture) {
        t.DataType = kTypePicture;
        t.SrcImageWidth = w;
        t.SrcImageHeight = h;
        t.Resize();
    }
    if (w != t.SrcImageWidth || h != t.SrcImageHeight) {
        // The source changed its picture size (a new decode reduction of the
        // same picture is not a change): a selection on the old size is dropped.
        t.SrcImageWidth = w;
        t.SrcImageHeight = h;
        wall_.ClearPointerMode();
        t.Resize();
    }

    sizeTileSurface(t.MonBitmap, t.Width, t.Height);
    t.MonBitmap.setPenWidth(1);
    t.MonBitmap.setBrushColor(TileColour::kPictureBackground);
    t.MonBitmap.setBrushStyle(kSolid);
    t.MonBitmap.setPenColor(TileColour::kBorder);

    // The loan is read only; the context only ever copies from it.
    const bool hasBits = picture.bits != nullptr;
    // Without bits the plane is 0 by 0, so covers below is false and the whole background is
    // painted. The cast is needed because the plane's pointer is not const.
    const PixelPlane plane{const_cast<std::uint8_t*>(picture.bits),
                           static_cast<std::ptrdiff_t>(picture.stride), hasBits ? picture.width : 0,
                           hasBits ? picture.height : 0, 4};
    // For example, a 1920 by 1080 picture lent as 960 by 540 is reduced.
    const bool reduced = hasBits && (plane.width != w || plane.height != h);
    const DrawContext source(plane);
    DrawContext& target = *t.MonBitmap.HDC();
    // A part of the picture in full-size pixels onto the tile: copied 1:1
    // from a full-size surface, scaled into a reduced one.
    const auto draw = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        // Tested before the equal-size case: in a picture lent at half size, a part 400 pixels
        // wide has only 200 pixels in the plane, so a 1:1 copy would take the wrong area.
        if (reduced) {
            stretchBltFromReduced(target, dx, dy, dw, dh, source, w, h, sx, sy, sw, sh);
        } else if (dw == sw && dh == sh) {
            bitBlt(target, dx, dy, dw, dh, source, sx, sy);
        } else {
            stretchBlt(target, dx, dy, dw, dh, source, sx, sy, sw, sh);
        }
    };
    const int W = t.MonBitmap.Width();
    const int H = t.MonBitmap.Height();
    // The background and border, then the picture; the background under
    // the picture is left out when the picture covers every pixel of it.
    const auto frameAndDraw = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        // The part must lie inside the full picture, or some target pixels would get neither
        // picture nor background. With w = 1920, sx = 1800 and sw = 200 reach 2000, so the
        // background is painted everywhere. The sums are 64-bit so that large values cannot
        // overflow.
        const bool covers = !plane.empty() && dw > 0 && dh > 0 && sw > 0 && sh > 0 && sx >= 0 &&
                            sy >= 0 && std::int64_t{sx} + sw <= w && std::int64_t{sy} + sh <= h &&
                            plane.width <= w && plane.height <= h;
        target.rectangleAround(0, 0, W, H, covers ? Rect{dx, dy, dx + dw, dy + dh} : Rect{});
        draw(dx, dy, dw, dh, sx, sy, sw, sh);
    };
    switch (static_cast<TileSizeMode>(t.MonitorType)) {
        case TileSizeMode::Automatic:
            // The target starts at 1, 1 to stay inside the one-pixel border, and source and target
            // sizes are equal, so a full-size picture is copied unscaled.
            frameAndDraw(1, 1, t.DstWidth, t.DstHeight, 0, 0, t.DstWidth, t.DstHeight);
            break;
        case TileSizeMode::Fixed:
            frameAndDraw(t.DstLeft, t.DstTop, t.DstWidth, t.DstHeight, t.SrcLeft, t.SrcTop,
                         t.DstWidth, t.DstHeight);
            break;
        case TileSizeMode::Stretched:
            target.setStretchBltMode(StretchMode::ColorOnColor);
            frameAndDraw(1, 1, t.DstWidth, t.DstHeight, t.SrcLeft, t.SrcTop, t.SrcWidth,
                         t.SrcHeight);
            break;
        default:
            break;
    }
    t.DrawCaption(host_.Caption());
}

void WallRenderer::renderText(TSWMonitor& t, std::int16_t receiver, std::int32_t& frameID,
                              bool& drawn, std::uint8_t dt) {
    ByteString data;
    // Fetched before the comparison because the call also delivers the frame number.
    host_.GetData(receiver, data, frameID);
    if (!t.RefreshNeeded && t.DataType == dt && t.LastFrameID == frameID) return;
    drawn = true;

    paintFrame(t, TileColour::kTextBackground);
    TBitmap& b = t.MonBitmap;
    const int W = b.Width();
    const int H = b.Height();
    b.setFontColor(TileColour::kText);
    b.setBKColor(b.BrushColor());

    const QString text = toQString(data);
    DrawContext& dc = *b.HDC();
    // Left and right edges match the drawing rectangles below, so the lines break at the same
    // places; the height of 0 is only a start for measuring.
    Rect measure{3, 3, W - 5, 0};
    const std::int32_t th = dc.drawText(text, measure, kMeasureFormat);
    // With H = 200, a text 500 high gives 310; one 150 high gives -40, cut to 0, so it cannot
    // scroll.
    const std::int32_t maxScroll = std::max(0, th - H + 10);
    // Added only to the position drawn; TextScrollPos itself does not take up the drag here.
    const std::int32_t drag = host_.DragOffset();

    if (host_.GetPlaybackMode(receiver) != kPlaybackNewestFirst) {
        // Newest last: positions 0 up; larger shows older text.
        t.TextScrollPos = std::clamp(t.TextScrollPos, 0, maxScroll);
        const std::int32_t y0 = std::clamp(t.TextScrollPos + drag, 0, maxScroll);
        // With H = 200 and th = 500, y0 = 0 puts the top at -305 and the end of the text at 195.
        // At y0 = 310 the top is at 5, showing the first line.
        Rect r{3, H - th - 5 + y0, W - 5, H + t.TextScrollPos};
        dc.drawText(text, r, kDrawFormat);
        t.DrawScrollBar(0, maxScroll, y0);
    } else {
        // Newest first: positions 0 down; more negative shows older text further down.
        t.TextScrollPos = std::clamp(t.TextScrollPos, -maxScroll, 0);
        const std::int32_t y0 = std::clamp(t.TextScrollPos + drag, -maxScroll, 0);
        // With the same sizes, y0 = 0 starts the text at 3, and y0 = -310 starts it at -307, so
        // that its end comes to 193.
        Rect r{3, y0 + 3, W - 5, H - 5};
        dc.drawText(text, r, kDrawFormat);
        t.DrawScrollBar(-maxScroll, 0, y0);
    }

    // Scrolled text can run over the border, so the border is drawn again, with a hollow brush
    // that leaves the text visible.
    b.setPenColor(TileColour::kBorder);
    b.setBrushStyle(kHollow);
    b.DrawRectangle(0, 0, W, H);
    t.DrawCaption(host_.Caption());
}

void WallRenderer::renderEventList(std::int16_t tile, TSWMonitor& t, std::int16_t receiver,
                                   std::int32_t& frameID, bool& drawn) {
    ByteString data;
    host_.GetData(receiver, data, frameID);
    const std::int32_t current = wall_.GetSwMonitorEventIndex(tile);
    bool autoScroll = false;
    if (t.DataType != kTypeEventList || t.LastFrameID != frameID) {
        // A list that arrives by itself scrolls to its current event; a
        // redraw the user asked for keeps the user's position.
        autoScroll = !t.RefreshNeeded;
        t.RefreshNeeded = true;
    }
    // A new current event scrolls the list even when the redraw was asked for by the user.
    if (current != t.CurrentEventIndex) {
        autoScroll = true;
        t.RefreshNeeded = true;
    }
    if (!t.RefreshNeeded) return;
    drawn = true;
    double date = 0;
    double seconds = 0;
    wall_.GetSwMonitorPlayerTime(tile, date, seconds);
    sizeTileSurface(t.MonBitmap, t.Width, t.Height);
    t.DrawEventList(TileColour::kBorder, data, autoScroll, date, seconds, host_.Caption(),
                    host_.DragOffset());
}

void WallRenderer::drawButtons(std::int16_t tile, const TSWMonitor& t) {
    // Button 1 marks a checked tile and does not depend on the strip being shown.
    if (t.Checked) wall_.DrawSwButtons(tile, 1, static_cast<std::uint8_t>(SwButtonState::Hover));
    if ((t.Buttons & kSwStripShown) == 0) return;
    std::uint8_t state = static_cast<std::uint8_t>(SwButtonState::Normal);
    if (t.Buttons & kSwButtonHovered) state = static_cast<std::uint8_t>(SwButtonState::Hover);
    // Comes after the hover test so that a held button looks pressed even when both flags are set.
    // With number 3 held, button 3 is pressed while 2, 4 and 5 stay normal.
    if (t.Buttons & kSwButtonHeld) state = static_cast<std::uint8_t>(SwButtonState::Pressed);
    for (std::uint8_t n = 2; n <= 5; ++n) {
        const bool under = (t.Buttons & kSwButtonNumberMask) == n;
        wall_.DrawSwButtons(tile, n,
                            under ? state : static_cast<std::uint8_t>(SwButtonState::Normal));
    }
}

// The returned reference stays valid while the renderer lives: entries are never removed, and each
// bitmap sits behind its own pointer.
const TBitmap& WallRenderer::StatusWord(std::string_view text) {
    auto it = words_.find(text);
    if (it != words_.end()) return *it->second;
    auto word = std::make_unique<TBitmap>();
    const QString q = toQString(text);
    // A one-pixel surface, made only to have a context in which the word can be measured.
    word->InitBitmap(1, 1, 24);
    word->SetFont("Arial", 36, true, false, false, false);
    const Rect size = word->HDC()->measureText(q);
    word->InitBitmap(size.width() + 5, size.height(), 24);
    // Set again because the bitmap has just been initialised anew at its final size.
    word->SetFont("Arial", 36, true, false, false, false);
    word->setBKColor(TileColour::kStatusBackground);
    word->setFontColor(TileColour::kStatusWord);
    word->HDC()->fillRect(Rect{0, 0, word->Width(), word->Height()}, TileColour::kStatusBackground);
    word->HDC()->textOut(0, 0, q);
    return *words_.emplace(std::string(text), std::move(word)).first->second;
}

void WallRenderer::DrawStatusText(std::string_view text, std::int16_t tile) {
    if (!host_.SingleWindowMode() || !host_.IsMonitorSlotInUse(tile)) return;
    const std::shared_ptr<TSWMonitor> ref = wall_.TileRef(tile);
    if (!ref) return;
    TSWMonitor& t = *ref;
    const TBitmap& word = StatusWord(text);

    paintFrame(t, TileColour::kStatusBackground);
    const int W = t.MonBitmap.Width();
    const int H = t.MonBitmap.Height();
    const int bw = word.Width();
    const int bh = word.Height();
    // The frame is already painted, so a very small tile keeps its plain background and border.
    // The limits also keep the divisions below away from zero.
    if (bw < 10 || bh < 10 || W < 12 || H < 12) return;

    // Fit the word into the inner area keeping its proportions, never larger
    // than it was rendered.
    const double innerW = W - 2;
    const double innerH = H - 2;
    const double r = static_cast<double>(bw) / bh;
    double w = 0;
    double h = 0;
    // A word of 205 by 40 (r = 5.125) in a tile of 102 by 82 has 100 by 80 inside: it is limited
    // by width and becomes 100 by 19.5, cut to 19.
    if (r >= innerW / innerH) {
        w = innerW;
        h = innerW / r;
    } else {
        h = innerH;
        w = innerH * r;
    }
    // Both limits take hold together since w / h equals r, so the proportions survive. In a tile
    // of 402 by 302 the fitted 400 by 78 falls back to 205 by 40.
    w = std::min({w, static_cast<double>(bw), innerW});
    h = std::min({h, static_cast<double>(bh), innerH});
    const int iw = static_cast<int>(w);
    const int ih = static_cast<int>(h);
    // The added 1 steps over the border. In the 102 by 82 example x is 1 and y is 61 / 2 + 1 = 31.
    const int x = std::max(1, (W - 2 - iw) / 2 + 1);
    const int y = std::max(1, (H - 2 - ih) / 2 + 1);

    DrawContext& dc = *t.MonBitmap.HDC();
    dc.setStretchBltMode(StretchMode::ColorOnColor);
    // The cast is there only to reach the word's context; the kept bitmap is read, not changed.
    stretchBlt(dc, x, y, iw, ih, *const_cast<TBitmap&>(word).HDC(), 0, 0, bw, bh);
    t.DrawCaption(host_.Caption());
}

}  // namespace ostrel
