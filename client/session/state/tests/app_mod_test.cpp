/*
 * Drives an AppMod through its monitors, players, receivers and tool windows, then through
 * settings, login, files, sound and construction checks, with recording doubles in place of real
 * windows and devices. AppModTest builds one client state per test, wires it to a fake main window
 * and a command router, and collects its log lines. A test acts through app and then reads either
 * the state itself or what the doubles recorded. Slots count from 1, and lookups that find nothing
 * answer -1. The suites after it build their own AppMod, since they need another sound output or a
 * constructor that throws.
 */
#include "client/session/state/app_mod.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/foundation/core/data_folder.h"
#include "client/session/commands/client_commands.h"
#include "client/session/commands/command_router.h"
#include "client/session/state/whole_file.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_browser.h"
#include "client/session/tests/support/recording_tools.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// The function-local statics give the process one QGuiApplication, as Qt allows no second one
// beside it. Qt keeps references to argc and argv, so both must live as long as the application
// does. Calls after the first do nothing.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "app_mod_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Records what the client state asks of the main window.
class FakeMainWindow : public MainWindowServices {
public:
    void TakeFocus() override { calls.push_back("focus"); }
    void LoadLanguage() override { calls.push_back("language"); }
    void SetItemEnabled(const MainAction& row, bool enabled) override {
        // Keeps the row's address, not a copy, so a test can compare it with the pointer that
        // FindActionByName returns.
        enabledItems.push_back({&row, enabled});
    }
    void UpdateToolBar() override { calls.push_back("toolbar"); }
    // The message follows the colon, so a log-off without a message is recorded as "logoff:".
    void DoLogoff(ByteView message) override { calls.push_back("logoff:" + ByteString(message)); }
    void LoadProfileX(std::int16_t n) override { calls.push_back("profile:" + std::to_string(n)); }
    void SwitchSingleWindow() override { calls.push_back("switch"); }

    std::vector<std::string> calls;
    std::vector<std::pair<const MainAction*, bool>> enabledItems;
};

// A player window that owns the receivers it is told to.
class OwningPlayer : public WindowlessPlayer {
public:
    // Answers from the list the test fills in; the receivers named there need not exist in the
    // pool.
    bool IsMyReceiver(std::int16_t receiver) const override {
        return std::find(owned.begin(), owned.end(), receiver) != owned.end();
    }
    void ReleaseMyReceivers() override { ++releases; }
    std::vector<std::int16_t> owned;
    int releases = 0;
};

class AppModTest : public ::testing::Test {
protected:
    AppModTest() {
        EnsureApplication();
        app.setMainWindow(&main);
        app.setCommandRouter(&commands);
        AddClientCommands(commands, app, main);
        // Each entry is the level, a space and the text in one string, so a single find covers the
        // whole line.
        app.setDebugLog([this](std::uint8_t level, ByteView text) {
            log.push_back(std::to_string(level) + " " + ByteString(text));
        });
    }

    // Doubles for the windows whose calls the tests look into. The player is an OwningPlayer,
    // which is what PlayerAt relies on.
    static ClientWindowFactories Factories() {
        ClientWindowFactories f;
        f.player = [] { return std::make_unique<OwningPlayer>(); };
        f.browser = [] { return std::make_unique<test::RecordingBrowser>(); };
        f.filters = [] { return std::make_unique<test::RecordingFilters>(); };
        f.textCount = [] { return std::make_unique<test::RecordingTextCount>(); };
        f.monitor = [] { return std::make_unique<test::RecordingMonitorWindow>(); };
        return f;
    }

    // The cast is unchecked and holds because app's receiver factory makes nothing but
    // FakeReceiver. The index must name a control that exists, as the pointer is dereferenced at
    // once.
    test::FakeReceiver& Fake(std::int16_t n) {
        return static_cast<test::FakeReceiver&>(*app.receivers().Receiver(n));
    }
    OwningPlayer& PlayerAt(std::int16_t n) {
        return static_cast<OwningPlayer&>(*app.players().Player(n));
    }
    template <typename T>
    T& Tool(ClientWindow& window) {
        // A dynamic_cast to a reference throws std::bad_cast when the window has another type, so
        // a wrong factory fails the test instead of reading a foreign object.
        return dynamic_cast<T&>(window);
    }

    // The order of these members matters. app is built with a path in folder and is handed main
    // and a logger that writes to log, so these three come first and outlive it.
    test::TempFolder folder;
    FakeMainWindow main;
    std::vector<std::string> log;
    // app is named inside its own initialiser. Binding a reference to it is allowed there, but
    // nothing may use the object until its constructor has finished.
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(), app), test::TestAppParts(),
               folder.file("Ostrel2.conf")};
    // The rights are asked for through a callback, so a SetRights in the middle of a test counts
    // for the next key press.
    CommandRouter commands{[this] { return app.login().Rights(); }};
};

// --- monitors ---

TEST_F(AppModTest, ClosedTileIsReusedAndLeavesTheStackingOrder) {
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(app.monitors().CreateMonitor(), i);
    EXPECT_EQ(app.monitors().wall().ZOrder, (std::vector<std::int16_t>{0, 1, 2, 3}));
    // Moves tile 3 away from the end, so closing it has to find it by value: {0, 1, 3, 2} becomes
    // {0, 1, 2}. Dropping the last entry instead would leave {0, 1, 3}.
    app.monitors().wall().ZOrder = {0, 1, 3, 2};
    app.monitors().CloseMonitor(3);
    EXPECT_TRUE(app.monitors().IsMonitorSlotInUse(1));
    EXPECT_TRUE(app.monitors().IsMonitorSlotInUse(2));
    EXPECT_FALSE(app.monitors().IsMonitorSlotInUse(3));
    EXPECT_EQ(app.monitors().wall().ZOrder, (std::vector<std::int16_t>{0, 1, 2}));
    EXPECT_EQ(app.monitors().CountMonitors(), 2);
    EXPECT_TRUE(app.monitors().wall().Tile(3)->MonBitmap.isFreed());

    // The closed slot is taken again before the wall grows. The reused tile must start from fresh
    // values and a new bitmap, and it rejoins the stacking order at the end.
    EXPECT_EQ(app.monitors().CreateMonitor(), 3);
    const TSWMonitor& tile = *app.monitors().wall().Tile(3);
    EXPECT_EQ(tile.name, "Monitor 3");
    EXPECT_FALSE(tile.IsFree);
    EXPECT_EQ(tile.ReceiverIndex, -1);
    EXPECT_EQ(tile.PlayerIndex, -1);
    EXPECT_EQ(tile.LastFrameID, -1);
    EXPECT_FALSE(tile.MonBitmap.isFreed());
    EXPECT_EQ(tile.MonBitmap.Width(), 1);
    EXPECT_EQ(app.monitors().wall().ZOrder, (std::vector<std::int16_t>{0, 1, 2, 3}));
}

