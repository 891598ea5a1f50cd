// The main window's commands offscreen, over a scripted session: the items
// and buttons that follow the rights, the key handler, the tool bar, the
// profile marks, and the commands on the wall's active tile.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/qt_print_surface.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/main_window/main_form.h"
#include "client/session/main_window/wall_pointer.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_player.h"
#include "client/session/tests/support/recording_print_surface.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// Builds the real main window over fake receivers, Players and platform, sends it commands and
// checks what comes out. Commands enter as key events, menu triggers, button clicks, pointer calls
// or direct calls to the command router, and results are read from the fakes' call logs or from
// the program's own state. The fixture starts the program and stops the wall timer before a test
// body runs. Its helpers build on one another: a receiver in use, a tile on it, a Player that owns
// it, then the active tile index that the tile commands work from. Rights are granted by a test
// where it needs them.
constexpr UserRights kAllRights(511);

// Records the arrangements and display-mode commands.
class RecordingArrangements : public WallArrangements {
public:
    // The log is held by reference because the program takes ownership of this object, while the
    // tests go on reading and clearing the fixture's vector.
    explicit RecordingArrangements(std::vector<std::string>& calls) : calls_(calls) {}
    void SnapMonitor(std::int16_t tile) override {
        calls_.push_back("snap " + std::to_string(tile));
    }
    void SetNextReceiver() override { calls_.push_back("next receiver"); }
    void SwitchSingleWindow() override { calls_.push_back("switch"); }
    void ImageFit() override { calls_.push_back("fit"); }
    // These leave no trace in the log, so a test that needs to see one of them at work has to use
    // the main window's own arrangements.
    void Nine() override {}
    void Sixteen() override {}
    void TileM() override {}
    void CascadeM() override {}
    void Clone() override {}
    void DoubleClick(float, float) override {}

private:
    std::vector<std::string>& calls_;
};

class MainFormCommandsTest : public ::testing::Test {
protected:
    // The options are filled before the program is built and started from them. Several factories
    // capture the fixture and read its members when they are called. The method can run more than
    // once in a test: a further call puts a new program in place of the old one, while the other
    // members keep their state.
    void SetUp() override {
        ClientProgramOptions options;
        options.sessionPlatform = [this] { return fp.make(); };
        options.settingsFile = folder.file("Ostrel2.conf");
        options.loadSkin = [] { return true; };
        options.showModalMessage = [](const std::u16string&) {};
        options.endProgram = [] {};
        options.receiverFactory = [] { return std::make_unique<test::FakeReceiver>(); };
        options.playerWindow = [] { return std::make_unique<test::RecordingPlayer>(); };
        // The focus test casts the monitor tool back to this type to read its focus count, so
        // another type here makes that cast throw.
        options.monitorTool = [] { return std::make_unique<WindowlessMonitorTool>(); };
        // The flag is read when a print surface is asked for, so a test may still set it after
        // SetUp has run.
        options.printSurface = [this]() -> std::unique_ptr<PrintSurface> {
            if (realPrinter) return QtPrintSurface::DefaultPrinter();
            // The print job gets its own forwarding object, and the fixture's surface keeps the
            // recorded operations for the test to read afterwards.
            return std::make_unique<testing::ForwardingPrintSurface>(surface);
        };
        // The virtual call reaches a derived fixture's override because SetUp runs on the complete
        // object, which a call from the constructor would not do.
        if (!OwnArrangements()) {
            options.wallArrangements = [this] {
                return std::make_unique<RecordingArrangements>(arranged);
            };
        }
        form = test::ClientUnderTest(std::move(options));
        form.program().Start();
        // The wall is drawn by the tests themselves.
        form->wallWidget().StopTimer();
    }
    // The main window's own arrangements instead of the recording ones.
    virtual bool OwnArrangements() const { return false; }

    AppMod& app() { return form->app(); }

    // The event goes straight to the main window and is handled before the call returns. Keyboard
    // focus and Qt's own shortcut matching play no part, so this works on a window that was never
    // shown. Tests about focus have to send keys through QTest instead.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QCoreApplication::sendEvent(form.get(), &press);
    }

    // The login and the menu state get the same rights together, so a test never runs with items
    // that disagree with the logged-in user.
    void grant(UserRights rights) {
        app().login().SetRights(rights);
        app().UpdateMenuState(rights);
    }

    // A receiver in use for the source.
    std::int16_t receiverFor(std::int16_t srcId) {
        const std::int16_t r = app().receivers().AcquireReceiver();
        app().receivers().Receiver(r)->InitReceiver("Source " + std::to_string(srcId), srcId,
                                                    "127.0.0.1", 8765, "user", "");
        return r;
    }

    // A picture tile on that receiver (-1 none), 64 x 48 at (x, y).
    std::int16_t tileOn(std::int16_t receiver, int x = 60, int y = 10) {
        const std::int16_t n = app().monitors().CreateMonitor();
        app().monitors().wall().SetSwMonitorReceiver(n, receiver, false, -1);
        TSWMonitor& t = *app().monitors().wall().Tile(n);
        t.Left = x;
        t.Top = y;
        t.Width = 66;
        t.Height = 50;
        t.DataType = kTileDataPicture;
        t.DstLeft = 1;
        t.DstTop = 1;
        t.DstWidth = 64;
        t.DstHeight = 48;
        t.SrcWidth = 640;
        t.SrcHeight = 480;
        t.SrcImageWidth = 640;
        t.SrcImageHeight = 480;
        return n;
    }

    // A Player that owns the receivers.
    test::RecordingPlayer& playerOwning(std::vector<std::int16_t> receivers) {
        const std::int16_t p = app().players().CreatePlayer();
        auto& player = dynamic_cast<test::RecordingPlayer&>(*app().players().Player(p));
        player.owned = std::move(receivers);
        return player;
    }

    // Gives null when there is no Player with that number, which the playback tests use to see
    // that none was opened.
    test::RecordingPlayer* player(std::int16_t p) {
        return dynamic_cast<test::RecordingPlayer*>(app().players().Player(p));
    }

    // Returns the text of the first message window found, or an empty string if there is none, so
    // an empty result covers both no window and a window without text.
    QString message() {
        // The message window is one of the main window's child widgets.
        for (QWidget* child : form->findChildren<QWidget*>()) {
            if (const auto* window = dynamic_cast<MessageForm*>(child)) return window->text();
        }
        return {};
    }

    test::TempFolder folder;
    FakeSessionPlatform fp;
    // The page size is in device units. At the 600 units per 96 pixels that the tile print test
    // expects, 4800 x 6600 has room for 768 x 1056 pixels.
    testing::RecordingPrintSurface surface{4800, 6600};
    // Print on the system's default printer instead of `surface`.
    bool realPrinter = false;
    std::vector<std::string> arranged;
    // Declared after the members its factories refer to. Members are destroyed in reverse order,
    // so the program goes first and the platform, the surface and the log are still there while it
    // shuts down.
    test::ClientUnderTest form;

    // The selection the pointer commands left on the wall.
    void select(const DragFrame& frame, std::int16_t tile = 0) {
        form->wallPointer().Frame = frame;
        form->wallPointer().DragTile = tile;
    }
};

