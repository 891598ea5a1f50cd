// The keys between the main window and the windows it opens, as the user
// meets them: a window that is shown takes the keys; one that goes away,
// whichever way (its buttons, its close box, a key, the program), gives them
// back to the main window, whose keys then run their commands; Ctrl+Tab and
// a click reach an open tool window; a hot key is the window's alone. In
// both display modes. Keys go where the window system sends them: to the
// focus widget of the window that has the keys.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/widget_window.h"
#include "client/monitors/properties/monitor_tool.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/playback/browser/browser.h"
#include "client/playback/filters/filters.h"
#include "client/playback/player/player_form.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/playback/text_count/text_count.h"
#include "client/profiles/corporate/corp_views_form.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/dialogs/login_dialog.h"
#include "client/session/dialogs/settings_dialog.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/logged_in_main_form.h"
#include "client/session/tests/support/test_main_form.h"
#include "client/session/tests/support/window_system.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

// A key as the user presses it: to the window that has the keys. None has
// them: the key is lost, as on the screen.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = QGuiApplication::focusWindow();
    ASSERT_NE(window, nullptr) << "no window has the keys";
    QTest::keyClick(window, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

bool inside(const QWidget& window, const QWidget* widget) {
    return widget != nullptr && (widget == &window || window.isAncestorOf(widget));
}

// The window has the keys: its window is active and the focus is in it.
bool hasTheKeys(const QWidget& window) {
    return window.isActiveWindow() && inside(window, QApplication::focusWidget());
}

// The main window's own keys work: it has the keys itself, not a control of
// a window shown inside it.
bool mainWindowHasTheKeys(const MainForm& form) {
    return form.isActiveWindow() && QApplication::focusWidget() == &form;
}

using test::is;
using test::runMenuCommand;

struct WindowCase {
    const char* name;
    // Opens the window the way its command does.
    std::function<void(MainForm&)> open;
    bool (*isKind)(const QWidget*);
    // Hides it as the program does.
    std::function<void(MainForm&)> hide;
    // The captions of the buttons that close it, and the keys that do.
    std::vector<const char*> buttons;
    std::vector<int> keys;
    bool singleWindowOnly = false;
};

ClientWindow* tool(MainForm& form, ToolWindowKind kind) {
    return form.app().tools().ExistingTool(kind);
}

std::function<void(MainForm&)> hideTool(ToolWindowKind kind) {
    return [kind](MainForm& f) { tool(f, kind)->SetVisible(false); };
}

const WindowCase kWindows[] = {
    {"message window",
     [](MainForm& f) { f.ShowMessage(u"The printout was written to /tmp."); },
     is<MessageForm>,
     hideTool(ToolWindowKind::MessageForm),
     {"OK"},
     {Qt::Key_Return}},
    {"settings",
     [](MainForm& f) { runMenuCommand(f, "Settings"); },
     is<SettingsDialog>,
     hideTool(ToolWindowKind::SettingsTool),
     {"OK", "Cancel"},
     {Qt::Key_Escape, Qt::Key_Return}},
    {"monitor properties",
     [](MainForm& f) { runMenuCommand(f, "MonitorM"); },
     is<MonitorToolDialog>,
     hideTool(ToolWindowKind::MonitorTool),
     {"OK", "Cancel"},
     {}},
    {"player setup",
     [](MainForm& f) { runMenuCommand(f, "PlayerM"); },
     is<PlayerToolDialog>,
     hideTool(ToolWindowKind::PlayerTool),
     {"OK", "Cancel"},
     {}},
    {"filter editor",
     [](MainForm& f) { runMenuCommand(f, "FilterTool"); },
     is<Filters>,
     hideTool(ToolWindowKind::Filters),
     {"Close"},
     {}},
    {"report wizard",
     [](MainForm& f) { runMenuCommand(f, "Statistics"); },
     is<TextCount>,
     hideTool(ToolWindowKind::TextCount),
     {"Close"},
     {}},
    {"archive browser",
     [](MainForm& f) { runMenuCommand(f, "Arch"); },
     is<Browser>,
     hideTool(ToolWindowKind::Browser),
     {"Close"},
     {}},
    {"text search",
     [](MainForm& f) { f.app().tools().TextSearch().InitSearch(-1, -1, 3, "Till 1", 0); },
     is<TextSearchDialog>,
     hideTool(ToolWindowKind::TextSearch),
     {"Close"},
     {}},
    {"corporate views",
     [](MainForm& f) { runMenuCommand(f, "mViews"); },
     is<CorpViews>,
     hideTool(ToolWindowKind::CorpViews),
     {},
     {},
     true},
    {"player",
     [](MainForm& f) {
         const std::int16_t slot = f.app().players().CreatePlayer();
         f.app().players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
     },
     is<PlayerForm>,
     [](MainForm& f) { f.app().players().Player(1)->SetVisible(false); },
     {},
     {}},
};

enum class Way { Button, Key, CloseBox, Program };

struct ClosingCase {
    const WindowCase* window;
    Way way;
    const char* button = nullptr;
    int key = 0;
    bool singleWindow = true;
};

std::string caseName(const ::testing::TestParamInfo<ClosingCase>& info) {
    const ClosingCase& c = info.param;
    std::string name = c.window->name;
    switch (c.way) {
        case Way::Button:
            name += std::string("_button_") + c.button;
            break;
        case Way::Key:
            name += c.key == Qt::Key_Escape ? "_Esc" : "_Enter";
            break;
        case Way::CloseBox:
            name += "_close_box";
            break;
        case Way::Program:
            name += "_hidden_by_the_program";
            break;
    }
    name += c.singleWindow ? "_inside" : "_own_window";
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name;
}

void PrintTo(const ClosingCase& c, std::ostream* out) {
    *out << caseName(::testing::TestParamInfo<ClosingCase>(c, 0));
}

std::vector<ClosingCase> everyWayOfClosingEveryWindow() {
    std::vector<ClosingCase> all;
    for (const WindowCase& w : kWindows) {
        for (const bool single : {true, false}) {
            if (w.singleWindowOnly && !single) continue;
            for (const char* button : w.buttons)
                all.push_back({&w, Way::Button, button, 0, single});
            for (const int key : w.keys) all.push_back({&w, Way::Key, nullptr, key, single});
            all.push_back({&w, Way::CloseBox, nullptr, 0, single});
            all.push_back({&w, Way::Program, nullptr, 0, single});
        }
    }
    return all;
}

// The program with an empty wall, logged in with every right, its main
// window shown and active.
class WindowFocusTest : public test::LoggedInMainFormTest<> {
protected:
    void SetUp() override {
        LoggedInMainFormTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(runEventsUntil([this] { return form->isActiveWindow(); }));
    }
    SettingsDialog* openSettings() {
        press(Qt::Key_S, Qt::ControlModifier);
        auto* settings = static_cast<SettingsDialog*>(shown(is<SettingsDialog>));
        if (settings != nullptr) runEventsUntil([settings] { return hasTheKeys(*settings); });
        return settings;
    }
    // A click on the wall: the main window takes the keys back.
    void clickTheWall() {
        QTest::mouseClick(&form->wallWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 800));
        runEventsUntil([this] { return mainWindowHasTheKeys(*form); });
    }
    // The settings dialog open, then the main window given the keys again
    // by a click on the wall.
    SettingsDialog* openSettingsBehindTheMainWindow() {
        SettingsDialog* settings = openSettings();
        if (settings == nullptr) return nullptr;
        form->activateWindow();
        clickTheWall();
        return settings;
    }
    bool monitorPropertiesShown() {
        return form->app().tools().IsToolVisible(ToolWindowKind::MonitorTool);
    }
};

