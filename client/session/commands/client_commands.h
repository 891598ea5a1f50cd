#pragma once

// The handlers of the commands that open the tool windows of the client
// state or reach the main window through its services: the Toolbox and admin
// tools of the menu, the left bar's buttons, the shared hot keys, log-off,
// loading a profile, the display mode and the focus cycle.

namespace ostrel {

class AppMod;
class CommandRouter;
class MainWindowServices;

void AddClientCommands(CommandRouter& commands, AppMod& app, MainWindowServices& mainWindow);

}  // namespace ostrel
