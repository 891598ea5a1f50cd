#include "client/session/client_program.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QRect>
#include <algorithm>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/message_form.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/playback/sound/audio_track_pool.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_browser.h"
#include "client/session/adapters/app_mod_corp_views.h"
#include "client/session/adapters/app_mod_filters.h"
#include "client/session/adapters/app_mod_login_dialog.h"
#include "client/session/adapters/app_mod_monitor_tool.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_player_tool.h"
#include "client/session/adapters/app_mod_settings_dialog.h"
#include "client/session/adapters/app_mod_text_count.h"
#include "client/session/adapters/app_mod_text_search.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/adapters/session_windows.h"
#include "client/session/commands/client_commands.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/server_session/ostrel_rec_receiver.h"

namespace ostrel {

ClientProgram::ClientProgram(ClientProgramOptions options)
    : options_(std::move(options)), commands_([this] { return app_->login().Rights(); }) {
    SessionPlatform platform =
        options_.sessionPlatform ? options_.sessionPlatform() : makeQtSessionPlatform();
    EventPump* pump = platform.pump;

    ReceiverFactory receivers =
        options_.receiverFactory ? options_.receiverFactory : DefaultReceiverFactory();
    app_ = std::make_unique<AppMod>(
        std::move(receivers), WindowFactories(pump),
        options_.settingsFile.empty() ? defaultSettingsFile() : options_.settingsFile);
    app_->setDebugLog([this](std::uint8_t level, ByteView text) { LogDebug(level, text); });
    sessionHost_ =
        std::make_unique<AppModSessionHost>(*app_, static_cast<SessionProgramServices&>(*this));
    session_ = std::make_unique<MainSession>(std::move(platform), *sessionHost_);
    browserRequests_ = std::make_unique<MainSessionBrowserRequests>(*session_);
    window_ = std::make_unique<MainForm>(*app_, *session_, commands_, pump, options_.printSurface);

    app_->setCommandRouter(&commands_);
    AddClientCommands(commands_, *app_, *window_);
    window_->AddWindowCommands(commands_);
    // A command of the table without a handler stops the start here.
    commands_.RequireEveryHandler();
}

ClientProgram::~ClientProgram() {
    // The wall and the session's socket and timer go before the state they
    // report into; the window last, after the tool windows it parents.
    if (window_) window_->ReleaseWall();
    session_.reset();
    app_.reset();
    window_.reset();
}

// The corporate views' parts only the program knows.
class ProgramCorpViewsServices final : public AppModCorpViewsServices {
public:
    ProgramCorpViewsServices(AppMod& app, ClientProgram& program,
                             std::function<std::optional<CorpScreenSize>()> screenSize)
        : AppModCorpViewsServices(app, &program.window()),
          program_(program),
          screenSize_(std::move(screenSize)) {}