TEST_F(AppModTest, ClosingAClosedTileOnlyClearsThePointerMode) {
    app.monitors().CreateMonitor();
    app.monitors().CloseMonitor(1);
    app.monitors().wall().PointerMode = 5;
    // Tile 1 is closed already and tile 9 was never made. Both calls must leave the stacking order
    // alone, and the mode set to 5 has to be 0 after them.
    app.monitors().CloseMonitor(1);
    app.monitors().CloseMonitor(9);
    EXPECT_EQ(app.monitors().wall().PointerMode, 0);
    EXPECT_EQ(app.monitors().wall().ZOrder, (std::vector<std::int16_t>{0}));
    app.monitors().wall().PointerMode = 5;
    app.monitors().CloseMonitor(0);  // below 1: nothing at all
    EXPECT_EQ(app.monitors().wall().PointerMode, 5);
}

TEST_F(AppModTest, ClosingTheGeneralMonitorForgetsIt) {
    // A tile on the wall, a window otherwise.
    for (const bool wall : {true, false}) {
        // The first pass ends with no monitor open, so the second one starts again from slot 1 in
        // the other mode. The mode is streamed into each check to tell the passes apart on
        // failure.
        app.monitors().SetSingleWindowMode(wall);
        app.monitors().CreateMonitor();
        app.monitors().CreateMonitor();
        app.monitors().wall().GeneralMonitorIndex = 2;
        app.monitors().wall().GeneralMonitorByDoubleClick = true;
        // Indexes are slots and do not shift: with monitor 1 gone, the general monitor is still
        // number 2.
        app.monitors().CloseMonitor(1);
        EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, 2) << wall;
        app.monitors().CloseMonitor(2);
        EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, -1) << wall;
        // Both slots are free by now, so the new monitor gets index 1, which the next line makes
        // the general one.
        app.monitors().CreateMonitor();
        app.monitors().wall().GeneralMonitorIndex = 1;
        app.monitors().CloseAllMonitors();
        EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, -1) << wall;
        EXPECT_FALSE(app.monitors().wall().GeneralMonitorByDoubleClick) << wall;
        EXPECT_EQ(app.monitors().CountMonitors(), 0) << wall;
    }
}

// Compares addresses. A hundred further tiles would make a plain vector of tiles move its
// elements, and a pointer taken from Tile earlier would then dangle.
TEST_F(AppModTest, ATileStaysWhereItIsWhileTheWallGrows) {
    app.monitors().CreateMonitor();
    const TSWMonitor* first = app.monitors().wall().Tile(1);
    for (int i = 0; i < 100; ++i) app.monitors().CreateMonitor();
    EXPECT_EQ(app.monitors().wall().Tile(1), first);
}

TEST_F(AppModTest, OrdinalsOverOpenMonitors) {
    for (int i = 1; i <= 4; ++i) app.monitors().CreateMonitor();
    // Leaves 1, 3 and 4 open, so the ordinals 1, 2 and 3 stand for those indexes. Monitor 3 is the
    // second open one, the third open one is monitor 4, and ordinal 4 has nothing behind it.
    app.monitors().CloseMonitor(2);
    EXPECT_EQ(app.monitors().MonitorOrdinal(3), 2);
    EXPECT_EQ(app.monitors().MonitorOrdinal(2), -1);
    EXPECT_EQ(app.monitors().MonitorOrdinal(0), -1);
    EXPECT_EQ(app.monitors().MonitorOrdinal(5), -1);
    EXPECT_EQ(app.monitors().MonitorIndexAtOrdinal(3), 4);
    EXPECT_EQ(app.monitors().MonitorIndexAtOrdinal(4), -1);
    EXPECT_EQ(app.monitors().MonitorIndexAtOrdinal(0), -1);
    EXPECT_FALSE(app.monitors().IsMonitorSlotInUse(0));
    EXPECT_FALSE(app.monitors().IsMonitorSlotInUse(-1));
    EXPECT_EQ(app.monitors().FirstFreeMonitorSlot(), 2);
}

TEST_F(AppModTest, MonitorWindowsInWindowMode) {
    app.monitors().SetSingleWindowMode(false);
    // With no window made yet there is no slot to reuse, which reads as -1. CreateMonitor then has
    // to extend the registry and gives 1.
    EXPECT_EQ(app.monitors().FirstFreeMonitorSlot(), -1);
    ASSERT_EQ(app.monitors().CreateMonitor(), 1);
    ASSERT_EQ(app.monitors().CreateMonitor(), 2);
    EXPECT_FALSE(app.monitors().Monitor(1)->IsVisible());  // the caller sets it up and shows it
    auto& second = dynamic_cast<test::RecordingMonitorWindow&>(*app.monitors().Monitor(2));
    second.setReceiver(7);
    second.setChecked(true);
    EXPECT_EQ(app.monitors().FindMonitorOfReceiver(7), 2);
    app.monitors().SetReceiverMonitorsVolume(7, -400);
    EXPECT_EQ(second.volume(), -400);
    app.monitors().UncheckAllMonitors();
    EXPECT_FALSE(second.checked());

    auto& tool = Tool<WindowlessMonitorTool>(app.tools().MonitorTool());
    tool.SetVisible(true);
    // In window mode a closed monitor's slot reads as null, while window 2 keeps its index. The
    // next window made fills the gap at 1 and starts hidden, which is why SetMonitorsVisible has
    // something to show.
    app.monitors().CloseMonitor(1);
    EXPECT_EQ(app.monitors().Monitor(1), nullptr);
    EXPECT_EQ(app.monitors().CountMonitors(), 1);
    EXPECT_EQ(app.monitors().CreateMonitor(), 1);
    app.monitors().SetMonitorsVisible(true);
    EXPECT_TRUE(app.monitors().Monitor(1)->IsVisible());
    app.monitors().CloseAllMonitors();
    EXPECT_EQ(app.monitors().CountMonitors(), 0);
}

