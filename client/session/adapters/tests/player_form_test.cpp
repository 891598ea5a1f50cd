// The player window as the client state opens it: its controls and menus in
// both languages, the extended view, the keys its controls share, its menu
// commands and its close, placed in twips inside the main window or on the
// screen.

#include "client/playback/player/player_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <deque>
#include <functional>
#include <map>

#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/window_frame.h"
#include "client/monitors/wall/sw_monitor.h"
#include "client/playback/player/player_controls.h"
#include "client/playback/player/player_session.h"
#include "client/playback/player/timeline_widget.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/profiles/apply/profile_applier.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/apply/profile_capture.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_player_tool.h"
#include "client/session/adapters/app_mod_profile_capture.h"
#include "client/session/adapters/app_mod_profile_target.h"
#include "client/session/adapters/app_mod_text_search.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/protocol/messages.h"

namespace ostrel {
namespace {

// Looks the text up in the language selected at the moment of the call. An expected value must
// therefore be fetched after a language change, not kept from before it.
QString text(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

// Builds a client state whose player, player setup and text search windows are the Qt ones, while
// receivers and session platforms are fakes. Most tests open a player with Open and reach its
// window through Form.
class PlayerFormTest : public ::testing::Test {
protected:
    PlayerFormTest() {
        Translation::SelectLanguage(1);
        main.resize(900, 700);
        main.setCentralWidget(new QWidget);
        app.login().SetUserName("demo");
        app.login().SetServerAddress("127.0.0.1");
        app.login().SetServerPort(8765);
    }
    ~PlayerFormTest() override {
        // Windows a test's own client state let go are gone before the next
        // test: none of them reacts to its focus changes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The selected language is static state shared by the tests, so one that failed in
        // language 2 must not leave it to the next.
        Translation::SelectLanguage(1);
    }

    // Makes the window factories for a client state. The lambdas read appPtr only when a window is
    // created, so a test can point it at an AppMod of its own and get windows bound to that one.
    static ClientWindowFactories Factories(PlayerFormTest* self) {
        ClientWindowFactories f;
        f.player = [self] {
            PlayerWindowOptions options;
            options.platform = [self] {
                // A deque keeps its elements in place when it grows at the end, so a platform
                // handed to an earlier player stays valid when another player opens. The newest
                // player's platform is at the back.
                self->platforms.emplace_back();
                return self->platforms.back().make();
            };
            options.updateToolBar = [self] { ++self->toolBarUpdates; };
            return MakePlayerWindow(*self->appPtr, &self->main, std::move(options));
        };
        f.playerTool = [self] { return MakePlayerToolWindow(*self->appPtr, &self->main, nullptr); };
        f.textSearch = [self] { return MakeTextSearchWindow(*self->appPtr, &self->main, nullptr); };
        return f;
    }

    // Creates and initializes a player without giving it a place. Tests that need a set place call
    // the two steps themselves and put SetWindowRect between them.
    std::int16_t Open() {
        const std::int16_t slot = app.players().CreatePlayer();
        app.players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
        return slot;
    }
    // The slot must hold a player with a window, since both results are dereferenced unchecked.
    // The reference dies with the player, so it must not be used after the slot is closed.
    PlayerForm& Form(std::int16_t slot) { return *PlayerFormOf(*app.players().Player(slot)); }
    static QWidget* Child(PlayerForm& form, const char* name) {
        return form.findChild<QWidget*>(QLatin1String(name));
    }
    // Converts twips to pixels at the form's own scale, rounded to the nearest whole pixel. At 15
    // twips a pixel, 3375 gives 225, and 520 gives 34.67, which becomes 35.
    int Twips(PlayerForm& form, double twips) {
        return static_cast<int>(std::lround(twips / TwipsPerPixel(form)));
    }
    // The window's own height: below the caption strip inside the main window.
    static int InnerHeight(PlayerForm& form) {
        const QWidget* strip = ToolWindowCaptionStrip(form);
        // A window of its own has no caption strip, so nothing is taken off there. This lets one
        // expected height serve both modes.
        return form.height() - (strip != nullptr ? strip->height() : 0);
    }

    QMainWindow main;
    int toolBarUpdates = 0;
    test::TempFolder folder;
    std::deque<FakeSessionPlatform> platforms;
    // Taking the address of app before it is built is allowed; it is only stored here. The members
    // above app are built before it and destroyed after it, so its windows can rely on main and
    // platforms throughout.
    AppMod* appPtr = &app;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(this), app), test::TestAppParts(),
               folder.file("settings.ini")};
};

// Compares the window's captions, menu texts and tool tips with the texts of the language selected
// now, so the same checks serve before and after a language change.
void ExpectCaptions(PlayerForm& form) {
    const auto label = [&](const char* name) {
        return form.findChild<QLabel*>(QLatin1String(name))->text();
    };
    EXPECT_EQ(label("Label1"), text(72));
    EXPECT_EQ(form.controls().playButton().text(), text(73));
    EXPECT_EQ(form.findChild<QPushButton*>("liveButton")->text(), text(74));
    EXPECT_EQ(label("Label3"), text(75));
    EXPECT_EQ(label("Label4"), text(76));
    EXPECT_EQ(form.findChild<QCheckBox*>("Check1")->text(), text(77));
    EXPECT_EQ(form.playerMenu().title(), text(9));
    const std::pair<const char*, int> items[] = {
        {"MRefresh", 78},   {"PBSetup", 22},      {"Props", 49},   {"mLocks", 79},
        {"mTSLockSet", 80}, {"mTSLockClear", 81}, {"mExtra", 82},  {"MClose", 2},
        {"ZoomNormal", 83}, {"ZoomSelect", 84},   {"ZoomOut", 85}, {"SelectionExport", 86},
    };
    for (const auto& [name, id] : items) {
        // A failed ASSERT leaves only this helper, before the null action would be read; the test
        // that called it goes on.
        ASSERT_NE(form.action(name), nullptr) << name;
        EXPECT_EQ(form.action(name)->text(), text(id)) << name;
    }
    const std::pair<const char*, int> tips[] = {
        {"Command10", 138}, {"Command11", 137}, {"Command7", 136},
        {"Command8", 135},  {"Command1", 140},  {"Command3", 139},
    };
    for (const auto& [name, id] : tips)
        EXPECT_EQ(form.findChild<QWidget*>(name)->toolTip(), text(id));
    // This title is compared with a literal in both languages, so a language change must leave it
    // as it is.
    EXPECT_EQ(form.findChild<QGroupBox*>("Frame2")->title(), " Progress ");
}

TEST_F(PlayerFormTest, EveryControlIsLaidOutWithItsCaptionInBothLanguages) {
    const std::int16_t slot = Open();
    PlayerForm& form = Form(slot);
    for (const char* name :
         {"Command1",      "Command3",      "Command4",     "Command5",  "DTPicker1",
          "Frame1",        "Frame2",        "Frame3",       "Frame4",    "BitmapSlider1",
          "Label1",        "positionLabel", "ProgressBar1", "Text1",     "Check1",
          "trackSelector", "graphTrack",    "Label3",       "Label4",    "Label5",
          "Command7",      "Command8",      "Command9",     "Command10", "Command11",
          "playButton",    "liveButton",    "speedSlider"})
        EXPECT_NE(Child(form, name), nullptr) << name;
    ExpectCaptions(form);
    EXPECT_EQ(form.action("MRefresh")->text(), "Refresh");
    EXPECT_EQ(form.action("mExtra")->text(), "Extra controls");
    EXPECT_TRUE(form.action("ZoomNormal")->shortcut().isEmpty());

    // A language change re-labels the open window at once.
    app.ReloadAllLanguages(2);
    // Makes sure language 2 really has another text. Otherwise the checks after the change would
    // pass even if the window kept its old captions.
    EXPECT_NE(text(82), "Extra controls");
    ExpectCaptions(form);
    app.ReloadAllLanguages(1);
    ExpectCaptions(form);
    EXPECT_EQ(form.controls().playButton().text(), "Play");
}

TEST_F(PlayerFormTest, ALanguageChangeRemakesTheCaptionsThatShowAValueWithTheSameValue) {
    // Each caption joins a translated text with the player's value; after a
    // language change it reads the new language's text with the same value,
    // without waiting for the value to change.
    const auto speed = [](int v) {
        return QStringLiteral(" ") + text(131) + QStringLiteral(" ") +
               QString::fromStdString(playback::SpeedText(v)) + QStringLiteral(" ");
    };
    struct Case {
        const char* what;
        std::function<void(Player&)> setUp;
        const char* control;
        // A function instead of a fixed string, because the expected caption has to be built anew
        // in each language while the player's value stays the same.
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {"paused speed", [](Player&) {}, "Frame1", [&] { return speed(0); }},
        {"speed 3", [](Player& p) { p.SpeedSliderChanged(3); }, "Frame1", [&] { return speed(3); }},
        {"backward speed", [](Player& p) { p.SpeedSliderChanged(-4); }, "Frame1",
         [&] { return speed(-4); }},
        {"play button while playing", [](Player& p) { p.SpeedSliderChanged(2); }, "playButton",
         [] { return text(132); }},
        {"play button after a pause", [](Player& p) { p.SpeedSliderChanged(0); }, "playButton",
         [] { return text(73); }},
        {"search lock without a track", [](Player& p) { p.TSLockClear(); }, "Label5",
         [] { return text(133) + text(134); }},
    };
    const auto shown = [](PlayerForm& form, const char* control) {
        QWidget* w = form.findChild<QWidget*>(QLatin1String(control));
        // The casts give null for a null widget, so a missing control ends in a text such as "<no
        // Label5>" that fails the comparison by name and does not crash the test.
        if (auto* frame = qobject_cast<QGroupBox*>(w)) return frame->title();
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
        return QStringLiteral("<no %1>").arg(QLatin1String(control));
    };
    const std::int16_t slot = Open();
    PlayerForm& form = Form(slot);
    // The cases share one player and run in order, each starting from what the last one left. The
    // first relies on a new player standing at speed 0, and the pause case follows one that set
    // speed 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp(*form.player());
        // The caption is checked before the language change too, so a failure further down points
        // to the change and not to the set-up.
        ASSERT_EQ(shown(form, c.control), c.expected());
        app.ReloadAllLanguages(2);
        EXPECT_NE(text(131), "Speed:");
        EXPECT_EQ(shown(form, c.control), c.expected());
        app.ReloadAllLanguages(1);
        EXPECT_EQ(shown(form, c.control), c.expected());
    }
}

