#include "client/session/state/app_mod.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/foundation/core/data_folder.h"
#include "client/session/commands/client_commands.h"
#include "client/session/commands/command_router.h"
#include "client/session/state/whole_file.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_browser.h"
#include "client/session/tests/support/recording_tools.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "app_mod_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Records what the client state asks of the main window.
class FakeMainWindow : public MainWindowHooks {
public:
    void TakeFocus() override { calls.push_back("focus"); }
    void LoadLanguage() override { calls.push_back("language"); }
    void SetItemEnabled(RightBoundItem item, bool enabled) override {
        enabledItems.push_back({item, enabled});
    }
    void UpdateToolBar() override { calls.push_back("toolbar"); }
    void DoLogoff(ByteView message) override { calls.push_back("logoff:" + ByteString(message)); }
    void LoadProfileX(std::int16_t n) override { calls.push_back("profile:" + std::to_string(n)); }
    void SwitchSingleWindow() override { calls.push_back("switch"); }

    std::vector<std::string> calls;
    std::vector<std::pair<RightBoundItem, bool>> enabledItems;
};

// A player window that owns the receivers it is told to.
class OwningPlayer : public WindowlessPlayer {
public:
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
        app.setDebugLog([this](std::uint8_t level, ByteView text) {
            log.push_back(std::to_string(level) + " " + ByteString(text));
        });
    }

    static ClientWindowFactories Factories() {
        ClientWindowFactories f;
        f.player = [] { return std::make_unique<OwningPlayer>(); };
        f.browser = [] { return std::make_unique<test::RecordingBrowser>(); };
        f.filters = [] { return std::make_unique<test::RecordingFilters>(); };
        f.textCount = [] { return std::make_unique<test::RecordingTextCount>(); };
        f.monitor = [] { return std::make_unique<test::RecordingMonitorWindow>(); };
        return f;
    }

    test::FakeReceiver& Fake(std::int16_t n) {
        return static_cast<test::FakeReceiver&>(*app.Receiver(n));
    }
    OwningPlayer& PlayerAt(std::int16_t n) { return static_cast<OwningPlayer&>(*app.Player(n)); }
    template <typename T>
    T& Tool(ClientWindow& window) {
        return dynamic_cast<T&>(window);
    }

    test::TempFolder folder;
    FakeMainWindow main;
    std::vector<std::string> log;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(), app), folder.file("Ostrel2.conf")};
    CommandRouter commands{[this] { return app.Rights; }};
};

// --- monitors ---

TEST_F(AppModTest, ClosedTileIsReusedAndLeavesTheStackingOrder) {
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(app.CreateMonitor(), i);
    EXPECT_EQ(app.wall().ZOrder, (std::vector<std::int16_t>{0, 1, 2, 3}));
    app.wall().ZOrder = {0, 1, 3, 2};
    app.CloseMonitor(3);
    EXPECT_TRUE(app.IsMonitorSlotInUse(1));
    EXPECT_TRUE(app.IsMonitorSlotInUse(2));
    EXPECT_FALSE(app.IsMonitorSlotInUse(3));
    EXPECT_EQ(app.wall().ZOrder, (std::vector<std::int16_t>{0, 1, 2}));
    EXPECT_EQ(app.CountMonitors(), 2);
    EXPECT_TRUE(app.wall().Tile(3)->MonBitmap.isFreed());

    EXPECT_EQ(app.CreateMonitor(), 3);
    const TSWMonitor& tile = *app.wall().Tile(3);
    EXPECT_EQ(tile.name, "Monitor 3");
    EXPECT_FALSE(tile.IsFree);
    EXPECT_EQ(tile.ReceiverIndex, -1);
    EXPECT_EQ(tile.PlayerIndex, -1);
    EXPECT_EQ(tile.LastFrameID, -1);
    EXPECT_FALSE(tile.MonBitmap.isFreed());
    EXPECT_EQ(tile.MonBitmap.Width(), 1);
    EXPECT_EQ(app.wall().ZOrder, (std::vector<std::int16_t>{0, 1, 2, 3}));
}

