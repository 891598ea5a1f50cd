#pragma once

// What the event filters of the session's tool windows share. A key press
// goes once to the client's window keys: a key a control leaves passes on to
// its parents, which see the same event and must not act on it again. Line
// edits named for it select their whole text when they take the focus, by
// keyboard or click (after the click has placed the cursor).

#include <functional>
#include <initializer_list>
#include <optional>

#include "client/session/commands/hot_keys.h"

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;

namespace ostrel {

class AppMod;
class WindowServices;

class ToolWindowKeys {
public:
    // The window's own keys, tried before the client's; true when it used the key.
    using OwnKeys = std::function<std::optional<bool>(const QKeyEvent&)>;

    ToolWindowKeys(AppMod& app, ToolWindowKind kind, OwnKeys ownKeys = {})
        : app_(&app), kind_(kind), ownKeys_(std::move(ownKeys)) {}
    // The client's keys through the window's services.
    ToolWindowKeys(WindowServices& services, OwnKeys ownKeys = {})
        : services_(&services), ownKeys_(std::move(ownKeys)) {}

    // For the window's eventFilter: what to return for an event this handles
    // (true: consumed), nothing for one the window passes on as usual.
    std::optional<bool> Filter(QObject* watched, QEvent* event,
                               std::initializer_list<QLineEdit*> selectOnFocus);

private:
    AppMod* app_ = nullptr;
    WindowServices* services_ = nullptr;
    ToolWindowKind kind_ = ToolWindowKind::SettingsTool;
    OwnKeys ownKeys_;
    const QEvent* lastKey_ = nullptr;
};

}  // namespace ostrel
