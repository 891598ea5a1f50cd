/*
 * Drives the settings dialog through its boxes, buttons and key events, and checks what reaches
 * the live settings, the settings file and the window captions. The fixture builds an AppMod whose
 * settings tool is the dialog under test, with the main window replaced by a recorder and error
 * messages collected in a list. Each test opens the dialog through the tool, edits it and ends
 * with OK, Cancel, a save, a load or the close box. OK and Cancel just hide the dialog, so a
 * reference to it stays usable afterwards; unloading destroys it once deferred deletions have run.
 */
#include "client/session/dialogs/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/session/adapters/app_mod_settings_dialog.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// Writes each call down as a string in the order it came. The tests compare the whole list, so a
// test that checks two keys in a row has to clear it in between.
class RecordingMainWindow : public test::NoMainWindow {
public:
    void TakeFocus() override { calls.push_back("focus"); }
    void LoadLanguage() override { calls.push_back("language"); }
    void DoLogoff(ByteView) override { calls.push_back("logoff"); }
    void LoadProfileX(std::int16_t n) override { calls.push_back("profile:" + std::to_string(n)); }
    std::vector<std::string> calls;
};

// Looks the text up in the language selected at the moment of the call, so after a language switch
// it gives the new caption.
QString text(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

class SettingsDialogTest : public ::testing::Test {
protected:
    // The window factories are handed over while app is still null. That works because they
    // dereference it when a window is made, which has to be after this assignment.
    SettingsDialogTest() {
        Translation::SelectLanguage(1);
        mainWidget.resize(1000, 800);
        mainWidget.show();
        app = std::make_unique<AppMod>([] { return std::make_unique<test::FakeReceiver>(); },
                                       windows(), test::TestAppParts(), settingsFile());
        app->setMainWindow(&main);
        hotKeys = std::make_unique<test::StandInCommands>(*app, &main);
        app->login().SetRights(UserRights(511));
    }
    // The AppMod goes first, and the deletions its windows have posted are run while mainWidget,
    // their parent, still exists. The selected language is static state shared with other tests,
    // so it is put back to 1.
    ~SettingsDialogTest() override {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Translation::SelectLanguage(1);
    }

    std::filesystem::path settingsFile() const { return folder.file("Ostrel2.conf"); }
    // The test's windows, the stand-ins for the others and the program's
    // own monitor windows.
    ClientWindowFactories windows() {
        ClientWindowFactories f = test::WithStandIns(factories());
        f.monitor = test::OwnMonitorWindows([this]() -> AppMod& { return *app; });
        return f;
    }

    ClientWindowFactories factories() {
        ClientWindowFactories f;
        f.settingsTool = [this] {
            // The callback collects the dialog's messages in a list, so a test can count them
            // without anything waiting for a click.
            return MakeSettingsToolWindow(
                *app, &mainWidget, [this](const std::u16string& m) { messages.push_back(m); });
        };
        return f;
    }

    // Searches by QObject parentage, which also finds a dialog shown as a window of its own, since
    // that is still a child of mainWidget. Hidden dialogs are passed over; with none visible the
    // result is null.
    SettingsDialog* dialog() const {
        SettingsDialog* found = nullptr;
        // The dialog has no meta-object of its own: told apart by its C++ type.
        for (QWidget* w : mainWidget.findChildren<QWidget*>()) {
            auto* d = dynamic_cast<SettingsDialog*>(w);
            if (d != nullptr && d->isVisible()) found = d;
        }
        return found;
    }
    // Tabs count from 1 here but from 0 in the tab bar: opened(2) shows the same page as
    // setCurrentIndex(1).
    SettingsDialog& opened(int tab = 1) {
        app->tools().SettingsTool().Switch(static_cast<std::uint8_t>(tab));
        SettingsDialog* d = dialog();
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // Sends press and release straight to the widget, so it needs no keyboard focus. A line edit
    // inserts the event's text, not its key code, which is why the 4 key carries "4" and the other
    // keys carry nothing.
    static void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QString typed = k == Qt::Key_4 ? QStringLiteral("4") : QString();
        QKeyEvent press(QEvent::KeyPress, k, mods, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, typed);
        QApplication::sendEvent(target, &release);
    }

    // Declared first and so destroyed last, after everything that may still use the settings file
    // inside it.
    test::TempFolder folder;
    QWidget mainWidget;
    RecordingMainWindow main;
    std::unique_ptr<AppMod> app;
    std::unique_ptr<test::StandInCommands> hotKeys;
    std::vector<std::u16string> messages;
};

TEST_F(SettingsDialogTest, OkAppliesAndHidesCancelAppliesNothing) {
    SettingsDialog& d = opened(2);
    EXPECT_TRUE(d.playbackFrame()->isVisibleTo(&d));
    EXPECT_FALSE(d.printoutFrame()->isVisibleTo(&d));
    EXPECT_EQ(d.playbackJumpBox()->text(), "10");
    d.playbackJumpBox()->setText("65");
    // 150 is not accepted: after OK the setting is 5, and a later opening shows 5 in the box. The
    // other edits of the same OK are still applied.
    d.pixelNoiseBox()->setText("150");
    // Read as hexadecimal. All three channels are equal, so the expected value does not depend on
    // their order.
    d.fontColourBox()->setText("FFFFFF");
    // The column setting is the list index plus one, so index 0 is stored as 1.
    d.textColumnsList()->setCurrentIndex(0);
    d.OkClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(app->settings().Values().PlaybackJump, 65);
    EXPECT_EQ(app->settings().Values().PlaybackMDNoise, 5);
    EXPECT_EQ(app->settings().Values().SWMCaptionFontColor, 0xFFFFFFu);
    EXPECT_EQ(app->settings().Values().PrintoutTextCols, 1);
    EXPECT_TRUE(app->settings().CaptionSettingsChanged());

    SettingsDialog& again = opened(3);
    EXPECT_TRUE(again.printoutFrame()->isVisibleTo(&again));
    again.fontSizeBox()->setText("40");
    again.playbackJumpBox()->setText("7");
    again.CancelClick();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(app->settings().Values().PrintoutFontSize, 8.0f);
    EXPECT_EQ(app->settings().Values().PlaybackJump, 65);
    // Opening fills the boxes from the settings again: the cancelled 40 and 7 are gone, and 8 and
    // 65 are back.
    SettingsDialog& third = opened(1);
    EXPECT_EQ(third.fontSizeBox()->text(), "8");
    EXPECT_EQ(third.playbackJumpBox()->text(), "65");
    EXPECT_EQ(third.pixelNoiseBox()->text(), "5");
}

TEST_F(SettingsDialogTest, SaveAsDefaultsWritesTheSettingsInTheSaveOrder) {
    SettingsDialog& d = opened();
    d.playbackJumpBox()->setText("65");
    d.SaveDefaultsClick();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(messages.empty());
    const ByteString contents = test::readFileBytes(settingsFile());
    std::vector<std::string> names;
    std::size_t start = 0;
    // Collects the name before each equals sign and passes over lines without one. A last line
    // with no newline runs to the end of the contents; start then lands one past the size and the
    // loop stops.
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        if (end == ByteString::npos) end = contents.size();
        const ByteString line = contents.substr(start, end - start);
        if (const auto eq = line.find('='); eq != ByteString::npos)
            names.push_back(line.substr(0, eq));
        start = end + 1;
    }
    // Compares the complete lists, so a missing, extra, repeated or misplaced name fails.
    EXPECT_EQ(names,
              std::vector<std::string>(setting::kSaveOrder.begin(), setting::kSaveOrder.end()));
    EXPECT_NE(contents.find("PlaybackJump=65"), ByteString::npos);
    // The saved jump reads back as saved.
    EXPECT_EQ(LoadClientSettings(app->settings().store()).PlaybackJump, 65);
}

