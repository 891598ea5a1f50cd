// Opens every window and dialog of the client against the bundled server,
// in single-window mode and then with windows of their own, and saves a
// picture of the screen for each: so a developer can look at what a change
// did to the windows. Run by scripts/screenshots.sh on a virtual X display
// (Qt's xcb platform), without and with a window manager; not a test.
//
//   window-screenshots FOLDER
//
// FOLDER receives <window>-<mode>.png; a window whose frame leaves the
// screen is named and fails the run. The client's data folder and settings
// file are the ones OSTREL2_HOME and OSTREL2_CONFIG name, and the profile
// file is DemoWall.dat in that folder. The server is the bundled one,
// started from the build's bin folder (OSTREL_BIN_DIR) with the shipped
// configuration (OSTREL_SOURCE_DIR) and a corporate configuration added,
// and stopped at the end.

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "client/foundation/core/settings_store.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/window_frame.h"
#include "client/monitors/wall/sw_monitor.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/playback/player/player_form.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/corporate/corp_views_form.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/adapters/app_mod_corp_views.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/client_program.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/dialogs/settings_dialog.h"
#include "client/session/state/client_settings.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsFor;
using test::runEventsUntil;

// The corporate views' tree: the head server is this one and streams every
// source of the shipped configuration; its views lay out the shipped layout
// file of the screen.
constexpr const char* kCorporateSections = R"(
[corporate]
version = 2

[corporate server 1]
name = Head
address = self

[corporate stream 1]
name = Entrance
server = 1
number = 1

[corporate stream 2]
name = Parking
server = 1
number = 2

[corporate stream 3]
name = Till 1
server = 1
number = 3

[corporate stream 4]
name = Back Office
server = 1
number = 4

[corporate stream 5]
name = Loading Bay
server = 1
number = 5

[corporate stream 6]
name = Counter Audio
server = 1
number = 6

[corporate stream 7]
name = Alarm Panel
server = 1
number = 7

[corporate stream 8]
name = Till 2
server = 1
number = 8

[corporate stream 9]
name = Camera 9
server = 1
number = 9

[corporate stream 10]
name = Camera 10
server = 1
number = 10

[corporate view 1]
name = Shop floor
layout = 1
parent = 0
cell = Entrance, 1, 0, 1, 0, 0, -1, -1
cell = Parking, 2, 0, 0, 0, 0, -1, -1
cell = Till 1, 3, 0, 0, 0, 0, -1, -1
cell = Back Office, 4, 0, 0, 0, 0, -1, -1

[corporate view 2]
name = Whole site
layout = 2
parent = 1
cell = Entrance, 1, 0, 1, 0, 0, -1, -1

[corporate view 3]
name = Tills
layout = 1
parent = 0
cell = Till 1, 3, 0, 1, 0, 0, -1, -1
)";

// Time for pictures to arrive and windows to be drawn before a shot.
constexpr int kSettleMs = 800;

class Screenshots {
public:
    Screenshots(MainForm& form, fs::path folder) : form_(form), folder_(std::move(folder)) {}

    void setMode(const char* mode) { mode_ = mode; }
    int failures() const { return failures_; }