TEST_F(AppModTest, ClosingAClosedTileOnlyClearsThePointerMode) {
    app.CreateMonitor();
    app.CloseMonitor(1);
    app.wall().PointerMode = 5;
    app.CloseMonitor(1);
    app.CloseMonitor(9);
    EXPECT_EQ(app.wall().PointerMode, 0);
    EXPECT_EQ(app.wall().ZOrder, (std::vector<std::int16_t>{0}));
    app.wall().PointerMode = 5;
    app.CloseMonitor(0);  // below 1: nothing at all
    EXPECT_EQ(app.wall().PointerMode, 5);
}

TEST_F(AppModTest, ClosingTheGeneralMonitorForgetsIt) {
    // A tile on the wall, a window otherwise.
    for (const bool wall : {true, false}) {
        app.SetSingleWindowMode(wall);
        app.CreateMonitor();
        app.CreateMonitor();
        app.wall().GeneralMonitorIndex = 2;
        app.wall().GeneralMonitorByDoubleClick = true;
        app.CloseMonitor(1);
        EXPECT_EQ(app.wall().GeneralMonitorIndex, 2) << wall;
        app.CloseMonitor(2);
        EXPECT_EQ(app.wall().GeneralMonitorIndex, -1) << wall;
        app.CreateMonitor();
        app.wall().GeneralMonitorIndex = 1;
        app.CloseAllMonitors();
        EXPECT_EQ(app.wall().GeneralMonitorIndex, -1) << wall;
        EXPECT_FALSE(app.wall().GeneralMonitorByDoubleClick) << wall;
        EXPECT_EQ(app.CountMonitors(), 0) << wall;
    }
}

TEST_F(AppModTest, ATileStaysWhereItIsWhileTheWallGrows) {
    app.CreateMonitor();
    const TSWMonitor* first = app.wall().Tile(1);
    for (int i = 0; i < 100; ++i) app.CreateMonitor();
    EXPECT_EQ(app.wall().Tile(1), first);
}

TEST_F(AppModTest, OrdinalsOverOpenMonitors) {
    for (int i = 1; i <= 4; ++i) app.CreateMonitor();
    app.CloseMonitor(2);
    EXPECT_EQ(app.MonitorOrdinal(3), 2);
    EXPECT_EQ(app.MonitorOrdinal(2), -1);
    EXPECT_EQ(app.MonitorOrdinal(0), -1);
    EXPECT_EQ(app.MonitorOrdinal(5), -1);
    EXPECT_EQ(app.MonitorIndexAtOrdinal(3), 4);
    EXPECT_EQ(app.MonitorIndexAtOrdinal(4), -1);
    EXPECT_EQ(app.MonitorIndexAtOrdinal(0), -1);
    EXPECT_FALSE(app.IsMonitorSlotInUse(0));
    EXPECT_FALSE(app.IsMonitorSlotInUse(-1));
    EXPECT_EQ(app.FirstFreeMonitorSlot(), 2);
}

TEST_F(AppModTest, MonitorWindowsInWindowMode) {
    app.SetSingleWindowMode(false);
    EXPECT_EQ(app.FirstFreeMonitorSlot(), -1);
    ASSERT_EQ(app.CreateMonitor(), 1);
    ASSERT_EQ(app.CreateMonitor(), 2);
    EXPECT_FALSE(app.Monitor(1)->IsVisible());  // the caller sets it up and shows it
    auto& second = dynamic_cast<test::RecordingMonitorWindow&>(*app.Monitor(2));
    second.setReceiver(7);
    second.setChecked(true);
    EXPECT_EQ(app.FindMonitorOfReceiver(7), 2);
    app.SetReceiverMonitorsVolume(7, -400);
    EXPECT_EQ(second.volume(), -400);
    app.UncheckAllMonitors();
    EXPECT_FALSE(second.checked());

    auto& tool = Tool<WindowlessMonitorTool>(app.MonitorTool());
    tool.SetVisible(true);
    app.CloseMonitor(1);
    EXPECT_EQ(app.Monitor(1), nullptr);
    EXPECT_EQ(app.CountMonitors(), 1);
    EXPECT_EQ(app.CreateMonitor(), 1);
    app.SetMonitorsVisible(true);
    EXPECT_TRUE(app.Monitor(1)->IsVisible());
    app.CloseAllMonitors();
    EXPECT_EQ(app.CountMonitors(), 0);
}