TEST_F(PlayerFormTest, TheExtendedViewShowsTheExtraControlsAtItsHeight) {
    const std::int16_t slot = Open();
    PlayerForm& form = Form(slot);
    auto* control = dynamic_cast<ProfilePlayerControl*>(app.players().Player(slot));
    ASSERT_NE(control, nullptr);
    const QPoint place = form.pos();
    EXPECT_FALSE(form.IsExtendedView());
    // The main window is not shown in this test, so isVisible could be false for a child whatever
    // its own state. isHidden tells whether the control itself was hidden.
    EXPECT_TRUE(Child(form, "Frame4")->isHidden());
    EXPECT_EQ(InnerHeight(form), Twips(form, 3375));
    // Never narrower than its controls need.
    EXPECT_EQ(form.width(), std::max(Twips(form, 4890), form.minimumWidth()));
    // The second round asks for a view that is already on. The height must be set and not added
    // to: at 15 twips a pixel it stays 324 and does not grow by another 99.
    for (int round = 0; round < 2; ++round) {
        control->SetExtendedView(true);
        EXPECT_TRUE(form.IsExtendedView());
        EXPECT_FALSE(Child(form, "Frame4")->isHidden());
        EXPECT_TRUE(form.action("mExtra")->isChecked());
        EXPECT_EQ(InnerHeight(form), Twips(form, 4860));
        EXPECT_EQ(form.pos(), place) << "the window stays put";
    }
    // The menu item toggles, so from the extended view it must lead back to exactly the height the
    // window had at first.
    form.action("mExtra")->trigger();
    EXPECT_FALSE(form.IsExtendedView());
    EXPECT_TRUE(Child(form, "Frame4")->isHidden());
    EXPECT_EQ(InnerHeight(form), Twips(form, 3375));
}