// --- items, buttons and shortcuts that follow the rights ---

TEST_F(MainFormCommandsTest, WithoutRightsTheRightBoundItemsAndButtonTwoAreDisabled) {
    grant(UserRights(0));
    for (const char* name :
         {"PlayerM", "Statistics", "FilterTool", "Arch", "Cleanup", "Settings", "SaveProfile"}) {
        // Stops the test at a missing item, as the next line would otherwise follow a null
        // pointer.
        ASSERT_NE(form->Item(name), nullptr) << name;
        EXPECT_FALSE(form->Item(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(form->ToolButton(2)->isEnabled());
    // These commands are bound to no right, so they must stay usable even when the user has none,
    // above all logging off and quitting.
    for (const char* name : {"MonitorM", "mViews", "Profile1", "PrintMonitors", "Logoff", "Quit"})
        EXPECT_TRUE(form->Item(name)->isEnabled()) << name;
    EXPECT_TRUE(form->ToolButton(1)->isEnabled());

    grant(kAllRights);
    for (const char* name : {"PlayerM", "Statistics", "FilterTool", "Arch", "Cleanup", "Settings"})
        EXPECT_TRUE(form->Item(name)->isEnabled()) << name;
    EXPECT_TRUE(form->ToolButton(2)->isEnabled());
}

// Has two dangers in view: a shortcut running its command although the item is disabled, and a
// refused Ctrl+P falling through to the plain P key, which would start a frame search on the
// active tile's Player.
TEST_F(MainFormCommandsTest, ADisabledItemSwallowsItsShortcut) {
    // A playback tile is active: the key P alone searches on its Player.
    const std::int16_t r = receiverFor(7);
    const std::int16_t tile = tileOn(r);
    test::RecordingPlayer& owner = playerOwning({r});
    app().monitors().wall().ActiveMonitorIndex = tile;

    grant(UserRights(0));
    key(Qt::Key_P, Qt::ControlModifier);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_S, Qt::ControlModifier);
    key(Qt::Key_F, Qt::ControlModifier);
    key(Qt::Key_D, Qt::ControlModifier);
    // The checks ask for no tool window at all, not merely for a hidden one.
    EXPECT_EQ(app().tools().ExistingTool(ToolWindowKind::PlayerTool), nullptr);
    EXPECT_EQ(app().tools().ExistingTool(ToolWindowKind::Browser), nullptr);
    EXPECT_EQ(app().tools().ExistingTool(ToolWindowKind::SettingsTool), nullptr);
    EXPECT_EQ(app().tools().ExistingTool(ToolWindowKind::Filters), nullptr);
    EXPECT_TRUE(owner.calls.empty());  // Ctrl+P is not the key P

    // Running the command some other way still needs the right.
    form->commands().RunAction(*FindActionByName(ActionPlace::MenuBar, "PlayerM"));
    EXPECT_EQ(app().tools().ExistingTool(ToolWindowKind::PlayerTool), nullptr);

    // Playback alone is granted, so the next checks cannot pass thanks to some other right.
    grant(UserRights(static_cast<std::int32_t>(UserRight::RightPlayback)));
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(app().tools().PlayerTool().IsVisible());
    EXPECT_TRUE(form->ToolButton(2)->isChecked());
    EXPECT_TRUE(owner.calls.empty());
    key(Qt::Key_P);
    // The logged call holds the origin tile, source 7 and the number 2 that the P key sends; the O
    // key sends 3.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"frame " + std::to_string(tile) + " 7 2"}));
}

// Each row bound to a right, with and without it, by every route the
// window and the other windows offer: its menu item or button, its
// shortcut, a shared hot key, the router itself. With every right but its
// own it is disabled and never runs; with its right alone it is enabled and
// runs once per route.
TEST_F(MainFormCommandsTest, ARightBoundCommandRunsAndIsEnabledOnlyWithItsRight) {
    std::vector<std::string> ran;
    // Recorders take the place of the real handlers, so the loop below can fire every such command
    // without opening windows or saving files. The check of the right lies in front of the handler
    // and still applies.
    for (const MainAction& row : kMainActions) {
        if (!row.right) continue;
        form->commands().Handle(row.command, [&ran, &row](std::int16_t) {
            ran.push_back(std::string(CommandName(row.command)));
        });
    }
    std::set<ActionPlace> places;
    for (const MainAction& row : kMainActions) {
        if (!row.right) continue;
        places.insert(row.place);
        const auto bit = static_cast<std::int32_t>(*row.right);
        for (const bool granted : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (granted ? " with its right" : " without it"));
            // Without the right means with all the others: for a bit of value 4 the mask is 511 &
            // ~4 = 507. A command tied to the wrong right would then run here and fail the test.
            grant(UserRights(granted ? bit : (511 & ~bit)));
            ran.clear();
            // Counts the ways the command was asked for. A menu row with a shortcut gives 4: item,
            // key, RunAction and RunCommand. A menu row without a shortcut, the tool bar button
            // and a global key give 3.
            int routes = 0;
            switch (row.place) {
                case ActionPlace::MenuBar:
                case ActionPlace::ContextMenu: {
                    QAction* item = form->Item(row.name);
                    ASSERT_NE(item, nullptr);
                    // The enabled state of other rows also depends on something besides the
                    // rights, so it is not compared. Their commands must still be refused without
                    // the right.
                    if (row.enabling == Enabling::Rights) {
                        EXPECT_EQ(item->isEnabled(), granted);
                    }
                    // Qt does not emit the signal of a disabled action, nor the click of a
                    // disabled button, so these routes are closed before the router is reached.
                    item->trigger();
                    ++routes;
                    if (row.key.keyCode != 0) {
                        // True is expected with and without the right: the key counts as handled
                        // even when its command is refused, which keeps it from reaching another
                        // handler.
                        EXPECT_TRUE(form->HandleKeyDown(row.key));
                        ++routes;
                    }
                    break;
                }
                case ActionPlace::ToolBar: {
                    ASSERT_EQ(row.name, "Toolbar1 button 2");
                    QAbstractButton* button = form->ToolButton(2);
                    ASSERT_NE(button, nullptr);
                    EXPECT_EQ(button->isEnabled(), granted);
                    button->click();
                    ++routes;
                    break;
                }
                case ActionPlace::GlobalKey:
                    // This key arrives through the application, as it does from windows other than
                    // the main one, so the main window's key handler is not involved.
                    app().HandleWindowKey(row.key, StageAfter(ToolWindowKind::Browser));
                    ++routes;
                    break;
                // No row of this kind is expected to carry a right. If one is added to the table,
                // this failure asks for a route that covers it.
                case ActionPlace::MainKey:
                    ADD_FAILURE() << "a key of the main window with a right";
                    break;
            }
            // These two calls skip the item, button and key altogether, so only the router's own
            // check can hold the command back.
            form->commands().RunAction(row);
            form->commands().RunCommand(row.command);
            routes += 2;
            // The round brackets matter: they build a vector with one copy of the name per route.
            // A missing entry means a dead route, an extra one a command that ran twice.
            const std::vector<std::string> expected =
                granted ? std::vector<std::string>(static_cast<std::size_t>(routes),
                                                   std::string(CommandName(row.command)))
                        : std::vector<std::string>{};
            EXPECT_EQ(ran, expected);
        }
    }
    // Guards against an empty pass: if the table lost its rows with rights, the loop would check
    // nothing and still succeed.
    EXPECT_EQ(places, (std::set<ActionPlace>{ActionPlace::MenuBar, ActionPlace::ContextMenu,
                                             ActionPlace::ToolBar, ActionPlace::GlobalKey}));
}

// The save is refused without its right, however it is asked for: neither
// the profile nor the file changes. With the right the same steps save.
TEST_F(MainFormCommandsTest, WithoutTheSaveRightNothingIsCapturedOrWritten) {
    // Profile 3 becomes the current one, so it is the record a save would overwrite.
    form.program().profileStore().applier()->LoadProfileX(3);
    tileOn(receiverFor(5));  // the screen now differs from the profile
    const std::filesystem::path file = form.program().profileStore().filePath();
    // With the file gone, its mere existence later shows that something was written, without
    // comparing contents or times.
    std::filesystem::remove(file);
    // A copy, not a reference, as the comparison below needs the state from before the save.
    const ProfileRecord before = form.program().profileStore().profiles().Profiles[3];

    grant(UserRights(511 & ~static_cast<std::int32_t>(UserRight::RightSaveProfile)));
    form->Item("SaveProfile")->trigger();
    form->commands().RunAction(*FindActionByName(ActionPlace::MenuBar, "SaveProfile"));
    form->commands().RunCommand(MainCommand::SaveProfile);
    EXPECT_EQ(form.program().profileStore().profiles().Profiles[3], before);
    EXPECT_FALSE(std::filesystem::exists(file));

    grant(UserRights(static_cast<std::int32_t>(UserRight::RightSaveProfile)));
    form->Item("SaveProfile")->trigger();
    EXPECT_NE(form.program().profileStore().profiles().Profiles[3], before);
    EXPECT_TRUE(std::filesystem::exists(file));
}

// --- the key handler ---

TEST_F(MainFormCommandsTest, FunctionKeysLoadProfilesThroughTheMenuOrTheHandler) {
    int profile4 = 0;
    // The counter tells the two paths apart: F4 has a menu item and must go through it, while F5
    // must load its profile without touching this item.
    QObject::connect(form->Item("Profile4"), &QAction::triggered, [&profile4] { ++profile4; });
    const ProfileApplier& applier = *form.program().profileStore().applier();
    EXPECT_EQ(form->Item("Profile4")->text(), "Profile 4\tF4");

    key(Qt::Key_F4);
    EXPECT_EQ(profile4, 1);
    EXPECT_EQ(applier.CurrentProfile, 4);
    EXPECT_TRUE(form->Item("Profile4")->isChecked());
    EXPECT_TRUE(form->profileButtons().IsMarked(4));

    key(Qt::Key_F5);
    EXPECT_EQ(profile4, 1);
    EXPECT_EQ(applier.CurrentProfile, 5);
    EXPECT_FALSE(form->Item("Profile4")->isChecked());
    EXPECT_TRUE(form->profileButtons().IsMarked(5));

    // None of these may load a profile: F6 counts only without Shift here, and Esc and F13 are not
    // profile keys. Profile 5 stays current.
    key(Qt::Key_F6, Qt::ShiftModifier);
    key(Qt::Key_Escape);
    key(Qt::Key_F13);
    EXPECT_EQ(applier.CurrentProfile, 5);

    // A click on a profile item: the check mark follows the applied profile.
    form->Item("Profile2")->trigger();
    // Qt flips a checkable item by itself on a click, so the check mark has to be set from the
    // applied profile afterwards. The button click below shows that it also goes away when the
    // profile changes by another route.
    EXPECT_EQ(applier.CurrentProfile, 2);
    EXPECT_TRUE(form->Item("Profile2")->isChecked());
    form->profileButtons().button(12)->click();
    EXPECT_EQ(applier.CurrentProfile, 12);
    EXPECT_FALSE(form->Item("Profile2")->isChecked());
}

// Runs the keys through a table in both display modes. Each round starts from a cleared log and a
// known window position, so a row sees only its own effect. Alt+Enter switches the mode with
// either Enter key, but not with Ctrl held as well.
TEST_F(MainFormCommandsTest, LetterAndDisplayKeys) {
    struct Case {
        const char* what;
        bool singleWindow;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> expected;
    };
    const std::int16_t bottom = tileOn(-1, 60, 10);
    // The later tile has the higher index and lies on top, so it is the one G must pick. No tile
    // is made active, which shows that G does not depend on the active one.
    const std::int16_t top = tileOn(-1, 80, 20);
    const std::string topTile = std::to_string(top);
    const Case cases[] = {
        {"G snaps the top-most tile", true, Qt::Key_G, Qt::NoModifier, {"snap " + topTile}},
        {"whatever the modifiers",
         true,
         Qt::Key_G,
         Qt::AltModifier | Qt::ShiftModifier,
         {"snap " + topTile}},
        {"N", true, Qt::Key_N, Qt::ControlModifier, {"next receiver"}},
        {"Alt+Enter", true, Qt::Key_Return, Qt::AltModifier, {"switch"}},
        {"keypad Enter", true, Qt::Key_Enter, Qt::AltModifier, {"switch"}},
        {"Ctrl+Alt+Enter", true, Qt::Key_Return, Qt::AltModifier | Qt::ControlModifier, {}},
        {"Enter", true, Qt::Key_Return, Qt::NoModifier, {}},
        {"Esc", true, Qt::Key_Escape, Qt::NoModifier, {}},
        {"G in window mode", false, Qt::Key_G, Qt::NoModifier, {}},
        {"N in window mode", false, Qt::Key_N, Qt::NoModifier, {"next receiver"}},
    };
    ASSERT_GT(top, bottom);
    for (const Case& c : cases) {
        arranged.clear();
        app().monitors().SetSingleWindowMode(c.singleWindow);
        // Moved away from the corner in every round, as otherwise a window placed at (0, 0) by one
        // row would hide a failure in the next.
        form->move(100, 50);
        key(c.key, c.modifiers);
        EXPECT_EQ(arranged, c.expected) << c.what;
        // G in window mode puts the main window in the screen's top left corner.
        const bool placed = !c.singleWindow && c.key == Qt::Key_G;
        EXPECT_EQ(form->pos(), placed ? QPoint(0, 0) : QPoint(100, 50)) << c.what;
    }
    // With no tiles the snap finds nothing to move.
    app().monitors().SetSingleWindowMode(true);
    app().monitors().CloseAllMonitors();
    arranged.clear();
    key(Qt::Key_G);
    EXPECT_TRUE(arranged.empty());
}

TEST_F(MainFormCommandsTest, KeyGSnapsAMonitorWindowToTheMainWindowsRightEdge) {
    app().monitors().SetSingleWindowMode(false);
    // The main window away from the screen's left edge.
    form->setGeometry(400, 30, 47, 500);
    const QRect frame = form->frameGeometry();
    // Monitor windows are measured in twips and Qt in pixels, so the edge is converted before it
    // is compared. The frame's width is used, which includes any border the platform adds.
    const std::int32_t right = (frame.x() + frame.width()) * kTwipsPerPixel;
    // At x = 0 the frame's right edge would equal its width, and a snap that forgot the window's
    // position would pass unnoticed.
    ASSERT_GT(frame.x(), 0);

    const std::int16_t n = app().monitors().CreateMonitor();
    MonitorWindow* window = app().monitors().Monitor(n);
    ASSERT_NE(window, nullptr);
    window->InitMonitor(n, "Monitor 1");
    // A new window keeps clear of the main window.
    EXPECT_GE(window->Left(), right);

    // 300 twips right of the edge: G snaps it there.
    window->Move(right + 300, 3000, 320 * kTwipsPerPixel, 240 * kTwipsPerPixel);
    // The key goes to the monitor window's own handler. The move cannot come from
    // RecordingArrangements, whose SnapMonitor just logs the tile.
    MonitorFormOf(window)->Form_KeyDown(kVkG, 0);
    EXPECT_EQ(window->Left(), right);
    // The snap is horizontal: the top keeps the 3000 twips it was given.
    EXPECT_EQ(window->Top(), 3000);
    app().monitors().CloseAllMonitors();
}

// Needs a shown and active window, as the keys are sent to the native window and Qt hands them to
// whichever widget has the focus. The fixture's key() would skip exactly the behaviour tested
// here.
TEST_F(MainFormCommandsTest, KeysComeBackAfterTheMenuAndOnAClickOnTheWall) {
    form->setGeometry(100, 100, 800, 600);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        GTEST_SKIP() << "the platform does not activate the main window";
    QWindow* window = form->windowHandle();
    const ProfileApplier& applier = *form.program().profileStore().applier();
    QMenuBar* bar = form->menuBar();

    // The first menu opened with a click and closed with Esc: the bar may
    // keep the focus with its title marked.
    QAction* menu = bar->actions().first();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu).center());
    // The popup may appear some events after the click, so the test waits for it before sending
    // Esc.
    ASSERT_TRUE(test::runEventsUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_EQ(applier.CurrentProfile, 5);
    EXPECT_NE(QApplication::focusWidget(), bar);  // the main window took the keys back

    // The bar holding the focus after Esc, with nothing to give it back to.
    bar->setFocus(Qt::MenuBarFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_F6);
    EXPECT_EQ(applier.CurrentProfile, 6);
    QTest::keyClick(window, Qt::Key_N);
    EXPECT_EQ(arranged, (std::vector<std::string>{"next receiver"}));

    // A control of a window shown inside the main window keeps its keys
    // until the wall is clicked.
    arranged.clear();
    // The local edit is a child of the form but is destroyed first, at the end of the test body,
    // and a destroyed child takes itself off its parent's list.
    QLineEdit edit(form.get());
    edit.setGeometry(300, 20, 100, 24);
    edit.show();
    edit.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &edit);
    QTest::keyClick(window, Qt::Key_N);
    EXPECT_EQ(edit.text(), "n");
    EXPECT_TRUE(arranged.empty());
    // The point (500, 400) is on the wall, well clear of the edit, which covers x 300 to 399 and y
    // 20 to 43.
    QTest::mouseClick(&form->wallWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
    QTest::keyClick(window, Qt::Key_N);
    EXPECT_EQ(edit.text(), "n");
    EXPECT_EQ(arranged, (std::vector<std::string>{"next receiver"}));
    form->hide();
}

