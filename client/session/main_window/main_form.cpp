#include "client/session/main_window/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <cmath>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/mouse_wheel.h"
#include "client/foundation/ui/qt_print_surface.h"
#include "client/monitors/wall_widget.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/playback/sound/audio_track_pool.h"
#include "client/profiles/ostrel_profile_store.h"
#include "client/profiles/qt_profile_main_window.h"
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
#include "client/session/dialogs/settings_dialog.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/main_window/main_form_templates.h"
#include "client/session/main_window/main_form_wall.h"
#include "client/session/main_window/profile_menu_commands.h"
#include "client/session/printout/monitor_printout_wall.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

constexpr int kMainWindowWidth = 47;  // the narrow strip at the left of the screen
constexpr int kWallWheelTarget = 1;

// The login dialog as the client state holds its tool windows. An unload
// can come from inside the dialog's own button handler (Close ends the
// program, which unloads every window), so the widget goes at the next turn
// of the event loop rather than under its own feet.
class LoginWindow final : public ClientWindow {
public:
    LoginWindow(std::unique_ptr<LoginDialogServices> services, EventPump* pump)
        : dialog_(new LoginDialog(std::move(services), pump)) {}
    ~LoginWindow() override {
        if (dialog_) {
            dialog_->hide();
            dialog_->deleteLater();
        }
    }
    LoginDialog& dialog() { return *dialog_; }
    bool IsVisible() const override { return dialog_ && dialog_->isVisible(); }
    void SetVisible(bool visible) override { dialog_->setVisible(visible); }
    void TakeFocus() override {
        dialog_->raise();
        dialog_->activateWindow();
    }
    void LoadLanguage() override { dialog_->LoadLanguage(); }

private:
    QPointer<LoginDialog> dialog_;
};

// The message window, held the same way.
class MessageWindow final : public ClientWindow {
public:
    explicit MessageWindow(MessageForm& form) : form_(&form) {}
    ~MessageWindow() override {
        if (form_) {
            form_->hide();
            form_->deleteLater();
        }
    }
    MessageForm* form() { return form_; }
    bool IsVisible() const override { return form_ && form_->isVisible(); }
    void SetVisible(bool visible) override { form_->setVisible(visible); }
    void TakeFocus() override { form_->activateWindow(); }
    void LoadLanguage() override {}

private:
    QPointer<MessageForm> form_;
};

// The corporate views' parts only the main window knows.
class MainFormCorpViewsServices final : public AppModCorpViewsServices {
public:
    MainFormCorpViewsServices(AppMod& app, MainForm& form,
                              std::function<std::optional<CorpScreenSize>()> screenSize)
        : AppModCorpViewsServices(app, &form), form_(form), screenSize_(std::move(screenSize)) {}

    std::optional<CorpScreenSize> LayoutScreenSize(
        std::optional<CorpScreenSize> shown) const override {
        return screenSize_ ? screenSize_() : shown;
    }
    ProfileRecord* TempProfile() override { return &form_.profileStore().profiles().TempProfile; }
    void LoadProfileX(std::int16_t n) override { form_.LoadProfileX(n); }
    void UpdateToolBar() override { form_.UpdateToolBar(); }
    void LogDebug(std::uint8_t level, ByteView text) override { form_.LogDebug(level, text); }
    void ShowMessage(const std::u16string& text) override { form_.ShowMessage(text); }

private:
    MainForm& form_;
    std::function<std::optional<CorpScreenSize>()> screenSize_;
};

}  // namespace