TEST_F(AppModTest, TileReceiverVolumeAndChecks) {
    app.CreateMonitor();
    app.CreateMonitor();
    app.wall().Tile(2)->ReceiverIndex = 5;
    app.wall().Tile(2)->Checked = true;
    app.wall().Tile(2)->LastFrameID = 40;
    EXPECT_EQ(app.FindMonitorOfReceiver(5), 2);
    app.SetReceiverMonitorsVolume(5, -2000);
    EXPECT_EQ(app.wall().Tile(2)->Volume, -2000);
    app.SetReceiverMonitorsVolume(0, -10);  // no receiver: nothing
    EXPECT_EQ(app.wall().Tile(1)->Volume, 0);
    app.UncheckAllMonitors();
    EXPECT_FALSE(app.wall().Tile(2)->Checked);
    EXPECT_EQ(app.wall().Tile(2)->LastFrameID, -1);
    app.CloseMonitor(2);
    EXPECT_EQ(app.FindMonitorOfReceiver(5), -1);
}

// --- players ---

TEST_F(AppModTest, PlayerRegistry) {
    EXPECT_FALSE(app.IsPlayerSlotInUse(0));
    EXPECT_FALSE(app.IsPlayerSlotInUse(1));
    ASSERT_EQ(app.CreatePlayer(), 1);
    ASSERT_EQ(app.CreatePlayer(), 2);
    ASSERT_EQ(app.CreatePlayer(), 3);
    PlayerAt(3).owned = {4, 6};
    EXPECT_TRUE(app.IsPlayerSlotInUse(2));
    EXPECT_FALSE(app.IsPlayerSlotInUse(4));
    EXPECT_EQ(app.FindPlayerOfReceiver(6), 3);
    EXPECT_TRUE(app.IsReceiverOwnedByPlayer(4));
    EXPECT_FALSE(app.IsReceiverOwnedByPlayer(5));

    app.ClosePlayer(2);
    EXPECT_EQ(app.CountPlayers(), 2);
    EXPECT_EQ(app.PlayerOrdinal(3), 2);
    EXPECT_EQ(app.PlayerIndexAtOrdinal(2), 3);
    EXPECT_EQ(app.PlayerOrdinal(2), -1);
    EXPECT_EQ(app.FirstFreePlayerSlot(), 2);
    EXPECT_EQ(app.CreatePlayer(), 2);
    app.SetPlayersVisible(true);
    EXPECT_TRUE(app.Player(1)->IsVisible());
    app.CloseAllPlayers();
    EXPECT_EQ(app.CountPlayers(), 0);
    EXPECT_EQ(app.FindPlayerOfReceiver(6), -1);
}

TEST_F(AppModTest, ClosingAPlayerHidesItsTextSearchAndRefreshesPlayerSetup) {
    app.CreatePlayer();
    app.CreatePlayer();
    app.TextSearch().InitSearch(-1, 2, 7, "src", 0);
    app.PlayerTool().SetVisible(true);
    app.ClosePlayer(1);
    EXPECT_TRUE(app.TextSearch().IsVisible());
    app.ClosePlayer(2);
    EXPECT_FALSE(app.TextSearch().IsVisible());
    EXPECT_TRUE(app.PlayerTool().IsVisible());
    // A slot beyond the registry still hides a text search that targets it.
    app.TextSearch().InitSearch(-1, 9, 7, "src", 0);
    app.ClosePlayer(9);
    EXPECT_FALSE(app.TextSearch().IsVisible());
}