TEST_F(MainFormCommandsTest, CtrlTabGivesTheFocusToTheNextWindow) {
    app().tools().MonitorTool().Switch(0);
    auto& tool = dynamic_cast<WindowlessMonitorTool&>(app().tools().MonitorTool());
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tool.focusCount(), 1);
    // Neither Tab alone nor Ctrl+Shift+Tab moves the focus on, so the count stays at 1.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tool.focusCount(), 1);
}

TEST_F(MainFormCommandsTest, FrameSearchKeysActOnPlaybackTilesOnly) {
    // No Player owns this receiver, which is what makes the tile a live one; the second tile's
    // receiver is given to a Player below.
    const std::int16_t live = tileOn(receiverFor(3));
    const std::int16_t played = receiverFor(9);
    const std::int16_t playback = tileOn(played);
    test::RecordingPlayer& owner = playerOwning({played});
    const std::string origin = std::to_string(playback);
    struct Case {
        std::int16_t active;
        int key;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {live, Qt::Key_P, {}},
        {live, Qt::Key_O, {}},
        {playback, Qt::Key_P, {"frame " + origin + " 9 2"}},
        {playback, Qt::Key_O, {"frame " + origin + " 9 3"}},
        {-1, Qt::Key_O, {}},
    };
    for (const Case& c : cases) {
        // One recording Player serves all rows, so its log is emptied before each.
        owner.calls.clear();
        app().monitors().wall().ActiveMonitorIndex = c.active;
        key(c.key);
        EXPECT_EQ(owner.calls, c.expected) << c.active << " " << c.key;
    }
    // The Player's own O and P come back through the repeat.
    app().monitors().wall().ActiveMonitorIndex = playback;
    owner.calls.clear();
    form->commands().RunCommand(MainCommand::PreviousFrameSearch);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"frame " + origin + " 9 3"}));
    // Nothing in window mode.
    app().monitors().SetSingleWindowMode(false);
    owner.calls.clear();
    key(Qt::Key_P);
    EXPECT_TRUE(owner.calls.empty());
}

