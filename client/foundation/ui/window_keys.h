#pragma once

// What the event filters of the client's tool windows share. A key press
// goes once to the program's window keys (WindowServices::HandleKey): a key
// a control leaves passes on to its parents, which see the same event and
// must not act on it again. Line edits named for it select their whole text
// when they take the focus, by keyboard or click (after the click has
// placed the cursor).

#include <QtCore/qnamespace.h>

#include <functional>
#include <initializer_list>
#include <optional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;

namespace ostrel {

class WindowServices;

// Ctrl+Tab, with no other modifier: the key that moves the focus on through
// the client's windows.
bool IsFocusCycleKey(int qtKey, Qt::KeyboardModifiers modifiers);

class WindowKeys {
public:
    // The window's own keys, tried before the program's; true when it used the key.
    using OwnKeys = std::function<std::optional<bool>(const QKeyEvent&)>;

    explicit WindowKeys(WindowServices& services, OwnKeys ownKeys = {})
        : services_(services), ownKeys_(std::move(ownKeys)) {}

    // For the window's eventFilter: what to return for an event this handles
    // (true: consumed), nothing for one the window passes on as usual.
    std::optional<bool> Filter(QObject* watched, QEvent* event,
                               std::initializer_list<QLineEdit*> selectOnFocus);

private:
    WindowServices& services_;
    OwnKeys ownKeys_;
    const QEvent* lastKey_ = nullptr;
};

}  // namespace ostrel