// A player that closes itself from its own handler, as its close button does.
class SelfClosingPlayer : public WindowlessPlayer {
public:
    // `stillHere` belongs to the test: the player is gone when it is read.
    SelfClosingPlayer(AppMod& app, int& destroyed, bool& stillHere)
        : app_(app), destroyed_(destroyed), stillHere_(stillHere) {}
    ~SelfClosingPlayer() override { ++destroyed_; }
    void OnCloseButton(std::int16_t self) {
        auto handler = app_.PlayerHandler();
        app_.ClosePlayer(self);
        // Still alive while its handler runs, though its slot is free.
        stillHere_ = app_.Player(self) == nullptr && destroyed_ == 0;
    }
    void ReleaseMyReceivers() override {
        ++releases;
        app_.ClosePlayer(1);  // closing again while going away is harmless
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
    AppMod* target = nullptr;
    ClientWindowFactories f;
    f.player = [&] { return std::make_unique<SelfClosingPlayer>(*target, destroyed, stillHere); };
    AppMod closing([] { return std::make_unique<test::FakeReceiver>(); },
                   test::WithStandIns(f, closing), folder.file("closing.conf"));
    target = &closing;
    ASSERT_EQ(closing.CreatePlayer(), 1);
    auto& player = static_cast<SelfClosingPlayer&>(*closing.Player(1));
    player.OnCloseButton(1);
    EXPECT_TRUE(stillHere);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(closing.CountPlayers(), 0);
    EXPECT_EQ(closing.CreatePlayer(), 1);
}

// --- receivers ---

TEST_F(AppModTest, ReceiversForStreamsCarryTheUserAndDigestOnly) {
    app.UserName = "operator";
    app.PasswordHash = PWHash::fromPassword("secret");
    ASSERT_EQ(app.TakeReceiverFor("Cam 1", 3, "10.0.0.5", 8765), 1);
    EXPECT_EQ(Fake(1).user(), "operator");
    EXPECT_EQ(Fake(1).digest(), app.PasswordHash.digits());
    EXPECT_EQ(Fake(1).digest().size(), 40u);
    EXPECT_EQ(Fake(1).GetSrcName(), "Cam 1");
}

TEST_F(AppModTest, PoolGrowsOnDemandAndIsReleasedAtLogoff) {
    for (std::int16_t n = 1; n <= 3; ++n) EXPECT_EQ(app.TakeReceiverFor("s", n, "h", 1), n);
    EXPECT_EQ(app.AcquireReceiver(), 4);
    EXPECT_EQ(app.receivers().LastIndex(), 4);
    app.FreeReceiverControl(2);
    EXPECT_EQ(app.AcquireReceiver(), 2);

    app.ShutdownClient();
    EXPECT_EQ(app.receivers().LastIndex(), 4);
    for (std::int16_t n = 1; n <= 4; ++n) EXPECT_FALSE(app.IsReceiverInUse(n));
    EXPECT_EQ(Fake(3).releases(), 1);
    // The next session re-uses the controls from 1 on.
    EXPECT_EQ(app.TakeReceiverFor("s", 9, "h", 1), 1);
    EXPECT_EQ(app.receivers().LastIndex(), 4);
}

TEST_F(AppModTest, AFullPoolGivesNoneAndSaysWhichSourceWasDropped) {
    for (std::int16_t n = 1; n <= ReceiverPool::kMaxReceivers; ++n) {
        ASSERT_EQ(app.TakeReceiverFor("s", n, "h", 1), n);
    }
    app.UserName = "operator";
    app.PasswordHash = PWHash::fromPassword("secret");
    EXPECT_EQ(app.TakeReceiverFor("Gate", 300, "h", 1), -1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("300"), std::string::npos);
    EXPECT_NE(log[0].find("Gate"), std::string::npos);
    EXPECT_EQ(log[0].find(ByteString(app.PasswordHash.digits())), std::string::npos);
    EXPECT_EQ(app.AcquireReceiver(), -1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(AppModTest, FindReceiverOfSource) {
    app.ServerAddress = "Recorder.Local";
    app.ServerPort = 8765;
    app.TakeReceiverFor("a", 7, "other", 8765);
    app.TakeReceiverFor("b", 7, "recorder.local", 8765);
    app.TakeReceiverFor("c", 7, "recorder.local", 9000);
    EXPECT_EQ(app.FindReceiverOfSource(7, "ignored", 0), 2);
    EXPECT_EQ(app.FindReceiverOfSource(7, "RECORDER.local", 9000), 3);
    EXPECT_EQ(app.FindReceiverOfSource(7, "OTHER", 8765), 1);
    EXPECT_EQ(app.FindReceiverOfSource(8, "other", 8765), -1);
    app.FreeReceiverControl(2);
    EXPECT_EQ(app.FindReceiverOfSource(7, "", -1), -1);
}

TEST(AppModStatic, NormalizeRect) {
    float left = 0, top = 0, width = 0, height = 0;
    AppMod::NormalizeRect(left, top, width, height, 10, 20, 4, 5);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 16);
}

// --- tool windows, keys and focus ---

TEST_F(AppModTest, UnloadAllFormsTwiceIsHarmless) {
    app.Browser().RunBrowser(0);
    app.LoginForm().SetVisible(true);
    app.UnloadAllForms();
    app.UnloadAllForms();
    for (std::size_t k = 0; k < kToolWindowKindCount; ++k) {
        EXPECT_EQ(app.ExistingTool(static_cast<ToolWindowKind>(k)), nullptr);
    }
    // Used again, a window is created anew, hidden.
    EXPECT_FALSE(app.Browser().IsVisible());
}

TEST_F(AppModTest, UnloadingOneToolWindowLeavesTheOthers) {
    app.Browser().RunBrowser(2);
    app.Filters().Switch();
    app.UnloadTool(ToolWindowKind::Browser);
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::Browser), nullptr);
    EXPECT_TRUE(app.Filters().IsVisible());
    app.UnloadTool(ToolWindowKind::Browser);  // twice is harmless
    // The next use makes a new one, hidden and in its first mode.
    EXPECT_FALSE(app.Browser().IsVisible());
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.Browser()).mode(), 0);
}

