/*
 * Builds the main window around the wall of tiles and passes its commands on to the parts that
 * carry them out. The constructor makes the wall widget, then the pointer host over it, then the
 * pointer, each needing the one before. The Quit command and the close box meet in the session's
 * QueryUnload(), whose answer decides whether the window goes now. A display-mode switch asked for
 * during a wall refresh waits in switchPending_, and RunPendingAction() later runs it together
 * with whatever the session has parked.
 */
#include "client/session/main_window/main_form.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "client/foundation/core/code_page.h"
#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/mouse_wheel.h"
#include "client/foundation/ui/qt_print_surface.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/adapters/session_windows.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/main_window/main_form_wall.h"
#include "client/session/printout/monitor_printout_wall.h"
#include "client/session/server_session/main_session.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

constexpr int kWallWheelTarget = 1;

}  // namespace

MainForm::MainForm(MainFormParts parts)
    : app_(&parts.app),
      session_(&parts.session),
      commands_(parts.commands),
      pump_(parts.pump),
      printSurface_(std::move(parts.printSurface)),
      wallHost_(parts.wallHost),
      layout_(parts.layout),
      arrangements_(parts.arrangements) {
    app_->setMainWindow(this);
    // As a child of this window the widget would be deleted by Qt only after the members below it
    // in use were gone, so ReleaseWall() deletes it earlier.
    wallWidget_ = new WallWidget(app_->monitors().wall(), wallHost_, this);
    setCentralWidget(wallWidget_);
    wallWidget_->installEventFilter(this);
    keys_.Watch(*this);
    MainFormWallServices pointerServices;
    pointerServices.pumpEvents = [this] { PumpEvents(); };
    pointerServices.applyContextMenu = [this](const ContextMenuState& s) { ApplyContextMenu(s); };
    pointerServices.popupContextMenu = [this](float x, float y) { PopupContextMenu(x, y); };
    pointerServices.doubleClick = [this](float x, float y) { arrangements_.DoubleClick(x, y); };
    wallPointerHost_ =
        std::make_unique<MainFormWallHost>(*app_, *wallWidget_, std::move(pointerServices));
    // It works on *wallPointerHost_, and being declared after that member it is destroyed before
    // it. Swapping the two in the header would break this.
    wallPointer_ = std::make_unique<WallPointer>(app_->monitors().wall(), *wallPointerHost_);
    wallWidget_->setPointerInput(wallPointer_.get());

    BuildCommands();
    BuildLeftBar();
    // The wall's context menu opens from the pointer commands, not from Qt's event.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Unlike NoContextMenu, which defers the event to the parent, this policy has Qt deliver
    // right-button presses to the widget as ordinary mouse events, which the pointer commands
    // need.
    wallWidget_->setContextMenuPolicy(Qt::PreventContextMenu);
}

MainForm::~MainForm() {
    // The wall goes before the state it reports into.
    ReleaseWall();
}

// Clearing the pointer makes a second call harmless, so the destructor may follow an earlier
// release. From here on wallWidget() must not be used, as it dereferences the pointer.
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
    // The hook exists only after HookMouseWheel(), so a quit before the load step finds null here.
    if (mouseWheel_) mouseWheel_->UnhookAll();
}

void MainForm::LoadLanguage() {
    setWindowTitle(uiText(8));
    // menuItems_ and toolButtons_ are indexed by the same row as kMainActions, so BuildCommands()
    // and BuildLeftBar() must have run first. Caption number 0 marks an action whose text is fixed
    // and not translated.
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
            // Qt shows what follows the tab in the menu's shortcut column: "Print", a tab and
            // "Ctrl+P" put the keys at the right.
            item->setText(shortcut.empty()
                              ? text
                              : text + QLatin1Char('\t') + QString::fromStdString(shortcut));
        }
        if (QAbstractButton* button = toolButtons_[row]) button->setToolTip(text);
    }
    // Never so narrow that the menu bar's captions hide behind its
    // extension button.
    setMinimumWidth(menuBar()->sizeHint().width());
}

void MainForm::ShowMessage(const std::u16string& message) { ShowClientMessage(*app_, message); }

// The qualifier is needed: inside the class the plain name finds this member, which takes no
// argument, and hides the free function.
LoginDialog* MainForm::ExistingLoginDialog() const { return ostrel::ExistingLoginDialog(*app_); }

void MainForm::LoadProfileX(std::int16_t n) {
    // The applier checks the number and parks it while the wall is drawn.
    app_->profiles().ApplyProfile(n);
}

void MainForm::PumpEvents() {
    if (pump_ != nullptr) pump_->processPending();
}

void MainForm::PrintMonitors() {
    if (!app_->monitors().SingleWindowMode()) return;
    const std::vector<PrintBlock> blocks = CollectPrintBlocks(
        app_->monitors().wall(), wallHost_,
        [this](std::int16_t n) {
            // A slot without a receiver prints with an empty source name.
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
    // An empty text means there is nothing to report. The surface is used once more here, so it
    // has to live past the printing.
    if (const std::u16string message = PrintOutcomeMessage(result.error, *surface);
        !message.empty())
        ShowMessage(message);
}

// --- log-off and quit -------------------------------------------------------------------------

void MainForm::Logoff_Click() { session_->DoLogoff(u""); }

void MainForm::Quit_Click() { UnloadMainWindow(); }

void MainForm::UnloadMainWindow() {
    // A parked quit returns false, and the window stays visible until the wall refresh is over.
    if (session_->QueryUnload()) hide();
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Quitting() lets a close that arrives during the shut-down through. Ignoring the event keeps
    // the window open while a quit is parked. Accepting it closes only the window, since main()
    // turns off Qt's quit on the last window; the program's end comes from QueryUnload().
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
    // The keys too, from a control of a tool window shown inside it.
    TakeKeyFocus();
}

void MainForm::SetItemEnabled(const MainAction& row, bool enabled) {
    SetRowEnabled(ActionIndex(row), enabled);
}

void MainForm::DoLogoff(ByteView message) { session_->DoLogoff(bytesToText(message)); }

void MainForm::SwitchSingleWindow() {
    // Not inside a wall refresh: the tick would go on over closed tiles.
    if (session_->WallBusy()) {
        // This is a flag and not a count, so two requests within one refresh give one switch.
        switchPending_ = true;
        return;
    }
    arrangements_.SwitchSingleWindow();
}

bool MainForm::HasPendingAction() const {
    return switchPending_ || session_->Pending() != PendingAction::None;
}

void MainForm::RunPendingAction() {
    if (switchPending_) {
        // Cleared before the switch runs, so a request made during it is kept for the next time.
        // The session's action comes last and is looked up only then: a quit would take down what
        // the switch works on, and an action parked during the switch is still found.
        switchPending_ = false;
        arrangements_.SwitchSingleWindow();
    }
    if (session_->Pending() != PendingAction::None) session_->RunPendingAction();
}

}  // namespace ostrel