TEST(PlayerKeyCommandTest, OnlyCtrlTabLooksAtTheModifiers) {
    using K = PlayerKeyCommand;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        K command;
    };
    // O and P give the same command with a modifier held. Plus and Minus change the day only with
    // Qt's keypad flag, since the key code is the same on both parts of the keyboard. HotKey is
    // the answer for keys without a command of their own here.
    const Case cases[] = {
        {Qt::Key_O, Qt::NoModifier, K::RepeatPreviousFrame},
        {Qt::Key_O, Qt::ControlModifier, K::RepeatPreviousFrame},
        {Qt::Key_P, Qt::ShiftModifier, K::RepeatNextFrame},
        {Qt::Key_Space, Qt::NoModifier, K::TogglePause},
        {Qt::Key_M, Qt::NoModifier, K::RepeatMotion},
        {Qt::Key_Plus, Qt::KeypadModifier, K::NextDay},
        {Qt::Key_Minus, Qt::KeypadModifier, K::PreviousDay},
        {Qt::Key_Plus, Qt::NoModifier, K::HotKey},
        {Qt::Key_Minus, Qt::NoModifier, K::HotKey},
        {Qt::Key_Tab, Qt::ControlModifier, K::FocusNextWindow},
        {Qt::Key_Tab, Qt::NoModifier, K::HotKey},
        {Qt::Key_A, Qt::ControlModifier, K::HotKey},
        {Qt::Key_Up, Qt::NoModifier, K::HotKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerKeyCommandOf(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers;
}

// A browser that notes how it was run.
class NotedBrowser final : public HiddenWindow<BrowserWindow> {
public:
    explicit NotedBrowser(std::vector<int>& runs) : runs_(runs) {}
    void RunBrowser(std::uint8_t mode) override { runs_.push_back(mode); }
    void ShowFiles() override {}
    void SetArchieveDirs(const std::vector<ByteString>&) override {}
    void FileFunctionCompleted() override {}

private:
    // Refers to a list owned by the test, which must outlive the client state that owns this
    // browser.
    std::vector<int>& runs_;
};

TEST_F(PlayerFormTest, KeysOnEveryRoutedControlGoThroughOneTable) {
    // Declared before the client state, so it is destroyed after it and the browser's reference
    // stays valid to the end.
    std::vector<int> browserRuns;
    ClientWindowFactories f = Factories(this);
    f.browser = [&browserRuns] { return std::make_unique<NotedBrowser>(browserRuns); };
    AppMod own{[] { return std::make_unique<test::FakeReceiver>(); }, test::WithStandIns(f, own),
               test::TestAppParts(), folder.file("own.ini")};
    // Has to come before CreatePlayer: the player factory reads appPtr when it runs, and would
    // otherwise tie the window to the fixture's client state.
    appPtr = &own;
    test::StandInCommands hotKeys(own);
    // Sets each bit except the sign, so that no hot key is held back for want of a right.
    own.login().SetRights(UserRights(0x7FFFFFFF));
    const std::int16_t slot = own.players().CreatePlayer();
    own.players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
    PlayerForm& form = *PlayerFormOf(*own.players().Player(slot));
    PlayerControls& c = form.controls();
    // The form itself and four controls that would otherwise handle keys on their own. The play
    // button is checked separately below.
    QWidget* routed[] = {&form, &c.timeline(), &c.graphTrack(), &c.speedSlider(), &c.dayPicker()};
    const auto press = [](QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, m);
        // A new event starts out accepted. Ignoring it first makes the result mean that something
        // on the way, the widget or one of its parents, really took the key.
        event.ignore();
        QApplication::sendEvent(w, &event);
        return event.isAccepted();
    };
    for (QWidget* w : routed) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Space pauses and resumes: the player's saved speed comes back.
        Player& player = *form.player();
        const std::int32_t before = player.Panel().speed;
        EXPECT_TRUE(press(w, Qt::Key_Space));
        EXPECT_TRUE(press(w, Qt::Key_Space));
        EXPECT_EQ(player.Panel().speed, before);
        // Keypad + and − move the day one forward and back.
        const double day = player.Panel().pickerDate;
        // The pair shows that both keys are taken and cancel out. Which way each one moves the day
        // is checked on the play button further down.
        EXPECT_TRUE(press(w, Qt::Key_Plus, Qt::KeypadModifier));
        EXPECT_TRUE(press(w, Qt::Key_Minus, Qt::KeypadModifier));
        EXPECT_EQ(player.Panel().pickerDate, day);
        // Ctrl+A reaches the hot-key table: the archive browser opens.
        const std::size_t runs = browserRuns.size();
        EXPECT_TRUE(press(w, Qt::Key_A, Qt::ControlModifier));
        EXPECT_EQ(browserRuns.size(), runs + 1);
    }
    // The play button's keys go the same way and act once: keypad + moves
    // the day one forward, keypad − one back.
    {
        Player& player = *form.player();
        const double day = player.Panel().pickerDate;
        EXPECT_TRUE(press(&c.playButton(), Qt::Key_Plus, Qt::KeypadModifier));
        // Exactly one day: if both the button and the window behind it acted on the same key, the
        // date would move by two.
        EXPECT_EQ(player.Panel().pickerDate, day + 1);
        EXPECT_TRUE(press(&c.playButton(), Qt::Key_Minus, Qt::KeypadModifier));
        EXPECT_EQ(player.Panel().pickerDate, day);
    }
    // Up is the control's own: the slider still moves.
    const int value = c.speedSlider().value();
    c.speedSlider().setFocus();
    // PlayerKeyCommandOf answers HotKey for Up as well, yet the key must still reach the slider.
    // That is why the slider's value is checked here and not whether the event was accepted.
    press(&c.speedSlider(), Qt::Key_Up);
    EXPECT_NE(c.speedSlider().value(), value);
    // The test's own client state ends with this function while the fixture's factories live on,
    // so the pointer must not be left on it.
    appPtr = &app;
}

