#include "client/monitors/properties/monitor_tool.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/translation.h"
#include "client/session/adapters/app_mod_monitor_tool.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_tools.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// The main window's side: its tool bar and its coming to the front.
class RecordingMainWindow final : public test::NoMainWindow {
public:
    explicit RecordingMainWindow(std::vector<std::string>& calls) : calls_(calls) {}
    void TakeFocus() override { calls_.push_back("raise"); }
    void UpdateToolBar() override { calls_.push_back("tool bar"); }

private:
    std::vector<std::string>& calls_;
};

class MonitorToolTest : public ::testing::Test {
protected:
    MonitorToolTest() {
        // Language 1 is selected first because the tests compare with its literal texts, such as
        // "-No Source-" and "Monitor 2".
        Translation::SelectLanguage(1);
        mainWidget.resize(1000, 800);
        mainWidget.show();
        dialog = std::make_unique<MonitorToolDialog>(
            MakeMonitorToolServices(app, &mainWidget, &mainWindow,
                                    [this] { calls.push_back("pump"); }),
            &mainWidget);
        // Receivers 1 to 3 in use, "Cam 1" to "Cam 3".
        for (std::int16_t k = 1; k <= 3; ++k)
            EXPECT_EQ(app.receivers().TakeReceiverFor("Cam " + std::to_string(k), k, "h", 1), k);
    }
    // The dialog was given pointers to app, mainWidget and mainWindow, so it goes before any of
    // those members is destroyed.
    ~MonitorToolTest() override { dialog.reset(); }

    test::FakeReceiver& Fake(std::int16_t n) {
        // The cast holds because app's receiver factory makes nothing but FakeReceiver objects.
        return static_cast<test::FakeReceiver&>(*app.receivers().Receiver(n));
    }
    // Puts a named tile on the wall and returns its number. The volume is written last, so the
    // tile holds exactly this value whatever binding the receiver did before.
    std::int16_t tile(const char* name, std::int16_t receiver, std::int16_t volume) {
        const std::int16_t n = app.monitors().CreateMonitor();
        app.monitors().wall().Tile(n)->name = name;
        app.monitors().wall().SetSwMonitorReceiver(n, receiver, false, -1);
        app.monitors().wall().Tile(n)->Volume = volume;
        return n;
    }
    TSWMonitor& Tile(std::int16_t n) { return *app.monitors().wall().Tile(n); }
    QString entry(QComboBox* combo, int k) { return combo->itemText(k); }

    test::TempFolder folder;
    // app is named inside its own initializer. That passes a valid reference, but the object may
    // be used through it only once construction has finished.
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(test::RecordingMonitorFactories(), app), test::TestAppParts(),
               folder.file("Ostrel2.conf")};
    QWidget mainWidget;
    // Declared before mainWindow, which keeps a reference to it; members are built in this order
    // and destroyed in reverse.
    std::vector<std::string> calls;
    RecordingMainWindow mainWindow{calls};
    std::unique_ptr<MonitorToolDialog> dialog;
};

TEST_F(MonitorToolTest, SwitchListsMonitorsAndSourcesAndShowsTheSelectedOne) {
    // Freeing receiver 2 leaves a gap, so a list position and a receiver number differ: receiver 3
    // becomes entry 2 of the sources.
    app.receivers().FreeReceiverControl(2);
    tile("Door", 3, -500);
    tile("Yard", 1, -10000);
    dialog->Switch(2);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->monitors()->count(), 2);
    EXPECT_EQ(entry(dialog->monitors(), 0), "Door");
    EXPECT_EQ(dialog->monitors()->currentIndex(), 1);
    ASSERT_EQ(dialog->sources()->count(), 3);
    EXPECT_EQ(entry(dialog->sources(), 0), "-No Source-");
    EXPECT_EQ(entry(dialog->sources(), 1), "Cam 1");
    EXPECT_EQ(entry(dialog->sources(), 2), "Cam 3");
    EXPECT_EQ(dialog->nameEdit()->text(), "Yard");
    EXPECT_EQ(dialog->sources()->currentIndex(), 1);
    // The slider runs against the volume: -500 shows as 5 and the much quieter -10000 as 20.
    EXPECT_EQ(dialog->volume()->value(), 20);
    // Filling the controls from a tile must not count as an edit, or Apply would be on before the
    // user has changed anything.
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    EXPECT_TRUE(dialog->deleteButton()->isEnabled());

    // The first monitor for a position past the end.
    dialog->Switch(7);
    EXPECT_EQ(dialog->nameEdit()->text(), "Door");
    EXPECT_EQ(dialog->sources()->currentIndex(), 2);
    EXPECT_EQ(dialog->volume()->value(), 5);
}