TEST_F(AppModTest, TheDefaultBrowserFilterEditorAndWizardNeverShow) {
    AppMod bare{[] { return std::make_unique<test::FakeReceiver>(); }, test::WithStandIns({}, bare),
                folder.file("Bare.conf")};
    bare.Rights = UserRights(511);
    CommandRouter bareCommands{[&bare] { return bare.Rights; }};
    bare.setCommandRouter(&bareCommands);
    AddClientCommands(bareCommands, bare, main);
    bare.RunHotkey({'A', kCtrlMask});
    EXPECT_FALSE(bare.IsToolVisible(ToolWindowKind::Browser));
    bare.RunHotkey({'F', kCtrlMask});
    bare.RunHotkey({'R', kCtrlMask});
    EXPECT_FALSE(bare.IsToolVisible(ToolWindowKind::Filters));
    EXPECT_FALSE(bare.IsToolVisible(ToolWindowKind::TextCount));
}

TEST_F(AppModTest, MinimisingKeepsTheVisibleToolWindowsAsAMask) {
    app.SettingsTool().Switch(1);
    app.TextSearch().InitSearch(-1, 1, 1, "x", 0);
    app.Filters();  // exists but hidden
    const ToolWindowMask mask = app.HideToolWindows();
    EXPECT_EQ(mask, 80);
    EXPECT_FALSE(app.SettingsTool().IsVisible());
    EXPECT_FALSE(app.TextSearch().IsVisible());
    app.RestoreToolWindows(mask);
    EXPECT_TRUE(app.SettingsTool().IsVisible());
    EXPECT_TRUE(app.TextSearch().IsVisible());
    EXPECT_FALSE(app.Filters().IsVisible());
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::Browser), nullptr);
}

