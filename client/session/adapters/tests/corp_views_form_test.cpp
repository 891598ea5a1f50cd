#include "client/profiles/corporate/corp_views_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/file_replacer.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/corporate/corp_demo_layouts.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_corp_views.h"
#include "client/session/adapters/app_mod_profile_target.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_tools.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_main_form.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// Corporate tables the test writes itself.
class FakeCorporateConfig : public CorporateConfig {
public:
    std::int32_t ParseCorpConfig(ByteView) override { return 1; }
    void ClearCorpConfig() override { tables = CorpConfigTables{}; }
    const std::vector<CorpServerRecord>& CorpServers() const override { return tables.CorpServers; }
    const std::vector<CorpStreamRecord>& CorpStreams() const override { return tables.CorpStreams; }
    const std::vector<CorpViewRecord>& CorpViewDefs() const override { return tables.CorpViewDefs; }
    const std::vector<CorpListRecord>& CorpLists() const override { return tables.CorpLists; }

    CorpConfigTables tables;
};

class RecordingMainWindow : public test::NoMainWindow {
public:
    void TakeFocus() override { calls.push_back("focus"); }
    void LoadProfileX(std::int16_t n) override { calls.push_back("profile " + std::to_string(n)); }

    std::vector<std::string> calls;
};

CorpViewRecord view(const char* name, std::int16_t layout, std::int16_t parent,
                    std::vector<CorpViewCellRecord> cells = {}) {
    CorpViewRecord v;
    v.Name = name;
    v.Layout = layout;
    v.ParentIndex = parent;
    v.Cells.insert(v.Cells.end(), cells.begin(), cells.end());
    return v;
}

CorpViewCellRecord cell(const char* name, std::int16_t stream, std::int16_t player) {
    CorpViewCellRecord c;
    c.Name = name;
    c.StreamIndex = stream;
    c.Player = player;
    c.SrcWidth = -1;
    return c;
}

constexpr CorpDemoScreen kScreen{800, 800};

// What the test records of the window's calls to the main window.
struct CorpViewsTestServices {
    std::function<void()> updateToolBar;
    std::function<void(std::int16_t)> loadProfileX;
    std::function<ProfileRecord*()> tempProfile;
    std::function<void(std::uint8_t, ByteView)> log;
    std::function<void(const std::u16string&)> showMessage;
    // Empty: the screen the window opens on.
    std::function<std::optional<CorpScreenSize>()> screenSize;
};

// The window's services over the client state, the main window's part
// recorded.
class HookedCorpViewsServices final : public AppModCorpViewsServices {
public:
    HookedCorpViewsServices(AppMod& app, QWidget* mainWindow, CorpViewsTestServices testServices)
        : AppModCorpViewsServices(app, mainWindow), testServices_(std::move(testServices)) {}

    std::optional<CorpScreenSize> LayoutScreenSize(
        std::optional<CorpScreenSize> shown) const override {
        return testServices_.screenSize ? testServices_.screenSize() : shown;
    }
    ProfileRecord* TempProfile() override {
        return testServices_.tempProfile ? testServices_.tempProfile() : nullptr;
    }
    void LoadProfileX(std::int16_t n) override {
        if (testServices_.loadProfileX) testServices_.loadProfileX(n);
    }
    void UpdateToolBar() override {
        if (testServices_.updateToolBar) testServices_.updateToolBar();
    }
    void LogDebug(std::uint8_t level, ByteView text) override {
        if (testServices_.log) testServices_.log(level, text);
    }
    void ShowMessage(const std::u16string& text) override {
        if (testServices_.showMessage) testServices_.showMessage(text);
    }

private:
    CorpViewsTestServices testServices_;
};

