#include "client/foundation/ui/window_keys.h"

#include <QKeyEvent>
#include <QWidget>

#include "client/foundation/ui/window_services.h"

namespace ostrel {

bool GoesToHotKeys(int qtKey, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) return true;
    return qtKey == Qt::Key_Escape || (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12);
}

bool IsFocusCycleKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    return IsFocusCycleKey(ToKeyPress(qtKey, modifiers));
}

WindowKeys::WindowKeys(HandOn handOn, HandedOnKeys handedOn, OwnKeys ownKeys,
                       HotKeysOnly hotKeysOnly)
    : handOn_(std::move(handOn)),
      handedOn_(handedOn),
      ownKeys_(std::move(ownKeys)),
      hotKeysOnly_(std::move(hotKeysOnly)) {}

WindowKeys::WindowKeys(WindowServices& services, HandedOnKeys handedOn, OwnKeys ownKeys,
                       HotKeysOnly hotKeysOnly)
    : WindowKeys([&services](KeyPress key) { services.HandleKey(key); }, handedOn,
                 std::move(ownKeys), std::move(hotKeysOnly)) {}

WindowKeys::WindowKeys(MainWindowTag, std::function<bool()> hasKeyFocus,
                       std::function<void(KeyPress key)> ownKeys)
    : handOn_(std::move(ownKeys)), hasKeyFocus_(std::move(hasKeyFocus)) {}

void WindowKeys::Watch(QWidget& widget) { widget.installEventFilter(this); }

void WindowKeys::WatchWithChildren(QWidget& window) {
    Watch(window);
    for (QWidget* child : window.findChildren<QWidget*>()) Watch(*child);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (!hasKeyFocus_ || !hasKeyFocus_()) return false;
            event->accept();
            return true;
        case QEvent::KeyPress:
            return keyPress(watched, static_cast<QKeyEvent&>(*event));
        case QEvent::KeyRelease:
            lastKey_ = nullptr;
            return false;
        default:
            return false;
    }
}

bool WindowKeys::seenBelow(const QKeyEvent& key, QObject* watched) const {
    // Qt may build the next key press where the last one was: only the same
    // event on its way up from the control that had it counts.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return &key == lastKey_ && widget != nullptr && lastWatched_ != nullptr &&
           widget != lastWatched_ && widget->isAncestorOf(lastWatched_);
}

bool WindowKeys::keyPress(QObject* watched, QKeyEvent& key) {
    if (seenBelow(key, watched)) return false;
    const KeyPress press = ToKeyPress(key.key(), key.modifiers());
    if (hasKeyFocus_) {
        // The main window's: every key while the keys are its.
        if (!hasKeyFocus_()) return false;
        const HandOn ownKeys = handOn_;
        if (ownKeys) ownKeys(press);
        key.accept();
        return true;
    }
    // What a window does with a key may unload it, and this filter with it:
    // the handlers run from copies, and nothing of the filter is touched
    // after a key was used.
    std::optional<bool> used;
    if (ownKeys_) {
        const OwnKeys ownKeys = ownKeys_;
        used = ownKeys(key, watched);
    }
    const bool handedOn = !used && handOn_ && GoesToHotKeys(key.key(), key.modifiers()) &&
                          (!hotKeysOnly_ || hotKeysOnly_(press));
    if (handedOn) {
        const bool controlToo = handedOn_ == HandedOnKeys::ReachTheControl &&
                                (press.shift & (kCtrlMask | kAltMask)) != 0 &&
                                !IsFocusCycleKey(press);
        used = !controlToo;
    }
    const bool stays = used.value_or(false);
    if (!stays) {
        // The control has the key next, and its parents after it.
        lastKey_ = &key;
        lastWatched_ = qobject_cast<QWidget*>(watched);
    }
    if (handedOn) {
        const HandOn handOn = handOn_;
        handOn(press);
    }
    if (stays) key.accept();
    return stays;
}

}  // namespace ostrel