TEST_F(AppModTest, TileReceiverVolumeAndChecks) {
    app.monitors().CreateMonitor();
    app.monitors().CreateMonitor();
    app.monitors().wall().Tile(2)->ReceiverIndex = 5;
    app.monitors().wall().Tile(2)->Checked = true;
    app.monitors().wall().Tile(2)->LastFrameID = 40;
    EXPECT_EQ(app.monitors().FindMonitorOfReceiver(5), 2);
    app.monitors().SetReceiverMonitorsVolume(5, -2000);
    EXPECT_EQ(app.monitors().wall().Tile(2)->Volume, -2000);
    app.monitors().SetReceiverMonitorsVolume(0, -10);  // no receiver: nothing
    EXPECT_EQ(app.monitors().wall().Tile(1)->Volume, 0);
    // Unchecking does more than drop the mark: the last frame, 40 until now, goes back to -1 as
    // well.
    app.monitors().UncheckAllMonitors();
    EXPECT_FALSE(app.monitors().wall().Tile(2)->Checked);
    EXPECT_EQ(app.monitors().wall().Tile(2)->LastFrameID, -1);
    // Tile 2 showed receiver 5 up to here; once it is closed, the lookup must not return it.
    app.monitors().CloseMonitor(2);
    EXPECT_EQ(app.monitors().FindMonitorOfReceiver(5), -1);
}

// --- players ---

TEST_F(AppModTest, PlayerRegistry) {
    EXPECT_FALSE(app.players().IsPlayerSlotInUse(0));
    EXPECT_FALSE(app.players().IsPlayerSlotInUse(1));
    ASSERT_EQ(app.players().CreatePlayer(), 1);
    ASSERT_EQ(app.players().CreatePlayer(), 2);
    ASSERT_EQ(app.players().CreatePlayer(), 3);
    // Gives receivers 4 and 6 to player 3. The lookup for 6 then answers 3, the player's slot, and
    // receiver 5 belongs to nobody.
    PlayerAt(3).owned = {4, 6};
    EXPECT_TRUE(app.players().IsPlayerSlotInUse(2));
    EXPECT_FALSE(app.players().IsPlayerSlotInUse(4));
    EXPECT_EQ(app.players().FindPlayerOfReceiver(6), 3);
    EXPECT_TRUE(app.players().IsReceiverOwnedByPlayer(4));
    EXPECT_FALSE(app.players().IsReceiverOwnedByPlayer(5));

    // Players 1 and 3 remain. Player 3 becomes the second open one but keeps index 3, and slot 2
    // is the first free one, which the next CreatePlayer fills.
    app.players().ClosePlayer(2);
    EXPECT_EQ(app.players().CountPlayers(), 2);
    EXPECT_EQ(app.players().PlayerOrdinal(3), 2);
    EXPECT_EQ(app.players().PlayerIndexAtOrdinal(2), 3);
    EXPECT_EQ(app.players().PlayerOrdinal(2), -1);
    EXPECT_EQ(app.players().FirstFreePlayerSlot(), 2);
    EXPECT_EQ(app.players().CreatePlayer(), 2);
    app.players().SetPlayersVisible(true);
    EXPECT_TRUE(app.players().Player(1)->IsVisible());
    app.players().CloseAllPlayers();
    EXPECT_EQ(app.players().CountPlayers(), 0);
    EXPECT_EQ(app.players().FindPlayerOfReceiver(6), -1);
}

TEST_F(AppModTest, ClosingAPlayerHidesItsTextSearchAndRefreshesPlayerSetup) {
    app.players().CreatePlayer();
    app.players().CreatePlayer();
    // The second argument, 2, is the player the search belongs to. Closing player 1 therefore
    // leaves the search visible, and closing player 2 hides it.
    app.tools().TextSearch().InitSearch(-1, 2, 7, "src", 0);
    app.tools().PlayerTool().SetVisible(true);
    app.players().ClosePlayer(1);
    EXPECT_TRUE(app.tools().TextSearch().IsVisible());
    app.players().ClosePlayer(2);
    EXPECT_FALSE(app.tools().TextSearch().IsVisible());
    EXPECT_TRUE(app.tools().PlayerTool().IsVisible());
    // A slot beyond the registry still hides a text search that targets it.
    app.tools().TextSearch().InitSearch(-1, 9, 7, "src", 0);
    app.players().ClosePlayer(9);
    EXPECT_FALSE(app.tools().TextSearch().IsVisible());
}

// A player that closes itself from its own handler, as its close button does.
class SelfClosingPlayer : public WindowlessPlayer {
public:
    // `stillHere` belongs to the test: the player is gone when it is read.
    SelfClosingPlayer(AppMod& app, int& destroyed, bool& stillHere)
        : app_(app), destroyed_(destroyed), stillHere_(stillHere) {}
    // The counter belongs to the test, so it can still be read after the player is gone, and it
    // would show a second destruction as 2.
    ~SelfClosingPlayer() override { ++destroyed_; }
    void OnCloseButton(std::int16_t self) {
        // Nothing reads this variable; its lifetime is the point. While it exists the closed
        // player is kept alive, so the members used after ClosePlayer are still valid. It ends
        // with the function, after the last member access.
        auto handler = app_.players().PlayerHandler();
        app_.players().ClosePlayer(self);
        // Still alive while its handler runs, though its slot is free.
        stillHere_ = app_.players().Player(self) == nullptr && destroyed_ == 0;
    }
    void ReleaseMyReceivers() override {
        ++releases;
        app_.players().ClosePlayer(1);  // closing again while going away is harmless
    }
    int releases = 0;

private:
    AppMod& app_;
    int& destroyed_;
    bool& stillHere_;
};

