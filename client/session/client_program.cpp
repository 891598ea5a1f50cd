/*
 * Builds the client, wires its parts together and carries out the session's requests to open the
 * login, show or hide the main window and quit. The constructor makes the client state first, then
 * the session, then the main window with its adapters, and last fills the command router. Because
 * these parts refer to one another, most links are lambdas that capture this and read the member
 * when called, so they must not run before that member exists. Start then loads settings, profiles
 * and language and starts the session. The destructor takes the parts down in an explicit order
 * that differs from that of the member declarations.
 */
#include "client/session/client_program.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/twips.h"
#include "client/foundation/ui/window_frame.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/playback/sound/audio_track_pool.h"
#include "client/profiles/apply/profile_applier.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/corporate/ostrel_corp.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_browser.h"
#include "client/session/adapters/app_mod_corp_views.h"
#include "client/session/adapters/app_mod_filters.h"
#include "client/session/adapters/app_mod_login_dialog.h"
#include "client/session/adapters/app_mod_monitor_tool.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_player_tool.h"
#include "client/session/adapters/app_mod_profile_capture.h"
#include "client/session/adapters/app_mod_profile_target.h"
#include "client/session/adapters/app_mod_settings_dialog.h"
#include "client/session/adapters/app_mod_text_count.h"
#include "client/session/adapters/app_mod_text_search.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/adapters/session_windows.h"
#include "client/session/commands/client_commands.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/main_window/main_form_templates.h"
#include "client/session/main_window/profile_menu_commands.h"
#include "client/session/server_session/ostrel_rec_receiver.h"