    // The screen as it is now, cut to the windows shown on it.
    void take(const std::string& name) {
        runEventsFor(kSettleMs);
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            const PixelRect outer = OuterGeometryOf(*w);
            shown |= QRect(outer.left, outer.top, outer.width, outer.height);
        }
        shown = shown.intersected(screen->geometry());
        if (shown.isEmpty()) shown = screen->geometry();
        const QPixmap picture =
            screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height());
        const fs::path file = folder_ / (name + (mode_.empty() ? "" : "-" + mode_) + ".png");
        if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) {
            std::fprintf(stderr, "window-screenshots: %s not saved\n", file.c_str());
            ++failures_;
            return;
        }
        std::printf("%s\n", file.c_str());
        std::fflush(stdout);
        offScreen(name, screen->geometry());
    }

    // A window whose frame, title bar included, does not lie whole on the
    // screen: its title bar or borders cannot be reached.
    void offScreen(const std::string& name, const QRect& screen) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
            const QRect frame = w->frameGeometry();
            if (screen.contains(frame)) continue;
            std::fprintf(stderr,
                         "window-screenshots: %s-%s: the frame of \"%s\" (%d,%d %dx%d) is not "
                         "on the screen\n",
                         name.c_str(), mode_.c_str(), w->windowTitle().toLocal8Bit().constData(),
                         frame.x(), frame.y(), frame.width(), frame.height());
            ++failures_;
        }
    }

    // Opens something, takes its shot, runs `then` (more shots of what it
    // opened) and closes every window and menu it opened.
    void around(const std::string& name, const std::function<void()>& open,
                const std::function<void()>& then = {}) {
        const std::set<QWidget*> before = shownWindows();
        open();
        take(name);
        if (then) then();
        closeMenus();
        for (QWidget* w : shownWindows()) {
            if (!before.contains(w)) w->close();
        }
        runEventsFor(100);
    }

    // Why a shot could not be taken.
    void missing(const std::string& name, const std::string& why) {
        std::fprintf(stderr, "window-screenshots: no %s-%s: %s\n", name.c_str(), mode_.c_str(),
                     why.c_str());
        ++failures_;
    }

    static void closeMenus() {
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            QCoreApplication::processEvents();
        }
    }

private:
    // Windows of their own and tool windows inside the main window.
    std::set<QWidget*> shownWindows() const {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != &form_) shown.insert(w);
        }
        for (QWidget* w : form_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible() && ToolWindowCaptionStrip(*w) != nullptr) shown.insert(w);
        }
        return shown;
    }

    MainForm& form_;
    fs::path folder_;
    std::string mode_;
    int failures_ = 0;
};

// The shown widget of that type among the main window's children, null
// when none is. The windows have no meta-objects of their own: told apart
// by their C++ types.
template <typename Widget>
Widget* shownWidget(MainForm& form) {
    for (QWidget* w : form.findChildren<QWidget*>()) {
        auto* found = dynamic_cast<Widget*>(w);
        if (found != nullptr && found->isVisible()) return found;
    }
    return nullptr;
}

void run(MainForm& form, ActionPlace place, std::string_view name) {
    if (const MainAction* action = FindActionByName(place, name))
        form.commands().RunAction(*action);
}

// Opens the submenus of `path` in turn, starting from the menu bar, as the
// keyboard does.
void openMenus(MainForm& form, const std::vector<std::string_view>& path) {
    QMenuBar* bar = form.menuBar();
    bar->setActiveAction(bar->actions().value(0));
    runEventsFor(200);
    QMenu* menu = bar->actions().value(0) != nullptr ? bar->actions().value(0)->menu() : nullptr;
    for (std::string_view name : path) {
        QAction* sub = form.Item(name);
        if (menu == nullptr || sub == nullptr) return;
        menu->setActiveAction(sub);
        QTest::keyClick(menu, Qt::Key_Right);
        runEventsFor(200);
        menu = sub->menu();
    }
}

// Whether a tile or window of that player slot (<= 0 none) shows `player`'s
// track (<= 0: a live source).
bool follows(std::int16_t playerOfView, std::int16_t player) {
    return player > 0 ? playerOfView == player : playerOfView <= 0;
}

// Where the shots of one mode right-click a source: a tile of the wall or
// a monitor window. Null when none shows that source (for that player; -1
// live).
QWidget* sourceView(MainForm& form, std::string_view source, std::int16_t player, QPoint& at) {
    AppMod& app = form.app();
    if (app.monitors().SingleWindowMode()) {
        for (std::int16_t n = 1; n <= app.monitors().wall().LastTileIndex(); ++n) {
            const TSWMonitor* tile = app.monitors().wall().Tile(n);
            if (tile == nullptr || tile->IsFree || tile->name != source) continue;
            if (!follows(tile->PlayerIndex, player)) continue;
            at = QPoint(tile->Left + tile->Width / 2, tile->Top + tile->Height / 2);
            return &form.wallWidget();
        }
        return nullptr;
    }
    // A window's caption is its name, then its source and what it shows
    // ("Entrance(Head - Entrance) - FPS:25").
    const QString name = QString::fromUtf8(source.data(), static_cast<int>(source.size()));
    for (std::int16_t n = 1; n <= app.monitors().LastMonitorSlot(); ++n) {
        MonitorWindow* window = app.monitors().Monitor(n);
        MonitorWidget* widget = MonitorWidgetOf(window);
        if (widget == nullptr || !widget->isVisible()) continue;
        const QString title = widget->windowTitle();
        if (!title.startsWith(name) ||
            (title.size() > name.size() && title[name.size()] != '(' && title[name.size()] != ' '))
            continue;
        if (!follows(window->GetPlayerIndex(), player)) continue;
        at = widget->rect().center();
        return widget;
    }
    return nullptr;
}

