/*
 * Gives tool windows their display mode, way back to the main window and key handling.
 */
#include "client/session/adapters/app_mod_window_services.h"

#include "client/foundation/ui/widget_window.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

bool AppModWindowServices::SingleWindowMode() const { return app_.monitors().SingleWindowMode(); }

void AppModWindowServices::MainWindowToFront() {
    // The QPointer becomes null once the main window is destroyed.
    if (mainWindow_ == nullptr) return;
    mainWindow_->raise();
    FocusMainWindow(mainWindow_);
}

void AppModWindowServices::HandleKey(KeyPress key) { app_.HandleWindowKey(key, StageAfter(kind_)); }

}  // namespace ostrel
