#pragma once

#include <cstdint>

#include "client/session/state/focus_order.h"

namespace ostrel {

class MainWindowServices;
class MonitorRegistry;
class PlayerRegistry;
class ToolWindows;

// The Ctrl+Tab cycle through the open windows: the main window, the monitor
// windows (window mode only), the player windows, the tool windows in a
// fixed order, and the main window again.
class FocusCycle {
public:
    FocusCycle(const MonitorRegistry& monitors, const PlayerRegistry& players,
               const ToolWindows& tools);

    // Not owned; null: the walk that reaches the main window ends there.
    void setMainWindow(MainWindowServices* mainWindow) { mainWindow_ = mainWindow; }

    // Gives the focus to the next visible window from the stage on.
    void FocusNextWindow(FocusStage stage, std::int16_t index);
    FocusView CurrentFocusView() const;

private:
    const MonitorRegistry& monitors_;
    const PlayerRegistry& players_;
    const ToolWindows& tools_;
    MainWindowServices* mainWindow_ = nullptr;
};

}  // namespace ostrel