class EveryWayOfClosingTest : public WindowFocusTest,
                              public ::testing::WithParamInterface<ClosingCase> {};

QAbstractButton* captioned(QWidget& window, const char* caption) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String(caption))
            return b;
    }
    return nullptr;
}

TEST_P(EveryWayOfClosingTest, TheMainWindowsKeysWorkAfterwards) {
    const ClosingCase& c = GetParam();
    form->app().monitors().SetSingleWindowMode(c.singleWindow);
    c.window->open(*form);
    QPointer<QWidget> window = shown(c.window->isKind);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->isWindow(), !c.singleWindow);
    EXPECT_TRUE(runEventsUntil([&] { return hasTheKeys(*window); })) << "shown, it took the keys";

    switch (c.way) {
        case Way::Button: {
            QAbstractButton* button = captioned(*window, c.button);
            ASSERT_NE(button, nullptr) << c.button;
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        case Way::Key:
            press(c.key);
            break;
        case Way::CloseBox:
            if (c.singleWindow) {
                QWidget* strip = ToolWindowCaptionStrip(*window);
                ASSERT_NE(strip, nullptr);
                QTest::mouseClick(strip->findChild<QToolButton*>("close"), Qt::LeftButton);
            } else {
                window->close();
            }
            break;
        case Way::Program:
            c.window->hide(*form);
            break;
    }
    // A player closes once its session has let go.
    ASSERT_TRUE(runEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window == nullptr || !window->isVisible();
    })) << "the window went away";
    EXPECT_TRUE(runEventsUntil([this] { return mainWindowHasTheKeys(*form); }))
        << "the keys are at "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "nothing");
    // Ctrl+M, the main window's key of the monitor properties: they open.
    ASSERT_FALSE(monitorPropertiesShown());
    press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(monitorPropertiesShown()) << "the main window's key ran its command";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, EveryWayOfClosingTest,
                         ::testing::ValuesIn(everyWayOfClosingEveryWindow()), caseName);

