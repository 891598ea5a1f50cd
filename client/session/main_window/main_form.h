#pragma once

// The main window: the program's start-up object. Its load step prepares the
// whole client while the window stays hidden (debug log, server from the
// settings and the command line, filters, recent servers, profiles,
// settings, language, sound); its session (main_session.h) logs in and
// keeps the stream list; log-off returns to the login dialog and the quit
// ends the program.

#include <QMainWindow>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/foundation/core/debug_logger.h"
#include "client/foundation/core/print_surface.h"
#include "client/foundation/ui/window_keys.h"
#include "client/playback/browser/browser_services.h"
#include "client/profiles/corp_views.h"
#include "client/session/command_line.h"
#include "client/session/commands/main_actions.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/main_window/main_window_commands.h"
#include "client/session/server_session/main_session.h"
#include "client/session/server_session/main_session_host.h"
#include "client/session/state/app_mod.h"

class QAbstractButton;
class QAction;
class QMenu;

namespace ostrel {

class AppModProfileCapture;
class AppModProfileTarget;
class AppModWallHost;
class MainFormWallHost;
class MainFormArrangements;
class WallPointer;
class WallWidget;
class MouseWheel;
class MessageForm;
class OstrelProfileStore;
class SystemPrinter;
class ProfileMainWindow;
class ProfileButtonBar;

struct MainFormOptions {
    // The program's arguments after Qt took its own out (without the
    // program's name).
    std::vector<ByteString> arguments;
    // Empty: real receiver controls, each on its own Qt socket.
    ReceiverFactory receiverFactory;
    // The main session's socket and timer. Empty: the Qt ones.
    std::function<SessionPlatform()> sessionPlatform;
    // Each player window's socket and timer. Empty: the Qt ones.
    std::function<SessionPlatform()> playerPlatform;
    // The waits of the players' sessions.
    PlayerTimeouts playerTimeouts;
    // Makes each player window; empty: the program's own.
    std::function<std::unique_ptr<PlayerWindow>()> playerWindow;
    // Makes the monitor properties dialog; empty: the program's own.
    std::function<std::unique_ptr<MonitorToolWindow>()> monitorTool;
    // Empty: the settings file of the data folder.
    std::filesystem::path settingsFile;
    // Loads the wall's skin picture; empty: swbuttons.bmp from the assets.
    std::function<bool()> loadSkin;
    // A modal message; empty: a message box.
    std::function<void(const std::u16string&)> showModalMessage;
    // The sound output; empty: SDL's.
    std::function<std::unique_ptr<AudioOutput>()> soundOutput;
    // The end of the program; empty: the Qt event loop quits.
    std::function<void()> endProgram;
    // Where the printout of the monitors goes; empty: the default printer.
    std::function<std::unique_ptr<PrintSurface>()> printSurface;
    // Opens the report wizard's Report.pdf; empty: the desktop's viewer.
    std::function<bool(const std::filesystem::path&)> openDocument;
    // The printer the report is measured through; null: the system's.
    std::shared_ptr<SystemPrinter> reportPrinter;
    // The screen the corporate layout file is chosen for; empty: the main
    // window's screen.
    std::function<std::optional<CorpScreenSize>()> corpScreenSize;
};

class MainForm : public QMainWindow,
                 public MainSessionHost,
                 public MainWindowHooks,
                 public BrowserSessionServices {
public:
    explicit MainForm(MainFormOptions options);
    ~MainForm() override;

    // The load step; run once, the window stays hidden.
    void Form_Load();

    AppMod& app() { return *app_; }
    MainSession& session() { return *session_; }
    DebugLogger* logger() { return logger_.get(); }
    // The login dialog when it is loaded, else null.
    LoginDialog* ExistingLoginDialog() const;
    const std::filesystem::path& ProfileFilePath() const { return profileFilePath_; }

    // The profile file's store and its applier (which keeps the pending,
    // copied and applying bookkeeping of the profile commands).
    OstrelProfileStore& profileStore() { return *profileStore_; }

    // The wall: the tiles drawn over the client area by the 100 ms refresh.
    WallWidget& wallWidget() { return *wall_; }
    // The pointer commands on the wall (the wall widget's press, move,
    // release and double click) and the selection the tile commands use.
    WallPointer& wallPointer() { return *wallPointer_; }

    // The Logoff and Quit menu commands.
    void Logoff_Click();
    void Quit_Click();
    // Closing the main window: the quit, or its deferral during a wall refresh.
    void UnloadMainWindow();

    // Lets pending events run (the profile's window building uses it).
    void PumpEvents();

    // A receiver control's debug event.
    void OstrelRec_DebugEvent(std::int16_t index, std::uint8_t level, ByteView text);
    static ByteString ReceiverDebugLine(std::int16_t index, ByteView srcName, ByteView text);

    // --- MainSessionHost ---
    void LogDebug(std::uint8_t level, ByteView text) override;
    ByteString ServerAddress() const override;
    std::int32_t ServerPort() const override;
    ByteString UserName() const override;
    const PWHash& PasswordHash() const override;
    void SetUserRights(std::int32_t rights) override;
    void RecordLoginAnswer() override;
    void ClearLogin() override;
    void ShowMainWindow() override;
    void HideMainWindow() override;
    void OpenLoginDialog(const std::u16string& message) override;
    void ShowMessage(const std::u16string& message) override;
    void UpdateToolBar() override;
    bool LoadSkin() override;
    void ShowModalMessage(const std::u16string& message) override;
    void SetStreams(std::vector<StreamInfoRecord> streams) override;
    bool CorpConfEnabled() const override;
    std::int32_t ParseCorpConfig(ByteView bytes) override;
    void ClearCorpConfig() override;
    std::vector<SessionCorpServer> CorpServers() const override;
    std::vector<SessionCorpStream> CorpStreams() const override;
    void LoadProfileX(std::int16_t n) override;
    std::int16_t LastReceiver() const override;
    void ReleaseReceiver(std::int16_t n) override;
    void ReceiversRestarted() override;
    std::int16_t AcquireReceiver() override;
    void InitReceiver(std::int16_t n, ByteView srcName, std::int16_t srcID, ByteView address,
                      std::int32_t port, ByteView userName, const PWHash& passwordHash) override;
    bool IsBrowserVisible() const override;
    void ClearArchiveFileList() override;
    void AppendArchiveFile(const qmp::FileItem& item) override;
    void BrowserShowFiles() override;
    void BrowserSetArchieveDirs(const std::vector<ByteString>& folders) override;
    void BrowserFileFunctionCompleted() override;
    void StopAllTracks() override;
    void ShutdownClient() override;
    void CloseAllPlayers() override;
    void StopWallTimer() override;
    void UnhookMouseWheel() override;
    void SaveFiltersAndServers() override;
    void ReleaseOutputs() override;
    void EndProgram() override;

    // --- BrowserSessionServices: the archive browser's requests on the session ---
    bool BrowserSrcFileRequest(std::int16_t source, bool flag) override;
    bool BrowserArchStructure() override;
    bool BrowserArchFileRequest(ByteView folder) override;
    bool BrowserFileFunction(ByteView path, std::uint8_t function) override;

    // The Archive and Cleanup menu commands: the browser in mode 0 or 2.
    void Arch_Click();
    void Cleanup_Click();
    // The Settings menu command: the settings dialog on its first tab.
    void Settings_Click();
    // The Print menu command: every tile of the wall, two per page, on the
    // print surface; an error is shown in the message window. Nothing in
    // separate-window mode.
    void PrintMonitors();

    // --- MainWindowHooks ---
    void TakeFocus() override;
    void LoadLanguage() override;
    void SetItemEnabled(RightBoundItem item, bool enabled) override;
    void DoLogoff(ByteView message) override;
    void SwitchSingleWindow() override;

    // --- the commands of the action table (main_actions.h) ---
    // Runs one entry's command; nothing when the entry's right is missing.
    void RunCommand(const MainAction& action);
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
    ProfileButtonBar& profileButtons() { return *profileButtons_; }
    // The wall's context menu; it opens at a point of the wall.
    QMenu& ContextMenu() { return *contextMenu_; }
    void PopupContextMenu(float x, float y);
    // Marks the current profile's button and menu item (-1: none) and
    // enables the paste item.
    void ShowProfileSelection(std::int16_t previous, std::int16_t current, bool pasteEnabled);
    void ToolbarButton_Click(int n);
    // Opens a Player on the active tile's source or on every marked tile's.
    void Playback_Click();
    void MonitorProperties_Click();
    // The searches, print and copy on the active tile.
    void RepeatNextFrameSearch(std::uint8_t code);
    void RepeatMDSearch();
    void MotionSearch_Click();
    void TextSearchMenu_Click();
    void TextReport_Click();
    void mPrint_Click();
    void ToClipboard_Click();
    // The zoom, resize and selection commands on the active tile.
    void SelectAll_Click();
    void SelectionToNewMonitor_Click();
    void ShowCoordinates_Click();
    void ZoomFull_Click();
    void ZoomSelected_Click();
    void Resize1_1_Click();
    void ResizeDouble_Click();
    void ResizeHalf_Click();
    void ResizeImageSize_Click();
    void SWMClose_Click();

    // The arrangements and display-mode commands; null: the main window's own.
    void setWallArrangements(std::unique_ptr<WallArrangements> arrangements);
    // The main window's own arrangements, also the wall reset and what a
    // minimise and a restore do.
    MainFormArrangements& layout() { return *layout_; }
    // The Save, Copy, Paste and Clear commands; null keeps the program's own.
    void setProfileMenuCommands(std::unique_ptr<ProfileMenuCommands> commands);
    // The ready-made layouts; null keeps the program's own.
    void setLayoutTemplates(std::unique_ptr<LayoutTemplates> templates);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Qt's context-menu event is not used.
    bool event(QEvent* event) override;
    // Watches the wall for the press that gives the keys back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCommands();
    void BuildLeftBar();
    void SetRowEnabled(std::size_t row, bool enabled);
    bool OwnsKeyFocus() const;
    // The main window takes the keyboard focus (from the menu bar, say).
    void TakeKeyFocus();
    // Every key press of the window while it owns the keys.
    void ownKey(const QKeyEvent& key);
    void SearchNextFrameOnMonitor(std::uint8_t code);
    // The active tile's receiver and the Player that owns it (the receiver in
    // use, the Player in 1 .. the last slot); false when there is none.
    bool ActiveTilePlayer(std::int16_t& tile, std::int16_t& receiver, std::int16_t& player) const;

    void PlaceMainWindow();
    void ApplyCommandLine(CommandLineOptions options);
    ReceiverFactory DefaultReceiverFactory();
    // A new stream list replaced the corporate tables.
    void CorpConfigReplaced();

    MainFormOptions options_;
    std::unique_ptr<DebugLogger> logger_;
    std::unique_ptr<AppMod> app_;
    std::unique_ptr<MainSession> session_;
    std::unique_ptr<MouseWheel> mouseWheel_;
    OstrelProfileStore* profileStore_ = nullptr;  // owned by the client state
    std::unique_ptr<ProfileMainWindow> profilePart_;
    std::unique_ptr<AppModProfileTarget> profileTarget_;
    std::unique_ptr<AppModProfileCapture> profileCapture_;
    std::unique_ptr<AppModWallHost> wallHost_;
    WallWidget* wall_ = nullptr;  // the central widget
    std::unique_ptr<MainFormWallHost> wallPointerHost_;
    std::unique_ptr<WallPointer> wallPointer_;
    EventPump* pump_ = nullptr;
    std::optional<AutoLogin> autoLogin_;
    std::filesystem::path profileFilePath_;
    // By row of kMainActions: the menu item (a submenu's own action) or null.
    std::vector<QAction*> actions_;
    // By row of kMainActions: the tool-bar button or null.
    std::vector<QAbstractButton*> buttons_;
    QMenu* contextMenu_ = nullptr;
    QWidget* leftBar_ = nullptr;
    ProfileButtonBar* profileButtons_ = nullptr;
    WallArrangements& arrangements();
    std::unique_ptr<MainFormArrangements> layout_;
    std::unique_ptr<WallArrangements> arrangements_;  // null: layout_
    // Alt+Enter during a wall refresh, run when the tick ends.
    bool switchPending_ = false;
    std::unique_ptr<ProfileMenuCommands> profileCommands_;
    std::unique_ptr<LayoutTemplates> templates_;
    // Every key press of the window goes to HandleKeyDown; Qt's own
    // shortcuts are not used.
    WindowKeys keys_{WindowKeys::MainWindowTag{}, [this] { return OwnsKeyFocus(); },
                     [this](const QKeyEvent& key, QObject*) {
                         ownKey(key);
                         return true;
                     }};
};

}  // namespace ostrel
