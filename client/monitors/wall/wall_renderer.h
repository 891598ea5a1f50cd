#pragma once

// Brings one tile of the wall up to date from its receiver control: a
// picture placed by the tile's size mode, a scrolling text, a status word,
// or an event list; then caption, skin buttons and the status square. A
// tile is redrawn only when its data, size, caption settings or button
// strip changed; the status square is drawn on every refresh.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "client/foundation/pictures/tbitmap.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/monitors/wall/wall_host.h"

namespace ostrel {

// Drawing colours of the tiles (0x00BBGGRR).
namespace TileColour {
inline constexpr ColorRef kPictureBackground = 0x7F7F7F;
inline constexpr ColorRef kTextBackground = 0x80A0A0;
inline constexpr ColorRef kStatusBackground = 0x7F0000;
inline constexpr ColorRef kStatusWord = 0x1FFFF;
inline constexpr ColorRef kText = 0;
inline constexpr ColorRef kBorder = 0xFFFFFF;
}  // namespace TileColour

class WallRenderer {
public:
    WallRenderer(SWMonitorLib& wall, WallRefreshHost& host);

    // Tile n (a tile in use) up to date in its MonBitmap.
    void RenderTile(std::int16_t tile);
    // The status word as large yellow letters on dark blue, scaled down to
    // fit the tile (never up); only for a tile in use in single-window mode.
    void DrawStatusText(std::string_view text, std::int16_t tile);

    // The word as rendered before scaling (the main window's scratch picture).
    const TBitmap& StatusWord(std::string_view text);
    // How many times a tile's picture was drawn anew so far.
    std::int64_t Redraws() const { return redraws_; }

private:
    void renderPicture(std::int16_t tile, TSWMonitor& t, std::int16_t receiver,
                       std::int32_t& frameID, bool& drawn, std::uint8_t dt);
    void renderText(TSWMonitor& t, std::int16_t receiver, std::int32_t& frameID, bool& drawn,
                    std::uint8_t dt);
    void renderEventList(std::int16_t tile, TSWMonitor& t, std::int16_t receiver,
                         std::int32_t& frameID, bool& drawn);
    void drawButtons(std::int16_t tile, const TSWMonitor& t);

    SWMonitorLib& wall_;
    WallRefreshHost& host_;
    // The rendered status words, kept: the same few words are drawn again and again.
    std::map<std::string, std::unique_ptr<TBitmap>, std::less<>> words_;
    std::int64_t redraws_ = 0;
};

// Gives the surface the size, creating it when it was never made or freed.
void sizeTileSurface(TBitmap& surface, int width, int height);

}  // namespace ostrel