TEST_F(PlayerFormTest, PropertiesShowTheSetupDialogOnThisPlayerAndActivationFollows) {
    main.show();
    const std::int16_t first = Open();
    const std::int16_t second = Open();
    Form(second).action("Props")->trigger();
    EXPECT_TRUE(app.tools().PlayerTool().IsVisible());
    EXPECT_EQ(toolBarUpdates, 1);
    PlayerToolDialog* dialog = PlayerToolDialogOf(app.tools().PlayerTool());
    ASSERT_NE(dialog, nullptr);
    // The dialog counts players from 0 and ordinals start at 1, hence the added one. With two
    // players open, the second has state().player 1, which is ordinal 2, and that is turned back
    // into its slot.
    EXPECT_EQ(
        app.players().PlayerIndexAtOrdinal(static_cast<std::int16_t>(dialog->state().player + 1)),
        second);
    // With the dialog open, the player that becomes active is shown in it.
    Form(first).Activate();
    EXPECT_EQ(
        app.players().PlayerIndexAtOrdinal(static_cast<std::int16_t>(dialog->state().player + 1)),
        first);
    // The close box hides the dialog; it stays loaded.
    dialog->close();
    EXPECT_FALSE(app.tools().PlayerTool().IsVisible());
    EXPECT_NE(app.tools().ExistingTool(ToolWindowKind::PlayerTool), nullptr);
    // Following the active player is only for an open dialog; activation must not bring a hidden
    // one back.
    Form(second).Activate();
    EXPECT_FALSE(app.tools().PlayerTool().IsVisible());
}

TEST_F(PlayerFormTest, TheFilterButtonOpensTheTextSearchToChooseAndALanguageChangeKeepsItsMode) {
    const std::int16_t slot = Open();
    Form(slot).findChild<QPushButton*>("Command9")->click();
    TextSearchDialog* search = TextSearchDialogOf(app.tools().TextSearch());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->state().chooseMode());
    EXPECT_EQ(search->state().TargetPlayer, slot);
    // The same button serves both modes, so the pointer is kept and only its text is expected to
    // change.
    QPushButton* find = search->findChild<QPushButton*>("findButton");
    EXPECT_EQ(find->text(), "OK");
    app.ReloadAllLanguages(2);
    EXPECT_EQ(find->text(), text(1)) << "still choose mode";
    app.ReloadAllLanguages(1);
    // Search mode names its source in the title, also after a language change.
    app.tools().TextSearch().InitSearch(3, slot, 7, "Till 1", 0);
    EXPECT_EQ(find->text(), "Find");
    app.ReloadAllLanguages(2);
    EXPECT_EQ(search->windowTitle(), text(119) + ":   Till 1");
    EXPECT_EQ(find->text(), text(120));
    // Choose mode hands a typed filter to the player and hides.
    app.ReloadAllLanguages(1);
    app.tools().TextSearch().InitSearch(-1, slot, -1, "", 1);
    search->findChild<QLineEdit*>("definitionEdit")->setText("VOID");
    // setText alone does not emit textEdited, so the signal is sent by hand to make the dialog see
    // a typed filter.
    Q_EMIT search->findChild<QLineEdit*>("definitionEdit")->textEdited("VOID");
    find->click();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(Form(slot).player()->Panel().filterText, u"VOID");
    // The close box unloads it; the next search makes a new one.
    app.tools().TextSearch().InitSearch(-1, slot, -1, "", 1);
    // The dialog is unloaded by this, so the pointer taken at the top of the test must not be used
    // from here on.
    TextSearchDialogOf(app.tools().TextSearch())->close();
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::TextSearch), nullptr);
}

