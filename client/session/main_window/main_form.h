#pragma once

// The main window: the menus, the left tool bar, the wall of tiles over its
// client area with the pointer commands on it, and its keys. The program
// (client_program.h) builds it over the parts it made (MainFormParts); the
// window adds the handlers of its own commands to the router and answers
// what the client state asks of it (MainWindowServices).

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/print_surface.h"
#include "client/foundation/ui/window_keys.h"
#include "client/session/commands/command_router.h"
#include "client/session/commands/main_actions.h"
#include "client/session/main_window/main_window_commands.h"
#include "client/session/state/client_windows.h"

class QAbstractButton;
class QAction;
class QMenu;

namespace ostrel {

class AppMod;
class AppModWallHost;
class EventPump;
class LoginDialog;
class MainFormWallHost;
class MainFormArrangements;
class MainSession;
class WallPointer;
class WallWidget;
class MouseWheel;
class ProfileButtonBar;
struct ContextMenuState;

// What the program builds the main window over. Every part is the
// program's and outlives the window.
struct MainFormParts {
    AppMod& app;
    MainSession& session;
    // The program's one command router: menus, tool bar, keys and the shared
    // hot keys of the other windows all run their commands there.
    CommandRouter& commands;
    // The wall's host over the client state (the monitor windows read the
    // pictures through it too).
    AppModWallHost& wallHost;
    // The window's own arrangements: the wall reset and what a minimise and
    // a restore do.
    MainFormArrangements& layout;
    // The Window menu's arrangements and the display-mode switch (`layout`
    // in the program).
    WallArrangements& arrangements;
    // Lets pending events run; may be null.
    EventPump* pump = nullptr;
    // Makes where the printouts go; empty: the default printer.
    std::function<std::unique_ptr<PrintSurface>()> printSurface;
};

class MainForm : public QMainWindow, public MainWindowServices {
public:
    explicit MainForm(MainFormParts parts);
    ~MainForm() override;

    AppMod& app() { return *app_; }
    MainSession& session() { return *session_; }

    // The wall widget goes (before the state it reports into).
    void ReleaseWall();
    // The mouse wheel over the wall, hooked at the load step and unhooked at the quit.
    void HookMouseWheel();
    void UnhookMouseWheel();

    // The wall: the tiles drawn over the client area by the 100 ms refresh.
    WallWidget& wallWidget() { return *wallWidget_; }
    // The pointer commands on the wall (the wall widget's press, move,
    // release and double click) and the selection the tile commands use.
    WallPointer& wallPointer() { return *wallPointer_; }

    // The Logoff and Quit menu commands.
    void Logoff_Click();
    void Quit_Click();
    // Closing the main window: the quit, or its deferral during a wall refresh.
    void UnloadMainWindow();

    // The message window shows `message`.
    void ShowMessage(const std::u16string& message);
    // The login dialog when it is loaded, else null.
    LoginDialog* ExistingLoginDialog() const;

    // Lets pending events run (the profile's window building uses it).
    void PumpEvents();
    // A player repeats a search monitor `monitor` started: one a wall tile
    // started acts on the tile active now, a monitor window repeats its own.
    void RepeatPlayerSearch(std::int16_t monitor, bool motion, std::uint8_t code);
    // What waits for the end of a wall refresh: an Alt+Enter, and the
    // session's parked quit or log-off.
    bool HasPendingAction() const;
    void RunPendingAction();

    // The Print menu command: every tile of the wall, two per page, on the
    // print surface; an error is shown in the message window. Nothing in
    // separate-window mode.
    void PrintMonitors();

    // --- MainWindowServices ---
    void TakeFocus() override;
    void LoadLanguage() override;
    void SetItemEnabled(const MainAction& row, bool enabled) override;
    void UpdateToolBar() override;
    void DoLogoff(ByteView message) override;
    void LoadProfileX(std::int16_t n) override;
    void SwitchSingleWindow() override;