// A tool window shown takes the keys: Ctrl+S, then Esc is the settings
// dialog's Cancel and Enter its OK, in both display modes.
TEST_F(WindowFocusTest, TheSettingsDialogTakesTheKeysAsItOpens) {
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "inside" : "own window");
        form->app().monitors().SetSingleWindowMode(single);
        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
            SettingsDialog* settings = openSettings();
            ASSERT_NE(settings, nullptr);
            EXPECT_TRUE(hasTheKeys(*settings));
            press(key);
            EXPECT_FALSE(settings->isVisible()) << key;
            EXPECT_TRUE(runEventsUntil([this] { return mainWindowHasTheKeys(*form); }));
        }
    }
}

// Ctrl+Tab from the main window gives the keys to the open tool window, and
// from there back to the main window.
TEST_F(WindowFocusTest, CtrlTabReachesAnOpenToolWindowAndComesBack) {
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "inside" : "own window");
        form->app().monitors().SetSingleWindowMode(single);
        SettingsDialog* settings = openSettingsBehindTheMainWindow();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(mainWindowHasTheKeys(*form));
        press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_TRUE(runEventsUntil([&] { return hasTheKeys(*settings); }));
        press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_TRUE(runEventsUntil([this] { return mainWindowHasTheKeys(*form); }));
        press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(runEventsUntil([&] { return hasTheKeys(*settings); }));
        press(Qt::Key_Escape);
        EXPECT_FALSE(settings->isVisible()) << "Esc is its Cancel";
    }
}

// Ctrl+Tab in a player window moves the focus on from the player's own
// place in the cycle: to the settings dialog open after it, then back to the
// main window.
TEST_F(WindowFocusTest, CtrlTabInAPlayerMovesTheFocusOnFromIt) {
    SettingsDialog* settings = openSettingsBehindTheMainWindow();
    ASSERT_NE(settings, nullptr);
    const std::int16_t slot = form->app().players().CreatePlayer();
    form->app().players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
    QWidget* player = shown(is<PlayerForm>);
    ASSERT_NE(player, nullptr);
    FocusWidget(player);
    ASSERT_TRUE(runEventsUntil([&] { return hasTheKeys(*player); }));
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(runEventsUntil([&] { return hasTheKeys(*settings); }));
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(runEventsUntil([this] { return mainWindowHasTheKeys(*form); }));
}

// A click on a spot of the settings dialog that takes no focus (its
// "Playback" tab) gives it the keys: Esc then cancels it.
TEST_F(WindowFocusTest, AClickInsideAToolWindowGivesItTheKeys) {
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "inside" : "own window");
        form->app().monitors().SetSingleWindowMode(single);
        SettingsDialog* settings = openSettingsBehindTheMainWindow();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(mainWindowHasTheKeys(*form));
        QTabBar* tabs = settings->tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_TRUE(runEventsUntil([&] { return hasTheKeys(*settings); }));
        press(Qt::Key_Escape);
        EXPECT_FALSE(settings->isVisible()) << "Esc is its Cancel";
    }
}

