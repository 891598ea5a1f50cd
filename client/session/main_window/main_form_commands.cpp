// The main window's commands: the menus, the context menu, the left bar and
// the key handler, all built from the action table (main_actions.h) and run
// through the program's one command router; the handlers of the main
// window's own features (arrangements, print and quit).

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/foundation/core/translation.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/session/commands/command_router.h"
#include "client/session/main_window/main_form.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/server_session/main_session.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

constexpr int kToolButtonHeight = 24;
constexpr int kProfileButtonHeight = 20;

std::size_t commandSlot(MainCommand command) { return static_cast<std::size_t>(command); }

// The tool-bar pictures: a monitor, a play sign and a tree of views.
QIcon toolIcon(MainCommand command) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    switch (command) {
        case MainCommand::ToolbarMonitor:
            painter.setBrush(QColor(0x60, 0x90, 0xD0));
            painter.drawRect(QRectF(1.5, 2.5, 13, 9));
            painter.drawLine(QPointF(8, 11.5), QPointF(8, 14));
            painter.drawLine(QPointF(4.5, 14.5), QPointF(11.5, 14.5));
            break;
        case MainCommand::ToolbarPlayer: {
            painter.setBrush(QColor(0x40, 0xA0, 0x40));
            const QPointF triangle[] = {{4, 2.5}, {13.5, 8}, {4, 13.5}};
            painter.drawPolygon(triangle, 3);
            break;
        }
        default:
            painter.setBrush(QColor(0xD0, 0xA0, 0x40));
            painter.drawRect(QRectF(5.5, 1.5, 5, 4));
            painter.drawRect(QRectF(1.5, 10.5, 5, 4));
            painter.drawRect(QRectF(9.5, 10.5, 5, 4));
            painter.drawLine(QPointF(8, 5.5), QPointF(8, 8));
            painter.drawLine(QPointF(4, 8), QPointF(12, 8));
            painter.drawLine(QPointF(4, 8), QPointF(4, 10.5));
            painter.drawLine(QPointF(12, 8), QPointF(12, 10.5));
            break;
    }
    return QIcon(pixmap);
}

}  // namespace

void MainForm::BuildCommands() {
    menuItems_.assign(kMainActions.size(), nullptr);
    toolButtons_.assign(kMainActions.size(), nullptr);
    contextMenu_ = new QMenu(this);  // owned by the window (Qt parent)
    std::vector<QMenu*> menus(kMainCommandCount, nullptr);

    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        const MainAction& action = kMainActions[row];
        if (action.place != ActionPlace::MenuBar && action.place != ActionPlace::ContextMenu)
            continue;
        QMenu* container = action.parent != MainCommand::None ? menus[commandSlot(action.parent)]
                           : action.place == ActionPlace::ContextMenu ? contextMenu_
                                                                      : nullptr;
        if (action.separatorBefore && container != nullptr) container->addSeparator();
        if (action.submenu) {
            QMenu* menu = container != nullptr ? container->addMenu(QString())
                                               : menuBar()->addMenu(QString());
            menus[commandSlot(action.command)] = menu;
            menuItems_[row] = menu->menuAction();
            continue;
        }
        QAction* item = container->addAction(QString());
        if (action.command == MainCommand::LoadProfile) {
            item->setCheckable(true);
            // The check mark follows the applied profile, not the click (a
            // request may be parked until the wall refresh ends).
            connect(item, &QAction::triggered, this, [this, item, &action](bool checked) {
                item->setChecked(!checked);
                commands_.RunAction(action);
            });
        } else {
            connect(item, &QAction::triggered, this,
                    [this, &action] { commands_.RunAction(action); });
        }
        // Items bound to a right wait for the login; a paste waits for a copy.
        if (action.enabling == Enabling::Rights || action.enabling == Enabling::PasteAvailable)
            item->setEnabled(false);
        menuItems_[row] = item;
    }
}

void MainForm::BuildLeftBar() {
    leftBar_ = new QWidget(wallWidget_);  // owned by the wall (Qt parent), over its left edge
    leftBar_->setFixedWidth(kMainLeftBarWidth);
    auto* layout = new QVBoxLayout(leftBar_);  // owned by the bar
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        const MainAction& action = kMainActions[row];
        if (action.place != ActionPlace::ToolBar) continue;
        auto* button = new QToolButton(leftBar_);  // owned by the bar
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(toolIcon(action.command));
        button->setFixedSize(kMainLeftBarWidth, kToolButtonHeight);
        connect(button, &QToolButton::clicked, this,
                [this, &action] { commands_.RunAction(action); });
        if (action.enabling == Enabling::Rights) button->setEnabled(false);
        if (action.enabling == Enabling::CorpConf) button->setVisible(false);
        layout->addWidget(button);
        toolButtons_[row] = button;
    }
    layout->addSpacing(4);
    profileButtons_ = new ProfileButtonBar([this](std::int16_t n) { LoadProfileX(n); }, leftBar_,
                                           Qt::Vertical);  // owned by the bar
    for (int n = 0; n < kProfileButtonCount; ++n)
        profileButtons_->button(n)->setFixedSize(kMainLeftBarWidth, kProfileButtonHeight);
    layout->addWidget(profileButtons_);
    leftBar_->adjustSize();
    leftBar_->move(0, 0);
    leftBar_->raise();
}

void MainForm::SetRowEnabled(std::size_t row, bool enabled) {
    if (QAction* item = menuItems_[row]) item->setEnabled(enabled);
    if (QAbstractButton* button = toolButtons_[row]) button->setEnabled(enabled);
}

