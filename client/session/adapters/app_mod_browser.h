#pragma once

// The archive browser window (client/playback/browser/browser.h) as the client
// state holds it: behind BrowserWindow, over the client state's receiver
// pool and archive file list, asking the main window's session through
// `session`.

#include <QWidget>
#include <memory>

#include "client/playback/browser/browser_services.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

class AppMod;

// `app`, `session` and `mainWindow` (may be null) must outlive the window.
std::unique_ptr<BrowserWindow> MakeBrowserWindow(AppMod& app, BrowserSessionServices& session,
                                                 QWidget* mainWindow);

}  // namespace ostrel