MainForm::MainForm(MainFormOptions options) : options_(std::move(options)) {
    SessionPlatform platform =
        options_.sessionPlatform ? options_.sessionPlatform() : makeQtSessionPlatform();
    EventPump* pump = platform.pump;

    ClientWindowFactories windows;
    windows.loginForm = [this, pump]() -> std::unique_ptr<ClientWindow> {
        return std::make_unique<LoginWindow>(MakeLoginDialogServices(*app_, *session_, this), pump);
    };
    windows.messageForm = [this]() -> std::unique_ptr<ClientWindow> {
        return std::make_unique<MessageWindow>(MessageForm::create(
            *this, [this] { return app_ && app_->monitors().SingleWindowMode(); }));
    };
    windows.browser = [this]() { return MakeBrowserWindow(*app_, *this, this); };
    windows.monitorTool = [this]() {
        if (options_.monitorTool) return options_.monitorTool();
        return MakeMonitorToolWindow(*app_, this, this, [this] { PumpEvents(); });
    };
    windows.settingsTool = [this]() {
        return MakeSettingsToolWindow(*app_, this,
                                      [this](const std::u16string& m) { ShowMessage(m); });
    };
    windows.player = [this]() {
        if (options_.playerWindow) return options_.playerWindow();
        return MakePlayerWindow(
            *app_, this,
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
                                    if (motion)
                                        RepeatMDSearch();
                                    else
                                        RepeatNextFrameSearch(mdType);
                                },
                                {},
                                [this] { UpdateToolBar(); }});
    };
    windows.playerTool = [this]() { return MakePlayerToolWindow(*app_, this, this); };
    windows.textSearch = [this]() { return MakeTextSearchWindow(*app_, this, this); };
    windows.filters = [this]() { return MakeFiltersWindow(*app_, this); };
    windows.monitor = [this]() {
        MonitorWindowOptions monitor;
        monitor.receivers = wallHost_.get();
        monitor.printSurface = options_.printSurface;
        monitor.showMessage = [this](const std::u16string& m) { ShowMessage(m); };
        // Monitor windows measure the screen in 15 twips to the pixel.
        monitor.mainWindowRight = [this] {
            const QRect frame = frameGeometry();
            return (frame.x() + frame.width()) * kTwipsPerPixel;
        };
        monitor.updateToolBar = [this] { UpdateToolBar(); };
        monitor.pumpEvents = [this] { PumpEvents(); };
        return MakeMonitorWindow(*app_, std::move(monitor));
    };
    windows.textCount = [this]() {
        TextCountPlatform services;
        services.logDebug = [this](std::uint8_t level, ByteView text) { LogDebug(level, text); };
        services.showMessage = [this](const std::u16string& text) { ShowMessage(text); };
        services.showModalMessage = [this](const std::u16string& text) { ShowModalMessage(text); };
        services.openDocument = options_.openDocument;
        services.printer = options_.reportPrinter;
        return MakeTextCountWindow(*app_, std::move(services), this);
    };
    windows.corpViews = [this]() {
        return MakeCorpViewsWindow(
            *app_, this,
            std::make_unique<MainFormCorpViewsServices>(*app_, *this, options_.corpScreenSize));
    };
    ReceiverFactory receivers =
        options_.receiverFactory ? options_.receiverFactory : DefaultReceiverFactory();
    app_ = std::make_unique<AppMod>(
        std::move(receivers), std::move(windows),
        options_.settingsFile.empty() ? defaultSettingsFile() : options_.settingsFile);
    app_->setMainWindow(this);
    app_->setDebugLog([this](std::uint8_t level, ByteView text) { LogDebug(level, text); });
    session_ = std::make_unique<MainSession>(std::move(platform), *this);
    pump_ = pump;

    auto store = std::make_unique<OstrelProfileStore>(
        ProfileStoreServices{[this](std::uint8_t level, ByteView text) { LogDebug(level, text); },
                             [this](const std::u16string& message) { ShowMessage(message); }});
    profileStore_ = store.get();
    app_->setProfileStore(std::move(store));
    // Profile positions are twips, converted through the screen's own
    // resolution.
    QtProfileMainWindowServices profileHooks;
    profileHooks.wallBusy = [this] { return session_->WallBusy(); };
    profileHooks.updateToolBar = [this] { UpdateToolBar(); };
    profileHooks.clearSWMonitors = [this] { layout_->ClearSWMonitors(); };
    profileHooks.pumpEvents = [this] { PumpEvents(); };
    profileHooks.takeFocus = [this] { TakeFocus(); };
    profileHooks.clearCorpViewSelection = [this] {
        // A window that does not exist is not made for this.
        if (auto* views = dynamic_cast<CorpViewsWindow*>(
                app_->tools().ExistingTool(ToolWindowKind::CorpViews)))
            views->ClearSelectedView();
    };
    profileHooks.showSelection = [this](std::int16_t previous, std::int16_t current,
                                        bool pasteEnabled) {
        ShowProfileSelection(previous, current, pasteEnabled);
    };
    profilePart_ = std::make_unique<QtProfileMainWindow>(*this, std::move(profileHooks));
    profileTarget_ = std::make_unique<AppModProfileTarget>(*app_, *profilePart_);
    profileStore_->AttachApplier(*profileTarget_);

    WallMainWindowHooks wallHooks;
    wallHooks.isMinimised = [this] { return isMinimized(); };
    wallHooks.wallBusy = [this] { return session_->WallBusy(); };
    wallHooks.setWallBusy = [this](bool busy) { session_->SetWallBusy(busy); };
    wallHooks.pendingProfile = [this]() -> std::int16_t {
        const ProfileApplier* applier = profileStore_->applier();
        return applier != nullptr ? applier->PendingProfile : ProfileApplier::kNoPendingProfile;
    };
    wallHooks.loadProfileX = [this](std::int16_t n) {
        if (ProfileApplier* applier = profileStore_->applier()) applier->LoadProfileX(n);
    };
    wallHooks.hasPendingAction = [this] {
        return switchPending_ || session_->Pending() != PendingAction::None;
    };
    wallHooks.runPendingAction = [this] {
        if (switchPending_) {
            switchPending_ = false;
            arrangements().SwitchSingleWindow();
        }
        if (session_->Pending() != PendingAction::None) session_->RunPendingAction();
    };
    wallHost_ = std::make_unique<AppModWallHost>(*app_, std::move(wallHooks));
    wall_ = new WallWidget(app_->monitors().wall(), *wallHost_, this);
    setCentralWidget(wall_);
    wall_->installEventFilter(this);
    keys_.Watch(*this);
    MainFormWallHooks pointerHooks;
    pointerHooks.pumpEvents = [this] { PumpEvents(); };
    pointerHooks.applyContextMenu = [this](const ContextMenuState& s) {
        SetItemEnabled(MainCommand::SelectionMenu, s.SelectionMenu);
        SetItemEnabled(MainCommand::Zoom, s.Zoom);
        SetItemEnabled(MainCommand::ZoomSelected, s.ZoomSelected);
        SetItemEnabled(MainCommand::SelectAll, s.SelectAll);
        SetItemEnabled(MainCommand::ImageFit, s.ImageFit);
        SetItemEnabled(MainCommand::ShowCoordinates, s.ShowCoordinates);
        SetItemEnabled(MainCommand::MotionSearch, s.MotionSearch);
        SetItemEnabled(MainCommand::TextMenu, s.TextMenu);
        SetItemEnabled(MainCommand::Playback, s.Playback);
        SetItemEnabled(MainCommand::TextSearchMenu, s.TextSearchMenu);
        SetItemEnabled(MainCommand::TextReport, s.TextReport);
    };
    pointerHooks.popupContextMenu = [this](float x, float y) { PopupContextMenu(x, y); };
    // The arrangements may be replaced after start-up: look them up at the click.
    pointerHooks.doubleClick = [this](float x, float y) { arrangements().DoubleClick(x, y); };
    wallPointerHost_ = std::make_unique<MainFormWallHost>(*app_, *wall_, std::move(pointerHooks));
    wallPointer_ = std::make_unique<WallPointer>(app_->monitors().wall(), *wallPointerHost_);
    wall_->setPointerInput(wallPointer_.get());

    MainFormArrangementHooks layoutHooks;
    layoutHooks.context = [this] {
        ArrangeContext c;
        c.ClientWidth = static_cast<float>(wall_->width());
        c.ClientHeight = static_cast<float>(wall_->height());
        c.ToolbarWidth = leftBar_ != nullptr ? static_cast<float>(leftBar_->width()) : 0.f;
        const double twips = TwipsPerPixel(*this);
        c.ScreenWidth = profilePart_->ScreenWidthTwips();
        c.ScreenHeight = profilePart_->ScreenHeightTwips();
        c.MainWidth = static_cast<std::int32_t>(std::lround(frameGeometry().width() * twips));
        c.MainHeight = static_cast<std::int32_t>(std::lround(frameGeometry().height() * twips));
        return c;
    };
    layoutHooks.initBackBuffer = [this] {
        wall_->refresh().BackBuffer.free();
        wall_->refresh().SizeBackBuffer(wall_->width(), wall_->height());
    };
    layoutHooks.startWallTimer = [this] { wall_->StartTimer(); };
    layoutHooks.updateToolBar = [this] { UpdateToolBar(); };
    layoutHooks.placeMainWindow = [this](bool singleWindowMode) {
        ProfileMainWindow& window = *profilePart_;
        const std::int32_t screenHeight = window.ScreenHeightTwips();
        if (singleWindowMode) {
            window.SetWidth(window.ScreenWidthTwips());
            window.SetHeight(screenHeight);
        } else {
            window.SetHeight(screenHeight);
            window.SetTop(0);
            window.SetLeft(0);
            window.SetWidth(kStripWidthTwips);
        }
    };
    layout_ = std::make_unique<MainFormArrangements>(*app_, std::move(layoutHooks));
    profileCapture_ = std::make_unique<AppModProfileCapture>(*app_, *profilePart_);
    ProfileMenuServices profileMenu;
    profileMenu.maySave = [this] {
        return app_->login().Rights().Has(UserRight::RightSaveProfile);
    };
    profileMenu.logDebug = [this](std::uint8_t level, ByteView text) { LogDebug(level, text); };
    profileMenu.showMessage = [this](const std::u16string& text) { ShowMessage(text); };
    profileMenu.setPasteEnabled = [this](bool enabled) {
        SetItemEnabled(MainCommand::ProfilePaste, enabled);
    };
    profileCommands_ =
        std::make_unique<ProfileCommands>(*profileStore_, *profileCapture_, std::move(profileMenu));
    templates_ = std::make_unique<MainFormTemplates>(*app_, *profileTarget_,
                                                     [this] { return layout_->context(); });
    BuildCommands();
    BuildLeftBar();
    // The wall's context menu opens from the pointer commands, not from Qt's event.
    setContextMenuPolicy(Qt::NoContextMenu);
    wall_->setContextMenuPolicy(Qt::PreventContextMenu);
}

