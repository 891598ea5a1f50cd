/*
 * Lets the monitor properties dialog list, change, open and close monitors in both display modes
 * of the client state: tiles on one wall, or a window per monitor. The dialog sits in
 * MonitorToolHolder and asks through AppModMonitorToolServices, which hands the larger jobs to
 * free functions. A monitor is named by its slot and a receiver by its pool index, both counted
 * from 1, with -1 for none. The dialog works on copied values, so ApplyMonitorProperties checks
 * slot and receiver again before it writes.
 */
#include "client/session/adapters/app_mod_monitor_tool.h"

#include <string>

#include "client/foundation/ui/tool_window_holder.h"
#include "client/monitors/properties/monitor_tool.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/monitor_window.h"

namespace ostrel {

namespace {

// Slot 3 becomes "Monitor 3".
ByteString DefaultName(std::int16_t n) { return "Monitor " + std::to_string(n); }

// The open monitors in slot order.
std::vector<MonitorToolMonitor> ListMonitors(const AppMod& app) {
    std::vector<MonitorToolMonitor> list;
    // The mode decides where the monitors live, so only one of the two stores is read. Both
    // branches fill the same fields in the same order.
    if (app.monitors().SingleWindowMode()) {
        const SWMonitorLib& wall = app.monitors().wall();
        for (std::int16_t n = 1; n <= wall.LastTileIndex(); ++n) {
            // Gaps are skipped but the numbers stay: with tiles 1 and 3 in use the list has two
            // entries, with slots 1 and 3. A position in the list is therefore not a slot.
            if (!wall.IsTileInUse(n)) continue;
            const TSWMonitor& tile = *wall.Tile(n);
            list.push_back({n, tile.name, tile.ReceiverIndex, tile.Volume, tile.MonitorType,
                            tile.TextAppendMode});
        }
        return list;
    }
    for (std::int16_t n = 1; n <= app.monitors().LastMonitorSlot(); ++n) {
        const MonitorWindow* window = app.monitors().Monitor(n);
        if (window == nullptr) continue;
        list.push_back({n, window->GetMonitorName(), window->GetReceiver(), window->GetVolume(),
                        window->GetMonitorType(), window->GetTextAppendMode()});
    }
    return list;
}

// The receivers in use in pool order.
std::vector<MonitorToolSource> ListSources(const AppMod& app) {
    std::vector<MonitorToolSource> list;
    for (std::int16_t i = 1; i <= app.receivers().LastIndex(); ++i) {
        // The use test must come first, because the result of Receiver(i) is followed without a
        // null check.
        if (app.receivers().IsReceiverInUse(i))
            list.push_back({i, app.receivers().Receiver(i)->GetSrcName()});
    }
    return list;
}

// Writes the values to the monitor in that slot; nothing when it is no
// longer open. A receiver freed since it was listed binds none.
void ApplyMonitorProperties(AppMod& app, const MonitorToolApply& values) {
    // The list was filled earlier: a receiver freed since then shows nothing.
    const std::int16_t receiver =
        app.receivers().IsReceiverInUse(values.receiver) ? values.receiver : -1;
    // Types 0 to 2 are kept and anything higher falls back to 0, so 2 stays 2 and 3 becomes 0.
    const std::uint8_t sizeMode = values.sizeMode <= 2 ? values.sizeMode : 0;
    if (app.monitors().SingleWindowMode()) {
        SWMonitorLib& wall = app.monitors().wall();
        // The tile may have been closed since the dialog listed it; returning here comes before
        // any write to the tile or the receiver.
        if (!wall.IsTileInUse(values.slot)) return;
        TSWMonitor& tile = *wall.Tile(values.slot);
        tile.name = values.name;
        tile.MonitorType = sizeMode;
        tile.TextAppendMode = values.textMode;
        // The text mode goes to the receiver as well as to the tile; with -1 there is no receiver
        // to tell.
        if (receiver != -1) app.receivers().Receiver(receiver)->SetTextAppendMode(values.textMode);
        tile.Checked = false;
        wall.SetSwMonitorReceiver(values.slot, receiver, false, -1);
        // Addressed by receiver, not by slot, so it comes after the tile has been bound to that
        // receiver.
        app.monitors().SetReceiverMonitorsVolume(receiver, values.volume);
        return;
    }
    MonitorWindow* window = app.monitors().Monitor(values.slot);
    if (window == nullptr) return;
    // The receiver is bound before the volume goes out by receiver number, the same order as on
    // the wall.
    window->SetReceiver(receiver);
    app.monitors().SetReceiverMonitorsVolume(receiver, values.volume);
    window->SetMonitorName(values.name);
    window->SetMonitorType(sizeMode);
    window->SetTextAppendMode(values.textMode);
    if (receiver != -1) app.receivers().Receiver(receiver)->SetTextAppendMode(values.textMode);
}

// A new monitor with the dialog's defaults; its slot, -1 when none is free.
std::int16_t OpenNewMonitor(AppMod& app) {
    const std::int16_t n = app.monitors().CreateMonitor();
    // Without a free slot nothing is set up. Otherwise the monitor exists from here on and only
    // needs its defaults.
    if (n == -1) return -1;
    if (app.monitors().SingleWindowMode()) {
        TSWMonitor& tile = *app.monitors().wall().Tile(n);
        tile.Width = 320;
        tile.Height = 240;
        tile.Left = 100;
        tile.Top = 100;
        tile.MonitorType = 0;
        tile.name = DefaultName(n);
        // The -1 leaves the new tile without a receiver until one is applied.
        app.monitors().wall().SetSwMonitorReceiver(n, -1, false, -1);
    } else if (MonitorWindow* window = app.monitors().Monitor(n)) {
        // InitMonitor gives the window its slot and name before the receiver and the interval are
        // set.
        window->InitMonitor(n, DefaultName(n));
        window->SetReceiver(-1);
        window->SetInterval(100);
    }
    return n;
}

class AppModMonitorToolServices final : public AppModWindowServicesOf<MonitorToolServices> {
public:
    AppModMonitorToolServices(AppMod& app, QWidget* mainWindow, MainWindowServices* mainServices,
                              std::function<void()> pumpEvents)
        : AppModWindowServicesOf(app, ToolWindowKind::MonitorTool, mainWindow),
          mainServices_(mainServices),
          pumpEvents_(std::move(pumpEvents)) {}

