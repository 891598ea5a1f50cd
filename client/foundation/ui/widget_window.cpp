#include "client/foundation/ui/widget_window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace ostrel {

namespace {

constexpr const char* kHomeName = "ostrelKeysHome";

bool Inside(const QWidget& window, const QWidget* widget) {
    return widget != nullptr && (widget == &window || window.isAncestorOf(widget));
}

// Whether `window` holds the keys: the focus is on it or one of its
// controls, or, as a window of its own, it is the active window (its focus
// may be on nothing).
bool HoldsTheKeys(const QWidget& window) {
    return Inside(window, QApplication::focusWidget()) ||
           (window.isWindow() && QApplication::activeWindow() == &window);
}

// A control shown and enabled inside `window` (in its own window, not in a
// window of its own that it holds) that takes the focus by `policy`.
bool CanTakeFocus(const QWidget& window, const QWidget& control, Qt::FocusPolicy policy) {
    return &control != &window && window.isAncestorOf(&control) && control.isEnabled() &&
           control.isVisibleTo(&window) && (control.focusPolicy() & policy) != 0;
}

// Where the keys of `window` go: the control that had them last, else its
// first control in the tab order, else the window itself.
QWidget& KeyControl(QWidget& window) {
    QWidget* last = window.focusWidget();
    if (last != nullptr && CanTakeFocus(window, *last, Qt::StrongFocus)) return *last;
    // The focus chain is a ring through the whole top-level window; the
    // walk ends where it began.
    for (QWidget* w = window.nextInFocusChain(); w != nullptr && w != &window;
         w = w->nextInFocusChain()) {
        if (CanTakeFocus(window, *w, Qt::TabFocus)) return *w;
    }
    return window;
}

// The rule for one window: it watches the window going away.
class KeysHome final : public QObject {
public:
    KeysHome(QWidget& window, QWidget* mainWindow)
        : QObject(&window), window_(window), mainWindow_(mainWindow) {
        setObjectName(QLatin1String(kHomeName));
        window.installEventFilter(this);
    }

    void setMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return QObject::eventFilter(watched, event);
        switch (event->type()) {
            case QEvent::WindowDeactivate:
                // A window of its own that is being hidden stops being the
                // active window before it is told it was hidden.
                if (window_.isHidden()) hiddenActive_ = true;
                break;
            case QEvent::Hide:
                // Hidden itself, not with its parent (the main window
                // minimised takes its children along): the keys go back if
                // it had them.
                if (window_.isHidden() && (hiddenActive_ || HoldsTheKeys(window_)))
                    FocusMainWindow(mainWindow_);
                hiddenActive_ = false;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QPointer<QWidget> mainWindow_;
    bool hiddenActive_ = false;
};

KeysHome* HomeOf(const QWidget& window) {
    // No meta-object of its own: found by name, told apart by its C++ type.
    return dynamic_cast<KeysHome*>(
        window.findChild<QObject*>(QLatin1String(kHomeName), Qt::FindDirectChildrenOnly));
}

// A click lands on the control under the pointer, which takes the focus if
// it takes it by click; Qt gives it before any filter sees the press. A
// click that left the keys outside the window gives them to the window.
class ClickWatch final : public QObject {
public:
    explicit ClickWatch(QObject& application) : QObject(&application) {
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        for (auto* w = static_cast<QWidget*>(watched); w != nullptr;
             w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (HomeOf(*w) != nullptr) {
                if (!HoldsTheKeys(*w)) FocusWidget(w);
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

void WatchClicks() {
    static QPointer<ClickWatch> watch;
    if (watch == nullptr && QCoreApplication::instance() != nullptr)
        watch = new ClickWatch(*QCoreApplication::instance());
}

}  // namespace

void FocusWidget(QWidget* widget) {
    if (!widget) return;
    widget->raise();
    widget->activateWindow();
    // A control of the window keeps the keys it has.
    if (Inside(*widget, QApplication::focusWidget())) return;
    KeyControl(*widget).setFocus(Qt::OtherFocusReason);
}

void FocusMainWindow(QWidget* mainWindow) {
    if (mainWindow == nullptr || !mainWindow->isVisible() || mainWindow->isMinimized()) return;
    mainWindow->activateWindow();
    // Set while the window is not active yet, the focus waits for it there.
    if (QApplication::focusWidget() != mainWindow) mainWindow->setFocus(Qt::OtherFocusReason);
}

void ReturnKeysToMainWindow(QWidget& window, QWidget* mainWindow) {
    if (KeysHome* home = HomeOf(window)) {
        home->setMainWindow(mainWindow);
    } else {
        new KeysHome(window, mainWindow);
    }
    WatchClicks();
}

}  // namespace ostrel
