#pragma once

// The window services every tool window's adapter gives over the client
// state: the display mode, the main window to the front, and the keys the
// window hands on (Ctrl+Tab moves the focus on to the window after it, the
// others go to the hot keys). An adapter derives its services from
// AppModWindowServicesOf, which forwards those three to one of these.

#include <QPointer>
#include <QWidget>
#include <utility>

#include "client/foundation/ui/window_services.h"
#include "client/session/state/focus_order.h"

namespace ostrel {

class AppMod;

class AppModWindowServices final : public WindowServices {
public:
    // `app` must outlive this; `mainWindow` may be null or go first.
    AppModWindowServices(AppMod& app, QWidget* mainWindow, ToolWindowKind kind)
        : app_(app), mainWindow_(mainWindow), kind_(kind) {}

    bool SingleWindowMode() const override;
    void MainWindowToFront() override;
    void HandleKey(KeyPress key) override;

private:
    AppMod& app_;
    QPointer<QWidget> mainWindow_;
    ToolWindowKind kind_;
};

// A window's services interface (derived from WindowServices) with those
// three given over the client state; the window's own calls are the rest.
// `base` goes to the constructor of `Services` (a mix-in such as
// AppModSourcesOf takes the client state).
template <typename Services>
class AppModWindowServicesOf : public Services {
public:
    template <typename... Base>
    AppModWindowServicesOf(AppMod& app, ToolWindowKind kind, QWidget* mainWindow, Base&&... base)
        : Services(std::forward<Base>(base)...), app_(app), window_(app, mainWindow, kind) {}

    bool SingleWindowMode() const override { return window_.SingleWindowMode(); }
    void MainWindowToFront() override { window_.MainWindowToFront(); }
    void HandleKey(KeyPress key) override { window_.HandleKey(key); }

protected:
    AppMod& app_;

private:
    AppModWindowServices window_;
};

}  // namespace ostrel
