/*
 * Owns the client's tool windows in a slot registry, one slot per kind. Each getter goes through
 * ensure, which returns the window in the slot or makes one with the matching factory; queries and
 * hiding use the lookups that never create. HideToolWindows and RestoreToolWindows work as a pair
 * through a bit mask of the windows that were visible.
 */
#include "client/session/state/tool_windows.h"

namespace ostrel {

// Only a reference is kept, so the factories must outlive this object.
ToolWindows::ToolWindows(const ClientWindowFactories& factories) : factories_(factories) {}

template <typename T>
T& ToolWindows::ensure(ToolWindowKind kind, const std::function<std::unique_ptr<T>()>& make) {
    // The cast inside existing is unchecked: T must be the type stored for this kind, which holds
    // because each getter pairs its kind with its own factory.
    if (T* window = existing<T>(kind)) return *window;
    std::unique_ptr<T> made = make();
    // The reference is taken before the move, which leaves made empty.
    T& window = *made;
    tools_.Put(toolSlot(kind), std::move(made));
    window.SetVisible(false);
    return window;
}

BrowserWindow& ToolWindows::Browser() {
    return ensure(ToolWindowKind::Browser, factories_.browser);
}
FiltersWindow& ToolWindows::Filters() {
    return ensure(ToolWindowKind::Filters, factories_.filters);
}
PlayerToolWindow& ToolWindows::PlayerTool() {
    return ensure(ToolWindowKind::PlayerTool, factories_.playerTool);
}
TextCountWindow& ToolWindows::TextCount() {
    return ensure(ToolWindowKind::TextCount, factories_.textCount);
}
TextSearchWindow& ToolWindows::TextSearch() {
    return ensure(ToolWindowKind::TextSearch, factories_.textSearch);
}
MonitorToolWindow& ToolWindows::MonitorTool() {
    return ensure(ToolWindowKind::MonitorTool, factories_.monitorTool);
}
SettingsToolWindow& ToolWindows::SettingsTool() {
    return ensure(ToolWindowKind::SettingsTool, factories_.settingsTool);
}
ClientWindow& ToolWindows::MessageForm() {
    return ensure(ToolWindowKind::MessageForm, factories_.messageForm);
}
CorpViewsWindow& ToolWindows::CorpViews() {
    return ensure(ToolWindowKind::CorpViews, factories_.corpViews);
}
ClientWindow& ToolWindows::LoginForm() {
    return ensure(ToolWindowKind::LoginForm, factories_.loginForm);
}

ClientWindow* ToolWindows::ExistingTool(ToolWindowKind kind) const {
    return tools_.at(toolSlot(kind));
}

bool ToolWindows::IsToolVisible(ToolWindowKind kind) const {
    const ClientWindow* window = ExistingTool(kind);
    return window != nullptr && window->IsVisible();
}

void ToolWindows::UnloadAllForms() {
    for (ToolWindowKind kind :
         {ToolWindowKind::Filters, ToolWindowKind::TextCount, ToolWindowKind::TextSearch,
          ToolWindowKind::SettingsTool, ToolWindowKind::PlayerTool, ToolWindowKind::MonitorTool,
          ToolWindowKind::Browser, ToolWindowKind::MessageForm, ToolWindowKind::CorpViews,
          ToolWindowKind::LoginForm}) {
        tools_.Remove(toolSlot(kind));
    }
}

// A reference got earlier from a getter must not be used after this; ask the getter again.
void ToolWindows::UnloadTool(ToolWindowKind kind) { tools_.Remove(toolSlot(kind)); }

ToolWindowMask ToolWindows::HideToolWindows() {
    ToolWindowMask mask = 0;
    // The mask is complete before the first window is hidden, so hiding one cannot change what is
    // recorded for another.
    for (std::size_t k = 0; k < kMaskedToolWindowCount; ++k) {
        const auto kind = static_cast<ToolWindowKind>(k);
        if (IsToolVisible(kind)) mask |= ToolWindowBit(kind);
    }
    for (std::size_t k = 0; k < kMaskedToolWindowCount; ++k) {
        if (ClientWindow* window = ExistingTool(static_cast<ToolWindowKind>(k)))
            window->SetVisible(false);
    }
    return mask;
}

void ToolWindows::RestoreToolWindows(ToolWindowMask mask) {
    // Windows whose bit is clear are left as they are, not hidden. Kinds from
    // kMaskedToolWindowCount up take no part in either direction.
    for (std::size_t k = 0; k < kMaskedToolWindowCount; ++k) {
        const auto kind = static_cast<ToolWindowKind>(k);
        if ((mask & ToolWindowBit(kind)) == 0) continue;
        // A window unloaded since (by a log-off) is not brought back empty.
        if (ClientWindow* window = ExistingTool(kind)) window->SetVisible(true);
    }
}

void ToolWindows::HideTextSearchFor(std::int16_t n) {
    // Looks the window up without creating it, so the call does nothing when no text search was
    // ever opened.
    TextSearchWindow* textSearch = existing<TextSearchWindow>(ToolWindowKind::TextSearch);
    if (textSearch && textSearch->IsVisible() && textSearch->GetTargetPlayer() == n) {
        textSearch->SetVisible(false);
    }
}

}  // namespace ostrel