TEST_F(AppModTest, HotKeysNeedTheRightsOfTheirMenus) {
    app.RunHotkey({'A', kCtrlMask});
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::Browser), nullptr);
    app.Rights = UserRights(static_cast<std::int32_t>(UserRight::RightArchive));
    app.RunHotkey({'A', kCtrlMask | kShiftMask});
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::Browser), nullptr);
    app.RunHotkey({'A', kCtrlMask});
    EXPECT_TRUE(app.Browser().IsVisible());
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.Browser()).mode(), 0);
    app.RunHotkey({'D', kCtrlMask});  // clean-up needs its own right
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.Browser()).mode(), 0);
    app.Rights = UserRights(511);
    app.RunHotkey({'D', kCtrlMask});
    EXPECT_EQ(Tool<test::RecordingBrowser>(app.Browser()).mode(), 2);
    app.RunHotkey({'F', kCtrlMask});
    EXPECT_TRUE(app.Filters().IsVisible());
    app.RunHotkey({'R', kCtrlMask});
    EXPECT_TRUE(app.TextCount().IsVisible());
    // The statistics hot key preselects nothing.
    EXPECT_EQ(Tool<test::RecordingTextCount>(app.TextCount()).opened,
              (std::array<std::int16_t, 3>{-1, -1, -1}));
    app.RunHotkey({'S', kCtrlMask});
    EXPECT_TRUE(app.SettingsTool().IsVisible());
}

TEST_F(AppModTest, HotKeysReachTheMainWindow) {
    app.RunHotkey({'K', kCtrlMask});
    EXPECT_TRUE(app.MonitorTool().IsVisible());
    app.RunHotkey({'P', kCtrlMask});  // no playback right
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::PlayerTool), nullptr);
    app.RunHotkey({'L', kCtrlMask});
    app.RunHotkey({kVkEscape, 0});
    app.RunHotkey({kVkF1 + 11, 0});
    app.RunHotkey({kVkF1, kShiftMask});
    app.RunHotkey({kVkReturn, kAltMask});
    app.RunHotkey({kVkReturn, kAltMask | kCtrlMask});
    EXPECT_EQ(main.calls, (std::vector<std::string>{"toolbar", "logoff:", "profile:0", "profile:12",
                                                    "switch"}));
}

TEST_F(AppModTest, CtrlTabWalksTheOpenWindows) {
    app.CreatePlayer();
    app.CreatePlayer();
    app.Player(2)->SetVisible(true);
    app.TextCount().SetVisible(true);
    // From the main window: player 2 first.
    app.FocusNextWindow(0, 0);
    EXPECT_EQ(dynamic_cast<WindowlessPlayer&>(*app.Player(2)).focusCount(), 1);
    // Ctrl+Tab in player 2 goes on to the report wizard.
    app.HandleWindowKey({kVkTab, kCtrlMask}, kStageAfterPlayer, 2);
    EXPECT_EQ(Tool<test::RecordingTextCount>(app.TextCount()).focusCount(), 1);
    // And from there to the main window.
    app.HandleWindowKey({kVkTab, kCtrlMask}, StageAfter(ToolWindowKind::TextCount));
    EXPECT_EQ(main.calls, (std::vector<std::string>{"focus"}));
    // Other keys go to the hot-key table.
    app.HandleWindowKey({kVkEscape, 0}, kStageAfterPlayer, 2);
    EXPECT_EQ(main.calls.back(), "profile:0");
}

TEST_F(AppModTest, CtrlTabReachesMonitorWindowsOnlyInWindowMode) {
    app.SetSingleWindowMode(false);
    app.CreateMonitor();
    app.CreateMonitor();
    app.Monitor(2)->SetVisible(true);
    app.FocusNextWindow(0, 0);
    EXPECT_EQ(dynamic_cast<test::RecordingMonitorWindow&>(*app.Monitor(2)).focusCount(), 1);
    app.SetSingleWindowMode(true);
    app.FocusNextWindow(0, 0);
    EXPECT_EQ(dynamic_cast<test::RecordingMonitorWindow&>(*app.Monitor(2)).focusCount(), 1);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"focus"}));
}

