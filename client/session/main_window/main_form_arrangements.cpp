/*
 * Arranges the monitors in either of two display modes, as tiles on one wall or as separate
 * monitor windows, and SingleWindowMode decides which branch a command takes. A layout command
 * gathers the numbers of the open monitors, copies their rectangles into a vector, lets a geometry
 * function change that vector and writes the result back by position. Commands on a single tile
 * start from the wall's ActiveMonitorIndex or a given tile number and do nothing outside
 * single-window mode. The general monitor is tracked through GeneralMonitorIndex and
 * GeneralMonitorByDoubleClick, which DoubleClick sets and ClearSWMonitors resets.
 */
#include "client/session/main_window/main_form_arrangements.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/session/state/app_mod.h"

namespace ostrel {

MainFormArrangements::MainFormArrangements(AppMod& app, MainFormArrangementServices services)
    : app_(app), services_(std::move(services)) {}

// Asks the callback on every call, so a layout works with the sizes of that moment. Without a
// callback the layouts get a default-built context.
ArrangeContext MainFormArrangements::context() const {
    return services_.context ? services_.context() : ArrangeContext{};
}

namespace {

ArrangeRect RectOf(const TSWMonitor& tile) {
    return {tile.Left, tile.Top, tile.Width, tile.Height};
}

ArrangeRect RectOf(const MonitorWindow& window) {
    return {window.Left(), window.Top(), window.Width(), window.Height()};
}

// The tiles in use in slot order.
std::vector<std::int16_t> TilesInUse(const SWMonitorLib& wall) {
    std::vector<std::int16_t> tiles;
    // Slots count from 1 and LastTileIndex is itself a valid slot, hence the inclusive bound. Gaps
    // left by closed tiles are skipped, so a position in the result is not a slot number.
    for (std::int16_t n = 1; n <= wall.LastTileIndex(); ++n)
        if (wall.IsTileInUse(n)) tiles.push_back(n);
    return tiles;
}

std::vector<std::int16_t> OpenWindows(const AppMod& app) {
    std::vector<std::int16_t> windows;
    for (std::int16_t n = 1; n <= app.monitors().LastMonitorSlot(); ++n)
        if (app.monitors().Monitor(n) != nullptr) windows.push_back(n);
    return windows;
}

// Runs the layout over the tiles and writes their new positions back.
template <typename Layout>
void ArrangeTiles(SWMonitorLib& wall, const std::vector<std::int16_t>& tiles, Layout layout) {
    // The layout must keep the number and order of the rectangles: rects[k] goes back to tiles[k],
    // whatever slot that is.
    std::vector<ArrangeRect> rects;
    rects.reserve(tiles.size());
    for (std::int16_t n : tiles) rects.push_back(RectOf(*wall.Tile(n)));
    layout(rects);
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        TSWMonitor& tile = *wall.Tile(tiles[k]);
        // Only the position is written back. A width or height changed by the layout is dropped,
        // so a command that wants new sizes sets them before it comes here.
        tile.Left = rects[k].Left;
        tile.Top = rects[k].Top;
    }
}

template <typename Layout>
void ArrangeWindows(const AppMod& app, const std::vector<std::int16_t>& windows, Layout layout,
                    bool raise) {
    std::vector<ArrangeRect> rects;
    rects.reserve(windows.size());
    for (std::int16_t n : windows) rects.push_back(RectOf(*app.monitors().Monitor(n)));
    layout(rects);
    for (std::size_t k = 0; k < windows.size(); ++k) {
        MonitorWindow& window = *app.monitors().Monitor(windows[k]);
        window.Move(rects[k].Left, rects[k].Top, window.Width(), window.Height());
        // Raising in list order leaves the last window of the list on top.
        if (raise) window.BringToFront();
    }
}

}  // namespace