MainForm::~MainForm() {
    // The wall and the session's socket and timer go before the state they
    // report into.
    delete wall_;
    wall_ = nullptr;
    session_.reset();
    app_.reset();
    profileCommands_.reset();
    profileCapture_.reset();
    profileTarget_.reset();
    profilePart_.reset();
    wallHost_.reset();
}

ReceiverFactory MainForm::DefaultReceiverFactory() {
    return MakeOstrelRecFactory(makeQtSessionPlatform, [this](OstrelRec& control) {
        // The pool loads a new control at the index after its last one.
        const std::int16_t index = static_cast<std::int16_t>(app_->receivers().LastIndex() + 1);
        OstrelRecEvents events;
        events.debugEvent = [this, index](std::uint8_t level, const ByteString& text) {
            OstrelRec_DebugEvent(index, level, text);
        };
        control.setEvents(std::move(events));
    });
}

// --- the load step --------------------------------------------------------------------

void MainForm::Form_Load() {
    mouseWheel_ = std::make_unique<MouseWheel>();
    mouseWheel_->HookWindow(this, kWallWheelTarget);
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

    PlaceMainWindow();
    app_->files().LoadFilters();
    app_->files().LoadServers();
    app_->profiles().LoadProfiles(profileFilePath_);
    app_->settings().LoadSettings();
    Translation::SelectLanguage(app_->settings().Values().LanguageCode);
    LoadLanguage();

    session_->Start();
    hide();
    app_->monitors().SetSingleWindowMode(true);
    app_->monitors().wall().ResetTiles();
    app_->monitors().wall().ActiveMonitorIndex = -1;
    app_->sound().setAudioOutput(options_.soundOutput ? options_.soundOutput() : MakeSoundOutput());
    app_->sound().SetAudioAvailable(app_->sound().audio().Available());
    wall_->StartTimer();
}