// Works out the percentages from a known geometry. The picture starts at (10 + 1, 20 + 1) = (11,
// 21). The frame's left edge is 75 - 11 = 64 of 640 and its top 69 - 21 = 48 of 480, both 10
// percent. Both corners belong to the frame, so it is 234 - 75 + 1 = 160 wide and 188 - 69 + 1 =
// 120 high, both 25 percent.
TEST_F(MainFormCommandsTest, MotionSearchSendsTheSelectionInPercent) {
    const std::int16_t played = receiverFor(9);
    // A 640 x 480 picture shown 1:1 in a tile at (10, 20).
    const std::int16_t tile = tileOn(played, 10, 20);
    TSWMonitor& t = *app().monitors().wall().Tile(tile);
    t.Width = 642;
    t.Height = 482;
    t.DstWidth = 640;
    t.DstHeight = 480;
    test::RecordingPlayer& owner = playerOwning({played});
    app().monitors().wall().ActiveMonitorIndex = tile;
    select({75, 69, 234, 188}, tile);

    key(Qt::Key_M);  // no selection made yet
    EXPECT_TRUE(owner.calls.empty());
    // The frame was there before, yet the key did nothing: the pointer mode decides whether it
    // counts as a selection.
    app().monitors().wall().PointerMode = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);
    key(Qt::Key_M, Qt::ShiftModifier);
    form->commands().RunCommand(MainCommand::MotionSearch);
    const std::string expected = "motion " + std::to_string(tile) + " 9 10 10 25 25";
    EXPECT_EQ(owner.calls, (std::vector<std::string>{expected, expected}));

    // A tile with no destination to divide by does nothing.
    owner.calls.clear();
    // The percentages are shares of the destination size, so a width of 0 has to be caught before
    // the division.
    t.DstWidth = 0;
    form->commands().RunCommand(MainCommand::MotionSearch);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(MainFormCommandsTest, TextSearchGoesThroughTheTilesPlayer) {
    const std::int16_t played = receiverFor(9);
    const std::int16_t tile = tileOn(played);
    playerOwning({played});
    app().monitors().wall().ActiveMonitorIndex = tile;
    form->commands().RunCommand(MainCommand::TextSearchMenu);
    EXPECT_TRUE(app().tools().TextSearch().IsVisible());
    // Player numbers start at 1, so this is the one that owns the active tile's receiver.
    EXPECT_EQ(app().tools().TextSearch().GetTargetPlayer(), 1);
}