// The context menu of a tile or monitor window, opened with the mouse.
QMenu* contextMenu(QWidget* view, QPoint at) {
    QTest::mouseClick(view, Qt::RightButton, {}, at);
    runEventsFor(200);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The entry of a menu or its submenus with one of those captions.
QAction* entry(QMenu& menu, const QStringList& captions) {
    for (QAction* a : menu.actions()) {
        if (captions.contains(a->text())) return a;
        if (a->menu() != nullptr) {
            if (QAction* inner = entry(*a->menu(), captions)) return inner;
        }
    }
    return nullptr;
}

// The context menus' entries: the wall's caption ids, the monitor
// window's fixed texts.
QStringList textMenuCaptions() { return {uiText(33)}; }
QStringList textSearchCaptions() { return {uiText(34), QStringLiteral("Search")}; }
QStringList reportCaptions() { return {uiText(18), QStringLiteral("Report")}; }

// The context menu of a picture, and of a text with its Text submenu open;
// on a player's tracks (`player` as sourceView) also the text search and the
// report wizard from that submenu.
void contextMenus(MainForm& form, Screenshots& shots, std::int16_t player) {
    const std::string prefix = player > 0 ? "track-" : "";
    QPoint at;
    if (QWidget* view = sourceView(form, "Entrance", player, at)) {
        shots.around(prefix + "context-menu", [&] { contextMenu(view, at); });
    } else {
        shots.missing(prefix + "context-menu", "no Entrance tile or window");
    }
    QWidget* text = sourceView(form, "Till 1", player, at);
    if (text == nullptr) return shots.missing(prefix + "context-menu-text", "no Till 1 view");
    shots.around(prefix + "context-menu-text", [&] {
        QMenu* menu = contextMenu(text, at);
        QAction* sub = menu != nullptr ? entry(*menu, textMenuCaptions()) : nullptr;
        if (sub == nullptr) return;
        menu->setActiveAction(sub);
        QTest::keyClick(menu, Qt::Key_Right);
    });
    if (player <= 0) return;
    for (const auto& [name, caption] : {std::pair{"text-search", textSearchCaptions()},
                                        {"report-wizard-source", reportCaptions()}}) {
        shots.around(name, [&] {
            QMenu* menu = contextMenu(text, at);
            QAction* item = menu != nullptr ? entry(*menu, caption) : nullptr;
            Screenshots::closeMenus();
            if (item == nullptr || !item->isEnabled())
                return shots.missing(name, "its context menu entry is missing or disabled");
            item->trigger();
        });
    }
}

// The windows every mode has: the menus, the tool windows opened by the
// menus' commands, the settings on each tab, the message window.
void toolWindows(MainForm& form, Screenshots& shots) {
    shots.around("menu", [&] { openMenus(form, {}); });
    shots.around("menu-tools", [&] { openMenus(form, {"Toolbox"}); });
    shots.around("menu-admin-tools", [&] { openMenus(form, {"AdminTools"}); });
    shots.around("menu-profiles", [&] { openMenus(form, {"ProfileM"}); });
    shots.around("menu-profile-templates", [&] { openMenus(form, {"ProfileM", "LoadTemplate"}); });
    shots.around("menu-window", [&] { openMenus(form, {"WindowM"}); });

    const std::pair<const char*, const char*> tools[] = {
        {"monitor-properties", "MonitorM"}, {"player-setup", "PlayerM"},
        {"filters", "FilterTool"},          {"report-wizard", "Statistics"},
        {"archive-browser", "Arch"},        {"cleanup-browser", "Cleanup"},
        {"corporate-views", "mViews"},
    };
    for (const auto& [name, command] : tools) {
        // The corporate views are a panel of the single window.
        if (!form.app().monitors().SingleWindowMode() && std::string_view(command) == "mViews")
            continue;
        shots.around(name, [&] {
            run(form, ActionPlace::MenuBar, command);
            // The browser fills in as the server answers.
            runEventsFor(500);
        });
    }

    // Opened on General, then the user clicks the other tabs.
    shots.around(
        "settings-general", [&] { run(form, ActionPlace::MenuBar, "Settings"); },
        [&] {
            SettingsDialog* dialog = shownWidget<SettingsDialog>(form);
            if (dialog == nullptr) return shots.missing("settings", "the dialog is not shown");
            dialog->tabs()->setCurrentIndex(1);
            shots.take("settings-playback");
            dialog->tabs()->setCurrentIndex(2);
            shots.take("settings-printout");
        });

    shots.around("message-window",
                 [&] { form.ShowMessage(u"The report was written to Report.pdf."); });
}

// The player of the profile beside its tiles or windows, its menu, its extra
// controls, the context menus of its tracks and the text search its filter
// button opens.
void player(MainForm& form, Screenshots& shots, std::int16_t profile) {
    AppMod& app = form.app();
    form.LoadProfileX(profile);
    if (!runEventsUntil([&] { return app.players().CountPlayers() == 1; }, 20000)) {
        shots.missing("player", "the profile opened no player");
        return;
    }
    runEventsFor(3000);  // the tracks' pictures
    const std::int16_t slot = app.players().PlayerIndexAtOrdinal(1);
    PlayerForm* player = PlayerFormOf(*app.players().Player(slot));
    if (player == nullptr) {
        shots.missing("player", "the player has no window");
        return;
    }
    shots.take("player");
    shots.around("player-menu", [&] {
        if (auto* bar = player->findChild<QMenuBar*>())
            bar->setActiveAction(bar->actions().value(0));
    });
    contextMenus(form, shots, slot);
    player->action("mExtra")->trigger();
    shots.take("player-extra");
    shots.around("player-text-search", [&] {
        // The filter button's dialog: the text search choosing a filter.
        app.tools().TextSearch().InitSearch(-1, slot, -1, "", 1);
    });
    player->action("mExtra")->trigger();
}

void singleWindowMode(MainForm& form, Screenshots& shots) {
    AppMod& app = form.app();
    shots.setMode("single");
    shots.take("main");
    toolWindows(form, shots);
    contextMenus(form, shots, -1);
    shots.around("monitor-properties-tile", [&] {
        QPoint at;
        QWidget* view = sourceView(form, "Entrance", -1, at);
        QMenu* menu = view != nullptr ? contextMenu(view, at) : nullptr;
        QAction* properties = menu != nullptr ? form.Item("MonitorProperties") : nullptr;
        Screenshots::closeMenus();
        if (properties != nullptr) properties->trigger();
    });
    // A view of the corporate tree laid out on the wall.
    shots.around("corporate-view", [&] {
        run(form, ActionPlace::MenuBar, "mViews");
        CorpViews* views = CorpViewsWidget(app.tools().ExistingTool(ToolWindowKind::CorpViews));
        if (views == nullptr || views->node(1) == nullptr) return;
        views->tree()->setCurrentItem(views->node(1));
        Q_EMIT views->tree()->itemClicked(views->node(1), 0);
        runEventsFor(2000);
    });
    player(form, shots, 1);
}

// A single-window layout of the demo as windows of their own: the main
// window as the strip at the screen's left edge, the tiles as monitor
// windows right of it where the tiles were, the players beside it.
ProfileRecord asWindows(ProfileRecord profile, double twipsPerPixel, std::int32_t stripWidth) {
    // A player window is wider than its place on the wall.
    constexpr std::int32_t kPlayerRoom = 60;
    const auto twips = [twipsPerPixel](std::int32_t pixels) {
        return static_cast<std::int32_t>(pixels * twipsPerPixel);
    };
    profile.SingleWindow = false;
    profile.WindowLeft = profile.WindowTop = profile.WindowWidth = profile.WindowHeight = 0;
    for (std::size_t m = 1; m < profile.Monitors.size(); ++m) {
        ProfileMonitorRecord& monitor = profile.Monitors[m];
        monitor.Left = stripWidth + twips(monitor.Left + kPlayerRoom);
        monitor.Top = twips(monitor.Top);
        monitor.Width = twips(monitor.Width);
        monitor.Height = twips(monitor.Height);
    }
    for (std::size_t p = 1; p < profile.Players.size(); ++p) {
        profile.Players[p].Left = stripWidth + twips(10);
        profile.Players[p].Top = twips(10);
    }
    return profile;
}

void windowMode(ClientProgram& program, Screenshots& shots) {
    MainForm& form = program.window();
    AppMod& app = form.app();
    shots.setMode("windows");
    // Profiles 2 and 3 become the demo's two layouts as windows, for this
    // run only (nothing is saved).
    std::vector<ProfileRecord>& profiles = program.profileStore().profiles().Profiles;
    // Laid out right of the strip as a profile stores it; under a window
    // manager that holds the strip wider, the windows keep clear of it.
    const double tpp = TwipsPerPixel(form);
    profiles[2] = asWindows(profiles[0], tpp, kMainWindowStripWidth);
    profiles[3] = asWindows(profiles[1], tpp, kMainWindowStripWidth);
    form.LoadProfileX(2);
    if (!runEventsUntil(
            [&] {
                return !app.monitors().SingleWindowMode() && app.monitors().CountMonitors() == 9;
            },
            20000)) {
        shots.missing("main", "the layout opened no monitor windows");
    }
    runEventsFor(2000);
    shots.take("main");
    toolWindows(form, shots);
    contextMenus(form, shots, -1);
    player(form, shots, 3);
}

int takeScreenshots(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-screenshots FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);

    test::BundledServer server;
    if (!server.startWithConfig(test::BundledServer::shippedConfig() + kCorporateSections)) {
        std::fprintf(stderr, "window-screenshots: the recording server did not start\n");
        return 1;
    }
    // The corporate views are switched on before the client reads its settings.
    SettingsStore(defaultSettingsFile()).setValue(setting::kCorpConfEnabled, "1");
    ApplyCodePageSetting();

    ClientProgramOptions options;
    options.arguments = {"-a127.0.0.1", "-p" + std::to_string(server.port()),
                         std::string("-f") + kDemoProfileFileName};
    options.showModalMessage = [](const std::u16string& text) {
        std::fprintf(stderr, "window-screenshots: modal message: %s\n",
                     QString::fromStdU16String(text).toLocal8Bit().constData());
    };
    // A document would open a viewer over the windows.
    options.openDocument = [](const fs::path&) { return false; };
    options.endProgram = [] {};
    ClientProgram program(std::move(options));
    program.Start();
    MainForm& form = program.window();
    Screenshots shots(form, folder);

    // The login dialog first, then the user logs in with it.
    if (!runEventsUntil([&] {
            return form.ExistingLoginDialog() != nullptr && form.ExistingLoginDialog()->isVisible();
        })) {
        std::fprintf(stderr, "window-screenshots: no login dialog\n");
        return 1;
    }
    LoginDialog& login = *form.ExistingLoginDialog();
    login.userBox()->setText("demo");
    login.passwordBox()->setText("demo");
    shots.take("login-dialog");
    login.okButton()->click();
    AppMod& app = form.app();
    if (!runEventsUntil([&] {
            return form.session().State() == SessionState::SessionReady &&
                   app.monitors().CountMonitors() == 9;
        })) {
        std::fprintf(stderr, "window-screenshots: the login or the demo wall did not come\n");
        return 1;
    }
    // Long enough for the sources without signal or data to say so.
    runEventsFor(8000);

    singleWindowMode(form, shots);
    windowMode(program, shots);

    form.Quit_Click();
    runEventsFor(500);
    return shots.failures() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace ostrel

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return ostrel::takeScreenshots(argc, argv);
}