TEST_F(AppModTest, APlayerClosingItselfIsDestroyedOnceAfterItsHandler) {
    int destroyed = 0;
    bool stillHere = false;
    // The factory needs the AppMod that is constructed after it, so it reads target by reference
    // at the moment a player is made. target must therefore be set before the first CreatePlayer.
    AppMod* target = nullptr;
    ClientWindowFactories f;
    f.player = [&] { return std::make_unique<SelfClosingPlayer>(*target, destroyed, stillHere); };
    AppMod closing([] { return std::make_unique<test::FakeReceiver>(); },
                   test::WithStandIns(f, closing), test::TestAppParts(),
                   folder.file("closing.conf"));
    target = &closing;
    ASSERT_EQ(closing.players().CreatePlayer(), 1);
    auto& player = static_cast<SelfClosingPlayer&>(*closing.players().Player(1));
    // player dangles once this call returns, because the handler's hold on it has ended. From here
    // on the test reads its own variables and the registry, not the player.
    player.OnCloseButton(1);
    EXPECT_TRUE(stillHere);
    // ReleaseMyReceivers closes slot 1 once more, and destroying the player again through that
    // path would make this 2.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(closing.players().CountPlayers(), 0);
    EXPECT_EQ(closing.players().CreatePlayer(), 1);
}

// --- receivers ---

TEST_F(AppModTest, ReceiversForStreamsCarryTheUserAndDigestOnly) {
    app.login().SetUserName("operator");
    app.login().SetPasswordHash(PWHash::fromPassword("secret"));
    ASSERT_EQ(app.receivers().TakeReceiverFor("Cam 1", 3, "10.0.0.5", 8765), 1);
    EXPECT_EQ(Fake(1).user(), "operator");
    // The receiver is given the digits of the stored hash, not the password text. The length check
    // that follows also rules out that both sides are equal merely because they are empty.
    EXPECT_EQ(Fake(1).digest(), app.login().PasswordHash().digits());
    EXPECT_EQ(Fake(1).digest().size(), 40u);
    EXPECT_EQ(Fake(1).GetSrcName(), "Cam 1");
}

TEST_F(AppModTest, PoolGrowsOnDemandAndIsReleasedAtLogoff) {
    for (std::int16_t n = 1; n <= 3; ++n)
        EXPECT_EQ(app.receivers().TakeReceiverFor("s", n, "h", 1), n);
    // Controls 1 to 3 are taken, so the pool grows to 4. Once control 2 is freed, it is handed out
    // again in preference to a fifth.
    EXPECT_EQ(app.receivers().AcquireReceiver(), 4);
    EXPECT_EQ(app.receivers().LastIndex(), 4);
    app.receivers().FreeReceiverControl(2);
    EXPECT_EQ(app.receivers().AcquireReceiver(), 2);

    app.ShutdownClient();
    // The shutdown ends the use of the controls but keeps them: the last index is still 4, and
    // none of the four counts as in use.
    EXPECT_EQ(app.receivers().LastIndex(), 4);
    for (std::int16_t n = 1; n <= 4; ++n) EXPECT_FALSE(app.receivers().IsReceiverInUse(n));
    // This test does not free control 3 itself, so its single release comes from the shutdown.
    EXPECT_EQ(Fake(3).releases(), 1);
    // The next session re-uses the controls from 1 on.
    EXPECT_EQ(app.receivers().TakeReceiverFor("s", 9, "h", 1), 1);
    EXPECT_EQ(app.receivers().LastIndex(), 4);
}