// --- the tool bar and the profile marks ---

TEST_F(MainFormCommandsTest, ToolBarMirrorsTheWindowsVisibility) {
    app().tools().MonitorTool().SetVisible(true);
    form->UpdateToolBar();
    EXPECT_TRUE(form->ToolButton(1)->isChecked());
    EXPECT_FALSE(form->ToolButton(2)->isChecked());
    // The main window is not shown in this test, so isVisible would be false for any button.
    // isVisibleTo asks whether the button would appear along with the window.
    EXPECT_FALSE(form->ToolButton(3)->isVisibleTo(form.get()));  // no corporate configuration

    // A click while the window is visible hides it and raises the button.
    form->ToolButton(1)->click();
    EXPECT_FALSE(app().tools().MonitorTool().IsVisible());
    EXPECT_FALSE(form->ToolButton(1)->isChecked());
    form->ToolButton(1)->click();
    EXPECT_TRUE(app().tools().MonitorTool().IsVisible());
    EXPECT_TRUE(form->ToolButton(1)->isChecked());

    // Ctrl+M and the menu item open it too.
    app().tools().MonitorTool().SetVisible(false);
    // The window was hidden directly, not through a command, so the tool bar has to be told to
    // read the state again.
    form->UpdateToolBar();
    key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(app().tools().MonitorTool().IsVisible());
    EXPECT_TRUE(form->ToolButton(1)->isChecked());

    app().settings().SetCorpConfEnabled(true);
    form->UpdateToolBar();
    EXPECT_TRUE(form->ToolButton(3)->isVisibleTo(form.get()));
    form->ToolButton(3)->click();
    EXPECT_TRUE(app().tools().CorpViews().IsVisible());
    EXPECT_TRUE(form->ToolButton(3)->isChecked());
}

