#pragma once

// Stand-in windows for tests of a client state that has no main window.
// They keep only what the client state needs to run: visibility, focus and
// caption reloads, and the state their callers read back. The client state
// takes no default for any window: a test that needs no real one installs
// these through WithStandIns.

#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/date_time_lib.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/commands/client_commands.h"
#include "client/session/commands/command_router.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/client_windows.h"
#include "client/session/state/player_window.h"

namespace ostrel {

// Shown or hidden, and counts of focus and caption requests for tests.
template <typename Base>
class HiddenWindow : public Base {
public:
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void TakeFocus() override { ++focusCount_; }
    void LoadLanguage() override { ++languageLoads_; }

    int focusCount() const { return focusCount_; }
    int languageLoads() const { return languageLoads_; }

private:
    bool visible_ = false;
    int focusCount_ = 0;
    int languageLoads_ = 0;
};

// Never shown: no focus, no captions.
template <typename Base>
class ClosedWindow : public Base {
public:
    bool IsVisible() const override { return false; }
    void SetVisible(bool) override {}
    void TakeFocus() override {}
    void LoadLanguage() override {}
};

// The browser of a client state that has no main window to send its
// requests (the client state on its own, in tests): it never shows.
class ClosedBrowser : public ClosedWindow<BrowserWindow> {
public:
    void RunBrowser(std::uint8_t) override {}
    void ShowFiles() override {}
    void SetArchieveDirs(const std::vector<ByteString>&) override {}
    void FileFunctionCompleted() override {}
};

// The filter editor and the report wizard of a client state that has no
// main window (the client state on its own, in tests): they never show.
class ClosedFilters : public ClosedWindow<FiltersWindow> {
public:
    void Switch() override {}
};

class ClosedTextCount : public ClosedWindow<TextCountWindow> {
public:
    void InitSearch(std::int16_t, std::int16_t, std::int16_t) override {}
};

// The monitor properties dialog of a client state that has no main window
// (the client state on its own, in tests): it only reports itself shown.
class WindowlessMonitorTool : public HiddenWindow<MonitorToolWindow> {
public:
    void Switch(std::int16_t) override { SetVisible(true); }
};

// The corporate views of a client state that has no main window (the client
// state on its own, in tests): shown when asked, with no layouts to apply.
class WindowlessCorpViews : public HiddenWindow<CorpViewsWindow> {
public:
    void ShowData() override { SetVisible(true); }
    void ClearSelectedView() override {}
    void LoadCorpView(std::int16_t) override {}
};

// The player of a client state that has no main window (the client state
// on its own, in tests): it opens no session and borrows no receiver.
class WindowlessPlayer : public HiddenWindow<PlayerWindow> {
public:
    bool IsMyReceiver(std::int16_t) const override { return false; }
    void InitPlayer(std::int16_t, ByteView, ByteView, std::int32_t, bool) override {
        SetVisible(true);
    }
    void LoadTracks(const std::vector<std::int16_t>&, const std::vector<ByteString>&) override {}
    void SetActiveReceiver(std::int16_t) override {}
    void SearchNextFrame(std::int16_t, std::int16_t, std::uint8_t) override {}
    void SearchMotion(std::int16_t, std::int16_t, std::uint8_t, std::uint8_t, std::uint8_t,
                      std::uint8_t) override {}
    void SearchButtonClick(std::uint8_t) override {}
    void SearchTextButtonClick(bool, bool) override {}
    // Now: it has no time line of its own.
    void GetPlayerDateTime(double& date, double& seconds) const override {
        DateTimeLib::GetNowParts(date, seconds);
    }
    void SetPlayerDateTime(double, double) override {}
    void ReleaseMyReceivers() override {}
};

// The settings tool of a client state without a main window: shown and
// hidden, with nothing to draw.
class WindowlessSettingsTool : public HiddenWindow<SettingsToolWindow> {
public:
    void Switch(std::uint8_t) override { SetVisible(true); }
};

// The player setup and text search dialogs of a client state without a
// main window, the same way.
class WindowlessPlayerTool : public HiddenWindow<PlayerToolWindow> {
public:
    void Switch(std::int16_t) override { SetVisible(true); }
    void SetFile(ByteView, std::int32_t) override {}
};

class WindowlessTextSearch : public HiddenWindow<TextSearchWindow> {
public:
    std::int16_t GetTargetPlayer() const override { return targetPlayer_; }
    void InitSearch(std::int16_t, std::int16_t targetPlayer, std::int16_t, ByteView,
                    std::uint8_t) override {
        targetPlayer_ = targetPlayer;
        SetVisible(true);
    }
    void UpdateFilters() override {}

private:
    std::int16_t targetPlayer_ = -1;
};

namespace test {

template <typename T, typename StandIn>
void StandInFor(std::function<std::unique_ptr<T>()>& factory) {
    if (!factory) factory = [] { return std::make_unique<StandIn>(); };
}

// The factories a test gives, each one it leaves empty but the monitor
// windows' filled with its stand-in: the browser, the filter editor and the
// report wizard never show.
inline ClientWindowFactories WithStandIns(ClientWindowFactories windows) {
    StandInFor<BrowserWindow, ClosedBrowser>(windows.browser);
    StandInFor<FiltersWindow, ClosedFilters>(windows.filters);
    StandInFor<PlayerToolWindow, WindowlessPlayerTool>(windows.playerTool);
    StandInFor<TextCountWindow, ClosedTextCount>(windows.textCount);
    StandInFor<TextSearchWindow, WindowlessTextSearch>(windows.textSearch);
    StandInFor<MonitorToolWindow, WindowlessMonitorTool>(windows.monitorTool);
    StandInFor<SettingsToolWindow, WindowlessSettingsTool>(windows.settingsTool);
    StandInFor<ClientWindow, HiddenWindow<ClientWindow>>(windows.messageForm);
    StandInFor<CorpViewsWindow, WindowlessCorpViews>(windows.corpViews);
    StandInFor<ClientWindow, HiddenWindow<ClientWindow>>(windows.loginForm);
    StandInFor<PlayerWindow, WindowlessPlayer>(windows.player);
    return windows;
}
// The outer frame of a monitor window on a framed desktop, in pixels across
// and down, where there is no window system to draw one.
constexpr int kStandInFrameWidth = 8;
constexpr int kStandInFrameHeight = 30;
inline constexpr QSize kStandInFrame{kStandInFrameWidth, kStandInFrameHeight};

// Monitor windows of the program's own kind over the client state `app`
// returns (asked only when a window is made, so the state may still be under
// construction when the factory is). Without receivers in `options` they
// read the pictures through a wall host of their own over that state, with
// no main window. Each has a stand-in frame of `frame` pixels across and
// down (none when empty).
inline std::function<std::unique_ptr<MonitorWindow>()> OwnMonitorWindows(
    std::function<AppMod&()> app, MonitorWindowOptions options = {}, QSize frame = {}) {
    auto host = std::make_shared<std::unique_ptr<AppModWallHost>>();
    return [app = std::move(app), options = std::move(options), frame, host] {
        AppMod& state = app();
        MonitorWindowOptions given = options;
        if (given.receivers == nullptr) {
            if (!*host) *host = std::make_unique<AppModWallHost>(state, WallMainWindowServices{});
            given.receivers = host->get();
        }
        std::unique_ptr<MonitorWindow> window = MakeMonitorWindow(state, std::move(given));
        if (!frame.isEmpty())
            MonitorWidgetOf(window.get())->setFrameMargins(frame.width(), frame.height());
        return window;
    };
}

// The same as WithStandIns above, and the monitor windows (when left empty)
// the program's own on `app` (OwnMonitorWindows).
inline ClientWindowFactories WithStandIns(ClientWindowFactories windows, AppMod& app) {
    windows = WithStandIns(std::move(windows));
    if (!windows.monitor) {
        AppMod* state = &app;
        windows.monitor = OwnMonitorWindows([state]() -> AppMod& { return *state; });
    }
    return windows;
}

// The main window's services of a client state without a main window: they do nothing.
class NoMainWindow : public MainWindowServices {
public:
    void TakeFocus() override {}
    void LoadLanguage() override {}
    void SetItemEnabled(const MainAction&, bool) override {}
    void UpdateToolBar() override {}
    void DoLogoff(ByteView) override {}
    void LoadProfileX(std::int16_t) override {}
    void SwitchSingleWindow() override {}
};

// The shared hot keys of a client state without a main window, as the
// program wires them: the client commands over `app` and the main window's
// services `mainWindow` (none: services that do nothing). Keep it alive as long as
// `app` takes keys.
class StandInCommands {
public:
    explicit StandInCommands(AppMod& app, MainWindowServices* mainWindow = nullptr)
        : router_([&app] { return app.login().Rights(); }) {
        AddClientCommands(router_, app, mainWindow != nullptr ? *mainWindow : noMainWindow_);
        app.setCommandRouter(&router_);
    }
    CommandRouter& router() { return router_; }

private:
    NoMainWindow noMainWindow_;
    CommandRouter router_;
};

}  // namespace test

}  // namespace ostrel