namespace ostrel {

// The rights are read through app_ at the time of the call, because app_ does not exist yet when
// commands_ is made. The parameter has been moved from once options_ is set, so the body has to
// read options_.
ClientProgram::ClientProgram(ClientProgramOptions options)
    : options_(std::move(options)), commands_([this] { return app_->login().Rights(); }) {
    SessionPlatform platform =
        options_.sessionPlatform ? options_.sessionPlatform() : makeQtSessionPlatform();
    // Taken before the platform is moved into the session below; the login window and the main
    // window use the same pump.
    EventPump* pump = platform.pump;

    ReceiverFactory receivers =
        options_.receiverFactory ? options_.receiverFactory : DefaultReceiverFactory();
    // The factories and parts are made while app_ is still null. Their lambdas may be stored by
    // the AppMod constructor, but one that dereferences app_ or window_ must not be called from
    // it.
    app_ = std::make_unique<AppMod>(
        std::move(receivers), WindowFactories(pump), MakeParts(),
        options_.settingsFile.empty() ? defaultSettingsFile() : options_.settingsFile);
    // Lines logged before Start makes the logger are dropped by LogDebug.
    app_->setDebugLog([this](std::uint8_t level, ByteView text) { LogDebug(level, text); });
    // The services base is inherited privately, so the conversion has to be made inside a member
    // such as this one.
    sessionHost_ =
        std::make_unique<AppModSessionHost>(*app_, static_cast<SessionProgramServices&>(*this));
    session_ = std::make_unique<MainSession>(std::move(platform), *sessionHost_);
    browserRequests_ = std::make_unique<MainSessionBrowserRequests>(*session_);
    // Comes after the session, because MainForm takes a reference to it, and before the handlers
    // below, which are bound to the window, the profile commands and the templates.
    BuildMainWindow(pump);

    app_->setCommandRouter(&commands_);
    AddClientCommands(commands_, *app_, *window_);
    window_->AddWindowCommands(commands_);
    AddProfileMenuCommands(commands_, *profileCommands_, *templates_);
    // A command of the table without a handler stops the start here.
    commands_.RequireEveryHandler();
}

ClientProgram::~ClientProgram() {
    // The wall and the session's socket and timer go before the state they
    // report into; the window after the tool windows it parents, the
    // adapters over it before it, the wall's host after the monitor windows
    // that read through it.
    if (window_) window_->ReleaseWall();
    // Left to themselves, members go in reverse order of declaration, which would destroy window_
    // before session_ and app_. The explicit resets prevent that, so a new part that refers to one
    // of these needs its place in this list.
    session_.reset();
    // reset() sets app_ to null before it deletes the object. A lambda called while the state is
    // being destroyed therefore sees a null app_, and those that can run that late test it first.
    // profileStore_ dangles from here on.
    app_.reset();
    templates_.reset();
    profileCommands_.reset();
    profileCapture_.reset();
    profileTarget_.reset();
    profileWindow_.reset();
    window_.reset();
    arrangements_.reset();
    layout_.reset();
    wallHost_.reset();
}

AppModParts ClientProgram::MakeParts() {
    AppModParts parts;
    auto store = std::make_unique<OstrelProfileStore>(
        ProfileStoreServices{[this](std::uint8_t level, ByteView text) { LogDebug(level, text); },
                             [this](const std::u16string& message) { ShowMessage(message); }});
    // The plain pointer is taken before ownership moves into the parts. It stays valid for as long
    // as app_ does.
    profileStore_ = store.get();
    parts.profiles = std::move(store);
    parts.corporate =
        options_.corporateConfig ? options_.corporateConfig() : std::make_unique<OstrelCorp>();
    parts.sound = options_.soundOutput ? options_.soundOutput() : MakeSoundOutput();
    return parts;
}

// The order is fixed by references: wallHost_ and layout_ come before the window that takes them,
// and the profile adapters after it. The service lambdas already name window_ and profileWindow_,
// which are null until further down, so constructors that receive these services may store them
// but not call them.
void ClientProgram::BuildMainWindow(EventPump* pump) {
    WallMainWindowServices wallServices;
    wallServices.isMinimised = [this] { return window_->isMinimized(); };
    wallServices.wallBusy = [this] { return session_->WallBusy(); };
    wallServices.setWallBusy = [this](bool busy) { session_->SetWallBusy(busy); };
    wallServices.pendingProfile = [this]() -> std::int16_t {
        // Without an applier there can be no pending profile, so the wall gets the applier's own
        // sentinel for none.
        const ProfileApplier* applier = profileStore_->applier();
        return applier != nullptr ? applier->PendingProfile : ProfileApplier::kNoPendingProfile;
    };
    wallServices.loadProfileX = [this](std::int16_t n) {
        // Without an applier the request is dropped silently.
        if (ProfileApplier* applier = profileStore_->applier()) applier->LoadProfileX(n);
    };
    wallServices.hasPendingAction = [this] { return window_->HasPendingAction(); };
    wallServices.runPendingAction = [this] { window_->RunPendingAction(); };
    wallHost_ = std::make_unique<AppModWallHost>(*app_, std::move(wallServices));

    MainFormArrangementServices layoutServices;
    layoutServices.context = [this] {
        const MainForm& window = *window_;
        // The context mixes units: the client area and the left bar are widget pixels, while the
        // screen and the main window's outer size are twips.
        ArrangeContext c;
        c.ClientWidth = static_cast<float>(window_->wallWidget().width());
        c.ClientHeight = static_cast<float>(window_->wallWidget().height());
        c.ToolbarWidth = static_cast<float>(window.LeftBarWidth());
        const double twips = TwipsPerPixel(window);
        c.ScreenWidth = profileWindow_->ScreenWidthTwips();
        c.ScreenHeight = profileWindow_->ScreenHeightTwips();
        const PixelRect outer = OuterGeometryOf(window);
        // The outer size includes the window frame. At 15 twips to the pixel, an outer width of
        // 1280 pixels becomes 19200. lround takes the nearest whole number where a plain cast
        // would cut the fraction off.
        c.MainWidth = static_cast<std::int32_t>(std::lround(outer.width * twips));
        c.MainHeight = static_cast<std::int32_t>(std::lround(outer.height * twips));
        return c;
    };
    layoutServices.initBackBuffer = [this] {
        WallWidget& wall = window_->wallWidget();
        // The old buffer is released first, then one is sized to the wall widget's current pixels,
        // so the widget must already have its new size when this runs.
        wall.refresh().BackBuffer.free();
        wall.refresh().SizeBackBuffer(wall.width(), wall.height());
    };
    layoutServices.startWallTimer = [this] { window_->wallWidget().StartTimer(); };
    layoutServices.updateToolBar = [this] { window_->UpdateToolBar(); };
    layoutServices.placeMainWindow = [this](bool singleWindowMode) {
        ProfileMainWindow& window = *profileWindow_;
        // Single window mode takes the full screen size in twips; it sets the size and leaves the
        // position alone. Window mode shrinks the window to the strip that Start also uses.
        if (singleWindowMode) {
            window.SetWidth(window.ScreenWidthTwips());
            window.SetHeight(window.ScreenHeightTwips());
        } else {
            PlaceStrip(window);
        }
    };
    layout_ = std::make_unique<MainFormArrangements>(*app_, std::move(layoutServices));
    // layout_ is built even when the options bring their own arrangements, because the templates'
    // context and the clearing of the monitors still go through it. If the factory is absent or
    // returns null, arrangements_ stays null and the window gets layout_.
    if (options_.wallArrangements) arrangements_ = options_.wallArrangements();

    window_ = std::make_unique<MainForm>(
        MainFormParts{*app_, *session_, commands_, *wallHost_, *layout_,
                      arrangements_ ? *arrangements_ : static_cast<WallArrangements&>(*layout_),
                      pump, options_.printSurface});

    // Profile positions are twips, converted through the screen's own
    // resolution.
    QtProfileMainWindowServices profileWindowServices;
    profileWindowServices.wallBusy = [this] { return session_->WallBusy(); };
    profileWindowServices.updateToolBar = [this] { window_->UpdateToolBar(); };
    profileWindowServices.clearSWMonitors = [this] { layout_->ClearSWMonitors(); };
    profileWindowServices.pumpEvents = [this] { window_->PumpEvents(); };
    profileWindowServices.takeFocus = [this] { window_->TakeFocus(); };
    profileWindowServices.clearCorpViewSelection = [this] {
        // A window that does not exist is not made for this.
        if (auto* views = dynamic_cast<CorpViewsWindow*>(
                app_->tools().ExistingTool(ToolWindowKind::CorpViews)))
            views->ClearSelectedView();
    };
    profileWindowServices.showSelection = [this](std::int16_t previous, std::int16_t current,
                                                 bool pasteEnabled) {
        window_->ShowProfileSelection(previous, current, pasteEnabled);
    };
    profileWindow_ =
        std::make_unique<QtProfileMainWindow>(*window_, std::move(profileWindowServices));
    // The strip of window mode is narrower than a title bar's buttons need.
    KeepRoomForTitleButtons(*window_);
    // The applier works through this target, which in turn needs the main window's adapter, so the
    // store cannot get it any earlier.
    profileTarget_ = std::make_unique<AppModProfileTarget>(*app_, *profileWindow_);
    profileStore_->AttachApplier(*profileTarget_);
    profileCapture_ = std::make_unique<AppModProfileCapture>(*app_, *profileWindow_);

    ProfileMenuServices profileMenu;
    profileMenu.logDebug = [this](std::uint8_t level, ByteView text) { LogDebug(level, text); };
    profileMenu.showMessage = [this](const std::u16string& text) { ShowMessage(text); };
    profileMenu.setPasteEnabled = [this](bool enabled) {
        window_->SetItemEnabled(MainCommand::ProfilePaste, enabled);
    };
    profileCommands_ =
        std::make_unique<ProfileCommands>(*profileStore_, *profileCapture_, std::move(profileMenu));
    // The templates read the arrangement context through layout_ when they need it, so window
    // sizes are those of that moment.
    templates_ = std::make_unique<MainFormTemplates>(*app_, *profileTarget_,
                                                     [this] { return layout_->context(); });
}

// The corporate views' parts only the program knows.
class ProgramCorpViewsServices final : public AppModCorpViewsServices {
public:
    // program.window() dereferences window_, so this object can be made once the main window
    // exists; the factory that makes it runs on request, later than that.
    ProgramCorpViewsServices(AppMod& app, ClientProgram& program,
                             std::function<std::optional<CorpScreenSize>()> screenSize)
        : AppModCorpViewsServices(app, &program.window()),
          program_(program),
          screenSize_(std::move(screenSize)) {}

