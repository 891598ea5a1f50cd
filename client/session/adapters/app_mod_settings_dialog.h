#pragma once

// The settings dialog (client/session/dialogs/settings_dialog.h) as the
// client state holds it: behind SettingsToolWindow, over the client state's
// settings and languages, with the program's message window.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "client/session/state/client_windows.h"

namespace ostrel {

class AppMod;

// `app` and `mainWindow` (may be null) must outlive the window;
// `showMessage` shows a message in the message window.
std::unique_ptr<SettingsToolWindow> MakeSettingsToolWindow(
    AppMod& app, QWidget* mainWindow, std::function<void(const std::u16string&)> showMessage);

}  // namespace ostrel