TEST_F(MonitorToolTest, WithNoMonitorThePropertiesAreDisabled) {
    dialog->Switch(1);
    EXPECT_EQ(dialog->monitors()->count(), 0);
    EXPECT_EQ(dialog->monitors()->currentIndex(), -1);
    EXPECT_FALSE(dialog->nameEdit()->isEnabled());
    EXPECT_TRUE(dialog->nameEdit()->text().isEmpty());
    EXPECT_FALSE(dialog->volume()->isEnabled());
    EXPECT_FALSE(dialog->deleteButton()->isEnabled());
    EXPECT_TRUE(dialog->option(3)->isEnabled());  // the text mode stays
}

TEST_F(MonitorToolTest, ApplyWritesTheTileOnceAndRenamesItsEntry) {
    const std::int16_t a = tile("Door", 1, 0);
    const std::int16_t b = tile("Yard", 3, 0);
    Tile(a).Checked = true;
    dialog->Switch(1);
    // Entry 3 of the sources is receiver 3, which tile b shows too.
    dialog->nameEdit()->setText("Gate");
    // QLineEdit::setText does not emit textEdited, which Qt keeps for typing, so the test emits it
    // to stand for the user's edit.
    Q_EMIT dialog->nameEdit()->textEdited("Gate");
    dialog->sources()->setCurrentIndex(3);
    dialog->volume()->setValue(19);
    dialog->option(2)->click();  // stretch
    dialog->option(5)->click();  // append
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    dialog->ApplyClick();
    EXPECT_EQ(Tile(a).name, "Gate");
    EXPECT_EQ(Tile(a).ReceiverIndex, 3);
    // Options 1 and 2 give monitor types 1 and 2, while options 4 and 5 give text modes 1 and 2.
    // The text mode also reaches the receiver, checked below.
    EXPECT_EQ(Tile(a).MonitorType, 2);
    EXPECT_EQ(Tile(a).TextAppendMode, 2);
    EXPECT_FALSE(Tile(a).Checked);
    EXPECT_EQ(Fake(3).textAppendMode(), 2);
    // Every monitor of the new source takes the volume.
    EXPECT_EQ(Tile(a).Volume, -7220);
    // The values fit -20 times the square of the slider position: 19 * 19 * 20 = 7220, and 5 * 5 *
    // 20 = 500 in the other tests. Tile b was not edited; it changes because it shows receiver 3
    // too.
    EXPECT_EQ(Tile(b).Volume, -7220);
    EXPECT_EQ(entry(dialog->monitors(), 0), "Gate");
    EXPECT_FALSE(dialog->applyButton()->isEnabled());

    // A second Apply writes nothing: the tile's own change stays.
    Tile(a).name = "Changed";
    dialog->ApplyClick();
    EXPECT_EQ(Tile(a).name, "Changed");
    // OK after Apply only hides.
    dialog->OkClick();
    EXPECT_EQ(Tile(a).name, "Changed");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MonitorToolTest, CancelKeepsTheOldNameAndRaisesTheMainWindow) {
    const std::int16_t a = tile("Door", 1, 0);
    dialog->Switch(1);
    dialog->nameEdit()->setText("Gate");
    Q_EMIT dialog->nameEdit()->textEdited("Gate");
    dialog->CancelClick();
    EXPECT_EQ(Tile(a).name, "Door");
    EXPECT_FALSE(dialog->isVisible());
    // The order matters: the tool bar is brought up to date before the main window comes to the
    // front.
    EXPECT_EQ(calls, (std::vector<std::string>{"tool bar", "raise"}));
    // Opening again reads the tile afresh, so the abandoned "Gate" must not linger in the edit
    // field.
    dialog->Switch(1);
    EXPECT_EQ(dialog->nameEdit()->text(), "Door");
    // The close box hides the dialog as Cancel does, without the raise.
    calls.clear();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(calls, (std::vector<std::string>{"tool bar"}));
}