class CorpViewsTest : public ::testing::Test {
protected:
    CorpViewsTest() {
        Translation::SelectLanguage(1);
        mainWidget.resize(1000, 800);
        mainWidget.show();
        app.setMainWindow(&main);
        // Server 1 "Branch"; streams 1 (source 5) and 2 (source 7) on it.
        corp->tables.CorpServers.push_back({"Branch", "10.1.1.1", 9000});
        corp->tables.CorpStreams.push_back({"Door", 1, 5});
        corp->tables.CorpStreams.push_back({"Till", 1, 7});
        // Views: "North" with "Gate" and "Hall" under it, "South" with
        // "Yard" under it, and "Odd" naming itself.
        auto& views = corp->tables.CorpViewDefs;
        views.push_back(view("North", 1, 0, {cell("a", 1, 0), cell("b", 2, 0)}));
        views.push_back(view("Gate", 4, 1, {cell("a", 1, 0), cell("b", 2, 2), cell("c", 1, 1)}));
        views.push_back(view("South", 2, 0));
        views.push_back(view("Yard", 40, 3));
        views.push_back(view("Hall", 1, 1));
        views.push_back(view("Odd", 1, 6));
    }
    ~CorpViewsTest() override { views.reset(); }

    CorpViewsTestServices testServices() {
        CorpViewsTestServices h;
        h.updateToolBar = [this] { calls.push_back("tool bar"); };
        h.loadProfileX = [this](std::int16_t n) {
            calls.push_back("profile " + std::to_string(n));
        };
        h.tempProfile = [this] { return &temp; };
        h.log = [this](std::uint8_t, ByteView text) { logged.emplace_back(text); };
        h.showMessage = [this](const std::u16string& m) { shown.push_back(m); };
        h.screenSize = [] {
            return CorpScreenSize{kScreen.width * kCorpTwipsPerPixel,
                                  kScreen.height * kCorpTwipsPerPixel};
        };
        return h;
    }
    CorpViews& make(CorpViewsTestServices h) {
        views = std::make_unique<CorpViews>(
            std::make_unique<HookedCorpViewsServices>(app, &mainWidget, std::move(h)), &mainWidget);
        return *views;
    }
    CorpViews& make() { return make(testServices()); }
    void click(CorpViews& w, std::int16_t n) {
        w.tree()->setCurrentItem(w.node(n));
        Q_EMIT w.tree()->itemClicked(w.node(n), 0);
    }
    void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers);
        QApplication::sendEvent(target, &release);
    }

    test::TempFolder folder;
    std::unique_ptr<FakeCorporateConfig> corporate = std::make_unique<FakeCorporateConfig>();
    FakeCorporateConfig* corp = corporate.get();
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(test::RecordingMonitorFactories(), app),
               test::TestAppParts(std::move(corporate)), folder.file("Ostrel2.conf")};
    RecordingMainWindow main;
    test::StandInCommands hotKeys{app, &main};
    QWidget mainWidget;
    ProfileRecord temp = DefaultTempProfile();
    std::vector<std::string> calls;
    std::vector<std::string> logged;
    std::vector<std::u16string> shown;
    std::unique_ptr<CorpViews> views;
};