void MainFormArrangements::ImageFit() {
    // A window gets its new type through one setter, while a tile below needs the field set and
    // then Resize.
    if (!app_.monitors().SingleWindowMode()) {
        for (std::int16_t n : OpenWindows(app_)) app_.monitors().Monitor(n)->SetMonitorType(0);
        return;
    }
    for (std::int16_t n : TilesInUse(app_.monitors().wall())) {
        TSWMonitor& tile = *app_.monitors().wall().Tile(n);
        tile.MonitorType = 0;
        tile.Resize();
    }
}

// Sizes come first and positions second: TileM leaves widths and heights alone and tiles with
// those it finds. Grid(3), for example, gives every monitor the cell size worked out for n = 3,
// and the closing TileM then places them.
void MainFormArrangements::Grid(std::int32_t n) {
    const ArrangeContext c = context();
    if (app_.monitors().SingleWindowMode()) {
        const ArrangeRect cell = GridTileSize(n, c);
        for (std::int16_t t : TilesInUse(app_.monitors().wall())) {
            TSWMonitor& tile = *app_.monitors().wall().Tile(t);
            tile.MonitorType = 1;
            tile.Width = cell.Width;
            tile.Height = cell.Height;
            tile.Resize();
        }
    } else {
        const ArrangeRect cell = GridWindowSize(n, c);
        for (std::int16_t w : OpenWindows(app_)) {
            MonitorWindow& window = *app_.monitors().Monitor(w);
            window.SetMonitorType(1);
            window.Move(window.Left(), window.Top(), cell.Width, cell.Height);
        }
    }
    TileM();
}

void MainFormArrangements::TileM() {
    const ArrangeContext c = context();
    if (app_.monitors().SingleWindowMode()) {
        ArrangeTiles(app_.monitors().wall(), TilesInUse(app_.monitors().wall()),
                     [&](std::vector<ArrangeRect>& r) { TileTiles(r, c); });
    } else {
        // No raising here, so tiling leaves the stacking order of the windows as it was.
        ArrangeWindows(
            app_, OpenWindows(app_), [&](std::vector<ArrangeRect>& r) { TileWindows(r, c); },
            false);
    }
}

void MainFormArrangements::CascadeM() {
    const ArrangeContext c = context();
    if (app_.monitors().SingleWindowMode()) {
        // From the bottom of the stacking order up; the order stays.
        std::vector<std::int16_t> tiles;
        const SWMonitorLib& wall = app_.monitors().wall();
        // Position 0 of ZOrder is not read as a tile, so a list of one entry or none gives no
        // tiles. With 3 and 1 at positions 1 and 2, tile 3 takes the first cascade step and tile
        // 1, which lies above it, the second.
        for (std::size_t p = 1; p < wall.ZOrder.size(); ++p)
            if (wall.IsTileInUse(wall.ZOrder[p])) tiles.push_back(wall.ZOrder[p]);
        ArrangeTiles(app_.monitors().wall(), tiles,
                     [&](std::vector<ArrangeRect>& r) { CascadeTiles(r, c); });
    } else {
        // Windows cascade in slot order instead, and raising each in turn makes their stacking
        // match: the highest slot ends on top.
        ArrangeWindows(
            app_, OpenWindows(app_), [&](std::vector<ArrangeRect>& r) { CascadeWindows(r, c); },
            true);
    }
}

void MainFormArrangements::SnapMonitor(std::int16_t t) {
    SWMonitorLib& wall = app_.monitors().wall();
    if (!app_.monitors().SingleWindowMode() || !wall.IsTileInUse(t)) return;
    std::vector<ArrangeRect> others;
    // The tile itself is left out, or its own edges would count among those it can snap to.
    for (std::int16_t n : TilesInUse(wall))
        if (n != t) others.push_back(RectOf(*wall.Tile(n)));
    TSWMonitor& tile = *wall.Tile(t);
    const ArrangeRect snapped = SnapTile(RectOf(tile), others, context().ToolbarWidth);
    tile.Left = snapped.Left;
    tile.Top = snapped.Top;
}

