#pragma once

// The monitor properties dialog (client/monitors/properties/monitor_tool.h)
// as the client state holds it: behind MonitorToolWindow, over the client
// state's wall tiles or monitor windows and its receiver pool.

#include <functional>
#include <memory>

#include "client/monitors/properties/monitor_tool_services.h"
#include "client/session/state/client_windows.h"

class QWidget;

namespace ostrel {

class AppMod;

// The dialog's services over the client state. `mainWindow` and `mainServices` may
// be null (the dialog alone in tests); `pumpEvents` lets pending window
// messages run after a monitor was closed.
std::unique_ptr<MonitorToolServices> MakeMonitorToolServices(AppMod& app, QWidget* mainWindow,
                                                             MainWindowServices* mainServices,
                                                             std::function<void()> pumpEvents);
std::unique_ptr<MonitorToolWindow> MakeMonitorToolWindow(AppMod& app, QWidget* mainWindow,
                                                         MainWindowServices* mainServices,
                                                         std::function<void()> pumpEvents);

}  // namespace ostrel
