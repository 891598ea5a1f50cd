#pragma once

// The key filter of every window of the client. A window's own keys come
// first; of the keys it leaves, one rule picks those that go on to the
// client's hot keys (Ctrl+Tab among them, which moves the focus through the
// client's windows). The main window holds the hot keys itself and hands
// nothing on.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

#include "client/foundation/ui/key_codes.h"

class QEvent;
class QKeyEvent;
class QWidget;

namespace ostrel {

class WindowServices;

// The keys a window hands on to the hot keys: any with Ctrl or Alt, Esc and
// F1 to F12. No other key is one of the hot keys, so the others stay with
// the control that has the focus.
bool GoesToHotKeys(int qtKey, Qt::KeyboardModifiers modifiers);

// IsFocusCycleKey of a Qt key: Ctrl+Tab, as key_codes.h defines it.
bool IsFocusCycleKey(int qtKey, Qt::KeyboardModifiers modifiers);

class WindowKeys final : public QObject {
public:
    // The window's own keys, tried first: true when the window used the key
    // (it goes no further), false when the key is the control's (it is not
    // handed on), nothing when the rule decides. `watched` is the widget the
    // key is on.
    using OwnKeys = std::function<std::optional<bool>(const QKeyEvent& key, QObject* watched)>;
    // Hands a key on to the hot keys, as the command tables compare keys.
    // The filter turns a Qt key into its key press here and nowhere else.
    using HandOn = std::function<void(KeyPress key)>;
    // Of the keys the rule hands on, those the window hands on indeed (the
    // player leaves a key the hot-key table does not know to its control);
    // every key when not given.
    using HotKeysOnly = std::function<bool(KeyPress key)>;

    // Whether the control with the focus sees a key that went on to the hot
    // keys as well. Esc and the function keys never reach it: a hot key is
    // the window's, and a control would act on it too (F4 opens a list).
    enum class HandedOnKeys : std::uint8_t {
        StayHere,         // no: the key stops at the window
        ReachTheControl,  // those with Ctrl or Alt but Ctrl+Tab (a box still selects all on Ctrl+A)
    };

    WindowKeys(HandOn handOn, HandedOnKeys handedOn, OwnKeys ownKeys = {},
               HotKeysOnly hotKeysOnly = {});
    WindowKeys(WindowServices& services, HandedOnKeys handedOn, OwnKeys ownKeys = {},
               HotKeysOnly hotKeysOnly = {});

    // The main window: while `hasKeyFocus` says the keys are its, every key
    // press goes to `ownKeys` and is used, and Qt's shortcuts (the menu
    // bar's letters among them) take none; otherwise keys pass as usual.
    struct MainWindowTag {};
    WindowKeys(MainWindowTag, std::function<bool()> hasKeyFocus,
               std::function<void(KeyPress key)> ownKeys);

    // The filter sees the keys pressed on `widget`, and those its controls
    // leave on their way up to it.
    void Watch(QWidget& widget);
    // The window and every control it holds now.
    void WatchWithChildren(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QObject* watched, QKeyEvent& key);
    bool seenBelow(const QKeyEvent& key, QObject* watched) const;

    HandOn handOn_;
    HandedOnKeys handedOn_ = HandedOnKeys::StayHere;
    OwnKeys ownKeys_;
    HotKeysOnly hotKeysOnly_;
    // Set for the main window only.
    std::function<bool()> hasKeyFocus_;
    // The key press last left to a control, and where: a control that does
    // not use it passes the same event on to its parents, which must not act
    // on it again.
    const QKeyEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastWatched_;
};

}  // namespace ostrel
