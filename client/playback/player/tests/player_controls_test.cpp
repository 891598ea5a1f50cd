// The player window's controls, offscreen: the time line's scale does not
// depend on its width, the program's own changes reach the widgets without
// reaching the player, and the user's do reach it.

#include "client/playback/player/player_controls.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include "client/playback/player/timeline_widget.h"
#include "client/playback/tests/support/player_fixture.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

using test::Sent;

// The last column, not the width, stands for the maximum: a line of 120 columns spreads the scale
// over 119 steps. Three widths are tried so that a scale tied to one size would fail in at least
// two of them.
TEST(TimelineWidgetTest, TheScaleRunsTo10000WhateverTheWidth) {
    for (int width : {120, 302, 1000}) {
        SCOPED_TRACE(width);
        TimelineWidget line;
        line.resize(width, 40);
        EXPECT_EQ(line.scaleAt(0), 0);
        EXPECT_EQ(line.scaleAt(width - 1), TimelineModel::kMaximum);
        // A pointer dragged past the right edge is held at the maximum, so a drag can't choose a
        // position outside the scale.
        EXPECT_EQ(line.scaleAt(width + 50), TimelineModel::kMaximum);
        EXPECT_EQ(line.columnOf(TimelineModel::kMaximum), width - 1);
        // Half the scale falls between two columns for these even widths and rounds up: for 120 it
        // is 119 / 2 = 59.5, so column 60, and for 1000 it is 499.5, so column 500.
        EXPECT_EQ(line.columnOf(5000), (width - 1 + 1) / 2);
    }
}

// A picture three pixels wide is drawn over 300 columns, so each of its columns should cover about
// 100 of them. The grey middle one is looked for at 150, the white outer ones at 50 and 250, well
// away from the borders where scaling could blend the colours.
TEST(TimelineWidgetTest, TheGraphIsStretchedToTheWidget) {
    TimelineModel model;
    model.picture.serial = 1;
    model.picture.width = 3;
    model.picture.height = 50;
    model.picture.pixels.assign(150, rgbColor(255, 255, 255));
    // Pixels lie row by row, so y * 3 + 1 is the middle pixel of row y. All 50 rows are painted,
    // which makes the height at which the shot is sampled unimportant.
    for (int y = 0; y < 50; ++y)
        model.picture.pixels[static_cast<std::size_t>(y * 3 + 1)] = rgbColor(112, 112, 112);
    model.value = TimelineModel::kMaximum;  // the marker out of the way, at the right edge
    TimelineWidget line;
    line.resize(300, 60);
    line.setModel(model);
    const QImage shot = line.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(150, 30)), QColor(112, 112, 112));
    EXPECT_EQ(QColor(shot.pixel(50, 30)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(shot.pixel(250, 30)), QColor(255, 255, 255));
}

