#pragma once

// WindowServices over the client state, for one tool window's services
// interface: the display mode, the main window to the front and the keys
// the window leaves (the focus cycle from that window's stage, then the
// hot keys). Mixed into each window's services adapter.

#include <QPointer>
#include <QWidget>

#include "client/session/commands/hot_keys.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

template <typename Services>
class AppModWindowServicesOf : public Services {
public:
    // `mainWindow` may be null (a window alone in tests); then nothing comes
    // to the front.
    AppModWindowServicesOf(AppMod& app, ToolWindowKind kind, QWidget* mainWindow)
        : app_(app), kind_(kind), mainWindow_(mainWindow) {}

    bool SingleWindowMode() const override { return app_.SingleWindowMode(); }
    void MainWindowToFront() override {
        if (mainWindow_ == nullptr) return;
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
    void HandleKey(int qtKey, int qtModifiers) override {
        app_.HandleWindowKey(ToKeyPress(qtKey, Qt::KeyboardModifiers(qtModifiers)),
                             StageAfter(kind_));
    }

protected:
    AppMod& app_;
    ToolWindowKind kind_;
    QPointer<QWidget> mainWindow_;
};

}  // namespace ostrel
