/*
 * Registers handlers that open tool windows or call the main window's services. Registering runs
 * none of them: the lambdas keep references to app and mainWindow and fetch the tool window again
 * at each run, so both objects must outlive any use of the handlers. Rights are not tested here,
 * since the router does that before it dispatches. Handlers without an argument pass their command
 * in braces, which selects the list overload of Handle.
 */
#include "client/session/commands/client_commands.h"

#include "client/session/commands/command_router.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

// A tool-bar button: its window hidden when shown, else opened.
template <typename Window, typename Open>
void toggle(AppMod& app, ToolWindowKind kind, Window& (ToolWindows::*window)(), Open open) {
    // The member pointer lets one template serve different window types; open runs only when the
    // window is not visible.
    if (app.tools().IsToolVisible(kind))
        (app.tools().*window)().SetVisible(false);
    else
        open((app.tools().*window)());
}

}  // namespace

void AddClientCommands(CommandRouter& commands, AppMod& app, MainWindowServices& mainWindow) {
    using enum MainCommand;
    // Unlike the bar's buttons, this command does not test visibility, so a second run calls
    // Switch again instead of hiding the window.
    commands.Handle({MonitorM}, [&app, &mainWindow] {
        app.tools().MonitorTool().Switch(-1);
        mainWindow.UpdateToolBar();
    });
    commands.Handle({PlayerM}, [&app, &mainWindow] {
        app.tools().PlayerTool().Switch(0);
        mainWindow.UpdateToolBar();
    });
    commands.Handle({mViews}, [&app, &mainWindow] {
        app.tools().CorpViews().ShowData();
        mainWindow.UpdateToolBar();
    });
    commands.Handle({Statistics}, [&app] { app.tools().TextCount().InitSearch(-1, -1, -1); });
    commands.Handle({FilterTool}, [&app] { app.tools().Filters().Switch(); });
    commands.Handle({Arch}, [&app] { app.tools().Browser().RunBrowser(0); });
    commands.Handle({Cleanup}, [&app] { app.tools().Browser().RunBrowser(2); });
    commands.Handle({Settings}, [&app] { app.tools().SettingsTool().Switch(1); });

    commands.Handle({ToolbarMonitor}, [&app, &mainWindow] {
        toggle(app, ToolWindowKind::MonitorTool, &ToolWindows::MonitorTool,
               [](MonitorToolWindow& window) { window.Switch(0); });
        // Refreshed after the toggle, on the hiding path as well as the opening one.
        mainWindow.UpdateToolBar();
    });
    commands.Handle({ToolbarPlayer}, [&app, &mainWindow] {
        toggle(app, ToolWindowKind::PlayerTool, &ToolWindows::PlayerTool,
               [](PlayerToolWindow& window) { window.Switch(0); });
        mainWindow.UpdateToolBar();
    });
    commands.Handle({ToolbarCorpViews}, [&app, &mainWindow] {
        toggle(app, ToolWindowKind::CorpViews, &ToolWindows::CorpViews,
               [](CorpViewsWindow& window) { window.ShowData(); });
        mainWindow.UpdateToolBar();
    });

    commands.Handle({Logoff}, [&mainWindow] { mainWindow.DoLogoff({}); });
    // The one handler here that needs its row's argument: F5 passes 5, Esc passes 0.
    commands.Handle(LoadProfile, [&mainWindow](std::int16_t n) { mainWindow.LoadProfileX(n); });
    commands.Handle({SwitchSingleWindow}, [&mainWindow] { mainWindow.SwitchSingleWindow(); });
    commands.Handle({FocusNextWindow}, [&app] { app.focus().FocusNextWindow(0, 0); });
}

}  // namespace ostrel