// Hands one mouse event straight to the widget. sendEvent returns after the event is handled, so a
// test can check the model or the recorded callbacks on the next line.
void mouse(QWidget& w, QEvent::Type type, int x, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(x, 10);
    // The second button argument is the state after the event, as Qt reports it: on a release
    // nothing is held any more.
    QMouseEvent event(type, at, w.mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
    QApplication::sendEvent(&w, &event);
}

// Records the callbacks as text in one list, so their order is checked along with their values.
// With 201 columns there are 200 steps, and column 20 stands for 1000.
TEST(TimelineWidgetTest, TheUsersDragHoldsChoosesAndSelects) {
    TimelineWidget line;
    line.resize(201, 40);  // 50 steps of the scale a pixel
    std::vector<std::string> events;
    line.onHoldStart = [&] { events.push_back("hold"); };
    line.onHoldEnd = [&] { events.push_back("release"); };
    line.onValueChosen = [&](std::int32_t v) { events.push_back("value " + std::to_string(v)); };
    line.onSelectionChanged = [&](bool has, std::int32_t a, std::int32_t b) {
        events.push_back("selection " + std::to_string(has) + " " + std::to_string(a) + " " +
                         std::to_string(b));
    };
    line.onRightButton = [&] { events.push_back("menu"); };
    mouse(line, QEvent::MouseButtonPress, 20, Qt::LeftButton);
    mouse(line, QEvent::MouseMove, 60, Qt::LeftButton);
    EXPECT_EQ(line.model().value, 3000) << "the marker follows the pointer while held";
    // The value is reported once, from where the button was let go: column 50 gives 2500, not the
    // 3000 last shown during the move. The release callback comes before the value.
    mouse(line, QEvent::MouseButtonRelease, 50, Qt::LeftButton);
    // With Shift the drag selects instead of moving the marker, so no hold is reported. The press
    // at column 80 gives an empty span, 4000 to 4000. Dragging to 40 gives 4000 and 2000: the ends
    // stay in the order of the drag, unsorted.
    mouse(line, QEvent::MouseButtonPress, 80, Qt::LeftButton, Qt::ShiftModifier);
    mouse(line, QEvent::MouseMove, 40, Qt::LeftButton, Qt::ShiftModifier);
    mouse(line, QEvent::MouseButtonRelease, 40, Qt::LeftButton, Qt::ShiftModifier);
    mouse(line, QEvent::MouseButtonPress, 100, Qt::RightButton);
    EXPECT_EQ(events,
              (std::vector<std::string>{"hold", "release", "value 2500", "selection 1 4000 4000",
                                        "selection 1 4000 2000", "menu"}));
}

// The controls as the player's window.
class ControlsView final : public PlayerView {
public:
    // Calls that concern the rest of the window do nothing here. The panel, the zoom menu and the
    // focus are passed on to the real controls.
    void SetCaption(ByteView) override {}
    void ShowPlayerWindow() override {}
    void FocusPlayerWindow() override {}
    void SetSetupMenuEnabled(bool) override {}
    void SetControlsEnabled(bool) override {}
    void ClearTrackSelectors() override {}
    void AddTrackName(ByteView) override {}
    void SelectFirstTrack() override {}
    void ShowPlaybackDate(double) override {}
    // Passed on directly, without a queue, so a test can read the widgets right after a call to
    // the player.
    void ShowPanel(const PlayerPanel& panel) override { controls.showPanel(panel); }
    void ShowZoomMenu(const ZoomMenuState& menu) override { controls.showZoomMenu(menu); }
    void FocusPlayButton() override { controls.focusPlayButton(); }

    PlayerControls controls;
};

// Brings a player with one track to the ready state, with real controls attached in both
// directions: the player reaches them through the view, and they reach the player through
// setPlayer.
class PlayerControlsTest : public ::testing::Test {
protected:
    PlayerControlsTest() {
        player = std::make_unique<Player>(platform.make(), host, view);
        host.owned = &player;
        // Linked before InitPlayer, so the controls already know their player when its first
        // changes are shown.
        view.controls.setPlayer(player.get());
        player->InitPlayer(1, "Player 1", "127.0.0.1", 8765, false);
        player->LoadTracks({0, 3}, {""});
        // The server's side of the start, in the order the session goes through it: connection,
        // session, login, track list, graph. The empty graph answer is the last step before the
        // player is ready.
        platform.socket->accept();
        platform.socket->deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
        platform.socket->deliver(testing::loginAnswer(ByteString(1, '\x01')));
        platform.socket->deliver(testing::trackList(1, {testing::trackEntry(1, "3", 1001, "A")}));
        platform.socket->deliver(qmp::buildMessage(qmp::GraphResponse{}));
        // Drops the requests of the start, so sent() in a test sees only what the test itself
        // caused.
        platform.socket->takeSent();
    }
    // The player is destroyed before the view, because it is declared after it. The controls must
    // let go of it first, or they would keep a pointer to a dead player.
    ~PlayerControlsTest() override { view.controls.setPlayer(nullptr); }

    // Empties the socket's record, messages with other codes included. A second call therefore
    // counts only what was sent in between, and a test that needs two codes can't get them from
    // two calls in a row.
    std::vector<Sent> sent(const std::string& code) {
        std::vector<Sent> out;
        for (Sent& m : test::parseAll(platform.socket->takeSent()))
            if (m.code == code) out.push_back(std::move(m));
        return out;
    }

    FakeSessionPlatform platform;
    testing::FakePlayerHost host;
    ControlsView view;
    std::unique_ptr<Player> player;
};

// Days are serial numbers: 46000 is 9 December 2025, so 46003 is the 12th and 45992 the 1st.
TEST_F(PlayerControlsTest, TheProgramSetsTheDayPickerQuietlyAndTheUsersChangeReloads) {
    ASSERT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_EQ(view.controls.dayPicker().date(), QDate(2025, 12, 9));
    player->SetPlayerDateTime(46003, 100);  // the program changes the day
    EXPECT_EQ(view.controls.dayPicker().date(), QDate(2025, 12, 12));
    EXPECT_EQ(sent("0008").size(), 1u) << "one reload, not a second one from the picker";
    // Answers the reload's graph request, so the user's pick is made on a player that isn't still
    // waiting for the first one.
    platform.socket->deliver(qmp::buildMessage(qmp::GraphResponse{}));
    // Setting the date from outside raises the picker's change signal, as a pick by hand does.
    view.controls.dayPicker().setDate(QDate(2025, 12, 1));  // as the user picks
    EXPECT_EQ(player->PlayerDate(), 45992);
    EXPECT_EQ(sent("0008").size(), 1u);
}

TEST_F(PlayerControlsTest, TheSpeedSliderAndTheClockTimerFollowThePlayer) {
    EXPECT_TRUE(view.controls.clockTimer().isActive());
    EXPECT_EQ(view.controls.clockTimer().interval(), 100);
    view.controls.speedSlider().setValue(6);  // as the user moves it
    EXPECT_EQ(player->Panel().speed, 6);
    EXPECT_EQ(view.controls.playButton().text(), "Pause");
    // The button reads Pause, so the click stops playback: the slider returns to 0 while 6 is kept
    // as the speed for the next Play.
    view.controls.playButton().click();
    EXPECT_EQ(view.controls.speedSlider().value(), 0);
    EXPECT_EQ(player->SavedSpeed(), 6);
    player->ZoomNormal();
    EXPECT_FALSE(view.controls.clockTimer().isActive()) << "stopped while the graph is asked for";
}

// The middle of the slider's handle, where the style draws it.
QPoint handleCentre(const QSlider& slider) {
    // The style needs the slider's state to place the handle. The option is filled by hand because
    // QSlider's own initStyleOption is protected.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.upsideDown = slider.invertedAppearance();
    option.subControls = QStyle::SC_All;
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider)
        .center();
}

