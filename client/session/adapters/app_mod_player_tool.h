#pragma once

// The player setup dialog (client/playback/setup/player_tool_dialog.h) as
// the client state holds it: behind PlayerToolWindow, over the client
// state's player registry, receiver pool and players.

#include <memory>

#include "client/session/state/client_windows.h"

class QWidget;

namespace ostrel {

class AppMod;
class PlayerToolDialog;

// `mainWindow` and `mainServices` may be null (the dialog alone in tests).
std::unique_ptr<PlayerToolWindow> MakePlayerToolWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowServices* mainServices);
// The dialog of a window MakePlayerToolWindow made; null for any other.
PlayerToolDialog* PlayerToolDialogOf(PlayerToolWindow& window);

}  // namespace ostrel
