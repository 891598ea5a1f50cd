/*
 * Holds the tiles and their stacking order in two lists whose element 0 is a placeholder, so a
 * tile index or a position of 0 names nothing. The operations on a tile look it up through Tile()
 * and return early when that gives null. The skin has to be loaded and laid out first: the layout
 * stores button rectangles relative to a tile's bottom edge, and hit testing and drawing add the
 * tile's height to them. Player positions are read and set through the host, starting from the
 * tile's receiver.
 */
#include "client/monitors/wall/sw_monitor_lib.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/date_time_lib.h"
#include "client/foundation/core/data_folder.h"

namespace ostrel {

namespace {

// The gap after the check mark and after the frame-search pair.
constexpr std::int32_t kSwButtonGroupGap = 10;
constexpr std::int32_t kSwStripLeft = 3;
constexpr std::int32_t kSwStripBottomMargin = 5;

}  // namespace

SWMonitorLib::SWMonitorLib() { ResetTiles(); }

// --- The tile registry ---

std::int16_t SWMonitorLib::LastTileIndex() const {
    // An emptied list also gives 0, where size() - 1 would wrap around; loops from 1 to this index
    // then do nothing.
    return SWMonitors.empty() ? 0 : static_cast<std::int16_t>(SWMonitors.size() - 1);
}

TSWMonitor* SWMonitorLib::Tile(std::int16_t n) const {
    if (n < 1 || n > LastTileIndex()) return nullptr;
    return SWMonitors[static_cast<std::size_t>(n)].get();
}

std::shared_ptr<TSWMonitor> SWMonitorLib::TileRef(std::int16_t n) const {
    if (n < 1 || n > LastTileIndex()) return nullptr;
    return SWMonitors[static_cast<std::size_t>(n)];
}

bool SWMonitorLib::IsTileInUse(std::int16_t n) const {
    const TSWMonitor* tile = Tile(n);
    return tile && !tile->IsFree;
}

std::int16_t SWMonitorLib::FirstFreeTile() const {
    for (std::int16_t n = 1; n <= LastTileIndex(); ++n) {
        const TSWMonitor* tile = Tile(n);
        if (tile && tile->IsFree) return n;
    }
    return -1;
}

std::int16_t SWMonitorLib::AppendTile() {
    // Puts the placeholder back if the list was emptied outright; otherwise the new tile would get
    // index 0, which Tile() turns into null.
    if (SWMonitors.empty()) SWMonitors.emplace_back();
    // Tested before the tile is added, so that no index passes 32767 and the cast in
    // LastTileIndex() keeps its value.
    if (LastTileIndex() >= std::numeric_limits<std::int16_t>::max()) return -1;
    SWMonitors.push_back(std::make_shared<TSWMonitor>());
    // The new tile is not in ZOrder yet; HitTestSwMonitors finds it once the caller has added its
    // index there.
    return LastTileIndex();
}

void SWMonitorLib::RemoveFromZOrder(std::int16_t n) {
    for (std::size_t p = 1; p < ZOrder.size(); ++p) {
        if (ZOrder[p] == n) {
            ZOrder.erase(ZOrder.begin() + static_cast<std::ptrdiff_t>(p));
            return;
        }
    }
}

void SWMonitorLib::ResetTiles() {
    // Only the two lists are reset: ActiveMonitorIndex, GeneralMonitorIndex and PointerMode keep
    // their values.
    SWMonitors.assign(1, nullptr);
    ZOrder.assign(1, 0);
}

// --- The skin ---

bool SWMonitorLib::LoadSkin(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code reports a missing or unreachable path as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, error)) return false;
    if (!SkinBitmap.LoadFromFile(file.string())) return false;
    LayoutSwButtons();
    return true;
}

bool SWMonitorLib::LoadSkinFromAssets() {
    const auto file = findAsset(kSkinFileName);
    return file && LoadSkin(*file);
}

void SWMonitorLib::LayoutSwButtons() {
    // Whole-number division ignores surplus pixels at the right and bottom: a 104 x 65 skin still
    // gives cells of 20 x 10.
    const std::int32_t w = SkinBitmap.Width() / kSkinColumns;
    const std::int32_t h = SkinBitmap.Height() / kSkinRows;
    SwButtonRects = {};
    std::int32_t x = kSwStripLeft;
    // With cells 20 wide the left edges are 3, 33, 53, 83 and 103; x ends at 123, which makes the
    // strip 133 wide.
    for (int n = 1; n <= kSwButtonCount; ++n) {
        SwButtonRects[static_cast<std::size_t>(n)] =
            SwButtonRect{x, -kSwStripBottomMargin - h, w, h, (n - 1) * w};
        x += w;
        if (n == 1 || n == 3) x += kSwButtonGroupGap;
    }
    SwStripWidth = x + 10;
    SwStripHeight = h + 10;
}

// --- Operations ---

void SWMonitorLib::BringToFront(std::int16_t p) {
    // Signed, so that an empty list gives -1 and fails the test below. The last position is
    // refused too, being the top already.
    const auto last = static_cast<std::int64_t>(ZOrder.size()) - 1;
    if (p < 1 || p >= last) return;
    const auto at = ZOrder.begin() + p;
    // Tiles above p move down one position and keep their order: {0, 4, 7, 9} with p = 1 becomes
    // {0, 7, 9, 4}.
    std::rotate(at, at + 1, ZOrder.end());
}