TEST_F(PlayerFormTest, CloseBoxAndCloseCommandEmptyTheSlotOnceFromTheEventLoop) {
    // The first round uses the close box, the second the menu command.
    for (int how = 0; how < 2; ++how) {
        const std::int16_t slot = Open();
        PlayerForm& form = Form(slot);
        if (how == 0) {
            form.close();
        } else {
            form.action("MClose")->trigger();
            // A second command before the event loop has run must do no harm: the slot is still
            // occupied, and closing it has to happen once.
            form.action("MClose")->trigger();
        }
        EXPECT_NE(app.players().Player(slot), nullptr)
            << "closed from the event loop, not under the click";
        // Only running events empties the slot. After this line the form reference is dead, so the
        // rest looks at the client state alone.
        ASSERT_TRUE(test::runEventsUntil([&] { return app.players().Player(slot) == nullptr; }));
        // Closing the player must also give back whatever receivers it held, so none of them may
        // still be in use.
        for (std::int16_t r = 1; r <= app.receivers().LastIndex(); ++r)
            EXPECT_FALSE(app.receivers().IsReceiverInUse(r));
    }
}

TEST_F(PlayerFormTest, AProfilesTwipsLandOnTheClientAreaOrTheScreen) {
    struct Case {
        bool single;
        double left;
        double top;
    };
    // None of these places falls on a whole pixel at 15 twips each: 820 / 15 is 54.67 and becomes
    // pixel 55.
    for (const Case& c : {Case{true, 820, 830}, Case{true, 520, 730}, Case{false, 820, 830}}) {
        app.monitors().SetSingleWindowMode(c.single);
        main.show();
        const std::int16_t slot = app.players().CreatePlayer();
        auto* control = dynamic_cast<ProfilePlayerControl*>(app.players().Player(slot));
        // The place is set between creating and initializing, which is why Open is not used here.
        // InitPlayer then opens the window where it was told to.
        control->SetWindowRect(c.left, c.top, 4890, 3375);
        // Not shown yet: it reports where it will go.
        EXPECT_EQ(control->WindowLeft(), c.left);
        EXPECT_EQ(control->WindowTop(), c.top);
        app.players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
        PlayerForm& form = Form(slot);
        control->SetExtendedView(true);
        EXPECT_TRUE(control->IsExtendedView());
        const QPoint expected(Twips(form, c.left), Twips(form, c.top));
        if (c.single) {
            ASSERT_FALSE(form.isWindow());
            // Inside the main window a child's position counts from the main window's corner,
            // while the twips count from the client area. The central widget's offset makes up the
            // difference.
            EXPECT_EQ(form.pos(), expected + main.centralWidget()->geometry().topLeft());
        } else {
            ASSERT_TRUE(form.isWindow());
            EXPECT_EQ(form.pos(), expected);
        }
        EXPECT_EQ(InnerHeight(form), Twips(form, 4860));
        // Where the profile put it, it reports the profile's own twips
        // (520 is no whole number of pixels), counted as they were set.
        EXPECT_EQ(control->WindowLeft(), c.left);
        EXPECT_EQ(control->WindowTop(), c.top);
        // Moved by the user: its new place, in the same count.
        form.move(form.pos() + QPoint(10, 5));
        const double perPixel = TwipsPerPixel(form);
        // After a move the pixels decide. With 15 twips a pixel, 820 became pixel 55, ten more
        // make 65, and the window reports 975.
        EXPECT_DOUBLE_EQ(control->WindowLeft(), (expected.x() + 10) * perPixel);
        EXPECT_DOUBLE_EQ(control->WindowTop(), (expected.y() + 5) * perPixel);
        app.players().ClosePlayer(slot);
    }
}

