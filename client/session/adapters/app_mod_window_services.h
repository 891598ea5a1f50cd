#pragma once

// The window services every tool window's adapter gives over the client
// state: the display mode, the main window to the front, and the keys the
// window hands on (Ctrl+Tab moves the focus on to the window after it, the
// others go to the hot keys). An adapter whose services derive from
// WindowServices forwards these three to one of these.

#include <QPointer>
#include <QWidget>

#include "client/foundation/ui/window_services.h"
#include "client/session/commands/hot_keys.h"

namespace ostrel {

class AppMod;

class AppModWindowServices final : public WindowServices {
public:
    // `app` must outlive this; `mainWindow` may be null or go first.
    AppModWindowServices(AppMod& app, QWidget* mainWindow, ToolWindowKind kind)
        : app_(app), mainWindow_(mainWindow), kind_(kind) {}

    bool SingleWindowMode() const override;
    void MainWindowToFront() override;
    void HandleKey(int qtKey, int qtModifiers) override;

private:
    AppMod& app_;
    QPointer<QWidget> mainWindow_;
    ToolWindowKind kind_;
};

}  // namespace ostrel