void MainForm::ApplyCommandLine(CommandLineOptions options) {
    if (options.serverAddress) app_->login().SetServerAddress(std::move(*options.serverAddress));
    if (options.serverPort) app_->login().SetServerPort(*options.serverPort);
    if (options.profileFile) profileFilePath_ = ResolveProfilePath(*options.profileFile);
    if (options.autoLogin) autoLogin_ = std::move(options.autoLogin);
}

void MainForm::PlaceMainWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int height = screen != nullptr ? screen->availableGeometry().height() : 600;
    setGeometry(0, 0, kMainWindowWidth, height);
}

void MainForm::LoadLanguage() {
    setWindowTitle(caption(8));
    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        const MainAction& action = kMainActions[row];
        const QString text =
            action.captionId != 0
                ? caption(action.captionId)
                : QString::fromUtf8(action.fixedText.data(),
                                    static_cast<qsizetype>(action.fixedText.size()));
        if (QAction* item = actions_[row]) {
            // The shortcut is only shown: the key handler runs it (Qt's
            // shortcuts would bypass the rule for disabled items).
            const std::string shortcut = ShortcutText(action.key);
            item->setText(shortcut.empty()
                              ? text
                              : text + QLatin1Char('\t') + QString::fromStdString(shortcut));
        }
        if (QAbstractButton* button = buttons_[row]) button->setToolTip(text);
    }
}