// The whole road over the real windows: a profile applied to the main
// window (on a simulated framed desktop) and its players, then read back,
// gives the same rectangle and player places in both modes, with the main
// window at (0, 0) and at (100, 50) twips.
TEST_F(PlayerFormTest, AProfilesPlayersAndMainWindowReadBackAsApplied) {
    // Gives the main window a pretended frame, 16 pixels wide and 39 high in total, so the test
    // does not depend on the desktop it runs on.
    SetStandInFrame(main, FrameOfExtent(16, 39));
    QtProfileMainWindow part(main, {});
    AppModProfileTarget target(app, part);
    AppModProfileCapture screen(app, part);
    OstrelProfiles profiles;
    ProfileApplier applier(profiles, target);
    app.login().SetRights(UserRights(static_cast<std::int32_t>(UserRight::RightPlayback)));
    main.show();
    struct Case {
        bool single;
        std::int32_t left;
        std::int32_t top;
    };
    for (const Case& c :
         {Case{true, 0, 0}, Case{true, 100, 50}, Case{false, 0, 0}, Case{false, 100, 50}}) {
        SCOPED_TRACE(std::to_string(c.single) + " " + std::to_string(c.left));
        ProfileRecord& p = profiles.Profiles[1];
        // One record serves all four cases. Without clearing it, the players added below would
        // pile up from case to case.
        ClearProfile(p);
        p.SingleWindow = c.single;
        p.WindowLeft = c.left;
        p.WindowTop = c.top;
        p.WindowWidth = 13500;
        p.WindowHeight = 10500;
        // At 15 twips a pixel these places are not whole pixels: 3007 becomes 200, which would
        // read back as 3000. The capture must therefore return the twips as applied, not ones
        // worked out from pixels.
        for (const auto& [x, y] : {std::pair{1000, 2000}, std::pair{3007, 2501}}) {
            ProfilePlayerRecord player;
            player.Name = "Player";
            player.Left = x;
            player.Top = y;
            p.Players.push_back(player);
        }
        applier.LoadProfileX(1);
        // Still two in the later cases, so loading a profile replaces the players of the one
        // before instead of adding to them.
        ASSERT_EQ(app.players().CountPlayers(), 2);
        // The frame is outside the client area.
        EXPECT_EQ(main.width(), std::lround(13500 / TwipsPerPixel(main)) - 16);

        ProfileRecord captured = p;
        ASSERT_TRUE(CaptureProfile(screen, captured).ok());
        EXPECT_EQ((std::vector<std::int32_t>{captured.WindowLeft, captured.WindowTop,
                                             captured.WindowWidth, captured.WindowHeight}),
                  (std::vector<std::int32_t>{c.left, c.top, 13500, 10500}));
        ASSERT_EQ(captured.PlayerCount(), 2u);
        // Players are counted from 1 here, in step with PlayerCount.
        for (std::size_t i = 1; i <= 2; ++i) {
            EXPECT_EQ(captured.Players[i].Left, p.Players[i].Left) << i;
            EXPECT_EQ(captured.Players[i].Top, p.Players[i].Top) << i;
        }
    }
    app.players().CloseAllPlayers();
}

// While the server works for the player (its graph, a search, an export)
// the speed slider, the graph track, the day picker, the window menu, the
// speed frame and the graph and time labels are off; its answer turns them
// on again.
TEST_F(PlayerFormTest, TheWindowMenuAndTheControlsAreOffWhileAGraphASearchOrAnExportRuns) {
    const std::int16_t slot = Open();
    PlayerForm& form = Form(slot);
    Player& player = *form.player();
    // One player is open, so the last platform made is its own. Answers put into this socket play
    // the server's part for the rest of the test.
    FakeTcpClient& socket = *platforms.back().socket;
    const auto expectEnabled = [&](bool on, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(form.playerMenu().menuAction()->isEnabled(), on);
        for (const char* name :
             {"speedSlider", "graphTrack", "DTPicker1", "Frame1", "Label1", "positionLabel"})
            EXPECT_EQ(Child(form, name)->isEnabled(), on) << name;
    };
    // The load starts the connection, and the answers must follow in the order of the exchange:
    // accepted, session, login, tracks. After the track list the player asks for the graph by
    // itself.
    player.LoadTracks({0, 3}, {""});
    socket.accept();
    socket.deliver(qmp::buildMessage(qmp::SessionResponse{"S-1"}));
    qmp::LoginResponse login;
    login.loginStatus = 1;
    socket.deliver(qmp::buildMessage(login));
    qmp::TrackInfo tracks;
    tracks.trackCount = 1;
    qmp::TrackInfoEntry camera;
    camera.trackType = 1;
    camera.sourceId = 3;
    // The track has two numbers. The search below names it by this one, 1001, not by the source
    // number 3.
    camera.engineSourceId = 1001;
    camera.name = "Cam 3";
    tracks.entries.push_back(camera);
    socket.deliver(qmp::buildMessage(tracks));
    ASSERT_EQ(player.State(), PlayerState::PlayerGraphRequested);
    expectEnabled(false, "the graph asked for");
    // An empty graph is answer enough to make the player ready.
    socket.deliver(qmp::buildMessage(qmp::GraphResponse{}));
    ASSERT_EQ(player.State(), PlayerState::PlayerReady);
    expectEnabled(true, "ready");

    player.SearchNextFrame(-1, 1001, 2);
    ASSERT_EQ(player.State(), PlayerState::PlayerMotionSearching);
    expectEnabled(false, "searching");
    socket.deliver(qmp::buildMessage(qmp::SearchResponse{DateTimeCodes{-1, 0}}));
    ASSERT_EQ(player.State(), PlayerState::PlayerReady);
    expectEnabled(true, "the search answered");

    // The zoom covers a single second, from 28800 to 28801, so a selection over the whole time
    // line stays that short. The graph answer is delivered before the selection and the export
    // follow.
    player.ZoomTo(8 * 3600, 8 * 3600 + 1);
    socket.deliver(qmp::buildMessage(qmp::GraphResponse{}));
    player.TimelineSelectionChanged(true, 0, TimelineModel::kMaximum);
    player.SelectionExport();
    ASSERT_EQ(player.State(), PlayerState::PlayerExporting);
    expectEnabled(false, "exporting");
    // The play button is left out of the list above because it has to stay on during an export,
    // where a click on it cancels.
    EXPECT_TRUE(form.controls().playButton().isEnabled()) << "the export's Cancel";
    form.controls().playButton().click();
    EXPECT_FALSE(player.Export().Running());
    // Cancelling does not lead straight back to ready. No answer has been delivered for the new
    // connection yet, so the controls are still off.
    expectEnabled(false, "cancelled: the refresh connects anew");
    app.players().ClosePlayer(slot);
}