    std::optional<CorpScreenSize> LayoutScreenSize(
        std::optional<CorpScreenSize> shown) const override {
        // A callback from the options replaces the shown size altogether: if it returns no size,
        // the result is no size and not the shown one.
        return screenSize_ ? screenSize_() : shown;
    }
    ProfileRecord* TempProfile() override {
        // Points into the store's own profiles and stays the store's property; do not delete it.
        return &program_.profileStore().profiles().TempProfile;
    }
    void LoadProfileX(std::int16_t n) override { program_.LoadProfileX(n); }
    void UpdateToolBar() override { program_.UpdateToolBar(); }
    void LogDebug(std::uint8_t level, ByteView text) override { program_.LogDebug(level, text); }
    void ShowMessage(const std::u16string& text) override { program_.ShowMessage(text); }

private:
    ClientProgram& program_;
    std::function<std::optional<CorpScreenSize>()> screenSize_;
};

// Runs before app_ and window_ are set, so the factories capture this and look the members up when
// a window is asked for. Only the pump is captured by value, since the local it comes from is gone
// by then.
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
                // The form may ask for the mode while the client state is being destroyed, when
                // app_ is already null; it then counts as not single window mode.
                return app_ && app_->monitors().SingleWindowMode();
            }));
    };
    windows.browser = [this]() {
        return MakeBrowserWindow(*app_, *browserRequests_, window_.get());
    };
    windows.monitorTool = [this]() {
        // A factory from the options replaces the program's own dialog entirely and receives
        // neither the client state nor a parent window.
        if (options_.monitorTool) return options_.monitorTool();
        return MakeMonitorToolWindow(*app_, window_.get(), window_.get(),
                                     [this] { window_->PumpEvents(); });
    };
    windows.settingsTool = [this]() {
        return MakeSettingsToolWindow(*app_, window_.get(),
                                      [this](const std::u16string& m) { ShowMessage(m); });
    };
    windows.player = [this]() {
        // As with the monitor tool, a factory from the options wins; the player platform and
        // timeouts of the options then go unused.
        if (options_.playerWindow) return options_.playerWindow();
        return MakePlayerWindow(
            *app_, window_.get(),
            PlayerWindowOptions{options_.playerPlatform,
                                options_.playerTimeouts,
                                [this](const std::u16string& m) { ShowMessage(m); },
                                [this](std::int16_t monitor, bool motion, std::uint8_t mdType) {
                                    window_->RepeatPlayerSearch(monitor, motion, mdType);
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
        monitor.receivers = wallHost_.get();
        monitor.printSurface = options_.printSurface;
        monitor.showMessage = [this](const std::u16string& m) { ShowMessage(m); };
        // Monitor windows measure the screen in 15 twips to the pixel.
        monitor.mainWindowRight = [this] {
            // The factor is the fixed constant here, not the TwipsPerPixel of the window that the
            // arrangement context uses. A right edge at pixel 800 becomes 12000.
            return OuterGeometryOf(*window_).right() * kTwipsPerPixel;
        };
        monitor.updateToolBar = [this] { UpdateToolBar(); };
        monitor.pumpEvents = [this] { window_->PumpEvents(); };
        monitor.mainWindow = window_.get();
        return MakeMonitorWindow(*app_, std::move(monitor));
    };
    windows.textCount = [this]() {
        TextCountPlatform services;
        services.logDebug = [this](std::uint8_t level, ByteView text) { LogDebug(level, text); };
        // The report window gets both kinds of message: this one goes through the client's own
        // message display, the next one through ShowModalMessage.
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
    // The function runs when a receiver control is made, long after this factory itself was built,
    // so app_ exists by then.
    return MakeOstrelRecFactory(makeQtSessionPlatform, [this](OstrelRec& control) {
        // The pool loads a new control at the index after its last one.
        const std::int16_t index = static_cast<std::int16_t>(app_->receivers().LastIndex() + 1);
        OstrelRecEvents events;
        events.debugEvent = [this, index](std::uint8_t level, const ByteString& text) {
            // The control is looked up by index at the time of the event, so the line carries its
            // current source name. With app_ null or no control at the index the name is empty,
            // giving "OstrelRec(2, ).DebugEvent: 'text'."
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
    // Made before anything is loaded, so that messages from the loading steps reach a logger; its
    // level, path and size follow once the startup values are known.
    logger_ = std::make_unique<DebugLogger>();

    // What the result holds must be its own copy, since the argument strings are overwritten and
    // cleared just below.
    CommandLineOptions commandLine = ParseCommandLine(options_.arguments);
    // The arguments held the password in the clear; only its digest stays.
    for (ByteString& argument : options_.arguments)
        std::fill(argument.begin(), argument.end(), '\0');
    options_.arguments.clear();

    // The default path, set before ApplyCommandLine so that a profile file named on the command
    // line can replace it.
    profileFilePath_ = dataFolder() / "Profile.dat";
    const StartupSettings startup = app_->LoadStartupValues();
    // Comes after the startup values, so that a server address or port from the command line wins
    // over the stored one, and before LoadProfiles, which needs the final path.
    ApplyCommandLine(std::move(commandLine));

    logger_->SetLevel(startup.DebugLevel);
    logger_->SetLogPath(std::filesystem::path(std::string(startup.ClientLogPath)));
    logger_->SetLogSize(startup.LogSize);
    logger_->SetDelay(startup.LogDelay);

    // Needs the adapter made in the constructor; the window gets its strip size while it is still
    // hidden.
    PlaceStrip(*profileWindow_);
    app_->files().LoadFilters();
    app_->files().LoadServers();
    app_->profiles().LoadProfiles(profileFilePath_);
    app_->settings().LoadSettings();
    // The language code comes from the settings just loaded, and the window's texts have to be
    // loaded after the choice, or they would be in the previous language.
    Translation::SelectLanguage(app_->settings().Values().LanguageCode);
    window_->LoadLanguage();

    session_->Start();
    window_->hide();
    // Set without regard to the settings loaded above: the client begins in single window mode,
    // with fresh tiles and no active monitor (-1).
    app_->monitors().SetSingleWindowMode(true);
    app_->monitors().wall().ResetTiles();
    app_->monitors().wall().ActiveMonitorIndex = -1;
    // The callback may outlive the logger, which ReleaseOutputs drops; LogDebug allows for that.
    app_->sound().StartOutput([this](std::uint8_t level, ByteView text) { LogDebug(level, text); });
    window_->wallWidget().StartTimer();
}

// Options that were not given leave the loaded values as they are. With a port but no address, the
// stored address is kept and combined with the new port. The parameter is taken by value so its
// strings can be moved out.
void ClientProgram::ApplyCommandLine(CommandLineOptions options) {
    if (options.serverAddress) app_->login().SetServerAddress(std::move(*options.serverAddress));
    if (options.serverPort) app_->login().SetServerPort(*options.serverPort);
    if (options.profileFile) profileFilePath_ = ResolveProfilePath(*options.profileFile);
    if (options.autoLogin) autoLogin_ = std::move(options.autoLogin);
}

// --- the debug log and messages ------------------------------------------------------------

void ClientProgram::LogDebug(std::uint8_t level, ByteView text) {
    // The logger is missing before Start and after ReleaseOutputs. Text logged then is discarded,
    // so parts may log at any stage of their life.
    if (logger_) logger_->WriteEntry(level, text);
}

ByteString ClientProgram::ReceiverDebugLine(std::int16_t index, ByteView srcName, ByteView text) {
    // The text goes in unescaped, so a quote inside it appears as it is and the line cannot be
    // split reliably at quotes.
    return "OstrelRec(" + ByteString(std::to_string(index)) + ", " + ByteString(srcName) +
           ").DebugEvent: '" + ByteString(text) + "'.";
}

void ClientProgram::ShowMessage(const std::u16string& message) {
    ShowClientMessage(*app_, message);
}

void ClientProgram::ShowModalMessage(const std::u16string& message) {
    // A handler from the options stands in for the box, so the call need not block when one is
    // set.
    if (options_.showModalMessage) return options_.showModalMessage(message);
    // The box has no parent, so it does not depend on the main window being visible. The call
    // returns once the user has closed it.
    QMessageBox::critical(nullptr, uiText(8), QString::fromStdU16String(message));
}

// --- login ------------------------------------------------------------------------------

void ClientProgram::OpenLoginDialog(const std::u16string& message) {
    LoginDialog* login = LoginDialogOf(*app_);
    // Without a login dialog the message is dropped.
    if (login == nullptr) return;
    const std::vector<ByteString> servers = app_->files().RecentServers().entries();
    // An empty message means a fresh login, and that path alone passes autoLogin_. After a refused
    // login the dialog shows the reason without the automatic login, so refused credentials are
    // not handed over again in a loop.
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
    // After the login dialog went away, the keys are the main window's.
    window_->TakeFocus();
    // The menus depend on the rights of the current login, so they are brought up to date as the
    // window appears.
    app_->UpdateMenuState(app_->login().Rights());
}

void ClientProgram::HideMainWindow() { window_->hide(); }
void ClientProgram::UpdateToolBar() { window_->UpdateToolBar(); }
void ClientProgram::LoadProfileX(std::int16_t n) { window_->LoadProfileX(n); }

bool ClientProgram::LoadSkin() {
    // The result tells the caller whether the skin was loaded; nothing is reported here.
    if (options_.loadSkin) return options_.loadSkin();
    return app_->monitors().wall().LoadSkinFromAssets();
}

// --- the quit -----------------------------------------------------------------------------------

void ClientProgram::StopWallTimer() { window_->wallWidget().StopTimer(); }
void ClientProgram::UnhookMouseWheel() { window_->UnhookMouseWheel(); }

void ClientProgram::ReleaseOutputs() {
    // The outputs go before the logger, so that messages sent while the tracks are released can
    // still be written.
    app_->sound().audio().ReleaseAllTracks();
    window_->wallWidget().refresh().BackBuffer.free();
    if (logger_) logger_->flush();
    // From here on LogDebug discards its text, and logger() returns null.
    logger_.reset();
}

void ClientProgram::EndProgram() {
    if (options_.endProgram) return options_.endProgram();
    // exit() asks the event loop to end and then returns. This object still exists afterwards, and
    // its parts are taken down later by the destructor.
    QCoreApplication::exit(0);
}

}  // namespace ostrel