TEST_F(CorpViewsTest, LayoutFileOfTheScreenComesFromTheDataFolderThenTheAssets) {
    // The shipped file beside the program.
    CorpViews& shipped = make();
    EXPECT_EQ(shipped.LayoutFileName(), "Corp_800x800.dat");
    EXPECT_EQ(shipped.CorpLayouts(), CorpDemoLayouts(kScreen));
    EXPECT_EQ(shipped.SelectedView(), 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Corp_800x800.dat"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find((assetsFolder() / "Corp_800x800.dat").string()), std::string::npos)
        << logged[0];

    // A file of the user's in the data folder comes first.
    std::vector<ProfileRecord> own = CorpDemoLayouts(kScreen);
    own[0].Name = "Mine";
    ASSERT_TRUE(ReplaceFile(dataFilePath("Corp_800x800.dat"), EncodeProfilesFile(own).bytes).ok());
    EXPECT_EQ(make().CorpLayouts()[0].Name, "Mine");

    // No file for the screen: the 17 empty profiles.
    CorpViewsTestServices none = testServices();
    none.screenSize = [] { return CorpScreenSize{640 * 15.0, 480 * 15.0}; };
    CorpViews& missing = make(std::move(none));
    EXPECT_EQ(missing.LayoutFileName(), "Corp_640x480.dat");
    ASSERT_EQ(missing.CorpLayouts().size(), kDefaultProfileCount);
    EXPECT_EQ(missing.CorpLayouts()[0].MonitorCount(), 0u);
    EXPECT_NE(logged.back().find("Corp_640x480.dat not found"), std::string::npos);

    // No screen: the fallback name, here the shipped 1024 x 768 file.
    CorpViewsTestServices noScreen = testServices();
    noScreen.screenSize = [] { return std::nullopt; };
    EXPECT_EQ(make(std::move(noScreen)).CorpLayouts(), CorpDemoLayouts({1024, 768}));

    // A newer file version: the defaults and text 141.
    ASSERT_TRUE(ReplaceFile(dataFilePath("Corp_800x800.dat"), ByteString("\xFF\x0A\x01", 3)).ok());
    EXPECT_EQ(make().CorpLayouts()[0].MonitorCount(), 0u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Translation::GetText(kProfileVersionTooHighTextId));

    // Without a hook the screen the window opens on: the offscreen one.
    CorpViewsTestServices own_screen = testServices();
    own_screen.screenSize = nullptr;
    EXPECT_EQ(make(std::move(own_screen)).LayoutFileName(), "Corp_800x800.dat");
}

TEST_F(CorpViewsTest, ShowDataBuildsTheTreeAsAPanelAndRebuildsItWhenShownAgain) {
    CorpViews& w = make();
    w.ShowData();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isWindow());  // a panel of the main window
    EXPECT_EQ(w.parentWidget(), &mainWidget);
    EXPECT_NE(ToolWindowCaptionStrip(w), nullptr);
    EXPECT_EQ(w.windowTitle(), "Views");
    // The inner area below the caption strip and the tree, at 96 dpi.
    EXPECT_EQ(w.width(), 209);
    EXPECT_EQ(w.height() - ToolWindowCaptionStrip(w)->height(), 301);
    EXPECT_EQ(w.tree()->size(), QSize(193, 281));
    EXPECT_EQ(w.tree()->pos().x(), 8);

    QTreeWidget* tree = w.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);  // North, South, Odd
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "North");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "South");
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Odd");
    ASSERT_EQ(w.node(1)->childCount(), 2);
    EXPECT_EQ(w.node(1)->child(0), w.node(2));
    EXPECT_EQ(w.node(1)->child(1), w.node(5));
    EXPECT_EQ(w.node(4)->parent(), w.node(3));
    for (std::int16_t n = 1; n <= 6; ++n) EXPECT_EQ(w.node(n)->data(0, kCorpViewRole).toInt(), n);
    EXPECT_FALSE(w.node(1)->isExpanded());
    EXPECT_TRUE(tree->selectedItems().isEmpty());

    // Shown again: the tree follows the tables, the selection goes, the place stays.
    click(w, 3);
    EXPECT_EQ(w.SelectedView(), 3);
    const QPoint place(5, 7);
    w.move(place);
    corp->tables.CorpViewDefs.push_back(view("West", 1, 0));
    w.ShowData();
    EXPECT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(w.node(7)->text(0), "West");
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_EQ(w.SelectedView(), 3);  // the view last loaded stays marked
    EXPECT_EQ(w.pos(), place);

    // Tables emptied (the corporate setting off): no node.
    corp->ClearCorpConfig();
    w.ShowData();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(w.node(1), nullptr);
}