// A drag of the slider's handle by the user: held, moved, let go.
void dragSlider(QSlider& slider, int toX) {
    // Read before the press, since the handle moves with the events that follow.
    const QPoint from = handleCentre(slider);
    const auto send = [&slider](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // A move has no button that caused it, only buttons held, so the left button appears in
        // the second argument alone.
        QMouseEvent event(type, at, slider.mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&slider, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // One pixel at a time, as a real drag passes through the values in between. The loop stops
    // short of toX, and the move after it covers the end point, even when the drag starts there.
    for (int x = from.x(); x != toX; x += toX > x ? 1 : -1)
        send(QEvent::MouseMove, QPoint(x, from.y()), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(toX, from.y()), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(toX, from.y()), Qt::NoButton);
}

TEST_F(PlayerControlsTest, DraggingTheSpeedSliderRunsTheChangeStep) {
    QSlider& slider = view.controls.speedSlider();
    // The slider is never shown, so no layout sizes it. The handle's place and the drag's length
    // both follow from this size.
    slider.resize(250, 24);
    ASSERT_EQ(slider.value(), 0);
    // The far right column gives the top speed, 12. Column 0 in the second drag gives -12.
    dragSlider(slider, slider.width() - 1);
    ASSERT_FALSE(slider.isSliderDown());
    EXPECT_EQ(slider.value(), 12);
    EXPECT_EQ(player->Panel().speed, 12);
    EXPECT_EQ(view.controls.playButton().text(), "Pause");
    EXPECT_EQ(player->SavedSpeed(), 12);
    // Back through zero to a backward speed: the button follows each change.
    dragSlider(slider, 0);
    EXPECT_EQ(player->Panel().speed, -12);
    EXPECT_EQ(player->SavedSpeed(), -12);
    EXPECT_EQ(view.controls.playButton().text(), "Pause");
    view.controls.playButton().click();
    EXPECT_EQ(slider.value(), 0);
    EXPECT_EQ(view.controls.playButton().text(), "Play");
    view.controls.playButton().click();
    EXPECT_EQ(slider.value(), -12) << "Play resumes at the dragged speed";
}

}  // namespace
}  // namespace ostrel