bool SWMonitorLib::IsOverSwButtonStrip(std::int16_t tile, float x, float y) const {
    const TSWMonitor* t = Tile(tile);
    if (!t || t->Width < SwStripWidth || t->Height < SwStripHeight) return false;
    const double px = x, py = y;
    return t->Left <= px && px <= static_cast<double>(t->Left) + t->Width && t->Top <= py &&
           py <= static_cast<double>(t->Top) + t->Height;
}

std::uint8_t SWMonitorLib::HitTestSwButton(std::int16_t tile, float x, float y) const {
    const TSWMonitor* t = Tile(tile);
    if (!t || x < 0 || y < 0 || x > t->Width || y > t->Height) return 0;
    const double px = x, py = y;
    for (int n = 1; n <= kSwButtonCount; ++n) {
        const SwButtonRect& b = SwButtonRects[static_cast<std::size_t>(n)];
        // b.Y is negative: on a tile 100 high, -15 puts the button between 85 and 95. Neither
        // IsFree nor the strip's minimum size is tested here.
        const double top = static_cast<double>(t->Height) + b.Y;
        if (b.X < px && px < static_cast<double>(b.X) + b.Width && top < py && py < top + b.Height)
            return static_cast<std::uint8_t>(n);
    }
    return 0;
}

void SWMonitorLib::SetSwMonitorReceiver(std::int16_t tile, std::int16_t receiver,
                                        bool switchedFromLive, std::int16_t playerIndex) {
    TSWMonitor* t = Tile(tile);
    if (!t) return;
    t->ReceiverIndex = receiver;
    t->Checked = false;
    t->DataType = kTileDataNone;
    t->DataStatus = 0;
    t->RefreshNeeded = true;
    t->SwitchedFromLive = switchedFromLive;
    t->TextScrollPos = 0;
    // Only -1 starts the lookup; any other index is stored as given, even if another Player owns
    // the receiver.
    t->PlayerIndex = playerIndex == -1 ? findPlayerOfReceiver(receiver) : playerIndex;
    t->LastFrameID = -1;
    t->Resize();
    ClearPointerMode();
}

void SWMonitorLib::GetSwMonitorPlayerTime(std::int16_t tile, double& date, double& seconds) const {
    // Filled in first, so that the early return and a receiver without a Player both leave the
    // present moment in the results.
    DateTimeLib::GetNowParts(date, seconds);
    const TSWMonitor* t = Tile(tile);
    if (!t || !host_) return;
    const std::int16_t player = host_->FindPlayerOfReceiver(t->ReceiverIndex);
    if (player >= 1) host_->GetPlayerDateTime(player, date, seconds);
}

std::int32_t SWMonitorLib::GetSwMonitorEventIndex(std::int16_t tile) const {
    const TSWMonitor* t = Tile(tile);
    if (!t) return -1;
    double date = 0;
    double seconds = 0;
    GetSwMonitorPlayerTime(tile, date, seconds);
    return t->EventData.GetEventIndexByDateTime(date, seconds);
}

void SWMonitorLib::SyncPlayerToSwEvent(std::int16_t tile, std::int32_t eventIndex) {
    TSWMonitor* t = Tile(tile);
    if (!t || !host_ || eventIndex < 1 || eventIndex > t->EventData.GetEventCount()) return;
    std::int16_t player = host_->FindPlayerOfReceiver(t->ReceiverIndex);
    // The receiver's owner comes first; the tile's own PlayerIndex counts only while that slot is
    // open.
    if (player < 1 && host_->IsPlayerSlotInUse(t->PlayerIndex)) player = t->PlayerIndex;
    if (player < 1) return;
    const OstrelEvent* event = t->EventData.GetEvent(eventIndex);
    if (!event) return;
    host_->SetPlayerDateTime(player, event->getDate(), event->getTime());
}

void SWMonitorLib::DrawSwButtons(std::int16_t tile, std::uint8_t n, std::uint8_t state) {
    if (!singleWindowMode() || !IsTileInUse(tile) || n < 1 || n > kSwButtonCount) return;
    TSWMonitor& t = *Tile(tile);
    const SwButtonRect& b = SwButtonRects[n];
    const std::int32_t h = b.Height;
    // Each state takes two rows of cells, mask above picture. With cells 10 high, Pressed reads
    // its mask at 40 and its picture at 50.
    std::int32_t srcY = 0;
    if (state == static_cast<std::uint8_t>(SwButtonState::Normal))
        srcY = 2 * h;
    else if (state == static_cast<std::uint8_t>(SwButtonState::Pressed))
        srcY = 4 * h;
    const std::int32_t x = b.X;
    const std::int32_t y = t.Height + b.Y;
    DrawContext& dst = *t.MonBitmap.HDC();
    const DrawContext& skin = *SkinBitmap.HDC();
    // The order matters: the mask first blackens the button's shape and keeps the tile where it is
    // white, then the picture is combined into the black area. The picture must be black wherever
    // the mask is white, or it would tint the tile.
    bitBlt(dst, x, y, b.Width, b.Height, skin, b.SrcX, srcY, RasterOp::SrcAnd);
    bitBlt(dst, x, y, b.Width, b.Height, skin, b.SrcX, srcY + h, RasterOp::SrcPaint);
}

std::int16_t SWMonitorLib::HitTestSwMonitors(float x, float y) const {
    // Runs from the top down, so the first hit is the uppermost tile. The result is a position, as
    // BringToFront takes it, and not a tile index.
    for (auto p = static_cast<std::int64_t>(ZOrder.size()) - 1; p >= 1; --p) {
        const TSWMonitor* t = Tile(ZOrder[static_cast<std::size_t>(p)]);
        if (t && t->PointIsInside(x, y)) return static_cast<std::int16_t>(p);
    }
    return -1;
}

}  // namespace ostrel