// --- settings, rights and the login ---

TEST_F(AppModTest, MenuStateFollowsTheRights) {
    app.UpdateMenuState(UserRights(32 | 8));
    ASSERT_EQ(main.enabledItems.size(), 8u);
    EXPECT_EQ(main.enabledItems[0], std::make_pair(RightBoundItem::Arch, false));
    EXPECT_EQ(main.enabledItems[2], std::make_pair(RightBoundItem::ToolbarPlayerButton, true));
    EXPECT_EQ(main.enabledItems[3], std::make_pair(RightBoundItem::PlayerM, true));
    EXPECT_EQ(main.enabledItems[7], std::make_pair(RightBoundItem::FilterTool, true));
}

TEST_F(AppModTest, LanguageSwitchReloadsEveryWindowOnce) {
    app.CreatePlayer();
    app.ReloadAllLanguages(1);  // already the language: nothing
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::Filters), nullptr);
    app.ReloadAllLanguages(4);
    app.ReloadAllLanguages(0);
    EXPECT_TRUE(main.calls.empty());

    app.ReloadAllLanguages(2);
    EXPECT_EQ(app.Settings.LanguageCode, 2);
    EXPECT_EQ(main.calls, (std::vector<std::string>{"language"}));
    EXPECT_EQ(dynamic_cast<WindowlessPlayer&>(*app.Player(1)).languageLoads(), 1);
    EXPECT_EQ(Tool<WindowlessCorpViews>(app.CorpViews()).languageLoads(), 1);
    EXPECT_FALSE(app.Filters().IsVisible());  // prepared, hidden
    EXPECT_EQ(app.ExistingTool(ToolWindowKind::MessageForm), nullptr);
    app.ReloadAllLanguages(2);
    EXPECT_EQ(main.calls.size(), 1u);
    app.ReloadAllLanguages(1);
}

TEST_F(AppModTest, LoadingSettingsFlagsCaptionChangesOnly) {
    app.LoadSettings();
    EXPECT_FALSE(app.CaptionSettingsChanged);
    app.settingsStore().setValue("PlaybackJump", "20");
    app.LoadSettings();
    EXPECT_EQ(app.Settings.PlaybackJump, 20);
    EXPECT_FALSE(app.CaptionSettingsChanged);
    app.settingsStore().setValue("SWMCaptionBackground", "000000");
    app.LoadSettings();
    EXPECT_TRUE(app.CaptionSettingsChanged);
    app.CaptionSettingsChanged = false;
    app.LoadSettings();  // loading never clears it, and the same values do not set it
    EXPECT_FALSE(app.CaptionSettingsChanged);
    app.Settings.PrintoutTextCols = 5;
    ASSERT_TRUE(app.SaveSettings());
    app.Settings = ClientSettings{};
    app.LoadSettings();
    EXPECT_EQ(app.Settings.PrintoutTextCols, 5);
}

