#include "client/monitors/wall/wall_refresh.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "client/playback/sound/g711_codec.h"

namespace ostrel {

namespace {
constexpr std::uint8_t kTypeSound = 6;
constexpr int kSolid = static_cast<int>(BrushStyle::Solid);
constexpr int kHollow = static_cast<int>(BrushStyle::Null);
}  // namespace

WallRefresh::WallRefresh(SWMonitorLib& wall, WallRefreshHost& host)
    : wall_(wall), host_(host), renderer_(wall, host) {}

void WallRefresh::SizeBackBuffer(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!BackBuffer.isFreed() && BackBuffer.Width() == width && BackBuffer.Height() == height)
        return;
    BackBuffer.InitBitmap(width, height, 32);
}

void WallRefresh::MonitorTimer_Timer() {
    if (!TimerEnabled || host_.WallBusy()) return;
    host_.SetWallBusy(true);
    // Should the drawing ever be cut short, the flag still comes down, so
    // the next tick runs and carries out whatever was parked.
    struct BusyGuard {
        WallRefreshHost& host;
        bool armed = true;
        ~BusyGuard() {
            if (armed) host.SetWallBusy(false);
        }
    } guard{host_};

    // Sound goes on while the window is minimised: stopping the feed would
    // leave each ring looping its last half second until the window returns.
    feedSound();
    if (host_.SingleWindowMode() && !host_.IsMinimised()) {
        updateDecodeHints();
        drawWall();
    } else if (!host_.SingleWindowMode()) {
        updateWindowDecodeHints();
    } else {
        clearDecodeHints();
    }
    guard.armed = false;
    finish();
}

void WallRefresh::finish() {
    // Every way out of a tick clears the flag, so what was parked always runs.
    host_.SetWallBusy(false);
    const std::int16_t profile = host_.PendingProfile();
    if (profile > -2) host_.LoadProfileX(profile);
    if (host_.HasPendingAction()) host_.RunPendingAction();
}

void WallRefresh::feedSound() {
    const std::vector<std::int16_t> none;
    for (std::int16_t i = 1; i <= host_.LastReceiverIndex() && i > 0; ++i) {
        std::int32_t volume = 1;  // above 0: the track keeps its volume
        bool fed = false;
        if (host_.IsReceiverInUse(i) && host_.GotNewFrame(i) &&
            host_.CheckDataType(i, kTypeSound)) {
            const std::int16_t m = host_.FindMonitorOfReceiver(i);
            if (m >= 0) {
                if (host_.SingleWindowMode()) {
                    const TSWMonitor* tile = wall_.Tile(m);
                    volume = tile != nullptr ? tile->Volume : 0;
                } else {
                    volume = host_.MonitorWindowVolume(m);
                }
                host_.ClearNewFrameFlag(i);
                ByteString data;
                std::int32_t frameID = 0;
                host_.GetData(i, data, frameID);
                if (!data.empty()) {
                    host_.PlayTrackPcm(i, G711Codec::DecodeMuLawString(data), volume);
                    fed = true;
                }
            }
        }
        // No new sound still moves what is queued on into the ring, and
        // stops a track that has run dry.
        if (!fed) host_.PlayTrackPcm(i, none, volume);
    }
}

namespace {

// The picture size at which the tile's source rectangle covers at least as
// many pixels as the tile shows it on; none when the tile shows the picture
// 1:1 or has not seen one yet (its rectangle may not belong to any size).
// Rectangle and picture size are full-size pixels, so the need does not move
// when the control changes its reduction.
std::optional<std::pair<std::int32_t, std::int32_t>> neededPictureSize(
    bool stretchedPicture, std::int32_t shownWidth, std::int32_t shownHeight,
    std::int32_t imageWidth, std::int32_t imageHeight, std::int32_t sourceWidth,
    std::int32_t sourceHeight) {
    if (!stretchedPicture || imageWidth <= 0 || imageHeight <= 0) return std::nullopt;
    const auto side = [](std::int32_t shown, std::int32_t image, std::int32_t source) {
        if (source <= 0 || source > image) source = image;
        const std::int64_t need = (std::int64_t{std::max(shown, 1)} * image + source - 1) / source;
        return static_cast<std::int32_t>(std::min<std::int64_t>(need, INT32_MAX));
    };
    return std::pair{side(shownWidth, imageWidth, sourceWidth),
                     side(shownHeight, imageHeight, sourceHeight)};
}

std::optional<std::pair<std::int32_t, std::int32_t>> neededPictureSize(const TSWMonitor& t) {
    return neededPictureSize(static_cast<TileSizeMode>(t.MonitorType) == TileSizeMode::Stretched &&
                                 t.DataType == kTileDataPicture,
                             t.DstWidth, t.DstHeight, t.SrcImageWidth, t.SrcImageHeight, t.SrcWidth,
                             t.SrcHeight);
}

}  // namespace