// --- the debug log ---------------------------------------------------------------------

void MainForm::LogDebug(std::uint8_t level, ByteView text) {
    if (logger_) logger_->WriteEntry(level, text);
}

ByteString MainForm::ReceiverDebugLine(std::int16_t index, ByteView srcName, ByteView text) {
    return "OstrelRec(" + ByteString(std::to_string(index)) + ", " + ByteString(srcName) +
           ").DebugEvent: '" + ByteString(text) + "'.";
}

void MainForm::OstrelRec_DebugEvent(std::int16_t index, std::uint8_t level, ByteView text) {
    const PooledReceiver* receiver = app_ ? app_->receivers().Receiver(index) : nullptr;
    LogDebug(level,
             ReceiverDebugLine(index, receiver ? receiver->GetSrcName() : ByteString(), text));
}

// --- login ------------------------------------------------------------------------------

LoginDialog* MainForm::ExistingLoginDialog() const {
    auto* window =
        dynamic_cast<LoginWindow*>(app_->tools().ExistingTool(ToolWindowKind::LoginForm));
    return window ? &window->dialog() : nullptr;
}

void MainForm::OpenLoginDialog(const std::u16string& message) {
    auto* login = dynamic_cast<LoginWindow*>(&app_->tools().LoginForm());
    if (login == nullptr) return;
    const std::vector<ByteString> servers = app_->files().RecentServers().entries();
    if (message.empty()) {
        login->dialog().StartLogin(servers, app_->login().ServerAddress(),
                                   app_->login().ServerPort(), autoLogin_);
    } else {
        login->dialog().InvalidLogin(servers, app_->login().ServerAddress(),
                                     app_->login().ServerPort(), message);
    }
}

ByteString MainForm::ServerAddress() const { return app_->login().ServerAddress(); }
std::int32_t MainForm::ServerPort() const { return app_->login().ServerPort(); }
ByteString MainForm::UserName() const { return app_->login().UserName(); }
const PWHash& MainForm::PasswordHash() const { return app_->login().PasswordHash(); }
void MainForm::SetUserRights(std::int32_t rights) { app_->login().SetRights(UserRights(rights)); }
void MainForm::RecordLoginAnswer() { app_->RecordLoginAnswer(); }
void MainForm::ClearLogin() { app_->login().ClearLogin(); }

void MainForm::ShowMainWindow() {
    show();
    app_->UpdateMenuState(app_->login().Rights());
}

void MainForm::HideMainWindow() { hide(); }

void MainForm::ShowMessage(const std::u16string& message) {
    auto* window = dynamic_cast<MessageWindow*>(&app_->tools().MessageForm());
    if (window != nullptr && window->form() != nullptr) {
        window->form()->ShowMessage(QString::fromStdU16String(message));
    }
}

