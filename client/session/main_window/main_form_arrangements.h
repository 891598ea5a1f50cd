#pragma once

// The main window's arrangements of the monitors and its display-mode
// commands, over the client state: cascade, tile and the grids on the wall
// or on the monitor windows, the snap of a tile, the next receiver of the
// active tile, the general monitor of a double-click, the clone, the fit of
// every monitor to its picture, the wall reset, the display-mode toggle and
// what a minimise and a restore do. The geometry itself is in
// client/monitors/arrangements/arrangements.h; the main window gives its sizes and its
// own steps through the services.

#include <cstdint>
#include <functional>
#include <string_view>

#include "client/monitors/arrangements/arrangements.h"
#include "client/session/main_window/main_window_commands.h"

namespace ostrel {

class AppMod;

inline constexpr std::string_view kGeneralMonitorPrefix = "General Monitor - ";

struct MainFormArrangementServices {
    // Client area and tool bar (pixels), screen and main window (twips).
    std::function<ArrangeContext()> context;
    // The wall's back buffer made anew at the client area's size.
    std::function<void()> initBackBuffer;
    // The wall refresh timer switched on.
    std::function<void()> startWallTimer;
    std::function<void()> updateToolBar;
    // The main window placed for the display mode just set: the whole
    // screen for the wall (its left and top stay), the strip otherwise.
    std::function<void(bool singleWindowMode)> placeMainWindow;
};

class MainFormArrangements : public WallArrangements {
public:
    MainFormArrangements(AppMod& app, MainFormArrangementServices services);

    // Every monitor in "Auto size".
    void ImageFit() override;
    void Nine() override { Grid(3); }
    void Sixteen() override { Grid(4); }
    void TileM() override;
    void CascadeM() override;
    void Clone() override;
    void SnapMonitor(std::int16_t tile) override;
    void SetNextReceiver() override;
    void SwitchSingleWindow() override;
    void DoubleClick(float x, float y) override;

    // Every monitor in "Fixed size" in one cell of an n x n grid, then tiled.
    void Grid(std::int32_t n);
    // The wall starts over: back buffer (single-window mode), no tiles, no
    // general or active tile, refresh timer on.
    void ClearSWMonitors();
    // The main window was minimised or restored (or resized).
    void FormResize(bool minimised);

    // The main window's and the screen's sizes as the services give them now
    // (the ready-made layouts take theirs from here too).
    ArrangeContext context() const;

private:
    AppMod& app_;
    MainFormArrangementServices services_;
    // A restore brings back only what the last minimise hid.
    bool minimised_ = false;
};

}  // namespace ostrel
