/*
 * Answers the pointer commands from fields the test sets and writes most of their requests as text
 * lines into one ordered log. Tile occupancy is the exception: it is read from the wall passed to
 * the constructor, so tests arrange tiles there. Menu updates and drag frame changes are counted
 * instead of logged. Two optional callbacks let a test act in the middle of a command, during a
 * pump or at a frame change.
 */
#pragma once

// The rest of the client as the wall's pointer commands see it: receivers,
// Players and rights that the test sets, and a log of what the commands
// asked for (Player calls, the monitor properties window, pumps, redraws,
// the context menu).

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/session/main_window/wall_pointer.h"

namespace ostrel::test {

class FakeWallPointerHost : public WallPointerHost {
public:
    // Keeps a reference only, so the wall must outlive this host.
    explicit FakeWallPointerHost(SWMonitorLib& wall) : wall_(wall) {}

    bool singleWindow = true;
    std::set<std::int16_t> receiversInUse;
    // A receiver without an entry has no owner, and FindPlayerOfReceiver then gives -1. Ownership
    // is independent of the open players: an owner listed here need not be in that set.
    std::map<std::int16_t, std::int16_t> playerOfReceiver;  // receiver -> owning Player
    std::set<std::int16_t> openPlayers;
    UserRights rights{367};
    bool monitorToolVisible = false;
    std::int32_t dragOffset = 0;
    std::vector<std::string> calls;
    ContextMenuState applied;
    int menuUpdates = 0;
    int frameChanges = 0;
    // Runs inside the next pump, as events would.
    std::function<void()> duringPump;
    std::function<void()> onFrameChanged;

    bool SingleWindowMode() const override { return singleWindow; }
    // Outside single-window mode no slot counts as in use, whatever the wall holds. A null tile
    // also gives false.
    bool IsMonitorSlotInUse(std::int16_t n) const override {
        if (!singleWindow) return false;
        const TSWMonitor* t = wall_.Tile(n);
        return t != nullptr && !t->IsFree;
    }
    bool IsReceiverInUse(std::int16_t r) const override { return receiversInUse.count(r) != 0; }
    bool IsReceiverOwnedByPlayer(std::int16_t r) const override {
        return playerOfReceiver.count(r) != 0;
    }
    std::int16_t FindPlayerOfReceiver(std::int16_t r) const override {
        const auto it = playerOfReceiver.find(r);
        return it != playerOfReceiver.end() ? it->second : -1;
    }
    bool IsPlayerSlotInUse(std::int16_t p) const override { return openPlayers.count(p) != 0; }
    UserRights Rights() const override { return rights; }
    void PlayerSetActiveReceiver(std::int16_t p, std::int16_t r) override {
        log("SetActiveReceiver " + std::to_string(p) + " " + std::to_string(r));
    }
    void PlayerSearchButtonClick(std::int16_t p, std::uint8_t code) override {
        log("SearchButtonClick " + std::to_string(p) + " " + std::to_string(code));
    }
    // The flags are written as digits: player 2, backward without the lock, gives
    // "SearchTextButtonClick 2 1 0".
    void PlayerSearchTextButtonClick(std::int16_t p, bool backward, bool useLock) override {
        log("SearchTextButtonClick " + std::to_string(p) + " " + std::to_string(backward) + " " +
            std::to_string(useLock));
    }
    void SyncPlayerToSwEvent(std::int16_t tile, std::int32_t i) override {
        log("SyncPlayerToSwEvent " + std::to_string(tile) + " " + std::to_string(i));
    }
    bool MonitorToolVisible() const override { return monitorToolVisible; }
    void MonitorToolSwitch(std::int16_t tile) override {
        log("MonitorToolSwitch " + std::to_string(tile));
    }
    void PumpEvents() override {
        log("PumpEvents");
        if (duringPump) {
            // Taken out and cleared before it runs, so a pump nested inside the callback does not
            // start it again. The callback may also install a new one for the next pump, which
            // clearing afterwards would erase.
            auto run = std::move(duringPump);
            duringPump = nullptr;
            run();
        }
    }
    std::int32_t DragOffset() const override { return dragOffset; }
    void SetDragOffset(std::int32_t offset) override { dragOffset = offset; }
    void RenderTile(std::int16_t tile) override { log("RenderTile " + std::to_string(tile)); }
    // Only the latest state is kept; the counter shows how often it was applied.
    void ApplyContextMenu(const ContextMenuState& items) override {
        applied = items;
        ++menuUpdates;
    }
    // The coordinates lose their fraction, so 12.7 and 40.2 are logged as "12 40".
    void PopupContextMenu(float x, float y) override {
        log("PopupContextMenu " + std::to_string(static_cast<int>(x)) + " " +
            std::to_string(static_cast<int>(y)));
    }
    void DoubleClick(float, float) override { log("DoubleClick"); }
    void DragFrameChanged() override {
        ++frameChanges;
        // Runs after the count is raised and stays installed, so it is called at each change,
        // unlike the one-shot pump callback.
        if (onFrameChanged) onFrameChanged();
    }

private:
    void log(std::string call) { calls.push_back(std::move(call)); }

    SWMonitorLib& wall_;
};

}  // namespace ostrel::test