void MainForm::SetItemEnabled(MainCommand command, bool enabled) {
    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        if (kMainActions[row].command == command) SetRowEnabled(row, enabled);
    }
}

QAction* MainForm::Item(std::string_view name) const {
    for (ActionPlace place : {ActionPlace::MenuBar, ActionPlace::ContextMenu}) {
        if (const MainAction* action = FindActionByName(place, name))
            return menuItems_[ActionIndex(*action)];
    }
    return nullptr;
}

QAbstractButton* MainForm::ToolButton(int n) const {
    int seen = 0;
    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        if (kMainActions[row].place == ActionPlace::ToolBar && ++seen == n)
            return toolButtons_[row];
    }
    return nullptr;
}

int MainForm::LeftBarWidth() const { return leftBar_ != nullptr ? leftBar_->width() : 0; }

void MainForm::PopupContextMenu(float x, float y) {
    contextMenu_->popup(wallWidget_->mapToGlobal(QPointF(x, y)).toPoint());
}

// --- keys ---------------------------------------------------------------------------

bool MainForm::OwnsKeyFocus() const {
    // Keys of a tool window shown inside the main window reach it only when
    // that window lets them pass; they are its own (it hands them to the
    // shared hot keys), not the main window's. The menu bar sees its keys
    // first, as the focus widget, and keeps those it moves through its menus
    // with; what it lets pass is the main window's. It may keep the focus
    // after Esc closed its menu, with nothing to go back to.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == this || focus == wallWidget_ || focus == leftBar_ ||
        focus == menuBar())
        return true;
    return leftBar_->isAncestorOf(focus);
}

void MainForm::TakeKeyFocus() {
    // The menu bar leaves its keyboard mode when it loses the focus.
    if (QApplication::focusWidget() != this) setFocus(Qt::OtherFocusReason);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    // A click on the wall gives the keys back to the main window, from the
    // menu bar or a tool window shown inside it.
    if (watched == wallWidget_ && event->type() == QEvent::MouseButtonPress) TakeKeyFocus();
    return QMainWindow::eventFilter(watched, event);
}

bool MainForm::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ContextMenu:
            event->ignore();
            return true;
        case QEvent::WindowStateChange:
            layout_.FormResize(isMinimized());
            break;
        default:
            break;
    }
    return QMainWindow::event(event);
}

void MainForm::ownKey(KeyPress key) {
    const bool fromMenuBar = QApplication::focusWidget() == menuBar();
    if (HandleKeyDown(key) && fromMenuBar) TakeKeyFocus();
}

bool MainForm::HandleKeyDown(KeyPress key) {
    if (const MainAction* item = FindActionByKey(ActionPlace::MenuBar, key)) {
        // A disabled item swallows its shortcut: Ctrl+P without the right
        // is not the key P.
        QAction* action = menuItems_[ActionIndex(*item)];
        if (action != nullptr && action->isEnabled()) action->trigger();
        return true;
    }
    if (const MainAction* own = FindActionByKey(ActionPlace::MainKey, key)) {
        commands_.RunAction(*own);
        return true;
    }
    return false;
}

// --- the tool bar and the profile marks ----------------------------------------------------

void MainForm::UpdateToolBar() {
    const std::array<std::pair<int, ToolWindowKind>, 3> windows = {{
        {1, ToolWindowKind::MonitorTool},
        {2, ToolWindowKind::PlayerTool},
        {3, ToolWindowKind::CorpViews},
    }};
    for (const auto& [n, kind] : windows) {
        if (QAbstractButton* button = ToolButton(n))
            button->setChecked(app_->tools().IsToolVisible(kind));
    }
    if (QAbstractButton* corp = ToolButton(3)) corp->setVisible(app_->settings().CorpConfEnabled());
}

void MainForm::ShowProfileSelection(std::int16_t previous, std::int16_t current,
                                    bool pasteEnabled) {
    profileButtons_->ShowSelection(previous, current);
    for (std::size_t row = 0; row < kMainActions.size(); ++row) {
        const MainAction& action = kMainActions[row];
        if (action.place != ActionPlace::MenuBar || action.command != MainCommand::LoadProfile)
            continue;
        menuItems_[row]->setChecked(action.argument == current);
    }
    SetItemEnabled(MainCommand::ProfilePaste, pasteEnabled);
}

// --- the commands of the main window's own features ------------------------------------------

void MainForm::AddWindowCommands(CommandRouter& commands) {
    using enum MainCommand;
    commands.Handle({ImageFit}, [this] { arrangements_.ImageFit(); });
    commands.Handle({Nine}, [this] { arrangements_.Nine(); });
    commands.Handle({Sixteen}, [this] { arrangements_.Sixteen(); });
    commands.Handle({TileM}, [this] { arrangements_.TileM(); });
    commands.Handle({CascadeM}, [this] { arrangements_.CascadeM(); });
    commands.Handle({Clone}, [this] { arrangements_.Clone(); });
    commands.Handle({SetNextReceiver}, [this] { arrangements_.SetNextReceiver(); });
    commands.Handle({SnapOrPlace}, [this] {
        if (app_->monitors().SingleWindowMode()) {
            // The top-most tile; with no tiles there is nothing to snap.
            const std::vector<std::int16_t>& order = app_->monitors().wall().ZOrder;
            if (order.size() > 1) arrangements_.SnapMonitor(order.back());
        } else {
            move(0, 0);
        }
    });

    commands.Handle({PrintMonitors}, [this] { this->PrintMonitors(); });
    commands.Handle({Quit}, [this] { Quit_Click(); });
    AddTileCommands(commands);
    AddWallCommands(commands);
}

}  // namespace ostrel