void WallRefresh::updateDecodeHints() {
    std::vector<std::pair<std::int16_t, std::optional<std::pair<std::int32_t, std::int32_t>>>>
        needs;
    for (std::size_t k = 1; k < wall_.ZOrder.size(); ++k) {
        const std::shared_ptr<TSWMonitor> ref = wall_.TileRef(wall_.ZOrder[k]);
        if (!ref || ref->IsFree || ref->ReceiverIndex < 1) continue;
        needs.emplace_back(ref->ReceiverIndex, neededPictureSize(*ref));
    }
    applyDecodeHints(needs);
}

void WallRefresh::updateWindowDecodeHints() {
    std::vector<std::pair<std::int16_t, std::optional<std::pair<std::int32_t, std::int32_t>>>>
        needs;
    for (const MonitorWindowPicture& w : host_.MonitorWindowPictures()) {
        if (w.receiver < 1) continue;
        needs.emplace_back(w.receiver,
                           neededPictureSize(w.stretched, w.shownWidth, w.shownHeight, w.imageWidth,
                                             w.imageHeight, w.sourceWidth, w.sourceHeight));
    }
    applyDecodeHints(needs);
}

void WallRefresh::applyDecodeHints(
    const std::vector<
        std::pair<std::int16_t, std::optional<std::pair<std::int32_t, std::int32_t>>>>& needs) {
    // Per receiver the largest need of its tiles or windows; 0, 0 (full
    // size) as soon as one needs the whole picture.
    std::map<std::int16_t, std::pair<std::int32_t, std::int32_t>> hints;
    for (const auto& [receiver, need] : needs) {
        auto [it, fresh] = hints.try_emplace(receiver, need.value_or(std::pair{0, 0}));
        if (fresh) continue;
        auto& [w, h] = it->second;
        if (w == 0 || !need) {
            w = h = 0;
        } else {
            w = std::max(w, need->first);
            h = std::max(h, need->second);
        }
    }
    // A receiver no tile shows any more gets its full size back.
    for (const std::int16_t n : hinted_) hints.try_emplace(n, std::pair{0, 0});
    hinted_.clear();
    for (const auto& [n, size] : hints) {
        if (!host_.IsReceiverInUse(n)) continue;
        host_.SetDecodeSizeHint(n, size.first, size.second);
        if (size.first > 0) hinted_.push_back(n);
    }
}

void WallRefresh::clearDecodeHints() {
    for (const std::int16_t n : hinted_) {
        if (host_.IsReceiverInUse(n)) host_.SetDecodeSizeHint(n, 0, 0);
    }
    hinted_.clear();
}

std::int32_t WallRefresh::stripState(std::int16_t tile, const TSWMonitor& t) const {
    if (!host_.IsPlayerSlotInUse(t.PlayerIndex) || PointerX < 0 ||
        !wall_.IsOverSwButtonStrip(tile, PointerX, PointerY)) {
        return 0;
    }
    std::int32_t b = wall_.HitTestSwButton(tile, PointerX - static_cast<float>(t.Left),
                                           PointerY - static_cast<float>(t.Top));
    if (b == static_cast<std::int32_t>(SwButton::CheckMark)) b = 0;
    if (b >= 2) {
        b += wall_.PointerMode == static_cast<std::uint8_t>(WallPointerMode::SkinButtonHeld)
                 ? kSwButtonHeld
                 : kSwButtonHovered;
    }
    return b + kSwStripShown;
}

