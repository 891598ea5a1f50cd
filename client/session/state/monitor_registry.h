#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/foundation/core/slot_registry.h"
#include "client/foundation/ui/window_services.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/session/state/monitor_window.h"

namespace ostrel {

class PlayerRegistry;
class ToolWindows;

// The open monitors and the display mode that chooses their form: in
// single-window mode the tiles of the wall (a tile is open while it is not
// free; tiles are never removed, a closed one is re-used), otherwise the
// monitor windows in slots from 1. A monitor is known by its tile or slot
// index (-1 means none).
class MonitorRegistry : public DisplayMode {
public:
    // The wall asks the players for their clocks; the tool windows are told
    // when a monitor window goes (monitor properties).
    MonitorRegistry(std::function<std::unique_ptr<MonitorWindow>()> factory,
                    PlayerRegistry& players, ToolWindows& tools);
    ~MonitorRegistry() override;
    MonitorRegistry(const MonitorRegistry&) = delete;
    MonitorRegistry& operator=(const MonitorRegistry&) = delete;

    // True: the monitors are tiles of the wall; false: windows of their own.
    bool SingleWindowMode() const override { return singleWindowMode_; }
    void SetSingleWindowMode(bool on) { singleWindowMode_ = on; }

    // The wall of single-window mode.
    SWMonitorLib& wall() { return wall_; }
    const SWMonitorLib& wall() const { return wall_; }
    // Monitor window in slot n (window mode), or null.
    MonitorWindow* Monitor(std::int16_t n) const;
    std::int16_t LastMonitorSlot() const { return monitors_.LastIndex(); }
    std::int16_t CountMonitors() const;
    std::int16_t MonitorOrdinal(std::int16_t n) const;
    std::int16_t MonitorIndexAtOrdinal(std::int16_t k) const;
    bool IsMonitorSlotInUse(std::int16_t n) const;
    std::int16_t FirstFreeMonitorSlot() const;
    std::int16_t CreateMonitor();
    void CloseMonitor(std::int16_t n);
    void CloseAllMonitors();
    void SetMonitorsVisible(bool visible);
    void UncheckAllMonitors();
    std::int16_t FindMonitorOfReceiver(std::int16_t receiver) const;
    // Held by a monitor window's handler while it runs: a window closed
    // meanwhile (itself included) is destroyed when the handler returns.
    [[nodiscard]] SlotRegistry<MonitorWindow>::HandlerScope MonitorHandler() {
        return SlotRegistry<MonitorWindow>::HandlerScope(monitors_);
    }
    void SetReceiverMonitorsVolume(std::int16_t receiver, std::int16_t volume);

    // Pixel offset of a drag inside a text or event-list tile.
    std::int32_t DragOffset() const { return dragOffset_; }
    void SetDragOffset(std::int32_t offset) { dragOffset_ = offset; }

private:
    // What the wall asks: the display mode and the players' clocks.
    class WallPlayers : public WallHost {
    public:
        WallPlayers(const MonitorRegistry& monitors, PlayerRegistry& players)
            : monitors_(monitors), players_(players) {}
        bool SingleWindowMode() const override { return monitors_.SingleWindowMode(); }
        std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const override;
        bool IsPlayerSlotInUse(std::int16_t player) const override;
        void GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const override;
        void SetPlayerDateTime(std::int16_t player, double date, double seconds) override;

    private:
        const MonitorRegistry& monitors_;
        PlayerRegistry& players_;
    };

    std::int16_t lastIndex() const;
    void closeMonitorWindow(std::int16_t n);
    void closeTile(std::int16_t n);

    std::function<std::unique_ptr<MonitorWindow>()> factory_;
    ToolWindows& tools_;
    WallPlayers wallPlayers_;
    bool singleWindowMode_ = true;
    std::int32_t dragOffset_ = 0;
    SWMonitorLib wall_;
    SlotRegistry<MonitorWindow> monitors_;
};

}  // namespace ostrel
