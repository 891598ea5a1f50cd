#include "client/session/main_window/main_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "client/foundation/core/code_page.h"
#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/mouse_wheel.h"
#include "client/foundation/ui/qt_print_surface.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_profile_capture.h"
#include "client/session/adapters/app_mod_profile_target.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/adapters/session_windows.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/main_window/main_form_templates.h"
#include "client/session/main_window/main_form_wall.h"
#include "client/session/main_window/profile_menu_commands.h"
#include "client/session/printout/monitor_printout_wall.h"
#include "client/session/server_session/main_session.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

constexpr int kMainWindowWidth = 47;  // the narrow strip at the left of the screen
constexpr int kWallWheelTarget = 1;

}  // namespace

MainForm::MainForm(AppMod& app, MainSession& session, CommandRouter& commands, EventPump* pump,
                   std::function<std::unique_ptr<PrintSurface>()> printSurface)
    : app_(&app),
      session_(&session),
      commands_(commands),
      pump_(pump),
      printSurface_(std::move(printSurface)) {
    app_->setMainWindow(this);
    auto store = std::make_unique<OstrelProfileStore>(ProfileStoreServices{
        [this](std::uint8_t level, ByteView text) { app_->LogDebug(level, text); },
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

    WallMainWindowServices wallHooks;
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
    wallWidget_ = new WallWidget(app_->monitors().wall(), *wallHost_, this);
    setCentralWidget(wallWidget_);
    wallWidget_->installEventFilter(this);
    keys_.Watch(*this);
    MainFormWallServices pointerHooks;
    pointerHooks.pumpEvents = [this] { PumpEvents(); };
    pointerHooks.applyContextMenu = [this](const ContextMenuState& s) { ApplyContextMenu(s); };
    pointerHooks.popupContextMenu = [this](float x, float y) { PopupContextMenu(x, y); };
    // The arrangements may be replaced after start-up: look them up at the click.
    pointerHooks.doubleClick = [this](float x, float y) { arrangements().DoubleClick(x, y); };
    wallPointerHost_ =
        std::make_unique<MainFormWallHost>(*app_, *wallWidget_, std::move(pointerHooks));
    wallPointer_ = std::make_unique<WallPointer>(app_->monitors().wall(), *wallPointerHost_);
    wallWidget_->setPointerInput(wallPointer_.get());

    MainFormArrangementServices layoutHooks;
    layoutHooks.context = [this] {
        ArrangeContext c;
        c.ClientWidth = static_cast<float>(wallWidget_->width());
        c.ClientHeight = static_cast<float>(wallWidget_->height());
        c.ToolbarWidth = leftBar_ != nullptr ? static_cast<float>(leftBar_->width()) : 0.f;
        const double twips = TwipsPerPixel(*this);
        c.ScreenWidth = profilePart_->ScreenWidthTwips();
        c.ScreenHeight = profilePart_->ScreenHeightTwips();
        c.MainWidth = static_cast<std::int32_t>(std::lround(frameGeometry().width() * twips));
        c.MainHeight = static_cast<std::int32_t>(std::lround(frameGeometry().height() * twips));
        return c;
    };
    layoutHooks.initBackBuffer = [this] {
        wallWidget_->refresh().BackBuffer.free();
        wallWidget_->refresh().SizeBackBuffer(wallWidget_->width(), wallWidget_->height());
    };
    layoutHooks.startWallTimer = [this] { wallWidget_->StartTimer(); };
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
    profileMenu.logDebug = [this](std::uint8_t level, ByteView text) {
        app_->LogDebug(level, text);
    };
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
    wallWidget_->setContextMenuPolicy(Qt::PreventContextMenu);
}

MainForm::~MainForm() {
    // The wall goes before the state it reports into.
    ReleaseWall();
    profileCommands_.reset();
    profileCapture_.reset();
    profileTarget_.reset();
    profilePart_.reset();
    wallHost_.reset();
}

void MainForm::ReleaseWall() {
    delete wallWidget_;
    wallWidget_ = nullptr;
}

// --- the load step --------------------------------------------------------------------

void MainForm::HookMouseWheel() {
    mouseWheel_ = std::make_unique<MouseWheel>();
    mouseWheel_->HookWindow(this, kWallWheelTarget);
}

void MainForm::UnhookMouseWheel() {
    if (mouseWheel_) mouseWheel_->UnhookAll();
}

void MainForm::PlaceMainWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int height = screen != nullptr ? screen->availableGeometry().height() : 600;
    setGeometry(0, 0, kMainWindowWidth, height);
}

void MainForm::LoadLanguage() {
    setWindowTitle(uiText(8));
    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        const MainAction& action = kMainActions[row];
        const QString text =
            action.captionId != 0
                ? uiText(action.captionId)
                : QString::fromUtf8(action.fixedText.data(),
                                    static_cast<qsizetype>(action.fixedText.size()));
        if (QAction* item = menuItems_[row]) {
            // The shortcut is only shown: the key handler runs it (Qt's
            // shortcuts would bypass the rule for disabled items).
            const std::string shortcut = ShortcutText(action.key);
            item->setText(shortcut.empty()
                              ? text
                              : text + QLatin1Char('\t') + QString::fromStdString(shortcut));
        }
        if (QAbstractButton* button = toolButtons_[row]) button->setToolTip(text);
    }
}

void MainForm::ShowMessage(const std::u16string& message) { ShowClientMessage(*app_, message); }

LoginDialog* MainForm::ExistingLoginDialog() const { return ostrel::ExistingLoginDialog(*app_); }

void MainForm::LoadProfileX(std::int16_t n) {
    // The applier checks the number and parks it while the wall is drawn.
    app_->profiles().ApplyProfile(n, app_->login().Rights().Has(UserRight::RightPlayback));
}

void MainForm::PumpEvents() {
    if (pump_ != nullptr) pump_->processPending();
}

void MainForm::PrintMonitors() {
    if (!app_->monitors().SingleWindowMode()) return;
    const std::vector<PrintBlock> blocks = CollectPrintBlocks(
        app_->monitors().wall(), *wallHost_,
        [this](std::int16_t n) {
            const PooledReceiver* receiver = app_->receivers().Receiver(n);
            return receiver != nullptr ? receiver->GetSrcName() : ByteString();
        },
        wallWidget_->refresh().BackBuffer.image());
    PrintoutSettings settings;
    settings.fontSize = app_->settings().Values().PrintoutFontSize;
    settings.textColumns = app_->settings().Values().PrintoutTextCols;
    settings.eventSeparator = app_->settings().Values().PrintoutEventSeparator;
    std::unique_ptr<PrintSurface> surface =
        printSurface_ ? printSurface_() : QtPrintSurface::DefaultPrinter();
    const PrintoutResult result = PrintMonitorBlocks(*surface, blocks, settings);
    if (const std::u16string message = PrintOutcomeMessage(result.error, *surface);
        !message.empty())
        ShowMessage(message);
}

// --- log-off and quit -------------------------------------------------------------------------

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