TEST_F(MainFormCommandsTest, LeftBarFitsTheStripAndTakesNoFocus) {
    const QWidget* bar = form->ToolButton(1)->parentWidget();
    EXPECT_LE(bar->width(), 47);
    EXPECT_EQ(bar->pos(), QPoint(0, 0));
    // The bar is a child of the wall and covers its left edge, which is why arranged tiles have to
    // start at the bar's width.
    EXPECT_EQ(bar->parentWidget(), &form->wallWidget());
    // A button that took the focus on a click would keep the following keys from the main window.
    EXPECT_EQ(form->ToolButton(1)->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form->profileButtons().button(16)->focusPolicy(), Qt::NoFocus);
    // The tool buttons lie above the profile buttons.
    EXPECT_LT(form->ToolButton(2)->y(), form->profileButtons().y());
}

TEST_F(MainFormCommandsTest, ProfileSelectionMarksButtonAndItemAndEnablesPaste) {
    EXPECT_FALSE(form->Item("ProfilePaste")->isEnabled());
    // The second argument is the profile to mark and the third enables pasting. The loop runs over
    // all the buttons, so a second mark would be noticed as well.
    form->ShowProfileSelection(0, 3, true);
    for (int n = 0; n < kProfileButtonCount; ++n)
        EXPECT_EQ(form->profileButtons().IsMarked(n), n == 3) << n;
    EXPECT_TRUE(form->Item("Profile3")->isChecked());
    EXPECT_FALSE(form->Item("Profile1")->isChecked());
    EXPECT_TRUE(form->Item("ProfilePaste")->isEnabled());

    // An index of -1 marks nothing, so the mark and check of profile 3 must both go.
    form->ShowProfileSelection(3, -1, false);
    for (int n = 0; n < kProfileButtonCount; ++n)
        EXPECT_FALSE(form->profileButtons().IsMarked(n)) << n;
    for (const char* name : {"Profile1", "Profile2", "Profile3", "Profile4"})
        EXPECT_FALSE(form->Item(name)->isChecked()) << name;
    EXPECT_FALSE(form->Item("ProfilePaste")->isEnabled());
}

TEST_F(MainFormCommandsTest, CaptionsFollowTheLanguage) {
    // The part after the tab is the shortcut, which Qt draws in its own column of the menu. The
    // texts are compared in full, so a changed key shows up here too.
    EXPECT_EQ(form->Item("MonitorM")->text(), "Monitor\tCtrl+M");
    EXPECT_EQ(form->Item("Arch")->text(), "Archieve\tCtrl+A");
    EXPECT_EQ(form->Item("Resize1_1")->text(), "1:1");
    EXPECT_EQ(form->Item("PT16_1")->text(), "16+1 (Wide)");
    EXPECT_EQ(form->Item("SWMClose")->text(), "Close");
    EXPECT_EQ(form->Item("MonitorProperties")->text(), "Properties");
    EXPECT_EQ(form->ToolButton(2)->toolTip(), "Player");
    // The context menu is no part of the menu bar.
    EXPECT_EQ(form->Item("Playback")->parent(), &form->ContextMenu());
}

TEST_F(MainFormCommandsTest, ContextItemsAreEnabledByCommand) {
    form->SetItemEnabled(MainCommand::SelectionMenu, false);
    form->SetItemEnabled(MainCommand::ImageFit, false);
    EXPECT_FALSE(form->Item("SelectionMenu")->isEnabled());
    EXPECT_FALSE(form->Item("ImageFit")->isEnabled());
    EXPECT_TRUE(form->Item("Zoom")->isEnabled());
    form->SetItemEnabled(MainCommand::ImageFit, true);
    EXPECT_TRUE(form->Item("ImageFit")->isEnabled());
    form->Item("ImageFit")->trigger();
    EXPECT_EQ(arranged, (std::vector<std::string>{"fit"}));

    // The call has to return while the menu is open; a popup that ran its own loop would hold the
    // test here.
    form->PopupContextMenu(100, 50);
    EXPECT_TRUE(form->ContextMenu().isVisible());
    form->ContextMenu().hide();
}

// --- Playback ---

TEST_F(MainFormCommandsTest, PlaybackOnAnUnmarkedTileTakesItsFreeSource) {
    grant(kAllRights);
    const std::int16_t tile = tileOn(receiverFor(5));
    app().monitors().wall().ActiveMonitorIndex = tile;
    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "Playback"));
    ASSERT_NE(player(1), nullptr);
    EXPECT_EQ(player(1)->calls,
              (std::vector<std::string>{"init 1 'Player 1' 127.0.0.1:8765", "tracks"}));
    // Element 0 of the list is a filler and the sources start at 1, so one source gives two
    // elements.
    EXPECT_EQ(player(1)->sources, (std::vector<std::int16_t>{0, 5}));
    EXPECT_EQ(player(1)->files.size(), 1u);  // only the empty element 0
}