    std::vector<MonitorToolMonitor> ListMonitors() const override {
        // The ostrel:: prefix is needed: inside the class the plain name finds this member
        // function, which takes no argument.
        return ostrel::ListMonitors(app_);
    }
    // The receivers in use in pool order.
    std::vector<MonitorToolSource> ListSources() const override {
        return ostrel::ListSources(app_);
    }
    void ApplyMonitorProperties(const MonitorToolApply& values) override {
        ostrel::ApplyMonitorProperties(app_, values);
    }
    std::int16_t OpenNewMonitor() override { return ostrel::OpenNewMonitor(app_); }
    std::int16_t MonitorOrdinal(std::int16_t slot) const override {
        return app_.monitors().MonitorOrdinal(slot);
    }
    bool IsMonitorSlotInUse(std::int16_t slot) const override {
        return app_.monitors().IsMonitorSlotInUse(slot);
    }
    void CloseMonitor(std::int16_t slot) override { app_.monitors().CloseMonitor(slot); }
    void UpdateToolBar() override {
        if (mainServices_ != nullptr) mainServices_->UpdateToolBar();
    }
    void PumpEvents() override {
        if (pumpEvents_) pumpEvents_();
    }
    // Cancel gives the focus back to the main window.
    void MainWindowToFront() override {
        if (mainServices_ != nullptr) mainServices_->TakeFocus();
    }

private:
    // Not owned and may be null; UpdateToolBar and MainWindowToFront then do nothing.
    MainWindowServices* mainServices_;
    // May be empty, which PumpEvents tests for, as calling an empty std::function throws.
    std::function<void()> pumpEvents_;
};

class MonitorToolHolder final : public ToolWindowHolder<MonitorToolWindow, MonitorToolDialog> {
public:
    MonitorToolHolder(AppMod& app, QWidget* mainWindow, MainWindowServices* mainServices,
                      std::function<void()> pumpEvents)
        : ToolWindowHolder(
              app.monitors(), mainWindow,
              new MonitorToolDialog(
                  MakeMonitorToolServices(app, mainWindow, mainServices, std::move(pumpEvents)),
                  mainWindow)) {}
    // Takes a position as MonitorOrdinal gives it, not a slot number.
    void Switch(std::int16_t position) override {
        if (MonitorToolDialog* dialog = widget()) dialog->Switch(position);
    }
};

}  // namespace

std::unique_ptr<MonitorToolServices> MakeMonitorToolServices(AppMod& app, QWidget* mainWindow,
                                                             MainWindowServices* mainServices,
                                                             std::function<void()> pumpEvents) {
    return std::make_unique<AppModMonitorToolServices>(app, mainWindow, mainServices,
                                                       std::move(pumpEvents));
}

std::unique_ptr<MonitorToolWindow> MakeMonitorToolWindow(AppMod& app, QWidget* mainWindow,
                                                         MainWindowServices* mainServices,
                                                         std::function<void()> pumpEvents) {
    return std::make_unique<MonitorToolHolder>(app, mainWindow, mainServices,
                                               std::move(pumpEvents));
}

}  // namespace ostrel
