#pragma once

// What the monitor properties dialog asks of the program: the open monitors
// (tiles of the wall in single-window mode, monitor windows otherwise) and
// the receivers in use, and the writes its buttons make.

#include <cstdint>
#include <vector>

#include "client/foundation/ui/window_services.h"
#include "client/monitors/properties/monitor_tool_state.h"

namespace ostrel {

class MonitorToolServices : public WindowServices {
public:
    // The open monitors in slot order and the receivers in use in pool order.
    virtual std::vector<MonitorToolMonitor> ListMonitors() const = 0;
    virtual std::vector<MonitorToolSource> ListSources() const = 0;
    // Writes the values to the monitor in that slot; nothing when it is no
    // longer open. A receiver freed since it was listed binds none.
    virtual void ApplyMonitorProperties(const MonitorToolApply& values) = 0;
    // A new monitor with the dialog's defaults; its slot, -1 when none is free.
    virtual std::int16_t OpenNewMonitor() = 0;
    // The monitor's position among the open monitors (1 = the first).
    virtual std::int16_t MonitorOrdinal(std::int16_t slot) const = 0;
    virtual bool IsMonitorSlotInUse(std::int16_t slot) const = 0;
    virtual void CloseMonitor(std::int16_t slot) = 0;
    // The main window's tool bar follows the dialog's visibility.
    virtual void UpdateToolBar() = 0;
    // Lets pending window messages run (after a monitor was closed).
    virtual void PumpEvents() = 0;
};

}  // namespace ostrel