bool MainForm::LoadSkin() {
    if (options_.loadSkin) return options_.loadSkin();
    return app_->monitors().wall().LoadSkinFromAssets();
}

void MainForm::ShowModalMessage(const std::u16string& message) {
    if (options_.showModalMessage) return options_.showModalMessage(message);
    QMessageBox::critical(nullptr, caption(8), QString::fromStdU16String(message));
}

// --- the stream list and the pool --------------------------------------------------------

void MainForm::SetStreams(std::vector<StreamInfoRecord> streams) {
    app_->lists().SetStreams(std::move(streams));
}
bool MainForm::CorpConfEnabled() const { return app_->settings().CorpConfEnabled(); }
std::int32_t MainForm::ParseCorpConfig(ByteView bytes) {
    const std::int32_t result = app_->corporate().ParseCorpConfig(bytes);
    CorpConfigReplaced();
    return result;
}
void MainForm::ClearCorpConfig() {
    app_->corporate().ClearCorpConfig();
    CorpConfigReplaced();
}

void MainForm::CorpConfigReplaced() {
    // A views tree on show follows the new tables (a parse that stopped
    // early still lists the views it read).
    if (app_->tools().IsToolVisible(ToolWindowKind::CorpViews))
        app_->tools().CorpViews().ShowData();
}

std::vector<SessionCorpServer> MainForm::CorpServers() const {
    std::vector<SessionCorpServer> out;
    for (const CorpServerRecord& s : app_->corporate().CorpServers())
        out.push_back({s.Name, s.Address, s.Port});
    if (out.empty()) out.resize(1);
    return out;
}

std::vector<SessionCorpStream> MainForm::CorpStreams() const {
    std::vector<SessionCorpStream> out;
    for (const CorpStreamRecord& s : app_->corporate().CorpStreams()) {
        out.push_back({s.Name, s.ServerIndex, s.StreamNumber});
    }
    if (out.empty()) out.resize(1);
    return out;
}

void MainForm::LoadProfileX(std::int16_t n) {
    // The applier checks the number and parks it while the wall is drawn.
    app_->profiles().ApplyProfile(n, app_->login().Rights().Has(UserRight::RightPlayback));
}

void MainForm::PumpEvents() {
    if (pump_ != nullptr) pump_->processPending();
}

std::int16_t MainForm::LastReceiver() const { return app_->receivers().LastIndex(); }
void MainForm::ReleaseReceiver(std::int16_t n) { app_->receivers().FreeReceiverControl(n); }
void MainForm::ReceiversRestarted() { app_->players().PlayersReceiversReplaced(); }
std::int16_t MainForm::AcquireReceiver() { return app_->receivers().AcquireReceiver(); }

void MainForm::InitReceiver(std::int16_t n, ByteView srcName, std::int16_t srcID, ByteView address,
                            std::int32_t port, ByteView userName, const PWHash& passwordHash) {
    if (PooledReceiver* receiver = app_->receivers().Receiver(n)) {
        receiver->InitReceiver(srcName, srcID, address, port, userName, passwordHash.digits());
    }
}

// --- the archive browser -------------------------------------------------------------------

bool MainForm::IsBrowserVisible() const {
    return app_->tools().IsToolVisible(ToolWindowKind::Browser);
}
void MainForm::ClearArchiveFileList() { app_->lists().ClearArchiveFileList(); }

void MainForm::AppendArchiveFile(const qmp::FileItem& item) {
    app_->lists().AddArchiveFile(ArchiveFileItem{ByteString(item.name), item.start.dateCode,
                                                 item.start.timeCode, item.end.dateCode,
                                                 item.end.timeCode, item.size});
}

void MainForm::BrowserShowFiles() { app_->tools().Browser().ShowFiles(); }
void MainForm::BrowserSetArchieveDirs(const std::vector<ByteString>& folders) {
    app_->tools().Browser().SetArchieveDirs(folders);
}
void MainForm::BrowserFileFunctionCompleted() { app_->tools().Browser().FileFunctionCompleted(); }