namespace {

// Fills the parts of the plane that none of the rectangles covers: row band
// by row band (between the rectangles' top and bottom edges), the gaps
// between the rectangles crossing the band.
void fillUncovered(const PixelPlane& plane, std::vector<Rect>& covered, ColorRef colour) {
    if (plane.empty()) return;
    std::vector<int> edges{0, plane.height};
    for (const Rect& r : covered) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(covered.begin(), covered.end(),
              [](const Rect& a, const Rect& b) { return a.left < b.left; });
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e];
        const int bottom = edges[e + 1];
        int x = 0;  // left of here the band is covered or filled
        for (const Rect& r : covered) {
            if (r.top > top || r.bottom < bottom) continue;
            if (r.left > x) plane.fill(x, top, r.left, bottom, colour);
            x = std::max(x, r.right);
        }
        plane.fill(x, top, plane.width, bottom, colour);
    }
}

}  // namespace

void WallRefresh::drawWall() {
    const std::int64_t redrawsBefore = renderer_.Redraws();
    if (BackBuffer.isFreed()) SizeBackBuffer(0, 0);

    // Every tile brought up to date first, then the back buffer drawn from
    // them: black where no tile lands (the rest is covered anyway), the
    // tiles from the bottom of the stacking order to the top.
    const CaptionStyle caption = host_.Caption();
    drawn_.clear();
    // Positions are read afresh each time: rendering may let events run
    // that change the stacking order.
    for (std::size_t k = 1; k < wall_.ZOrder.size(); ++k) {
        const std::int16_t t = wall_.ZOrder[k];
        std::shared_ptr<TSWMonitor> ref = wall_.TileRef(t);
        if (t < 1 || !ref || ref->IsFree) continue;
        TSWMonitor& tile = *ref;
        if (caption.SettingsChanged) tile.LastFrameID = -1;

        const std::int32_t buttons = stripState(t, tile);
        if (tile.Buttons != buttons) {
            tile.RefreshNeeded = true;
            tile.Buttons = buttons;
        }
        renderer_.RenderTile(t);
        drawn_.push_back({t, std::move(ref)});
    }

    DrawContext& back = *BackBuffer.HDC();
    const PixelPlane& plane = back.target();
    covered_.clear();
    for (const auto& [t, ref] : drawn_) {
        const PixelPlane& tile = ref->MonBitmap.HDC()->target();
        if (tile.empty()) continue;
        const int w = std::min(tile.width, ref->MonBitmap.Width());
        const int h = std::min(tile.height, ref->MonBitmap.Height());
        const Rect r{
            std::max(ref->Left, 0), std::max(ref->Top, 0),
            static_cast<int>(std::min<std::int64_t>(std::int64_t{ref->Left} + w, plane.width)),
            static_cast<int>(std::min<std::int64_t>(std::int64_t{ref->Top} + h, plane.height))};
        if (r.left < r.right && r.top < r.bottom) covered_.push_back(r);
    }
    fillUncovered(plane, covered_, 0);
    BackBuffer.setBrushColor(0);
    BackBuffer.setBrushStyle(kSolid);
    BackBuffer.setPenColor(0);

    for (const auto& [t, ref] : drawn_) {
        TSWMonitor& tile = *ref;
        bitBlt(back, tile.Left, tile.Top, tile.MonBitmap.Width(), tile.MonBitmap.Height(),
               *tile.MonBitmap.HDC(), 0, 0);
        if (t == wall_.ActiveMonitorIndex) {
            BackBuffer.setBrushStyle(kHollow);
            BackBuffer.setPenStyle(static_cast<int>(PenStyle::Solid));
            BackBuffer.setPenWidth(1);
            BackBuffer.setPenColor(kActiveFrame);
            BackBuffer.DrawRectangle(tile.Left, tile.Top, tile.Width, tile.Height);
            BackBuffer.setBrushStyle(kSolid);
            BackBuffer.setPenColor(0);
        }
    }
    drawn_.clear();
    tilesRedrawn_ = static_cast<int>(renderer_.Redraws() - redrawsBefore);
    host_.ClearCaptionSettingsChanged();
    if (onPainted_) onPainted_();
}

}  // namespace ostrel