void MainFormArrangements::SetNextReceiver() {
    SWMonitorLib& wall = app_.monitors().wall();
    const std::int16_t t = wall.ActiveMonitorIndex;
    if (!app_.monitors().SingleWindowMode() || !wall.IsTileInUse(t)) return;
    const std::int16_t last = app_.receivers().LastIndex();
    // Finds the first receiver in use at or after the given index, or -1. The lower limit of 1
    // covers a tile whose ReceiverIndex is negative, and the 32-bit counter can step past the
    // highest 16-bit index without wrapping.
    const auto firstInUse = [&](std::int32_t from) -> std::int16_t {
        for (std::int32_t i = std::max(from, 1); i <= last; ++i)
            if (app_.receivers().IsReceiverInUse(static_cast<std::int16_t>(i)))
                return static_cast<std::int16_t>(i);
        return -1;
    };
    // With receivers 2 and 5 in use, a tile on 2 searches from 3 and gets 5; a tile on 5 finds
    // nothing from 6 and wraps round to 2. If its own receiver is the only one in use, the tile is
    // given that one again.
    std::int16_t next = firstInUse(wall.Tile(t)->ReceiverIndex + 1);
    if (next == -1) next = firstInUse(1);
    if (next == -1) return;
    wall.SetSwMonitorReceiver(t, next, false, -1);
    wall.ClearPointerMode();
}

// Opens a general tile from the active tile, closes it when it is itself the active tile, or
// points an open one at the active tile's receiver.
void MainFormArrangements::DoubleClick(float x, float y) {
    SWMonitorLib& wall = app_.monitors().wall();
    const std::int16_t c = wall.ActiveMonitorIndex;
    if (!app_.monitors().SingleWindowMode() || !wall.IsTileInUse(c)) return;
    // Kept alive: opening the general tile may grow the tile list.
    const std::shared_ptr<TSWMonitor> clicked = wall.TileRef(c);
    // The hit test wants coordinates relative to the tile: x = 250 on a tile with Left = 200
    // becomes 50. A result above 1 ends the double-click here, and it is tested only while the
    // strip is shown.
    if ((clicked->Buttons & kSwStripShown) != 0 &&
        wall.HitTestSwButton(c, x - static_cast<float>(clicked->Left),
                             y - static_cast<float>(clicked->Top)) > 1)
        return;
    const ByteString generalName = ByteString(kGeneralMonitorPrefix) + clicked->name;

    if (!wall.IsTileInUse(wall.GeneralMonitorIndex)) {
        if (!app_.settings().Values().GMOnDoubleClick) return;
        const std::int16_t n = app_.monitors().CreateMonitor();
        if (n == -1) return;
        // Marks the tile as opened by a double-click, which is what later allows a double-click on
        // it to close it.
        wall.GeneralMonitorByDoubleClick = true;
        wall.GeneralMonitorIndex = n;
        const ArrangeContext ctx = context();
        const std::int32_t toolbar = RoundHalfEven(ctx.ToolbarWidth);
        TSWMonitor& general = *wall.Tile(n);
        // The copy comes before the assignments, so that name, place, size and type hold whatever
        // it brings over.
        general.copy(*clicked);
        general.Checked = false;
        general.name = generalName;
        general.Left = toolbar;
        general.Top = 0;
        // The tile fills the wall right of the tool bar: a client width of 1280 and a tool bar of
        // 40 give Left 40 and Width 1240.
        general.Width = RoundHalfEven(ctx.ClientWidth) - toolbar;
        general.Height = RoundHalfEven(ctx.ClientHeight);
        general.MonitorType = 2;
        // The copied rectangles belong to the clicked tile's size: laid out
        // again for the whole wall.
        general.Resize();
        return;
    }
    if (c == wall.GeneralMonitorIndex) {
        // A general tile a profile opened stays.
        if (wall.GeneralMonitorByDoubleClick) app_.monitors().CloseMonitor(c);
        return;
    }
    // The open general tile keeps its place and size; only its source, picture data and name
    // change.
    const std::int16_t g = wall.GeneralMonitorIndex;
    wall.SetSwMonitorReceiver(g, clicked->ReceiverIndex, false, -1);
    TSWMonitor& general = *wall.Tile(g);
    general.PlayerIndex = clicked->PlayerIndex;
    general.SrcImageHeight = clicked->SrcImageHeight;
    general.SrcImageWidth = clicked->SrcImageWidth;
    general.name = generalName;
    general.SrcHeight = 0;  // the whole picture again
    general.Resize();
    wall.ClearPointerMode();
}