TEST_F(AppModTest, AFullPoolGivesNoneAndSaysWhichSourceWasDropped) {
    // Fills the pool to its limit first, so that the next request has neither a free control nor
    // room to grow.
    for (std::int16_t n = 1; n <= ReceiverPool::kMaxReceivers; ++n) {
        ASSERT_EQ(app.receivers().TakeReceiverFor("s", n, "h", 1), n);
    }
    // Sets a login so that there is a digest the log line could give away. With empty digits the
    // search further down would match at position 0 and prove nothing about the line.
    app.login().SetUserName("operator");
    app.login().SetPasswordHash(PWHash::fromPassword("secret"));
    EXPECT_EQ(app.receivers().TakeReceiverFor("Gate", 300, "h", 1), -1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("300"), std::string::npos);
    EXPECT_NE(log[0].find("Gate"), std::string::npos);
    EXPECT_EQ(log[0].find(ByteString(app.login().PasswordHash().digits())), std::string::npos);
    // A refused AcquireReceiver is logged as well, hence the second line.
    EXPECT_EQ(app.receivers().AcquireReceiver(), -1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(AppModTest, FindReceiverOfSource) {
    app.login().SetServerAddress("Recorder.Local");
    app.login().SetServerPort(8765);
    app.receivers().TakeReceiverFor("a", 7, "other", 8765);
    app.receivers().TakeReceiverFor("b", 7, "recorder.local", 8765);
    app.receivers().TakeReceiverFor("c", 7, "recorder.local", 9000);
    // Port 0 selects the login server: the host "ignored" is not used, and Recorder.Local with
    // port 8765 is looked for instead. Case does not count, so receiver 2 matches, while 1 differs
    // in host and 3 in port.
    EXPECT_EQ(app.receivers().FindReceiverOfSource(7, "ignored", 0), 2);
    EXPECT_EQ(app.receivers().FindReceiverOfSource(7, "RECORDER.local", 9000), 3);
    EXPECT_EQ(app.receivers().FindReceiverOfSource(7, "OTHER", 8765), 1);
    EXPECT_EQ(app.receivers().FindReceiverOfSource(8, "other", 8765), -1);
    // After this, receivers 1 and 3 still carry source 7, yet neither may stand in for the freed
    // one.
    app.receivers().FreeReceiverControl(2);
    EXPECT_EQ(app.receivers().FindReceiverOfSource(7, "", -1), -1);
}

TEST(AppModStatic, NormalizeRect) {
    float left = 0, top = 0, width = 0, height = 0;
    // The corners arrive in the wrong order, (10, 20) before (4, 5). The smaller values become
    // left and top, and both end pixels count: the width is 10 - 4 + 1 = 7 and the height 20 - 5 +
    // 1 = 16.
    AppMod::NormalizeRect(left, top, width, height, 10, 20, 4, 5);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 16);
}

// --- tool windows, keys and focus ---

TEST_F(AppModTest, UnloadAllFormsTwiceIsHarmless) {
    app.tools().Browser().RunBrowser(0);
    app.tools().LoginForm().SetVisible(true);
    app.tools().UnloadAllForms();
    app.tools().UnloadAllForms();
    for (std::size_t k = 0; k < kToolWindowKindCount; ++k) {
        // ExistingTool looks without creating, whereas an accessor such as Browser() makes the
        // window it is asked for. Using the accessor here would undo the very thing being checked.
        EXPECT_EQ(app.tools().ExistingTool(static_cast<ToolWindowKind>(k)), nullptr);
    }
    // Used again, a window is created anew, hidden.
    EXPECT_FALSE(app.tools().Browser().IsVisible());
}

TEST_F(AppModTest, UnloadingOneToolWindowLeavesTheOthers) {
    // Mode 2 differs from the first mode, 0, so a browser that survived the unloading would give
    // itself away at the end of the test.
    app.tools().Browser().RunBrowser(2);
    app.tools().Filters().Switch();
    app.tools().UnloadTool(ToolWindowKind::Browser);
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::Browser), nullptr);
    EXPECT_TRUE(app.tools().Filters().IsVisible());
    app.tools().UnloadTool(ToolWindowKind::Browser);  // twice is harmless
    // The next use makes a new one, hidden and in its first mode.
    EXPECT_FALSE(app.tools().Browser().IsVisible());
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.tools().Browser()).mode(), 0);
}

TEST_F(AppModTest, TheDefaultBrowserFilterEditorAndWizardNeverShow) {
    AppMod bare{[] { return std::make_unique<test::FakeReceiver>(); }, test::WithStandIns({}, bare),
                test::TestAppParts(), folder.file("Bare.conf")};
    // 511 sets the nine lowest bits, which grants what the three keys below need. A window that
    // stays hidden is then not hidden for want of a right.
    bare.login().SetRights(UserRights(511));
    CommandRouter bareCommands{[&bare] { return bare.login().Rights(); }};
    bare.setCommandRouter(&bareCommands);
    AddClientCommands(bareCommands, bare, main);
    bare.RunHotkey({'A', kCtrlMask});
    EXPECT_FALSE(bare.tools().IsToolVisible(ToolWindowKind::Browser));
    bare.RunHotkey({'F', kCtrlMask});
    bare.RunHotkey({'R', kCtrlMask});
    EXPECT_FALSE(bare.tools().IsToolVisible(ToolWindowKind::Filters));
    EXPECT_FALSE(bare.tools().IsToolVisible(ToolWindowKind::TextCount));
}

TEST_F(AppModTest, MinimisingKeepsTheVisibleToolWindowsAsAMask) {
    app.tools().SettingsTool().Switch(1);
    app.tools().TextSearch().InitSearch(-1, 1, 1, "x", 0);
    app.tools().Filters();  // exists but hidden
    const ToolWindowMask mask = app.tools().HideToolWindows();
    // 80 is 64 + 16, one bit for each of the two visible windows. Filters exists but is hidden, so
    // it adds no bit, and restoring the mask leaves it hidden.
    EXPECT_EQ(mask, 80);
    EXPECT_FALSE(app.tools().SettingsTool().IsVisible());
    EXPECT_FALSE(app.tools().TextSearch().IsVisible());
    app.tools().RestoreToolWindows(mask);
    EXPECT_TRUE(app.tools().SettingsTool().IsVisible());
    EXPECT_TRUE(app.tools().TextSearch().IsVisible());
    EXPECT_FALSE(app.tools().Filters().IsVisible());
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::Browser), nullptr);
}

TEST_F(AppModTest, HotKeysNeedTheRightsOfTheirMenus) {
    // No right is set yet. The check is that the browser was not even created, which a test of its
    // visibility would not tell.
    app.RunHotkey({'A', kCtrlMask});
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::Browser), nullptr);
    app.login().SetRights(UserRights(static_cast<std::int32_t>(UserRight::RightArchive)));
    // The right is there now, but the additional Shift makes this another key: modifiers have to
    // match exactly.
    app.RunHotkey({'A', kCtrlMask | kShiftMask});
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::Browser), nullptr);
    app.RunHotkey({'A', kCtrlMask});
    EXPECT_TRUE(app.tools().Browser().IsVisible());
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.tools().Browser()).mode(), 0);
    app.RunHotkey({'D', kCtrlMask});  // clean-up needs its own right
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.tools().Browser()).mode(), 0);
    // With the wider rights the same Ctrl+D that was just refused takes the browser from mode 0 to
    // mode 2.
    app.login().SetRights(UserRights(511));
    app.RunHotkey({'D', kCtrlMask});
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.tools().Browser()).mode(), 2);
    app.RunHotkey({'F', kCtrlMask});
    EXPECT_TRUE(app.tools().Filters().IsVisible());
    app.RunHotkey({'R', kCtrlMask});
    EXPECT_TRUE(app.tools().TextCount().IsVisible());
    // The statistics hot key preselects nothing.
    EXPECT_EQ(Tool<test::RecordingTextCount>(app.tools().TextCount()).opened,
              (std::array<std::int16_t, 3>{-1, -1, -1}));
    app.RunHotkey({'S', kCtrlMask});
    EXPECT_TRUE(app.tools().SettingsTool().IsVisible());
}