// A profile gives every player 4890 x 3375 twips. Inside the main window
// (the caption strip on top) and as a window of its own the controls get the
// same room: each at least the size it needs (the day picker shows the whole
// date), each inside the window and its frame, laid out alike in both modes,
// in the normal and the extended view.
TEST_F(PlayerFormTest, AtAProfilesSizeTheControlsFitAndAreLaidOutAlikeInBothModes) {
    const char* const names[] = {
        "Frame3",      "BitmapSlider1", "Label1",    "graphTrack",   "Command1",   "playButton",
        "Command3",    "Command4",      "DTPicker1", "Command5",     "liveButton", "Frame1",
        "speedSlider", "Frame4",        "Text1",     "Command9",     "Check1",     "Command7",
        "Command8",    "Command10",     "Command11", "trackSelector"};
    // Index 0 holds the places inside the main window, index 1 those of a window of its own.
    std::map<std::string, QRect> laidOut[2];
    main.show();
    for (const bool single : {true, false}) {
        for (const bool extended : {false, true}) {
            SCOPED_TRACE(std::string(single ? "inside the main window" : "a window") +
                         (extended ? ", extended" : ""));
            app.monitors().SetSingleWindowMode(single);
            const std::int16_t slot = app.players().CreatePlayer();
            auto* control = dynamic_cast<ProfilePlayerControl*>(app.players().Player(slot));
            control->SetWindowRect(900, 150, kProfilePlayerWidth, kProfilePlayerHeight);
            app.players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
            control->SetExtendedView(extended);
            PlayerForm& form = Form(slot);
            ASSERT_EQ(form.isWindow(), !single);
            // The time line shows while the controls are on.
            PlayerPanel panel = form.player()->Panel();
            // Works on a copy of the panel and hands it to the form alone. The controls show as
            // they would when ready, without a server exchange and without changing the player.
            panel.controlsEnabled = panel.playEnabled = true;
            form.ShowPanel(panel);
            // Qt carries out layout changes through posted events, so these have to run before any
            // size is measured.
            test::runEventsFor(20);

            QWidget* strip = ToolWindowCaptionStrip(form);
            ASSERT_EQ(strip != nullptr, single);
            const int top = single ? strip->height() : 0;
            // The room for controls starts below the caption strip where there is one, so the
            // strip is not counted as usable height.
            const QRect area(0, top, form.width(), form.height() - top);
            EXPECT_GE(area.width(), Twips(form, kProfilePlayerWidth));
            EXPECT_GE(area.height(),
                      Twips(form, extended ? kPlayerExtendedHeightTwips : kProfilePlayerHeight));
            if (single) {
                // The demo's playback layout leaves it this room beside its tiles.
                EXPECT_LE(form.width(), kDemoPlayerRoomWidth);
                EXPECT_LE(form.height(), kDemoPlayerRoomHeight);
            }
            for (const char* name : names) {
                QWidget* w = Child(form, name);
                ASSERT_NE(w, nullptr) << name;
                // Asks whether the control would show if the form did, whatever the state of its
                // parents. A hidden control is accepted in the normal view only; in the extended
                // view all the named ones must show.
                if (!w->isVisibleTo(&form)) {
                    EXPECT_FALSE(extended) << name;
                    continue;
                }
                // The controls sit in frames at different depths, so their places are brought to
                // the form's coordinates before they are compared.
                const QRect inForm(w->mapTo(&form, QPoint(0, 0)), w->size());
                EXPECT_TRUE(area.contains(inForm)) << name;
                EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name;
                // A control capped below its hint is judged by the cap: with a hint of 40 and a
                // maximum of 24, a height of 24 is enough.
                const QSize needed = w->minimumSizeHint().boundedTo(w->maximumSize());
                EXPECT_GE(w->width(), needed.width()) << name;
                EXPECT_GE(w->height(), needed.height()) << name;
                // Moving the place up by the strip's height makes the two modes comparable. Only
                // the normal view is recorded, so the extended run does not overwrite it.
                if (!extended) laidOut[single ? 0 : 1][name] = inForm.translated(0, -top);
            }
            const QDateEdit& day = form.controls().dayPicker();
            const QLineEdit* dayText = day.findChild<QLineEdit*>();
            ASSERT_NE(dayText, nullptr);
            EXPECT_EQ(day.text().size(), 10);  // dd.MM.yyyy
            // Measured in the edit field's own font against the room inside its borders, because a
            // field can meet its minimum size and still cut the text off.
            EXPECT_LE(dayText->fontMetrics().horizontalAdvance(day.text()),
                      dayText->contentsRect().width())
                << "the whole date shows";
            app.players().ClosePlayer(slot);
            // Lets the events left by closing run, so the next round starts without remains of
            // this window.
            test::runEventsFor(0);
        }
    }
    // Comparing the maps checks the names along with the places, so a control that shows in only
    // one mode fails as well.
    EXPECT_EQ(laidOut[0], laidOut[1]) << "laid out alike in both modes";
}