TEST_F(MonitorToolTest, NoSourceLeavesTheMonitorWithoutAReceiver) {
    const std::int16_t a = tile("Door", 1, -500);
    const std::int16_t other = tile("Other", 1, -500);
    dialog->Switch(1);
    dialog->sources()->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which Qt keeps for a user's choice, so
    // it is emitted by hand.
    Q_EMIT dialog->sources()->activated(0);
    dialog->volume()->setValue(10);
    dialog->ApplyClick();
    EXPECT_EQ(Tile(a).ReceiverIndex, -1);
    // The other tile still shows receiver 1, the source that was just left. Its unchanged -500
    // shows that the new volume did not go to the old source either.
    EXPECT_EQ(Tile(other).Volume, -500);  // the volume is stored nowhere
}

TEST_F(MonitorToolTest, ASourceFreedSinceListingBindsNone) {
    const std::int16_t a = tile("Door", 1, 0);
    dialog->Switch(1);
    dialog->sources()->setCurrentIndex(2);  // Cam 2, receiver 2
    Q_EMIT dialog->sources()->activated(2);
    // The list still offers "Cam 2" at this point. Apply has to look at the receiver again when it
    // binds, and falls back to -1 instead of binding a free slot.
    app.receivers().FreeReceiverControl(2);
    dialog->ApplyClick();
    EXPECT_EQ(Tile(a).ReceiverIndex, -1);
}

TEST_F(MonitorToolTest, NewAndDeleteSelectTheirMonitor) {
    tile("Door", 1, 0);
    dialog->Switch(1);
    dialog->NewClick();
    ASSERT_TRUE(app.monitors().wall().IsTileInUse(2));
    EXPECT_EQ(Tile(2).name, "Monitor 2");
    EXPECT_EQ((std::vector<std::int32_t>{Tile(2).Left, Tile(2).Top, Tile(2).Width, Tile(2).Height}),
              (std::vector<std::int32_t>{100, 100, 320, 240}));
    EXPECT_EQ(dialog->monitors()->currentIndex(), 1);
    EXPECT_EQ(dialog->nameEdit()->text(), "Monitor 2");

    dialog->DeleteClick();
    EXPECT_FALSE(app.monitors().wall().IsTileInUse(2));
    EXPECT_EQ(dialog->monitors()->count(), 1);
    EXPECT_EQ(dialog->monitors()->currentIndex(), 0);
    // New and Delete together pump once, and neither touches the tool bar or raises the main
    // window.
    EXPECT_EQ(calls, (std::vector<std::string>{"pump"}));
}

TEST_F(MonitorToolTest, WindowModeAppliesThroughTheMonitorWindow) {
    // The mode is set before the monitor is made, so NewClick creates a monitor window instead of
    // a tile on the wall.
    app.monitors().SetSingleWindowMode(false);
    dialog->Switch(1);
    dialog->NewClick();
    auto& window = dynamic_cast<test::RecordingMonitorWindow&>(*app.monitors().Monitor(1));
    EXPECT_EQ(window.name(), "Monitor 1");
    EXPECT_EQ(window.interval(), 100);
    window.SetVolume(-500);
    // The window's volume was changed behind the dialog's back; a new Switch makes the dialog read
    // it, and -500 shows as 5.
    dialog->Switch(1);
    EXPECT_EQ(dialog->volume()->value(), 5);
    dialog->nameEdit()->setText("Gate");
    Q_EMIT dialog->nameEdit()->textEdited("Gate");
    dialog->sources()->setCurrentIndex(1);
    dialog->option(1)->click();  // fixed size
    dialog->option(4)->click();  // replace
    dialog->ApplyClick();
    EXPECT_EQ(window.GetReceiver(), 1);
    EXPECT_EQ(window.GetMonitorName(), "Gate");
    EXPECT_EQ(window.GetMonitorType(), 1);
    EXPECT_EQ(window.GetTextAppendMode(), 1);
    // The slider was not moved, so the volume has to come through Apply unchanged.
    EXPECT_EQ(window.volume(), -500);
    EXPECT_EQ(Fake(1).textAppendMode(), 1);
}

}  // namespace
}  // namespace ostrel