// F4 in the settings dialog applies profile 4 and does not open the
// language list as well; the function keys go on working.
TEST_F(WindowFocusTest, AFunctionKeyInTheSettingsDialogIsAHotKeyOnly) {
    SettingsDialog* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    settings->languageList()->setFocus();
    ASSERT_TRUE(hasTheKeys(*settings));
    const ProfileApplier& applier = *form.program().profileStore().applier();
    press(Qt::Key_F4);
    EXPECT_EQ(applier.CurrentProfile, 4);
    EXPECT_FALSE(settings->languageList()->view()->isVisible()) << "the language list opened";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    press(Qt::Key_F2);
    EXPECT_EQ(applier.CurrentProfile, 2);
}

// A monitor window of window mode that goes away with the keys, closed from
// its title bar or by the program, gives them back to the main window.
TEST_F(WindowFocusTest, AMonitorWindowClosedWithTheKeysGivesThemBack) {
    form->app().monitors().SetSingleWindowMode(false);
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "its close box" : "the program");
        MonitorRegistry& monitors = form->app().monitors();
        const std::int16_t slot = monitors.CreateMonitor();
        ASSERT_GT(slot, 0);
        monitors.Monitor(slot)->InitMonitor(slot, "Door");
        QPointer<MonitorWidget> window = MonitorWidgetOf(monitors.Monitor(slot));
        ASSERT_NE(window, nullptr);
        window->show();
        FocusWidget(window);
        ASSERT_TRUE(runEventsUntil([&] { return hasTheKeys(*window); }));
        if (closeBox) {
            test::closeAsTheUser(*window);
        } else {
            monitors.CloseMonitor(slot);
        }
        ASSERT_TRUE(runEventsUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window == nullptr || !window->isVisible();
        }));
        EXPECT_EQ(monitors.Monitor(slot), nullptr) << "the slot is free";
        EXPECT_TRUE(runEventsUntil([this] { return mainWindowHasTheKeys(*form); }));
        press(Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(monitorPropertiesShown()) << "the main window's key ran its command";
        tool(*form, ToolWindowKind::MonitorTool)->SetVisible(false);
        ASSERT_TRUE(runEventsUntil([this] { return mainWindowHasTheKeys(*form); }));
    }
}

// The client against the bundled server: the login dialog takes the keys,
// and the main window has them once the login went through, over the
// demo's full wall as over an empty one.
class LoginFocusTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) /
                 (std::string("window_focus_") + (GetParam() ? "demo" : "empty"));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    test::BundledServer server;
    fs::path folder;
};

TEST_P(LoginFocusTest, AfterTheLoginTheMainWindowHasTheKeys) {
    const bool demoWall = GetParam();
    std::vector<ByteString> arguments = {"-a127.0.0.1",
                                         ByteString("-p") + std::to_string(server.port())};
    if (demoWall) {
        const fs::path demo =
            fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "assets" / kDemoProfileFileName;
        arguments.push_back("-f" + demo.string());
    }
    auto form =
        test::loadMainForm(test::testClientProgramOptions(arguments, folder / "Ostrel2.conf"));
    ASSERT_TRUE(runEventsUntil([&] { return form->ExistingLoginDialog() != nullptr; }));
    LoginDialog* login = form->ExistingLoginDialog();
    ASSERT_TRUE(runEventsUntil([&] { return hasTheKeys(*login); })) << "shown, it took the keys";
    EXPECT_EQ(QApplication::focusWidget(), login->userBox());
    QTest::keyClicks(login->userBox(), "demo");
    login->passwordBox()->setText("demo");
    press(Qt::Key_Return);
    ASSERT_TRUE(
        runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    if (demoWall) {
        ASSERT_TRUE(runEventsUntil([&] { return form->app().monitors().CountMonitors() == 9; }));
    }
    EXPECT_TRUE(runEventsUntil([&] { return mainWindowHasTheKeys(*form); }));

    // Ctrl+S, then Esc cancels the dialog and Enter is its OK.
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        press(Qt::Key_S, Qt::ControlModifier);
        auto* settings = static_cast<SettingsDialog*>(test::shownWindow(*form, is<SettingsDialog>));
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(runEventsUntil([&] { return hasTheKeys(*settings); }));
        press(key);
        EXPECT_FALSE(settings->isVisible()) << key;
        EXPECT_TRUE(runEventsUntil([&] { return mainWindowHasTheKeys(*form); }));
    }
}

INSTANTIATE_TEST_SUITE_P(EmptyAndDemoWall, LoginFocusTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "DemoWall" : "EmptyWall");
                         });

}  // namespace
}  // namespace ostrel
