#pragma once

// The monitor properties dialog (client/monitors/properties/monitor_tool.h)
// as the client state holds it: behind MonitorToolWindow, over the client
// state's wall tiles or monitor windows and its receiver pool.

#include <functional>
#include <memory>
#include <vector>

#include "client/monitors/properties/monitor_tool_services.h"
#include "client/session/state/client_windows.h"

class QWidget;

namespace ostrel {

class AppMod;

// The open monitors in slot order and the receivers in use in pool order.
std::vector<MonitorToolMonitor> ListMonitors(const AppMod& app);
std::vector<MonitorToolSource> ListSources(const AppMod& app);
// Writes the values to the monitor in that slot; nothing when it is no
// longer open. A receiver freed since it was listed binds none.
void ApplyMonitorProperties(AppMod& app, const MonitorToolApply& values);
// A new monitor with the dialog's defaults; its slot, -1 when none is free.
std::int16_t OpenNewMonitor(AppMod& app);

// The dialog's services over the client state. `mainWindow` and `hooks` may
// be null (the dialog alone in tests); `pumpEvents` lets pending window
// messages run after a monitor was closed.
std::unique_ptr<MonitorToolServices> MakeMonitorToolServices(AppMod& app, QWidget* mainWindow,
                                                             MainWindowServices* hooks,
                                                             std::function<void()> pumpEvents);
std::unique_ptr<MonitorToolWindow> MakeMonitorToolWindow(AppMod& app, QWidget* mainWindow,
                                                         MainWindowServices* hooks,
                                                         std::function<void()> pumpEvents);

}  // namespace ostrel