TEST_F(MainFormCommandsTest, PlaybackEdgeCases) {
    struct Case {
        const char* what;
        bool activeMarked;
        bool activeOwned;
        bool activeFree;  // the active tile's receiver not in use
        bool singleWindow;
        std::vector<std::int16_t> expected;  // empty: no Player opens
    };
    const Case cases[] = {
        {"live tile", false, false, false, true, {0, 14}},
        {"its receiver belongs to a Player", false, true, false, true, {}},
        {"no receiver in use", false, false, true, true, {}},
        {"window mode", false, false, false, false, {}},
        // Marked: tiles 1 and 4 are marked and free, 2 is not marked, 3 is a
        // playback tile; the active tile (4) joins in tile order.
        {"marked tiles", true, false, false, true, {0, 11, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh program, as the tiles, receivers and Player numbers of the last
        // one would shift the expected values.
        SetUp();
        grant(kAllRights);
        const std::int16_t owned = receiverFor(13);
        const std::int16_t t1 = tileOn(receiverFor(11));
        tileOn(receiverFor(12));
        const std::int16_t t3 = tileOn(owned);
        // With -1 the active tile has no receiver at all, so there is no source to play.
        const std::int16_t activeReceiver = c.activeFree ? -1 : receiverFor(14);
        const std::int16_t t4 = tileOn(activeReceiver);
        // This takes Player number 1, so a Player opened by the command is number 2.
        playerOwning(c.activeOwned ? std::vector<std::int16_t>{owned, activeReceiver}
                                   : std::vector<std::int16_t>{owned});
        // Tiles 1 and 3 are marked in every case. The live tile case still expects source 14
        // alone, so marks count only when the active tile is marked too. In the marked case tile 3
        // drops out because its receiver is owned, which leaves sources 11 and 14.
        app().monitors().wall().Tile(t1)->Checked = true;
        app().monitors().wall().Tile(t3)->Checked = true;
        app().monitors().wall().Tile(t4)->Checked = c.activeMarked;
        app().monitors().wall().ActiveMonitorIndex = t4;
        app().monitors().SetSingleWindowMode(c.singleWindow);

        form->commands().RunCommand(MainCommand::Playback);
        test::RecordingPlayer* opened = player(2);
        ASSERT_EQ(opened != nullptr, !c.expected.empty());
        if (opened == nullptr) continue;
        EXPECT_EQ(opened->sources, c.expected);
        EXPECT_EQ(opened->calls.front(), "init 2 'Player 2' 127.0.0.1:8765");
        // The marks are used up: once the Player has opened, no tile may still be marked, or the
        // next Playback would take the same tiles again.
        for (std::int16_t n = 1; n <= app().monitors().wall().LastTileIndex(); ++n)
            EXPECT_FALSE(app().monitors().wall().Tile(n)->Checked) << n;
    }
}

TEST_F(MainFormCommandsTest, PlaybackEndsWhenTheWallIsRebuiltWhileEventsRun) {
    grant(kAllRights);
    const std::int16_t tile = tileOn(receiverFor(5));
    app().monitors().wall().ActiveMonitorIndex = tile;
    // A log-off arrives while the command lets pending events run.
    fp.pump.hook = [this] { app().monitors().CloseAllMonitors(); };
    form->commands().RunCommand(MainCommand::Playback);
    EXPECT_EQ(app().players().CountPlayers(), 0);

    // A profile run rebuilds the wall with a tile at the same index.
    const std::int16_t again = tileOn(receiverFor(6));
    app().monitors().wall().ActiveMonitorIndex = again;
    // The harder case: the index is in use again but the tile is another one, on a receiver for
    // source 7 instead of 6. Comparing the index alone would not reveal the change.
    fp.pump.hook = [this, again] {
        app().monitors().wall().ResetTiles();
        ASSERT_EQ(tileOn(receiverFor(7)), again);
    };
    form->commands().RunCommand(MainCommand::Playback);
    EXPECT_EQ(app().players().CountPlayers(), 0);
}

TEST_F(MainFormCommandsTest, MonitorPropertiesShowsTheActiveTile) {
    tileOn(-1);
    const std::int16_t second = tileOn(-1);
    app().monitors().wall().ActiveMonitorIndex = second;
    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "MonitorProperties"));
    EXPECT_TRUE(app().tools().MonitorTool().IsVisible());
    EXPECT_TRUE(form->ToolButton(1)->isChecked());
    // Hidden again so that the last check can tell whether the command opened it in window mode.
    app().tools().MonitorTool().SetVisible(false);
    app().monitors().SetSingleWindowMode(false);
    form->commands().RunCommand(MainCommand::MonitorProperties);
    EXPECT_FALSE(app().tools().MonitorTool().IsVisible());
}

// --- print and copy ---

// A back buffer whose every pixel tells where it is.
void PaintBackBuffer(MainForm& form, int width, int height) {
    TBitmap& back = form.wallWidget().refresh().BackBuffer;
    back.InitBitmap(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            back.SetPixelColor(x, y, static_cast<ColorRef>((x << 8) | (y << 16) | 0x40));
}

// The same colour in Qt's byte order, with full alpha.
QRgb Expected(int x, int y) { return qRgb(0x40, x, y); }

// The frame includes both corners: from 5 to 10 is 6 pixels, and from -3 to 1 is 5. The copy keeps
// the full size of the selection even where it leaves the 40 x 30 buffer, and the part outside is
// white.
TEST_F(MainFormCommandsTest, ClipboardHoldsTheSelectedBlockOfTheBackBuffer) {
    PaintBackBuffer(*form, 40, 30);
    struct Case {
        DragFrame frame;
        int left, top, width, height;
    };
    const Case cases[] = {
        {{10, 10, 5, 5}, 5, 5, 6, 6},        // corners either way round
        {{35, 25, 44, 34}, 35, 25, 10, 10},  // partly beyond the back buffer
        {{-3, 2, 1, 4}, -3, 2, 5, 3},
    };
    for (const Case& c : cases) {
        select(c.frame);
        form->commands().RunCommand(MainCommand::ToClipboard);
        const QImage copy = QGuiApplication::clipboard()->image();
        ASSERT_EQ(copy.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int bx = c.left + x, by = c.top + y;
                const bool inside = bx >= 0 && by >= 0 && bx < 40 && by < 30;
                // Alpha is set to full on the copied pixel, so the comparison depends on the
                // colour alone.
                ASSERT_EQ(copy.pixel(x, y) | 0xFF000000u,
                          inside ? Expected(bx, by) : qRgb(255, 255, 255))
                    << bx << "," << by;
            }
        }
    }
}

TEST_F(MainFormCommandsTest, TilePrintIsTheTilesBlockOfTheBackBuffer) {
    PaintBackBuffer(*form, 100, 60);
    // From x = 90 just 10 of the 66 columns lie in the 100-pixel buffer, and from y = 20 just 40
    // of the 50 rows lie in its 60. The printed picture must still have the tile's full size.
    const std::int16_t tile = tileOn(-1, 90, 20);  // reaches past the right edge
    app().monitors().wall().ActiveMonitorIndex = tile;
    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "mPrint"));
    ASSERT_EQ(surface.ops.size(), 2u);
    const auto& drawn = surface.ops[1];
    EXPECT_EQ(drawn.pictureWidth, 66);
    EXPECT_EQ(drawn.pictureHeight, 50);
    // Screen pixels at 96 per inch become device units at 600 per inch: 66 * 600 / 96 = 412.5. The
    // exact fraction is expected, not a rounded width.
    EXPECT_DOUBLE_EQ(drawn.width, 66 * 600 / 96.0);
    EXPECT_TRUE(surface.ended);
    EXPECT_TRUE(message().isEmpty());
}