void MainFormArrangements::Clone() {
    SWMonitorLib& wall = app_.monitors().wall();
    const std::int16_t c = wall.ActiveMonitorIndex;
    if (!app_.monitors().SingleWindowMode() || !wall.IsTileInUse(c)) return;
    // Held by shared pointer for the same reason as in DoubleClick: CreateMonitor runs before the
    // copy is read from it.
    const std::shared_ptr<TSWMonitor> clicked = wall.TileRef(c);
    const std::int16_t n = app_.monitors().CreateMonitor();
    if (n == -1) return;
    TSWMonitor& clone = *wall.Tile(n);
    clone.copy(*clicked);
    clone.Checked = false;
    clone.name = "Monitor " + std::to_string(n);
    clone.Left = 100;
    clone.Top = 100;
}

void MainFormArrangements::ClearSWMonitors() {
    SWMonitorLib& wall = app_.monitors().wall();
    // SwitchSingleWindow calls this after the toggle, so the test sees the new mode.
    if (app_.monitors().SingleWindowMode() && services_.initBackBuffer) services_.initBackBuffer();
    wall.ResetTiles();
    // Indexes into the old list would name the next tiles opened.
    wall.ActiveMonitorIndex = -1;
    wall.GeneralMonitorIndex = -1;
    wall.GeneralMonitorByDoubleClick = false;
    wall.ClearPointerMode();
    if (services_.startWallTimer) services_.startWallTimer();
}

void MainFormArrangements::SwitchSingleWindow() {
    for (ToolWindowKind kind : {ToolWindowKind::MonitorTool, ToolWindowKind::PlayerTool}) {
        if (ClientWindow* tool = app_.tools().ExistingTool(kind)) tool->SetVisible(false);
    }
    if (services_.updateToolBar) services_.updateToolBar();
    // Monitors and players are closed while the old mode is still set; placing the main window and
    // clearing the wall follow the toggle and work with the new one.
    app_.monitors().CloseAllMonitors();
    app_.players().CloseAllPlayers();
    app_.monitors().SetSingleWindowMode(!app_.monitors().SingleWindowMode());
    if (services_.placeMainWindow) services_.placeMainWindow(app_.monitors().SingleWindowMode());
    ClearSWMonitors();
}

void MainFormArrangements::FormResize(bool minimised) {
    if (minimised) {
        // A repeated minimise must stop here: HideToolWindows would run again with the tools
        // already hidden, and its result would replace the remembered set.
        if (minimised_) return;
        minimised_ = true;
        app_.monitors().SetMonitorsVisible(false);
        if (!app_.monitors().SingleWindowMode()) {
            app_.players().SetPlayersVisible(false);
            app_.tools().SetToolWindowsBeforeMinimise(app_.tools().HideToolWindows());
        }
        return;
    }
    // In single-window mode the wall's back buffer follows the client area
    // (the wall widget's own resize); the tool windows and Players are its
    // children and come back with it.
    if (app_.monitors().SingleWindowMode() || !minimised_) {
        // Changes such as maximising also end here, since no minimise has hidden anything to bring
        // back.
        minimised_ = false;
        return;
    }
    minimised_ = false;
    app_.monitors().SetMonitorsVisible(true);
    app_.players().SetPlayersVisible(true);
    app_.tools().RestoreToolWindows(app_.tools().ToolWindowsBeforeMinimise());
    app_.tools().SetToolWindowsBeforeMinimise(0);
}

}  // namespace ostrel