TEST_F(AppModTest, StartupValuesAndTheLoginAnswer) {
    app.settingsStore().setValue("SrvAddress", "cams");
    app.settingsStore().setValue("SrvPort", "20000");
    app.settingsStore().setValue("CorpConfEnabled", "1");
    const StartupSettings startup = app.LoadStartupValues();
    EXPECT_EQ(startup.LogSize, 10);
    EXPECT_EQ(app.ServerAddress, "cams");
    EXPECT_EQ(app.ServerPort, 20000);
    EXPECT_TRUE(app.CorpConfEnabled);

    app.UserName = "operator";
    app.PasswordHash = PWHash::fromPassword("secret");
    app.Rights = UserRights(511);
    app.ServerAddress = "10.1.2.3";
    app.ServerPort = 40000;
    app.RecordLoginAnswer();
    app.RecordLoginAnswer();
    EXPECT_EQ(app.RecentServers.entries(), (std::vector<ByteString>{"10.1.2.3:40000"}));
    EXPECT_EQ(app.settingsStore().value("SrvPort"), std::optional<ByteString>("40000"));
    EXPECT_EQ(app.settingsStore().value("SrvAddress"), std::optional<ByteString>("10.1.2.3"));

    app.ClearLogin();
    EXPECT_TRUE(app.UserName.empty());
    EXPECT_TRUE(app.PasswordHash.empty());
    EXPECT_EQ(app.Rights, UserRights());
    // A log-off keeps the recent servers; they reach the file at quit.
    EXPECT_EQ(app.RecentServers.Count(), 1);
    // Neither the settings nor the error log ever hold the digest.
    const ByteString conf = ReadWholeFile(folder.file("Ostrel2.conf")).value_or("");
    ASSERT_FALSE(conf.empty());
    EXPECT_EQ(conf.find(ByteString(PWHash::fromPassword("secret").digits())), std::string::npos);
}

TEST_F(AppModTest, ServersAndFiltersLiveInTheDataFolder) {
    EXPECT_EQ(AppMod::DefaultServersPath(), dataFilePath("Servers.dat"));
    EXPECT_EQ(AppMod::DefaultFiltersPath(), dataFilePath("Filters.kf"));
    app.AddRecentServer("a:1");
    app.FilterList.Append({"n", "d"});
    ASSERT_TRUE(app.SaveFilters(folder.file("Filters.kf")));
    ASSERT_TRUE(app.SaveServers(folder.file("Servers.dat")));
    AppMod other{[] { return std::make_unique<test::FakeReceiver>(); },
                 test::WithStandIns({}, other), folder.file("x.conf")};
    other.LoadFilters(folder.file("Filters.kf"));
    other.LoadServers(folder.file("Servers.dat"));
    EXPECT_EQ(other.FilterList, app.FilterList);
    EXPECT_EQ(other.FindRecentServer("a:1"), 1);
    other.DeleteFilter(1);
    EXPECT_EQ(other.FilterList.Count(), 0);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

class CountingAudio : public SilentAudioOutput {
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
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, test::WithStandIns({}, app)};
    auto audio = std::make_unique<CountingAudio>();
    CountingAudio& tracks = *audio;
    app.setAudioOutput(std::move(audio));
    app.PlayTrackPcm(1, {1, 2}, 0);
    app.StopAllTracks();
    EXPECT_TRUE(tracks.receivers.empty());
    EXPECT_EQ(tracks.stops, 0);
    app.AudioAvailable = true;
    app.PlayTrackPcm(0, {1}, 0);
    app.PlayTrackPcm(3, {}, 0);
    app.StopAllTracks();
    EXPECT_EQ(tracks.receivers, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(tracks.stops, 1);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST(AppModWiring, AMissingWindowFactoryStopsTheStartNamingIt) {
    test::TempFolder folder;
    ClientWindowFactories windows = test::WithStandIns({});
    windows.player = nullptr;
    windows.loginForm = nullptr;
    EXPECT_EQ(MissingWindowFactories(windows),
              (std::vector<std::string_view>{"loginForm", "player", "monitor"}));
    try {
        AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, std::move(windows),
                   folder.file("Ostrel2.conf")};
        ADD_FAILURE() << "a client state without its window factories started";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "The client state was built without a factory for these windows: "
                     "loginForm, player, monitor.");
    }
}

TEST(AppModWiring, EveryFactoryGivenStarts) {
    test::TempFolder folder;
    AppMod* self = nullptr;
    ClientWindowFactories windows = test::WithStandIns({});
    windows.monitor = [&self] { return MakeMonitorWindow(*self, MonitorWindowOptions{}); };
    EXPECT_TRUE(MissingWindowFactories(windows).empty());
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); }, std::move(windows),
               folder.file("Ostrel2.conf")};
    self = &app;
    EXPECT_FALSE(app.Browser().IsVisible());
}

}  // namespace
}  // namespace ostrel