TEST_F(AppModTest, HotKeysReachTheMainWindow) {
    app.RunHotkey({'K', kCtrlMask});
    EXPECT_TRUE(app.tools().MonitorTool().IsVisible());
    app.RunHotkey({'P', kCtrlMask});  // no playback right
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::PlayerTool), nullptr);
    app.RunHotkey({'L', kCtrlMask});
    app.RunHotkey({kVkEscape, 0});
    // This is F12: function key n asks for profile n, and Escape asks for profile 0.
    app.RunHotkey({kVkF1 + 11, 0});
    app.RunHotkey({kVkF1, kShiftMask});
    app.RunHotkey({kVkReturn, kAltMask});
    app.RunHotkey({kVkReturn, kAltMask | kCtrlMask});
    // The five calls come from Ctrl+K, Ctrl+L, Escape, F12 and Alt+Enter, in that order. Ctrl+P
    // lacks its right, and Shift+F1 and Ctrl+Alt+Enter match nothing because of the extra
    // modifier.
    EXPECT_EQ(main.calls, (std::vector<std::string>{"toolbar", "logoff:", "profile:0", "profile:12",
                                                    "switch"}));
}

TEST_F(AppModTest, CtrlTabWalksTheOpenWindows) {
    app.players().CreatePlayer();
    app.players().CreatePlayer();
    // Player 1 stays hidden, so the walk has to pass over it to reach player 2.
    app.players().Player(2)->SetVisible(true);
    app.tools().TextCount().SetVisible(true);
    // From the main window: player 2 first.
    app.focus().FocusNextWindow(0, 0);
    EXPECT_EQ(dynamic_cast<WindowlessPlayer&>(*app.players().Player(2)).focusCount(), 1);
    // Ctrl+Tab in player 2 goes on to the report wizard.
    app.HandleWindowKey({kVkTab, kCtrlMask}, kStageAfterPlayer, 2);
    EXPECT_EQ(Tool<test::RecordingTextCount>(app.tools().TextCount()).focusCount(), 1);
    // And from there to the main window.
    app.HandleWindowKey({kVkTab, kCtrlMask}, StageAfter(ToolWindowKind::TextCount));
    EXPECT_EQ(main.calls, (std::vector<std::string>{"focus"}));
    // Other keys go to the hot-key table.
    app.HandleWindowKey({kVkEscape, 0}, kStageAfterPlayer, 2);
    EXPECT_EQ(main.calls.back(), "profile:0");
}

TEST_F(AppModTest, CtrlTabReachesMonitorWindowsOnlyInWindowMode) {
    app.monitors().SetSingleWindowMode(false);
    app.monitors().CreateMonitor();
    app.monitors().CreateMonitor();
    app.monitors().Monitor(2)->SetVisible(true);
    app.focus().FocusNextWindow(0, 0);
    EXPECT_EQ(dynamic_cast<test::RecordingMonitorWindow&>(*app.monitors().Monitor(2)).focusCount(),
              1);
    // Window 2 still exists and is visible after the switch, but the walk no longer offers it. Its
    // focus count stays at 1 and the main window gets the focus instead.
    app.monitors().SetSingleWindowMode(true);
    app.focus().FocusNextWindow(0, 0);
    EXPECT_EQ(dynamic_cast<test::RecordingMonitorWindow&>(*app.monitors().Monitor(2)).focusCount(),
              1);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"focus"}));
}

// --- settings, rights and the login ---

TEST_F(AppModTest, MenuStateFollowsTheRights) {
    app.UpdateMenuState(UserRights(32 | 8));
    // Items whose right is missing are reported too, as false, so an entry enabled for an earlier
    // user is switched off. The indexes below depend on the order in which the items are reported.
    ASSERT_EQ(main.enabledItems.size(), 8u);
    const auto menu = [](std::string_view name) {
        return FindActionByName(ActionPlace::MenuBar, name);
    };
    EXPECT_EQ(main.enabledItems[0], std::make_pair(menu("Arch"), false));
    EXPECT_EQ(main.enabledItems[2],
              std::make_pair(FindActionByName(ActionPlace::ToolBar, "Toolbar1 button 2"), true));
    EXPECT_EQ(main.enabledItems[3], std::make_pair(menu("PlayerM"), true));
    EXPECT_EQ(main.enabledItems[7], std::make_pair(menu("FilterTool"), true));
}

TEST_F(AppModTest, LanguageSwitchReloadsEveryWindowOnce) {
    app.players().CreatePlayer();
    app.ReloadAllLanguages(1);  // already the language: nothing
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::Filters), nullptr);
    // Codes 4 and 0 are not accepted, and like the current language they must not reach the main
    // window.
    app.ReloadAllLanguages(4);
    app.ReloadAllLanguages(0);
    EXPECT_TRUE(main.calls.empty());

    // A real switch also creates tool windows that did not exist, so that they are ready in the
    // new language, but keeps them hidden. The message form is left out of this.
    app.ReloadAllLanguages(2);
    EXPECT_EQ(app.settings().Values().LanguageCode, 2);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"language"}));
    EXPECT_EQ(dynamic_cast<WindowlessPlayer&>(*app.players().Player(1)).languageLoads(), 1);
    EXPECT_EQ(Tool<WindowlessCorpViews>(app.tools().CorpViews()).languageLoads(), 1);
    EXPECT_FALSE(app.tools().Filters().IsVisible());  // prepared, hidden
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::MessageForm), nullptr);
    // 2 is the current language by now, so the count of calls stays at 1.
    app.ReloadAllLanguages(2);
    EXPECT_EQ(main.calls.size(), 1u);
    app.ReloadAllLanguages(1);
}

