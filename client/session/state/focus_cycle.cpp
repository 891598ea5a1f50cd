/*
 * Moves the keyboard focus one step along the cycle of open windows. Each step first records which
 * windows are visible, lets NextFocusTarget choose from that record, and then gives the focus to
 * the chosen window. The registries and tool windows are held by reference and must outlive this
 * object.
 */
#include "client/session/state/focus_cycle.h"

#include "client/session/state/client_windows.h"
#include "client/session/state/monitor_registry.h"
#include "client/session/state/player_registry.h"
#include "client/session/state/tool_windows.h"

namespace ostrel {

FocusCycle::FocusCycle(const MonitorRegistry& monitors, const PlayerRegistry& players,
                       const ToolWindows& tools)
    : monitors_(monitors), players_(players), tools_(tools) {}

FocusView FocusCycle::CurrentFocusView() const {
    FocusView view;
    view.singleWindowMode = monitors_.SingleWindowMode();
    const std::int16_t lastMonitor = monitors_.LastMonitorSlot();
    // One element more than the last slot, so that slot n is element n: with last slot 3 there are
    // four elements, and element 0 stays false.
    view.monitorVisible.assign(static_cast<std::size_t>(lastMonitor) + 1, false);
    for (std::int16_t n = 1; n <= lastMonitor; ++n) {
        const MonitorWindow* window = monitors_.Monitor(n);
        // A slot below the last one may be empty, hence the null test before asking the window.
        view.monitorVisible[static_cast<std::size_t>(n)] = window != nullptr && window->IsVisible();
    }
    const std::int16_t lastPlayer = players_.LastPlayerSlot();
    view.playerVisible.assign(static_cast<std::size_t>(lastPlayer) + 1, false);
    for (std::int16_t n = 1; n <= lastPlayer; ++n) {
        const PlayerWindow* player = players_.Player(n);
        view.playerVisible[static_cast<std::size_t>(n)] = player != nullptr && player->IsVisible();
    }
    for (std::size_t k = 0; k < kToolWindowKindCount; ++k) {
        view.toolVisible[k] = tools_.IsToolVisible(static_cast<ToolWindowKind>(k));
    }
    return view;
}

void FocusCycle::FocusNextWindow(FocusStage stage, std::int16_t index) {
    const FocusTarget target = NextFocusTarget(CurrentFocusView(), stage, index);
    switch (target.kind) {
        case FocusTarget::Kind::Monitor:
            // The pointer needs no test: the choice rests on a view built in this same call, where
            // a slot is marked only if its window exists. The same holds for players.
            monitors_.Monitor(target.index)->TakeFocus();
            return;
        case FocusTarget::Kind::Player:
            players_.Player(target.index)->TakeFocus();
            return;
        case FocusTarget::Kind::Tool:
            tools_.ExistingTool(target.tool)->TakeFocus();
            return;
        case FocusTarget::Kind::MainWindow:
            if (mainWindow_) mainWindow_->TakeFocus();
            return;
    }
}

}  // namespace ostrel