TEST_F(SettingsDialogTest, LoadDefaultsBringsTheSavedValuesBackAndKeepsTheLanguage) {
    SettingsDialog& d = opened();
    d.playbackJumpBox()->setText("20");
    d.SaveDefaultsClick();
    // Changes the stored language behind the dialog's back, so that it differs from the live one.
    // The load below would otherwise prove nothing about keeping the language.
    app->settings().store().setValue("Language", "2");
    d.playbackJumpBox()->setText("30");
    d.languageList()->setCurrentIndex(2);
    // Puts 30 and language 3 into the live settings but leaves the saved 20 in the store, which is
    // what the load brings back.
    d.OkClick();
    ASSERT_EQ(app->settings().Values().LanguageCode, 3);
    SettingsDialog& again = opened();
    again.LoadDefaultsClick();
    EXPECT_EQ(app->settings().Values().PlaybackJump, 20);
    EXPECT_EQ(again.playbackJumpBox()->text(), "20");
    EXPECT_EQ(app->settings().Values().LanguageCode, 3);
    EXPECT_EQ(again.languageList()->currentIndex(), 2);
}

TEST_F(SettingsDialogTest, EstonianAndOkSwitchesTheCaptionsAtOnceKeepingTheSelections) {
    SettingsDialog& d = opened(2);
    const QString english = d.windowTitle();
    // The detector type is stored as the list index itself, while the language code is the index
    // plus one: index 1 gives type 1 but language 2.
    d.detectorTypeList()->setCurrentIndex(1);
    d.languageList()->setCurrentIndex(1);
    d.OkClick();
    EXPECT_EQ(app->settings().Values().LanguageCode, 2);
    EXPECT_EQ(app->settings().Values().PlaybackMDType, 1);
    EXPECT_NE(d.windowTitle(), english);
    EXPECT_EQ(d.windowTitle(), text(22));
    EXPECT_EQ(d.detectorTypeList()->currentIndex(), 1);
    // The items are translated as well, and the selection has to survive the change of their
    // texts.
    EXPECT_EQ(d.detectorTypeList()->itemText(1), text(124));
    EXPECT_EQ(d.languageList()->currentIndex(), 1);
    EXPECT_EQ(d.okButton()->text(), text(1));
    // Looks for the call anywhere in the list, since its place among other recorded calls does not
    // matter here.
    EXPECT_NE(std::find(main.calls.begin(), main.calls.end(), "language"), main.calls.end());
}