TEST_F(AppModTest, LoadingSettingsFlagsCaptionChangesOnly) {
    app.settings().LoadSettings();
    EXPECT_FALSE(app.settings().CaptionSettingsChanged());
    // PlaybackJump is no caption setting: the load takes over the 20 and leaves the flag down. The
    // caption background further on is what raises it.
    app.settings().store().setValue("PlaybackJump", "20");
    app.settings().LoadSettings();
    EXPECT_EQ(app.settings().Values().PlaybackJump, 20);
    EXPECT_FALSE(app.settings().CaptionSettingsChanged());
    app.settings().store().setValue("SWMCaptionBackground", "000000");
    app.settings().LoadSettings();
    EXPECT_TRUE(app.settings().CaptionSettingsChanged());
    app.settings().SetCaptionSettingsChanged(false);
    app.settings().LoadSettings();  // loading never clears it, and the same values do not set it
    EXPECT_FALSE(app.settings().CaptionSettingsChanged());
    ClientSettings changed = app.settings().Values();
    changed.PrintoutTextCols = 5;
    app.settings().SetValues(changed);
    ASSERT_TRUE(app.settings().SaveSettings());
    // Puts the defaults back in memory, so the 5 read afterwards can only have come from the
    // store.
    app.settings().SetValues(ClientSettings{});
    app.settings().LoadSettings();
    EXPECT_EQ(app.settings().Values().PrintoutTextCols, 5);
}

TEST_F(AppModTest, StartupValuesAndTheLoginAnswer) {
    app.settings().store().setValue("SrvAddress", "cams");
    app.settings().store().setValue("SrvPort", "20000");
    app.settings().store().setValue("CorpConfEnabled", "1");
    const StartupSettings startup = app.LoadStartupValues();
    EXPECT_EQ(startup.LogSize, 10);
    EXPECT_EQ(app.login().ServerAddress(), "cams");
    EXPECT_EQ(app.login().ServerPort(), 20000);
    EXPECT_TRUE(app.settings().CorpConfEnabled());

    app.login().SetUserName("operator");
    app.login().SetPasswordHash(PWHash::fromPassword("secret"));
    app.login().SetRights(UserRights(511));
    app.login().SetServerAddress("10.1.2.3");
    // 40000 does not fit a signed 16-bit number, where it would turn into -25536. The port has to
    // survive in both the server list and the stored settings.
    app.login().SetServerPort(40000);
    // Recorded twice on purpose: the second call finds the same text already listed, so the list
    // still holds one entry.
    app.RecordLoginAnswer();
    app.RecordLoginAnswer();
    EXPECT_EQ(app.files().RecentServers().entries(), (std::vector<ByteString>{"10.1.2.3:40000"}));
    EXPECT_EQ(app.settings().store().value("SrvPort"), std::optional<ByteString>("40000"));
    EXPECT_EQ(app.settings().store().value("SrvAddress"), std::optional<ByteString>("10.1.2.3"));

    app.login().ClearLogin();
    EXPECT_TRUE(app.login().UserName().empty());
    EXPECT_TRUE(app.login().PasswordHash().empty());
    EXPECT_EQ(app.login().Rights(), UserRights());
    // A log-off keeps the recent servers; they reach the file at quit.
    EXPECT_EQ(app.files().RecentServers().Count(), 1);
    // Neither the settings nor the error log ever hold the digest.
    const ByteString conf = ReadWholeFile(folder.file("Ostrel2.conf")).value_or("");
    // A file that could not be read ends up as empty text here, and the search below would then
    // succeed without having looked at anything.
    ASSERT_FALSE(conf.empty());
    EXPECT_EQ(conf.find(ByteString(PWHash::fromPassword("secret").digits())), std::string::npos);
}

TEST_F(AppModTest, ServersAndFiltersLiveInTheDataFolder) {
    EXPECT_EQ(ServerFiles::DefaultServersPath(), dataFilePath("Servers.dat"));
    EXPECT_EQ(ServerFiles::DefaultFiltersPath(), dataFilePath("Filters.kf"));
    app.files().RecentServers().AddRecentServer("a:1");
    app.files().FilterList().Append({"n", "d"});
    ASSERT_TRUE(app.files().SaveFilters(folder.file("Filters.kf")));
    ASSERT_TRUE(app.files().SaveServers(folder.file("Servers.dat")));
    // The second client state shares nothing with the first but the folder, so whatever it holds
    // after loading came through the files.
    AppMod other{[] { return std::make_unique<test::FakeReceiver>(); },
                 test::WithStandIns({}, other), test::TestAppParts(), folder.file("x.conf")};
    other.files().LoadFilters(folder.file("Filters.kf"));
    other.files().LoadServers(folder.file("Servers.dat"));
    EXPECT_EQ(other.files().FilterList(), app.files().FilterList());
    EXPECT_EQ(other.files().RecentServers().FindRecentServer("a:1"), 1);
    other.files().FilterList().DeleteFilter(1);
    EXPECT_EQ(other.files().FilterList().Count(), 0);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// Notes the receiver of each play call and counts the stops, which shows what gets past the checks
// in Sound.
class CountingAudio : public test::SilentAudioOutput {
public:
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>&,
                      std::int32_t) override {
        receivers.push_back(receiver);
    }
    void StopAllTracks() override { ++stops; }
    std::vector<std::int32_t> receivers;
    int stops = 0;
};

TEST(AppModSound, NothingReachesTheTracksWhileSoundIsUnavailable) {
    auto audio = std::make_unique<CountingAudio>();
    // Taken before the pointer moves into the parts. It stays valid while app keeps this output,
    // so this test raises the flag directly and does not call StartOutput, which could replace it.
    CountingAudio& tracks = *audio;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, test::WithStandIns({}, app),
               test::TestAppParts(std::move(audio))};
    app.sound().PlayTrackPcm(1, {1, 2}, 0);
    app.sound().StopAllTracks();
    EXPECT_TRUE(tracks.receivers.empty());
    EXPECT_EQ(tracks.stops, 0);
    app.sound().SetAudioAvailable(true);
    // Receiver 0 is stopped by the index check. Receiver 3 passes even with no samples, since
    // Sound does not look at their number, so 3 is the one entry recorded.
    app.sound().PlayTrackPcm(0, {1}, 0);
    app.sound().PlayTrackPcm(3, {}, 0);
    app.sound().StopAllTracks();
    EXPECT_EQ(tracks.receivers, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(tracks.stops, 1);
}