bool MainForm::BrowserSrcFileRequest(std::int16_t source, bool flag) {
    return session_->BrowserSrcFileRequest(source, flag);
}
bool MainForm::BrowserArchStructure() { return session_->BrowserArchStructure(); }
bool MainForm::BrowserArchFileRequest(ByteView folder) {
    return session_->BrowserArchFileRequest(folder);
}
bool MainForm::BrowserFileFunction(ByteView path, std::uint8_t function) {
    return session_->BrowserFileFunction(path, function);
}

void MainForm::Arch_Click() {
    if (app_->login().Rights().Has(UserRight::RightArchive)) app_->tools().Browser().RunBrowser(0);
}
void MainForm::Cleanup_Click() {
    if (app_->login().Rights().Has(UserRight::RightCleanup)) app_->tools().Browser().RunBrowser(2);
}
void MainForm::PrintMonitors() {
    if (!app_->monitors().SingleWindowMode()) return;
    const std::vector<PrintBlock> blocks = CollectPrintBlocks(
        app_->monitors().wall(), *wallHost_,
        [this](std::int16_t n) {
            const PooledReceiver* receiver = app_->receivers().Receiver(n);
            return receiver != nullptr ? receiver->GetSrcName() : ByteString();
        },
        wall_->refresh().BackBuffer.image());
    PrintoutSettings settings;
    settings.fontSize = app_->settings().Values().PrintoutFontSize;
    settings.textColumns = app_->settings().Values().PrintoutTextCols;
    settings.eventSeparator = app_->settings().Values().PrintoutEventSeparator;
    std::unique_ptr<PrintSurface> surface =
        options_.printSurface ? options_.printSurface() : QtPrintSurface::DefaultPrinter();
    const PrintoutResult result = PrintMonitorBlocks(*surface, blocks, settings);
    if (const std::u16string message = PrintOutcomeMessage(result.error, *surface);
        !message.empty())
        ShowMessage(message);
}

void MainForm::Settings_Click() {
    if (app_->login().Rights().Has(UserRight::RightSettings))
        app_->tools().SettingsTool().Switch(1);
}

// --- log-off and quit -------------------------------------------------------------------------

void MainForm::StopAllTracks() { app_->sound().StopAllTracks(); }
void MainForm::ShutdownClient() { app_->ShutdownClient(); }
void MainForm::CloseAllPlayers() { app_->players().CloseAllPlayers(); }

void MainForm::StopWallTimer() { wall_->StopTimer(); }

void MainForm::UnhookMouseWheel() {
    if (mouseWheel_) mouseWheel_->UnhookAll();
}

void MainForm::SaveFiltersAndServers() {
    app_->files().SaveFilters();
    app_->files().SaveServers();
}

void MainForm::ReleaseOutputs() {
    app_->sound().audio().ReleaseAllTracks();
    wall_->refresh().BackBuffer.free();
    if (logger_) logger_->flush();
    logger_.reset();
}

void MainForm::EndProgram() {
    if (options_.endProgram) return options_.endProgram();
    QCoreApplication::exit(0);
}

void MainForm::Logoff_Click() { session_->DoLogoff(u""); }

void MainForm::Quit_Click() { UnloadMainWindow(); }

void MainForm::UnloadMainWindow() {
    if (session_->QueryUnload()) hide();
}

void MainForm::closeEvent(QCloseEvent* event) {
    if (session_->Quitting() || session_->QueryUnload()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// --- what the client state asks of the main window ----------------------------------------------

void MainForm::TakeFocus() {
    raise();
    activateWindow();
}

void MainForm::SetItemEnabled(RightBoundItem item, bool enabled) {
    if (const MainAction* action = FindRightBoundAction(item))
        SetRowEnabled(ActionIndex(*action), enabled);
}

void MainForm::DoLogoff(ByteView message) { session_->DoLogoff(bytesToText(message)); }

void MainForm::SwitchSingleWindow() {
    // Not inside a wall refresh: the tick would go on over closed tiles.
    if (session_->WallBusy()) {
        switchPending_ = true;
        return;
    }
    arrangements().SwitchSingleWindow();
}

WallArrangements& MainForm::arrangements() {
    if (arrangements_) return *arrangements_;
    return *layout_;
}

}  // namespace ostrel