TEST_F(SettingsDialogTest, KeysEscAndEnterAreCancelAndOkOthersGoToTheHotKeys) {
    SettingsDialog& d = opened();
    d.playbackJumpBox()->setText("33");
    key(d.playbackJumpBox(), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(app->settings().Values().PlaybackJump, 10);
    EXPECT_TRUE(main.calls.empty());  // no profile loaded

    SettingsDialog& again = opened();
    again.playbackJumpBox()->setText("33");
    key(again.playbackJumpBox(), Qt::Key_Return);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(app->settings().Values().PlaybackJump, 33);

    SettingsDialog& third = opened();
    key(third.motionTriggerBox(), Qt::Key_F3);
    EXPECT_EQ(main.calls, std::vector<std::string>{"profile:3"});
    main.calls.clear();
    key(third.compressionList(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(main.calls, std::vector<std::string>{"focus"});
    // A letter reaches the box as well as the table.
    third.motionTriggerBox()->clear();
    key(third.motionTriggerBox(), Qt::Key_4);
    EXPECT_EQ(third.motionTriggerBox()->text(), "4");
}

TEST_F(SettingsDialogTest, TheCloseBoxUnloadsAndTheNextOpeningLoadsAgain) {
    SettingsDialog& d = opened();
    // The reference dangles once the deletion has run; the QPointer turns null instead and can be
    // checked.
    QPointer<SettingsDialog> first(&d);
    d.languageList()->setCurrentIndex(2);  // not applied
    QWidget* strip = ToolWindowCaptionStrip(d);
    ASSERT_NE(strip, nullptr);
    auto* close = strip->findChild<QToolButton*>("close");
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(app->tools().ExistingTool(ToolWindowKind::SettingsTool), nullptr);
    // The tool is already gone from the AppMod, but its widget waits for a deferred deletion,
    // which is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    SettingsDialog& reloaded = opened();
    EXPECT_EQ(reloaded.languageList()->currentIndex(), 0);
}

TEST_F(SettingsDialogTest, EmbeddedInSingleWindowModeTopLevelOtherwise) {
    SettingsDialog& d = opened();
    EXPECT_FALSE(d.isWindow());
    EXPECT_EQ(d.parentWidget(), &mainWidget);
    EXPECT_NE(ToolWindowCaptionStrip(d), nullptr);
    d.CancelClick();
    // Changed while the dialog is hidden; the next opening decides anew whether it is embedded or
    // a window.
    app->monitors().SetSingleWindowMode(false);
    SettingsDialog& own = opened();
    EXPECT_TRUE(own.isWindow());
    EXPECT_EQ(ToolWindowCaptionStrip(own), nullptr);
    own.CancelClick();
    // The main window as the narrow strip: a window of its own.
    app->monitors().SetSingleWindowMode(true);
    mainWidget.resize(47, 800);
    EXPECT_TRUE(opened().isWindow());
}

// Opened on General, switched to Playback by the user: the motion search's
// four controls get the room they need, inside the main window as in a
// window of its own.
TEST_F(SettingsDialogTest, PlaybackAfterGeneralIsLaidOutAsInAWindowOfItsOwn) {
    // Returns the four controls' places relative to their parents, so the position of the dialog
    // itself does not count. Each run unloads the dialog at its end, so the second one starts with
    // a fresh layout.
    const auto motionSearchControls = [this](bool singleWindow) {
        app->monitors().SetSingleWindowMode(singleWindow);
        SettingsDialog& d = opened(1);
        EXPECT_EQ(d.isWindow(), !singleWindow);
        d.tabs()->setCurrentIndex(1);  // the user's click on the tab
        // Layout work is done through posted events, and handling one can post another, hence
        // several rounds.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        std::vector<QRect> places;
        for (QWidget* control :
             std::initializer_list<QWidget*>{d.detectorTypeList(), d.compressionList(),
                                             d.pixelNoiseBox(), d.motionTriggerBox()}) {
            EXPECT_GE(control->height(), control->minimumSizeHint().height())
                << (singleWindow ? "inside" : "own window");
            places.push_back(control->geometry());
        }
        app->tools().UnloadTool(ToolWindowKind::SettingsTool);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return places;
    };
    const std::vector<QRect> ownWindow = motionSearchControls(false);
    const std::vector<QRect> inside = motionSearchControls(true);
    EXPECT_EQ(inside, ownWindow);
}

// The settings "file" is a folder: nothing can be written over it.
class SettingsDialogSaveFailureTest : public SettingsDialogTest {
protected:
    SettingsDialogSaveFailureTest() {
        // Replaces the AppMod the base constructor made. The hot keys are made anew too, because
        // the earlier ones were bound to the AppMod destroyed by this assignment.
        app = std::make_unique<AppMod>([] { return std::make_unique<test::FakeReceiver>(); },
                                       windows(), test::TestAppParts(), folder.path());
        app->setMainWindow(&main);
        hotKeys = std::make_unique<test::StandInCommands>(*app, &main);
    }
};

TEST_F(SettingsDialogSaveFailureTest, AFailedSaveIsShownAndChangesNothing) {
    SettingsDialog& d = opened();
    d.playbackJumpBox()->setText("65");
    d.SaveDefaultsClick();
    // The failure arrives as exactly one message through the factory's callback, and the folder is
    // still a folder.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    EXPECT_EQ(app->settings().Values().PlaybackJump, 65);  // applied all the same
}

}  // namespace
}  // namespace ostrel
