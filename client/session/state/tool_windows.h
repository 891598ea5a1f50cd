#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/foundation/core/slot_registry.h"
#include "client/session/state/client_windows.h"
#include "client/session/state/focus_order.h"
#include "client/session/state/monitor_window.h"
#include "client/session/state/player_window.h"

namespace ostrel {

// How the client state makes the windows it opens. None may be left empty:
// the client state refuses to start without one (MissingWindowFactories).
struct ClientWindowFactories {
    std::function<std::unique_ptr<BrowserWindow>()> browser;
    std::function<std::unique_ptr<FiltersWindow>()> filters;
    std::function<std::unique_ptr<PlayerToolWindow>()> playerTool;
    std::function<std::unique_ptr<TextCountWindow>()> textCount;
    std::function<std::unique_ptr<TextSearchWindow>()> textSearch;
    std::function<std::unique_ptr<MonitorToolWindow>()> monitorTool;
    std::function<std::unique_ptr<SettingsToolWindow>()> settingsTool;
    std::function<std::unique_ptr<ClientWindow>()> messageForm;
    std::function<std::unique_ptr<CorpViewsWindow>()> corpViews;
    std::function<std::unique_ptr<ClientWindow>()> loginForm;
    std::function<std::unique_ptr<PlayerWindow>()> player;
    std::function<std::unique_ptr<MonitorWindow>()> monitor;
};

// The tool windows of the client, one of each kind, each created (hidden)
// on its first use and unloaded by log-off, quit or its close box.
class ToolWindows {
public:
    // Takes the factories of the tool windows; none may be empty.
    explicit ToolWindows(const ClientWindowFactories& factories);

    BrowserWindow& Browser();
    FiltersWindow& Filters();
    PlayerToolWindow& PlayerTool();
    TextCountWindow& TextCount();
    TextSearchWindow& TextSearch();
    MonitorToolWindow& MonitorTool();
    SettingsToolWindow& SettingsTool();
    ClientWindow& MessageForm();
    CorpViewsWindow& CorpViews();
    ClientWindow& LoginForm();
    // The window when it exists, else null; never creates one.
    ClientWindow* ExistingTool(ToolWindowKind kind) const;
    bool IsToolVisible(ToolWindowKind kind) const;
    void UnloadAllForms();
    // One tool window unloaded (its close box); the next use makes a new one.
    void UnloadTool(ToolWindowKind kind);
    ToolWindowMask HideToolWindows();
    void RestoreToolWindows(ToolWindowMask mask);
    // The tool windows that were visible when the main window was minimised.
    ToolWindowMask ToolWindowsBeforeMinimise() const { return beforeMinimise_; }
    void SetToolWindowsBeforeMinimise(ToolWindowMask mask) { beforeMinimise_ = mask; }
    // Hides the text search window when it is visible and works for player n.
    void HideTextSearchFor(std::int16_t n);

private:
    // Tool window slots: kind + 1, each holding the type of its kind.
    static std::int16_t toolSlot(ToolWindowKind kind) {
        return static_cast<std::int16_t>(static_cast<int>(kind) + 1);
    }
    template <typename T>
    T& ensure(ToolWindowKind kind, const std::function<std::unique_ptr<T>()>& make);
    template <typename T>
    T* existing(ToolWindowKind kind) const {
        return static_cast<T*>(tools_.at(toolSlot(kind)));
    }

    const ClientWindowFactories& factories_;
    SlotRegistry<ClientWindow> tools_;
    ToolWindowMask beforeMinimise_ = 0;
};

}  // namespace ostrel