    // --- the commands of the action table (main_actions.h) ---
    // The program's one command router: menus, tool bar, keys and the
    // shared hot keys of the other windows all run their commands there.
    CommandRouter& commands() { return commands_; }
    // Adds the handlers of the window's own commands to `commands`.
    void AddWindowCommands(CommandRouter& commands);
    // A key press of the main window: a menu item's shortcut goes to that
    // item (a disabled item swallows it), then the window's own keys. True
    // when the key belonged to an entry.
    bool HandleKeyDown(KeyPress key);
    // Every menu entry and tool-bar button of that command enabled or disabled.
    void SetItemEnabled(MainCommand command, bool enabled);
    // The item of the menu bar or the context menu with that entry name; null for none.
    QAction* Item(std::string_view name) const;
    // Tool-bar button 1 (monitor properties), 2 (player setup) or 3 (corporate views).
    QAbstractButton* ToolButton(int n) const;
    // The left tool bar's width in pixels, over the wall's left edge.
    int LeftBarWidth() const;
    ProfileButtonBar& profileButtons() { return *profileButtons_; }
    // The wall's context menu; it opens at a point of the wall.
    QMenu& ContextMenu() { return *contextMenu_; }
    void PopupContextMenu(float x, float y);
    // Marks the current profile's button and menu item (-1: none) and
    // enables the paste item.
    void ShowProfileSelection(std::int16_t previous, std::int16_t current, bool pasteEnabled);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every key press of the window goes to HandleKeyDown; Qt's own
    // shortcuts and its context-menu event are not used.
    bool event(QEvent* event) override;
    // Watches the wall for the press that gives the keys back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The handlers of the main window's own commands: the arrangements,
    // print and quit (main_form_commands.cpp), the commands on the
    // active tile that reach a player or leave the wall (main_form_tile.cpp)
    // and the wall's zoom, resize and selection commands (main_form_wall.cpp).
    void AddTileCommands(CommandRouter& commands);
    void AddWallCommands(CommandRouter& commands);
    // The context menu's items enabled for the active tile (main_form_wall.cpp).
    void ApplyContextMenu(const ContextMenuState& items);
    // Opens a Player on the active tile's source or on every marked tile's.
    void Playback_Click();
    void MonitorProperties_Click();
    // The searches, print and copy on the active tile.
    void MotionSearch_Click();
    void TextSearchMenu_Click();
    void TextReport_Click();
    void mPrint_Click();
    void ToClipboard_Click();
    void BuildCommands();
    void BuildLeftBar();
    void SetRowEnabled(std::size_t row, bool enabled);
    bool OwnsKeyFocus() const;
    // The main window takes the keyboard focus (from the menu bar, say).
    void TakeKeyFocus();
    // Every key press of the window while it owns the keys.
    void ownKey(KeyPress key);
    void SearchNextFrameOnMonitor(std::uint8_t code);
    // A player repeats a search a wall tile started: on the tile active now.
    void RepeatSearchOnWall(bool motion, std::uint8_t code);
    // The active tile's receiver and the Player that owns it (the receiver in
    // use, the Player in 1 .. the last slot); false when there is none.
    bool ActiveTilePlayer(std::int16_t& tile, std::int16_t& receiver, std::int16_t& player) const;

    AppMod* app_;
    MainSession* session_;
    CommandRouter& commands_;
    EventPump* pump_;
    std::function<std::unique_ptr<PrintSurface>()> printSurface_;
    std::unique_ptr<MouseWheel> mouseWheel_;
    AppModWallHost& wallHost_;
    MainFormArrangements& layout_;
    WallArrangements& arrangements_;
    WallWidget* wallWidget_ = nullptr;  // the central widget
    std::unique_ptr<MainFormWallHost> wallPointerHost_;
    std::unique_ptr<WallPointer> wallPointer_;
    // By row of kMainActions: the menu item (a submenu's own action) or null.
    std::vector<QAction*> menuItems_;
    // By row of kMainActions: the tool-bar button or null.
    std::vector<QAbstractButton*> toolButtons_;
    QMenu* contextMenu_ = nullptr;
    QWidget* leftBar_ = nullptr;
    ProfileButtonBar* profileButtons_ = nullptr;
    // Alt+Enter during a wall refresh, run when the tick ends.
    bool switchPending_ = false;
    // Every key press of the window goes to HandleKeyDown; Qt's own
    // shortcuts are not used.
    WindowKeys keys_{WindowKeys::MainWindowTag{}, [this] { return OwnsKeyFocus(); },
                     [this](KeyPress key) { ownKey(key); }};
};

}  // namespace ostrel
