#pragma once

// The main window's 100 ms refresh: feeds the sound of every receiver that
// brings sound to its track, and in single-window mode draws the whole wall
// into the back buffer (tiles from the bottom of the stacking order to the
// top, the active tile framed in red). A quit, log-off or profile change
// asked for while a tick ran is carried out when the tick ends.
//
// The tick never paints the window itself: it ends by asking the window to
// repaint from the back buffer (onPainted).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/foundation/pictures/tbitmap.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/monitors/wall/wall_host.h"
#include "client/monitors/wall/wall_renderer.h"

namespace ostrel {

class WallRefresh {
public:
    static constexpr int kIntervalMs = 100;
    static constexpr ColorRef kActiveFrame = 0xFF;

    WallRefresh(SWMonitorLib& wall, WallRefreshHost& host);

    // The tick.
    void MonitorTimer_Timer();

    // The wall's off-screen picture, as large as the main window's client area.
    TBitmap BackBuffer;
    // Last pointer position over the client area; PointerX < 0: not over it.
    float PointerX = -1;
    float PointerY = -1;
    // A tick already queued when the timer was switched off does nothing.
    bool TimerEnabled = true;

    // Sizes the back buffer (black); the wall's arrangements and the main
    // window's resize call this.
    void SizeBackBuffer(int width, int height);
    // Called when a tick has a new picture in the back buffer: the window
    // asks for a repaint.
    void setOnPainted(std::function<void()> painted) { onPainted_ = std::move(painted); }

    WallRenderer& renderer() { return renderer_; }
    // How many tiles the last tick drew anew (for the window and the benchmarks).
    int TilesRedrawn() const { return tilesRedrawn_; }

private:
    void feedSound();
    // Tells each receiver the smallest picture its tiles need: only stretched
    // tiles can do with less than the full picture.
    void updateDecodeHints();
    // Gives back full size to every receiver the wall had asked for less.
    void clearDecodeHints();
    // Window mode: the same rule over the monitor windows.
    void updateWindowDecodeHints();
    void applyDecodeHints(
        const std::vector<
            std::pair<std::int16_t, std::optional<std::pair<std::int32_t, std::int32_t>>>>& needs);
    void drawWall();
    std::int32_t stripState(std::int16_t tile, const TSWMonitor& t) const;
    void finish();

    SWMonitorLib& wall_;
    WallRefreshHost& host_;
    WallRenderer renderer_;
    std::function<void()> onPainted_;
    std::vector<std::int16_t> samplesScratch_;
    // Receivers the wall asked for a reduced picture at the last tick.
    std::vector<std::int16_t> hinted_;
    int tilesRedrawn_ = 0;
    // Scratch of the tick, kept so a tick allocates nothing: the tiles
    // rendered, in stacking order, and where they land on the back buffer.
    std::vector<std::pair<std::int16_t, std::shared_ptr<TSWMonitor>>> drawn_;
    std::vector<Rect> covered_;
};

}  // namespace ostrel