TEST_F(CorpViewsTest, AClickAppliesTheViewAsTheTemporaryProfile) {
    CorpViews& w = make();
    w.ShowData();
    // "Gate": layout 4, the player's: cells 0, 2, 1 with two tracks.
    click(w, 2);
    EXPECT_EQ(w.SelectedView(), 2);
    EXPECT_EQ(calls, std::vector<std::string>{"profile -1"});
    EXPECT_EQ(temp.Id, kTempProfileId);
    ASSERT_EQ(temp.MonitorCount(), 4u);
    EXPECT_EQ(temp.Monitors[1].Source, 5);
    EXPECT_EQ(temp.Monitors[1].ServerAddress, "10.1.1.1");
    EXPECT_EQ(temp.Monitors[2].Source, 1);
    EXPECT_EQ(temp.Monitors[2].Player, 1);
    EXPECT_EQ(temp.Monitors[3].Source, 2);
    EXPECT_EQ(temp.Monitors[3].Player, 1);
    EXPECT_EQ(temp.Monitors[4], CorpDemoLayouts(kScreen)[3].Monitors[4]);
    ASSERT_EQ(temp.PlayerCount(), 1u);
    EXPECT_EQ(temp.Players[1].Tracks[1].SourceID, 7);
    EXPECT_EQ(temp.Players[1].Tracks[2].SourceID, 5);
    EXPECT_EQ(temp.Players[1].ServerPort, 9000);

    // A view whose layout is beyond the file: selected, nothing applied.
    click(w, 4);
    EXPECT_EQ(w.SelectedView(), 4);
    EXPECT_EQ(calls.size(), 1u);

    // Another profile applied: no view selected, no node marked.
    w.ClearSelectedView();
    EXPECT_EQ(w.SelectedView(), 0);
    EXPECT_TRUE(w.tree()->selectedItems().isEmpty());
    // A click without a selected node does nothing.
    Q_EMIT w.tree()->itemClicked(w.node(1), 0);
    EXPECT_EQ(w.SelectedView(), 0);
    // The same view again applies it again.
    click(w, 2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CorpViewsTest, InWindowModeNothingShowsAndNoViewApplies) {
    app.monitors().SetSingleWindowMode(false);
    CorpViews& w = make();
    w.setWindowTitle("old");
    w.ShowData();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Views");
    w.LoadCorpView(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(temp, DefaultTempProfile());
}

TEST_F(CorpViewsTest, TheWindowSeesEveryKeyBeforeTheTreeAndItsCloseBoxHides) {
    CorpViews& w = make();
    w.ShowData();
    // Ctrl+Tab: the focus goes on to the main window, the tree never sees it.
    key(w.tree(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(main.calls, std::vector<std::string>{"focus"});
    // F1 through the shared hot keys.
    key(w.tree(), Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(main.calls.back(), "profile 1");
    EXPECT_EQ(main.calls.size(), 2u);

    // The tree taking the focus with no view chosen shows no selection.
    w.tree()->setCurrentItem(w.node(3));
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(w.tree(), &focusIn);
    EXPECT_TRUE(w.tree()->selectedItems().isEmpty());

    // The caption strip's close button: hidden, the tool bar told, the window kept.
    QWidget* strip = ToolWindowCaptionStrip(w);
    ASSERT_NE(strip, nullptr);
    strip->findChild<QToolButton*>(QStringLiteral("close"))->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(calls, std::vector<std::string>{"tool bar"});
    w.ShowData();
    EXPECT_TRUE(w.isVisible());
}

// The real profile road: the applier keeps the current profile, and a
// numbered profile clears the window's selection.
TEST_F(CorpViewsTest, AViewKeepsTheCurrentProfileAndANumberedProfileClearsTheSelection) {
    OstrelProfileStore store;
    CorpViewsWindow* window = nullptr;
    QtProfileMainWindowServices mainHooks;
    mainHooks.pumpEvents = [] {};
    mainHooks.takeFocus = [] {};
    mainHooks.clearCorpViewSelection = [&] {
        if (window != nullptr) window->ClearSelectedView();
    };
    QtProfileMainWindow part(mainWidget, mainHooks);
    AppModProfileTarget target(app, part);
    store.AttachApplier(target);
    store.profiles().Profiles[3].Monitors.resize(2);

    CorpViewsTestServices h = testServices();
    h.tempProfile = [&] { return &store.profiles().TempProfile; };
    h.loadProfileX = [&](std::int16_t n) { store.ApplyProfile(n); };
    std::unique_ptr<CorpViewsWindow> holder = MakeCorpViewsWindow(
        app, &mainWidget,
        std::make_unique<HookedCorpViewsServices>(app, &mainWidget, std::move(h)));
    window = holder.get();

    store.ApplyProfile(3);
    ASSERT_EQ(store.applier()->CurrentProfile, 3);
    holder->ShowData();
    CorpViews* w = CorpViewsWidget(holder.get());
    ASSERT_NE(w, nullptr);
    click(*w, 1);  // "North": layout 1, the 2x2 wall
    EXPECT_EQ(store.applier()->CurrentProfile, 3);
    EXPECT_EQ(store.profiles().TempProfile.Name, kTempProfileName);
    ASSERT_EQ(app.monitors().wall().LastTileIndex(), 4);
    EXPECT_EQ(app.monitors().wall().Tile(1)->name, "a");
    EXPECT_EQ(app.monitors().wall().Tile(2)->name, "b");
    EXPECT_EQ(app.monitors().wall().Tile(3)->name, "Cell 3");
    EXPECT_EQ(w->SelectedView(), 1);

    store.ApplyProfile(2);
    EXPECT_EQ(w->SelectedView(), 0);
    EXPECT_TRUE(w->tree()->selectedItems().isEmpty());
    EXPECT_EQ(store.applier()->CurrentProfile, 2);
}

// In the main window: the views follow a new stream list while shown, and a
// numbered profile clears their selection only when the window exists.
TEST(CorpViewsInMainForm, StreamListRebuildsTheShownTreeAndProfilesClearTheSelection) {
    test::TempFolder folder;
    FakeSessionPlatform fp;
    ClientProgramOptions options = test::testClientProgramOptions({}, folder.file("Ostrel2.conf"));
    options.sessionPlatform = [&fp] { return fp.make(); };
    options.receiverFactory = [] { return std::make_unique<test::FakeReceiver>(); };
    options.corpScreenSize = [] {
        return CorpScreenSize{kScreen.width * kCorpTwipsPerPixel,
                              kScreen.height * kCorpTwipsPerPixel};
    };
    auto corporate = std::make_unique<FakeCorporateConfig>();
    FakeCorporateConfig& corp = *corporate;
    options.corporateConfig = [&corporate]() -> std::unique_ptr<CorporateConfig> {
        return std::move(corporate);
    };
    test::ClientUnderTest form = test::loadMainForm(std::move(options));
    form->wallWidget().StopTimer();
    form->resize(1000, 800);
    form->show();  // as after a login
    corp.tables.CorpViewDefs.push_back(view("One", 1, 0));

    // A profile before the window exists does not make it.
    form->LoadProfileX(2);
    EXPECT_EQ(form->app().tools().ExistingTool(ToolWindowKind::CorpViews), nullptr);
    // A stream list while it does not exist or is hidden makes or shows nothing.
    form.program().sessionHost().ClearCorpConfig();
    EXPECT_EQ(form->app().tools().ExistingTool(ToolWindowKind::CorpViews), nullptr);

    corp.tables.CorpViewDefs.push_back(view("One", 1, 0));
    form->app().tools().CorpViews().ShowData();
    CorpViews* w = CorpViewsWidget(&form->app().tools().CorpViews());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->LayoutFileName(), "Corp_800x800.dat");
    w->tree()->setCurrentItem(w->node(1));
    Q_EMIT w->tree()->itemClicked(w->node(1), 0);
    EXPECT_EQ(w->SelectedView(), 1);
    EXPECT_EQ(form->app().monitors().wall().LastTileIndex(), 4);  // the 2x2 layout
    EXPECT_EQ(form.program().profileStore().applier()->CurrentProfile, 2);

    // A list that parses (or not) replaces the tables: the shown tree follows.
    corp.tables.CorpViewDefs.push_back(view("Two", 2, 1));
    form.program().sessionHost().ParseCorpConfig(ByteString("\x02", 1));
    EXPECT_EQ(w->tree()->topLevelItemCount(), 1);
    EXPECT_EQ(w->node(1)->childCount(), 1);
    EXPECT_TRUE(w->tree()->selectedItems().isEmpty());
    form.program().sessionHost().ClearCorpConfig();
    EXPECT_EQ(w->tree()->topLevelItemCount(), 0);

    form->LoadProfileX(3);
    EXPECT_EQ(w->SelectedView(), 0);

    // Hidden: a new list leaves the tree as it was.
    form->app().tools().CorpViews().SetVisible(false);
    corp.tables.CorpViewDefs.push_back(view("Three", 1, 0));
    form.program().sessionHost().ParseCorpConfig(ByteString("\x02", 1));
    EXPECT_EQ(w->tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace ostrel