    std::optional<CorpScreenSize> LayoutScreenSize(
        std::optional<CorpScreenSize> shown) const override {
        return screenSize_ ? screenSize_() : shown;
    }
    ProfileRecord* TempProfile() override {
        return &program_.window().profileStore().profiles().TempProfile;
    }
    void LoadProfileX(std::int16_t n) override { program_.LoadProfileX(n); }
    void UpdateToolBar() override { program_.UpdateToolBar(); }
    void LogDebug(std::uint8_t level, ByteView text) override { program_.LogDebug(level, text); }
    void ShowMessage(const std::u16string& text) override { program_.ShowMessage(text); }

private:
    ClientProgram& program_;
    std::function<std::optional<CorpScreenSize>()> screenSize_;
};

ClientWindowFactories ClientProgram::WindowFactories(EventPump* pump) {
    ClientWindowFactories windows;
    windows.loginForm = [this, pump]() -> std::unique_ptr<ClientWindow> {
        return std::make_unique<LoginWindow>(
            app_->monitors(), window_.get(),
            MakeLoginDialogServices(*app_, *session_, window_.get()), pump);
    };
    windows.messageForm = [this]() -> std::unique_ptr<ClientWindow> {
        return std::make_unique<MessageWindow>(
            app_->monitors(), window_.get(), MessageForm::create(*window_, [this] {
                return app_ && app_->monitors().SingleWindowMode();
            }));
    };
    windows.browser = [this]() {
        return MakeBrowserWindow(*app_, *browserRequests_, window_.get());
    };
    windows.monitorTool = [this]() {
        if (options_.monitorTool) return options_.monitorTool();
        return MakeMonitorToolWindow(*app_, window_.get(), window_.get(),
                                     [this] { window_->PumpEvents(); });
    };
    windows.settingsTool = [this]() {
        return MakeSettingsToolWindow(*app_, window_.get(),
                                      [this](const std::u16string& m) { ShowMessage(m); });
    };
    windows.player = [this]() {
        if (options_.playerWindow) return options_.playerWindow();
        return MakePlayerWindow(
            *app_, window_.get(),
            PlayerWindowOptions{options_.playerPlatform,
                                options_.playerTimeouts,
                                [this](const std::u16string& m) { ShowMessage(m); },
                                [this](std::int16_t monitor, bool motion, std::uint8_t mdType) {
                                    // A wall tile started the search: the repeat acts on
                                    // the tile active now; a monitor window repeats its own.
                                    if (!app_->monitors().SingleWindowMode()) {
                                        if (MonitorWindow* window =
                                                app_->monitors().Monitor(monitor)) {
                                            if (motion)
                                                window->RepeatMDSearch();
                                            else
                                                window->RepeatNextFrameSearch(mdType);
                                        }
                                        return;
                                    }
                                    window_->RepeatSearchOnWall(motion, mdType);
                                },
                                {},
                                [this] { UpdateToolBar(); }});
    };
    windows.playerTool = [this]() {
        return MakePlayerToolWindow(*app_, window_.get(), window_.get());
    };
    windows.textSearch = [this]() {
        return MakeTextSearchWindow(*app_, window_.get(), window_.get());
    };
    windows.filters = [this]() { return MakeFiltersWindow(*app_, window_.get()); };
    windows.monitor = [this]() {
        MonitorWindowOptions monitor;
        monitor.receivers = &window_->wallHost();
        monitor.printSurface = options_.printSurface;
        monitor.showMessage = [this](const std::u16string& m) { ShowMessage(m); };
        // Monitor windows measure the screen in 15 twips to the pixel.
        monitor.mainWindowRight = [this] {
            const QRect frame = window_->frameGeometry();
            return (frame.x() + frame.width()) * kTwipsPerPixel;
        };
        monitor.updateToolBar = [this] { UpdateToolBar(); };
        monitor.pumpEvents = [this] { window_->PumpEvents(); };
        return MakeMonitorWindow(*app_, std::move(monitor));
    };
    windows.textCount = [this]() {
        TextCountPlatform services;
        services.logDebug = [this](std::uint8_t level, ByteView text) { LogDebug(level, text); };
        services.showMessage = [this](const std::u16string& text) { ShowMessage(text); };
        services.showModalMessage = [this](const std::u16string& text) { ShowModalMessage(text); };
        services.openDocument = options_.openDocument;
        services.printer = options_.reportPrinter;
        return MakeTextCountWindow(*app_, std::move(services), window_.get());
    };
    windows.corpViews = [this]() {
        return MakeCorpViewsWindow(
            *app_, window_.get(),
            std::make_unique<ProgramCorpViewsServices>(*app_, *this, options_.corpScreenSize));
    };
    return windows;
}

ReceiverFactory ClientProgram::DefaultReceiverFactory() {
    return MakeOstrelRecFactory(makeQtSessionPlatform, [this](OstrelRec& control) {
        // The pool loads a new control at the index after its last one.
        const std::int16_t index = static_cast<std::int16_t>(app_->receivers().LastIndex() + 1);
        OstrelRecEvents events;
        events.debugEvent = [this, index](std::uint8_t level, const ByteString& text) {
            const PooledReceiver* receiver = app_ ? app_->receivers().Receiver(index) : nullptr;
            LogDebug(level, ReceiverDebugLine(
                                index, receiver ? receiver->GetSrcName() : ByteString(), text));
        };
        control.setEvents(std::move(events));
    });
}

// --- the load step --------------------------------------------------------------------

void ClientProgram::Start() {
    window_->HookMouseWheel();
    logger_ = std::make_unique<DebugLogger>();

    CommandLineOptions commandLine = ParseCommandLine(options_.arguments);
    // The arguments held the password in the clear; only its digest stays.
    for (ByteString& argument : options_.arguments)
        std::fill(argument.begin(), argument.end(), '\0');
    options_.arguments.clear();

    profileFilePath_ = dataFolder() / "Profile.dat";
    const StartupSettings startup = app_->LoadStartupValues();
    ApplyCommandLine(std::move(commandLine));

    logger_->SetLevel(startup.DebugLevel);
    logger_->SetLogPath(std::filesystem::path(std::string(startup.ClientLogPath)));
    logger_->SetLogSize(startup.LogSize);
    logger_->SetDelay(startup.LogDelay);

    window_->PlaceMainWindow();
    app_->files().LoadFilters();
    app_->files().LoadServers();
    app_->profiles().LoadProfiles(profileFilePath_);
    app_->settings().LoadSettings();
    Translation::SelectLanguage(app_->settings().Values().LanguageCode);
    window_->LoadLanguage();

    session_->Start();
    window_->hide();
    app_->monitors().SetSingleWindowMode(true);
    app_->monitors().wall().ResetTiles();
    app_->monitors().wall().ActiveMonitorIndex = -1;
    app_->sound().setAudioOutput(options_.soundOutput ? options_.soundOutput() : MakeSoundOutput());
    app_->sound().SetAudioAvailable(app_->sound().audio().Available());
    window_->wallWidget().StartTimer();
}

void ClientProgram::ApplyCommandLine(CommandLineOptions options) {
    if (options.serverAddress) app_->login().SetServerAddress(std::move(*options.serverAddress));
    if (options.serverPort) app_->login().SetServerPort(*options.serverPort);
    if (options.profileFile) profileFilePath_ = ResolveProfilePath(*options.profileFile);
    if (options.autoLogin) autoLogin_ = std::move(options.autoLogin);
}

// --- the debug log and messages ------------------------------------------------------------

void ClientProgram::LogDebug(std::uint8_t level, ByteView text) {
    if (logger_) logger_->WriteEntry(level, text);
}

ByteString ClientProgram::ReceiverDebugLine(std::int16_t index, ByteView srcName, ByteView text) {
    return "OstrelRec(" + ByteString(std::to_string(index)) + ", " + ByteString(srcName) +
           ").DebugEvent: '" + ByteString(text) + "'.";
}

void ClientProgram::ShowMessage(const std::u16string& message) {
    ShowClientMessage(*app_, message);
}

void ClientProgram::ShowModalMessage(const std::u16string& message) {
    if (options_.showModalMessage) return options_.showModalMessage(message);
    QMessageBox::critical(nullptr, uiText(8), QString::fromStdU16String(message));
}

// --- login ------------------------------------------------------------------------------

void ClientProgram::OpenLoginDialog(const std::u16string& message) {
    LoginDialog* login = LoginDialogOf(*app_);
    if (login == nullptr) return;
    const std::vector<ByteString> servers = app_->files().RecentServers().entries();
    if (message.empty()) {
        login->StartLogin(servers, app_->login().ServerAddress(), app_->login().ServerPort(),
                          autoLogin_);
    } else {
        login->InvalidLogin(servers, app_->login().ServerAddress(), app_->login().ServerPort(),
                            message);
    }
}

// --- the main window ------------------------------------------------------------------------

void ClientProgram::ShowMainWindow() {
    window_->show();
    app_->UpdateMenuState(app_->login().Rights());
}

void ClientProgram::HideMainWindow() { window_->hide(); }
void ClientProgram::UpdateToolBar() { window_->UpdateToolBar(); }
void ClientProgram::LoadProfileX(std::int16_t n) { window_->LoadProfileX(n); }

bool ClientProgram::LoadSkin() {
    if (options_.loadSkin) return options_.loadSkin();
    return app_->monitors().wall().LoadSkinFromAssets();
}

// --- the quit -----------------------------------------------------------------------------------

void ClientProgram::StopWallTimer() { window_->wallWidget().StopTimer(); }
void ClientProgram::UnhookMouseWheel() { window_->UnhookMouseWheel(); }

void ClientProgram::ReleaseOutputs() {
    app_->sound().audio().ReleaseAllTracks();
    window_->wallWidget().refresh().BackBuffer.free();
    if (logger_) logger_->flush();
    logger_.reset();
}

void ClientProgram::EndProgram() {
    if (options_.endProgram) return options_.endProgram();
    QCoreApplication::exit(0);
}

}  // namespace ostrel