// A sound output that could be started or not, as the start-up step finds it.
class StartableAudio : public test::SilentAudioOutput {
public:
    explicit StartableAudio(bool available) : available_(available) {}
    bool Available() const override { return available_; }

private:
    bool available_;
};

TEST(AppModSound, WithoutASoundDeviceTheFallbackIsNamedAndLoggedOnce) {
    for (const bool device : {true, false}) {
        auto audio = std::make_unique<StartableAudio>(device);
        // Serves for comparing addresses only. Without a device, StartOutput destroys this object
        // when it puts the fallback in its place, and the pointer must not be followed.
        AudioOutput* given = audio.get();
        AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
                   test::WithStandIns({}, app), test::TestAppParts(std::move(audio))};
        std::vector<std::pair<int, std::string>> logged;
        const auto log = [&logged](std::uint8_t level, ByteView text) {
            logged.emplace_back(level, std::string(text));
        };
        app.sound().StartOutput(log);
        // The second call finds either a working output or the fallback already installed, so it
        // adds no line to the log.
        app.sound().StartOutput(log);
        EXPECT_EQ(app.sound().AudioAvailable(), device);
        if (device) {
            EXPECT_EQ(&app.sound().audio(), given);
            EXPECT_TRUE(logged.empty());
        } else {
            EXPECT_NE(dynamic_cast<NoSoundDeviceOutput*>(&app.sound().audio()), nullptr);
            EXPECT_EQ(logged, (std::vector<std::pair<int, std::string>>{
                                  {Sound::kNoSoundDeviceLevel, "No sound device: sound is off."}}));
            // Nothing reaches a device that is not there.
            app.sound().PlayTrackPcm(1, {1, 2}, 0);
            app.sound().StopAllTracks();
            EXPECT_FALSE(app.sound().AudioAvailable());
            EXPECT_EQ(logged.size(), 1u);
        }
    }
    EXPECT_THROW(Sound(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST(AppModWiring, AMissingWindowFactoryStopsTheStartNamingIt) {
    test::TempFolder folder;
    // Called without an AppMod, the helper leaves the monitor factory empty. That is why "monitor"
    // is reported although the test clears just the other two.
    ClientWindowFactories windows = test::WithStandIns({});
    windows.player = nullptr;
    windows.loginForm = nullptr;
    // The names come in a fixed order and not in the order of clearing: loginForm stands before
    // player.
    EXPECT_EQ(MissingWindowFactories(windows),
              (std::vector<std::string_view>{"loginForm", "player", "monitor"}));
    // A try block instead of EXPECT_THROW, because the message is compared too. Reaching the line
    // after the constructor means that nothing was thrown.
    try {
        AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, std::move(windows),
                   test::TestAppParts(), folder.file("Ostrel2.conf")};
        ADD_FAILURE() << "a client state without its window factories started";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "The client state was built without a factory for these windows: "
                     "loginForm, player, monitor.");
    }
}

TEST(AppModWiring, EveryFactoryGivenStarts) {
    test::TempFolder folder;
    // The monitor factory has to reach an AppMod that does not exist yet, so it goes through this
    // pointer when a window is made. It must not be called before self is set below.
    AppMod* self = nullptr;
    ClientWindowFactories windows = test::WithStandIns({});
    windows.monitor = test::OwnMonitorWindows([&self]() -> AppMod& { return *self; });
    EXPECT_TRUE(MissingWindowFactories(windows).empty());
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, std::move(windows),
               test::TestAppParts(), folder.file("Ostrel2.conf")};
    self = &app;
    EXPECT_FALSE(app.tools().Browser().IsVisible());
}

TEST(AppModWiring, AMissingPartStopsTheStartNamingIt) {
    // The flags say which parts are kept; missing and message are what the check and the exception
    // must then report, in the same order.
    struct Case {
        bool profiles, corporate, sound;
        std::vector<std::string_view> missing;
        const char* message;
    };
    const Case cases[] = {
        {false,
         true,
         true,
         {"profiles"},
         "The client state was built without these parts: profiles."},
        {true,
         false,
         false,
         {"corporate", "sound"},
         "The client state was built without these parts: corporate, sound."},
        {false,
         false,
         false,
         {"profiles", "corporate", "sound"},
         "The client state was built without these parts: profiles, corporate, sound."},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        // Made anew for each case, since the parts are moved into the AppMod. For the same reason
        // MissingParts has to be asked before that move.
        AppModParts parts = test::TestAppParts();
        if (!c.profiles) parts.profiles.reset();
        if (!c.corporate) parts.corporate.reset();
        if (!c.sound) parts.sound.reset();
        EXPECT_EQ(MissingParts(parts), c.missing) << c.message;
        try {
            AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
                       test::WithStandIns({}, app), std::move(parts), folder.file("Ostrel2.conf")};
            ADD_FAILURE() << "a client state without its parts started: " << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // The counterpart to the cases above: with nothing taken away, the list is empty.
    EXPECT_TRUE(MissingParts(test::TestAppParts()).empty());
}

TEST(AppModWiring, AMonitorWindowWithoutTheWallsReceiversIsRefused) {
    test::TempFolder folder;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, test::WithStandIns({}, app),
               test::TestAppParts(), folder.file("Ostrel2.conf")};
    // Refused before any window is made.
    EXPECT_THROW(MakeMonitorWindow(app, MonitorWindowOptions{}), std::invalid_argument);
    // The refusal must leave no trace in the registry, so no slot is taken.
    EXPECT_EQ(app.monitors().CountMonitors(), 0);
}

}  // namespace
}  // namespace ostrel