TEST(UnplacedWindowPlaceTest, TheFirstFreeSpotTopMostThenLeftMostElseACascadeInside) {
    const QSize size(383, 245);
    const QRect area(48, 0, 1232, 980);  // right of a 45-pixel bar, 3 apart
    struct Case {
        const char* what;
        std::vector<QRect> occupied;
        // How many steps down the cascade to go if no spot is free. It is ignored when there is
        // room, as the first case shows with 3.
        int cascade;
        QPoint expected;
    };
    // The area ends at 1280 across and 980 down. Right of one tile is 48 + 320 + 3 = 371. Two
    // cascade steps of 20 give 88 and 40. Sixty would give 1248, so the place is held at 1280 -
    // 383 = 897 and 980 - 245 = 735.
    const Case cases[] = {
        {"nothing there: the area's top left", {}, 3, {48, 0}},
        {"right of a wall of 3 x 3 tiles",
         {QRect(48, 0, 964, 726)},
         0,
         {48, 729}},  // 1012 + 3 + 383 > 1280: below it
        {"right of one tile", {QRect(48, 0, 320, 240)}, 0, {371, 0}},
        {"below a row that fills the width", {QRect(48, 0, 1232, 300)}, 0, {48, 303}},
        {"between two tiles with room",
         {QRect(48, 0, 100, 100), QRect(600, 0, 100, 100)},
         0,
         {151, 0}},
        {"no room: a cascade step", {QRect(0, 0, 1280, 1000)}, 2, {88, 40}},
        {"no room, far down the cascade: kept inside", {QRect(0, 0, 1280, 1000)}, 60, {897, 735}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UnplacedWindowPlace(PlayerPlacementRoom{area, c.occupied}, size, c.cascade),
                  c.expected);
    }
}

TEST_F(PlayerFormTest, UnplacedPlayersOpenRightOfTheLeftBarBesideWhatIsOnTheWall) {
    app.monitors().SetSingleWindowMode(true);
    main.show();
    // A child's position counts from the main window's corner. Taking this offset away gives
    // places on the wall, in the same count as the tile's.
    const QPoint origin = main.centralWidget()->geometry().topLeft();
    const QRect wall(QPoint(0, 0), main.centralWidget()->size());
    // A tile in the wall's top left corner, right of the bar.
    const std::int16_t n = app.monitors().CreateMonitor();
    TSWMonitor& tile = *app.monitors().wall().Tile(n);
    tile.Left = kWallLeft;
    tile.Top = 0;
    tile.Width = 320;
    tile.Height = 240;
    const QRect tileRect(tile.Left, tile.Top, tile.Width, tile.Height);
    const std::int16_t a = Open();
    // The second player has to avoid the first one as well as the tile, so the order of opening
    // matters.
    const std::int16_t b = Open();
    const QRect first = Form(a).geometry().translated(-origin);
    const QRect second = Form(b).geometry().translated(-origin);
    for (const QRect& r : {first, second}) {
        EXPECT_GE(r.left(), kMainLeftBarWidth) << "clear of the left bar";
        EXPECT_TRUE(wall.contains(r));
        EXPECT_FALSE(r.intersects(tileRect));
    }
    EXPECT_FALSE(first.intersects(second));
    // QRect::right is the last pixel inside, one less than left plus width. So 1 is added to reach
    // the edge and 3 for the gap.
    EXPECT_EQ(first.topLeft(), QPoint(tileRect.right() + 1 + 3, 0)) << "right of the tile";

    // A wall with no room left: the cascade, still right of the bar.
    tile.Left = 0;
    // Stretched over the whole wall, the bar's part included, the tile leaves no free spot
    // anywhere.
    tile.Width = wall.width();
    tile.Height = wall.height();
    const std::int16_t c = Open();
    // Two players are already open, so the third is put two steps of 20 pixels down the cascade,
    // counted from the wall's left edge and not from 0.
    EXPECT_EQ(Form(c).pos() - origin, QPoint(kWallLeft + 2 * 20, 2 * 20));
}

TEST_F(PlayerFormTest, AnUnplacedPlayerWindowOpensRightOfTheMainWindowsStrip) {
    app.monitors().SetSingleWindowMode(false);
    // In this mode the main window is only a narrow strip, so there is screen left beside it for
    // the player.
    main.setGeometry(0, 0, 47, 600);
    main.show();
    const std::int16_t a = Open();
    PlayerForm& form = Form(a);
    ASSERT_TRUE(form.isWindow());
    // Both sides are measured with their desktop frames, since two windows can overlap at the
    // frames even when their contents do not.
    EXPECT_GT(form.frameGeometry().left(), main.frameGeometry().right());
}

}  // namespace
}  // namespace ostrel