TEST_F(MainFormCommandsTest, AFailedTilePrintAbortsAndSaysWhy) {
    PaintBackBuffer(*form, 100, 60);
    app().monitors().wall().ActiveMonitorIndex = tileOn(-1, 0, 0);
    // The failure comes after the job has started, so the command must abandon the job instead of
    // ending it normally, and pass the reason on to the user.
    surface.failAtDraw = 2;
    form->commands().RunCommand(MainCommand::mPrint);
    EXPECT_TRUE(surface.aborted);
    EXPECT_FALSE(surface.ended);
    EXPECT_EQ(message(), "3 - A new page could not be started");
}

TEST_F(MainFormCommandsTest, WithoutAPrinterPrintsGoToPrintoutPdfAndTheMessageSaysWhere) {
    if (QtPrintSurface::DefaultPrinterInstalled())
        GTEST_SKIP() << "a default printer is installed here: the job would go to it";
    // Set after SetUp, which works because the factory reads the flag for every print.
    realPrinter = true;
    const std::filesystem::path file = dataFilePath("Printout.pdf");
    const QString where = "The printout was written to " + QString::fromStdString(file.string());
    PaintBackBuffer(*form, 100, 60);
    app().monitors().wall().ActiveMonitorIndex = tileOn(-1, 0, 0);

    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "mPrint"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(message(), where);

    // Removed so that the file found after the second command was written by that command and not
    // left by the first.
    std::filesystem::remove(file);
    form->commands().RunAction(*FindActionByName(ActionPlace::MenuBar, "PrintMonitors"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(message(), where);
}

// --- the main window's own arrangements ---

class MainFormOwnArrangementsTest : public MainFormCommandsTest {
protected:
    // SetUp then installs no factory for the arrangements, so the tests below see real tiles move.
    // The arranged log stays empty here.
    bool OwnArrangements() const override { return true; }
};

TEST_F(MainFormOwnArrangementsTest, AltEnterDuringAWallRefreshWaitsForTheTicksEnd) {
    app().monitors().CreateMonitor();
    // Stands in for a refresh in progress. Switching the mode at this point would remove the tiles
    // the refresh is working on, so the request is kept and the wall stays as it is.
    form->session().SetWallBusy(true);
    key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(app().monitors().SingleWindowMode());
    EXPECT_EQ(app().monitors().CountMonitors(), 1);

    form->session().SetWallBusy(false);
    // SetUp stopped the timer, so it is enabled again and one tick is run by hand. The pending
    // switch is carried out in that tick, and the wall's tiles are gone after it.
    form->wallWidget().refresh().TimerEnabled = true;
    form->wallWidget().refresh().MonitorTimer_Timer();
    EXPECT_FALSE(app().monitors().SingleWindowMode());
    EXPECT_EQ(app().monitors().wall().LastTileIndex(), 0);

    // And back: the wall is empty, the previous tiles are not reopened.
    key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(app().monitors().SingleWindowMode());
    EXPECT_EQ(app().monitors().CountMonitors(), 0);
    // The tick needed the timer enabled; it is stopped again to leave the window as SetUp had it.
    form->wallWidget().StopTimer();
}

TEST_F(MainFormOwnArrangementsTest, WindowMenuArrangesTheWallRightOfTheToolBar) {
    form->wallWidget().resize(1000, 700);
    // All three tiles start at the same place, so the positions checked below can only come from
    // the arrangement.
    for (int k = 0; k < 3; ++k) {
        const std::int16_t n = app().monitors().CreateMonitor();
        app().monitors().wall().Tile(n)->Left = 400;
        app().monitors().wall().Tile(n)->Top = 300;
        app().monitors().wall().Tile(n)->Width = 100;
        app().monitors().wall().Tile(n)->Height = 80;
    }
    form->commands().RunAction(*FindActionByName(ActionPlace::MenuBar, "TileM"));
    const std::int32_t bar = form->ToolButton(1)->parentWidget()->width();
    EXPECT_EQ(app().monitors().wall().Tile(1)->Left, bar);
    // The step is 99 for a width of 100, so neighbours share one pixel column. At that step all
    // three fit beside the bar in a wall 1000 wide, which is why the third is still in the top
    // row.
    EXPECT_EQ(app().monitors().wall().Tile(2)->Left, bar + 99);
    EXPECT_EQ(app().monitors().wall().Tile(3)->Top, 0);
}

TEST_F(MainFormOwnArrangementsTest, ADoubleClickOnATileOpensTheGeneralMonitorOverTheWall) {
    form->wallWidget().resize(1000, 700);
    const std::int16_t cam = app().monitors().CreateMonitor();
    TSWMonitor& tile = *app().monitors().wall().Tile(cam);
    tile.name = "Cam 1";
    tile.Left = 200;
    tile.Top = 100;
    tile.Width = 320;
    tile.Height = 240;
    // Follows the order of a real double click: the first press and release make the tile active,
    // and the double click then works on it. The point (250, 150) lies inside the tile, which
    // spans x 200 to 519 and y 100 to 339.
    form->wallPointer().Form_MouseDown(1, 0, 250, 150);
    form->wallPointer().Form_MouseUp(1, 0, 250, 150);
    ASSERT_EQ(app().monitors().wall().ActiveMonitorIndex, cam);
    form->wallPointer().Form_DblClick(1, 0, 250, 150);
    const std::int16_t general = app().monitors().wall().GeneralMonitorIndex;
    ASSERT_TRUE(app().monitors().wall().IsTileInUse(general));
    // Looked up by its index after the double click, as this tile did not exist before.
    const TSWMonitor& g = *app().monitors().wall().Tile(general);
    EXPECT_EQ(g.name, "General Monitor - Cam 1");
    const std::int32_t bar = form->ToolButton(1)->parentWidget()->width();
    EXPECT_EQ(g.Left, bar);
    EXPECT_EQ(g.Top, 0);
    // The general monitor takes the wall's full height and the width that the tool bar leaves, so
    // the bar's buttons stay within reach.
    EXPECT_EQ(g.Width, 1000 - bar);
    EXPECT_EQ(g.Height, 700);
    EXPECT_EQ(g.MonitorType, 2);
}

}  // namespace
}  // namespace ostrel
