#pragma once

// The monitor window of window mode as the client state holds it: the
// monitors' MonitorWidget with its form, given the client state's
// receivers, windows, players and printer.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/foundation/core/print_surface.h"
#include "client/monitors/window/monitor_form.h"
#include "client/session/state/monitor_window.h"

class QWidget;

namespace ostrel {

class AppMod;
class WallReceivers;

struct MonitorWindowOptions {
    // The pool's receivers as the wall polls them (the main window's wall
    // host); required, it outlives the window.
    WallReceivers* receivers = nullptr;
    // The printer; null: the default printer.
    std::function<std::unique_ptr<PrintSurface>()> printSurface;
    std::function<void(const std::u16string&)> showMessage;
    // Twips: the main window's right edge on the screen (its outer left
    // plus its outer width), which new windows keep clear of and key G
    // snaps to.
    std::function<std::int32_t()> mainWindowRight;
    std::function<void()> updateToolBar;
    std::function<void()> pumpEvents;
    // The main window: a monitor window closed or hidden while it has the
    // keys gives them back to it. Null: the keys go where the window
    // system puts them.
    QWidget* mainWindow = nullptr;
};

// Throws std::invalid_argument when `options` has no receivers.
std::unique_ptr<MonitorWindow> MakeMonitorWindow(AppMod& app, MonitorWindowOptions options);

// The form of the monitor window in a slot; null for an empty slot or a
// window of another kind.
MonitorForm* MonitorFormOf(MonitorWindow* window);
class MonitorWidget;
MonitorWidget* MonitorWidgetOf(MonitorWindow* window);

}  // namespace ostrel
