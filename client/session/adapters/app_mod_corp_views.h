#pragma once

// The corporate views window (client/profiles/corporate/corp_views_form.h)
// as the client state holds it: behind CorpViewsWindow, over the client
// state's corporate configuration, display mode and keys. What only the
// main window knows (its tool bar, the profiles, the log, the message
// window, the screen) a subclass of AppModCorpViewsServices gives.

#include <QWidget>
#include <memory>

#include "client/profiles/corporate/corp_views_form.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

class AppModCorpViewsServices : public AppModWindowServicesOf<CorpViewsServices> {
public:
    // `mainWindow` may be null (the window alone in tests).
    AppModCorpViewsServices(AppMod& app, QWidget* mainWindow)
        : AppModWindowServicesOf(app, ToolWindowKind::CorpViews, mainWindow) {}

    const CorporateConfig& Corporate() const override;
};

// `app` and `mainWindow` (may be null) must outlive the window.
std::unique_ptr<CorpViewsWindow> MakeCorpViewsWindow(AppMod& app, QWidget* mainWindow,
                                                     std::unique_ptr<CorpViewsServices> services);
// The widget of a window MakeCorpViewsWindow made; null for any other.
CorpViews* CorpViewsWidget(ClientWindow* window);

}  // namespace ostrel
