#pragma once

// The program's composition root: it builds every part and hands each
// window what it uses: the client state over its parts (the profile store,
// the corporate configuration, the sound output) with every window factory,
// the command router with every handler, the main session with its host,
// the wall's host, the main window over them, and the profiles' and
// arrangements' adapters over the main window. It holds the wiring, no
// behaviour of its own. main.cpp makes one and starts it; tests make one
// with their own options. A wiring fault (a window factory, a part or a
// command handler missing) stops the construction with an exception that
// names it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/foundation/core/debug_logger.h"
#include "client/foundation/core/print_surface.h"
#include "client/profiles/corporate/corp_views.h"
#include "client/session/adapters/app_mod_session_host.h"
#include "client/session/command_line.h"
#include "client/session/commands/command_router.h"
#include "client/session/main_window/main_form.h"
#include "client/session/server_session/main_session.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

class AppModProfileCapture;
class AppModProfileTarget;
class AppModWallHost;
class CorporateConfig;
class MainFormArrangements;
class OstrelProfileStore;
class QtProfileMainWindow;
class SystemPrinter;

struct ClientProgramOptions {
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
    // The corporate configuration; empty: the program's own.
    std::function<std::unique_ptr<CorporateConfig>()> corporateConfig;
    // The Window menu's arrangements and the display-mode switch; empty: the
    // main window's own (MainFormArrangements).
    std::function<std::unique_ptr<WallArrangements>()> wallArrangements;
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

class ClientProgram final : private SessionProgramServices {
public:
    explicit ClientProgram(ClientProgramOptions options);
    ~ClientProgram() override;
    ClientProgram(const ClientProgram&) = delete;
    ClientProgram& operator=(const ClientProgram&) = delete;

    // The load step; run once, the main window stays hidden. It prepares
    // the whole client (debug log, server from the settings and the command
    // line, filters, recent servers, profiles, settings, language, sound)
    // and starts the session, which opens the login dialog.
    void Start();

    AppMod& app() { return *app_; }
    MainSession& session() { return *session_; }
    MainForm& window() { return *window_; }
    CommandRouter& commands() { return commands_; }
    MainSessionHost& sessionHost() { return *sessionHost_; }
    DebugLogger* logger() { return logger_.get(); }
    const std::filesystem::path& ProfileFilePath() const { return profileFilePath_; }
    // The profile file's store and its applier (which keeps the pending,
    // copied and applying bookkeeping of the profile commands); the client
    // state owns it.
    OstrelProfileStore& profileStore() { return *profileStore_; }
    // The main window's own arrangements.
    MainFormArrangements& layout() { return *layout_; }

    // "OstrelRec(2, Cam 1).DebugEvent: 'text'.": a receiver control's debug
    // event as the log writes it.
    static ByteString ReceiverDebugLine(std::int16_t index, ByteView srcName, ByteView text);

private:
    // The corporate views window reaches the program's log, messages and profiles.
    friend class ProgramCorpViewsServices;

    // --- SessionProgramServices ---
    void LogDebug(std::uint8_t level, ByteView text) override;
    void ShowMainWindow() override;
    void HideMainWindow() override;
    void OpenLoginDialog(const std::u16string& message) override;
    void UpdateToolBar() override;
    void LoadProfileX(std::int16_t n) override;
    bool LoadSkin() override;
    void ShowModalMessage(const std::u16string& message) override;
    void StopWallTimer() override;
    void UnhookMouseWheel() override;
    void ReleaseOutputs() override;
    void EndProgram() override;

    ClientWindowFactories WindowFactories(EventPump* pump);
    AppModParts MakeParts();
    // The wall's host, the arrangements, the main window and the profiles'
    // adapters over it.
    void BuildMainWindow(EventPump* pump);
    ReceiverFactory DefaultReceiverFactory();
    void ApplyCommandLine(CommandLineOptions options);
    void ShowMessage(const std::u16string& message);

    ClientProgramOptions options_;
    std::unique_ptr<DebugLogger> logger_;
    std::unique_ptr<AppMod> app_;
    CommandRouter commands_;
    std::unique_ptr<AppModSessionHost> sessionHost_;
    std::unique_ptr<MainSession> session_;
    std::unique_ptr<MainSessionBrowserRequests> browserRequests_;
    OstrelProfileStore* profileStore_ = nullptr;  // owned by the client state
    std::unique_ptr<AppModWallHost> wallHost_;
    std::unique_ptr<MainFormArrangements> layout_;
    std::unique_ptr<WallArrangements> arrangements_;  // the options'; null: layout_
    std::unique_ptr<MainForm> window_;
    std::unique_ptr<QtProfileMainWindow> profileWindow_;
    std::unique_ptr<AppModProfileTarget> profileTarget_;
    std::unique_ptr<AppModProfileCapture> profileCapture_;
    std::unique_ptr<ProfileMenuCommands> profileCommands_;
    std::unique_ptr<LayoutTemplates> templates_;
    std::optional<AutoLogin> autoLogin_;
    std::filesystem::path profileFilePath_;
};

}  // namespace ostrel
