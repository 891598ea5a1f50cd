/*
 * Sends made-up wheel events to windows and checks the turns a MouseWheel reports to its handler.
 * Hooked windows stand in a table counted from 1, each with a target number that is handed on with
 * the turn. Vertical deltas add up until they make a step of 120, and each full step calls the
 * handler once, while the window still gets the event itself. Further tests cover duplicates,
 * removal, destroyed windows and a handler that unhooks while an event is being worked through.
 */
#include "client/foundation/ui/mouse_wheel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// A window that counts the wheel events it gets itself.
class CountingWidget : public QWidget {
public:
    int wheelEvents = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++wheelEvents;
        event->accept();
    }
};

// sendEvent returns only after the event has been handled, so a test can look at turns and
// wheelEvents right away. The pixel delta stays empty, which leaves the angle as the only measure
// of movement.
void sendWheel(QWidget& window, QPoint angleDelta, QPointF global = QPointF(15, 25)) {
    QWheelEvent event(QPointF(5, 5), global, QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &event);
}

class MouseWheelTest : public ::testing::Test {
protected:
    // First member: widgets below need the application.
    QApplication& app = test::qtApplication();

    std::vector<WheelTurn> turns;
    // The handler appends to turns, which is declared earlier and so outlives the wheel. The
    // window comes last and is destroyed while the wheel still exists.
    MouseWheel wheel{[this](const WheelTurn& turn) { turns.push_back(turn); }};
    CountingWidget window;
};

// A positive vertical delta means the wheel was turned away from the user, a negative one towards
// them.
TEST_F(MouseWheelTest, NotchesBecomeTurnsAndTheWindowStillGetsTheEvent) {
    wheel.HookWindow(&window, 1);
    sendWheel(window, QPoint(0, 120));
    sendWheel(window, QPoint(0, -120));
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_TRUE(turns[0].awayFromUser);
    EXPECT_FALSE(turns[1].awayFromUser);
    EXPECT_EQ(turns[0].target, 1);
    EXPECT_EQ(turns[0].window, &window);
    EXPECT_EQ(turns[0].globalPosition, QPoint(15, 25));
    EXPECT_EQ(window.wheelEvents, 2);
}

struct DeltaCase {
    const char* name;
    std::vector<int> deltas;
    std::vector<bool> turns;  // awayFromUser of each reported turn
};

TEST_F(MouseWheelTest, DeltasAddUpToWholeSteps) {
    // With 200 then 40, the first event gives one turn and leaves 80, and 80 + 40 = 120 gives the
    // second. With 100, -20, -100 the change of sign drops the 100, so the sum restarts at -20 and
    // reaches -120: one turn towards the user. Three times -60 gives one turn and leaves -60
    // waiting.
    const DeltaCase cases[] = {
        {"touchpad crumbs", {30, 30, 30, 30}, {true}},
        {"not yet a step", {100}, {}},
        {"two notches at once", {240}, {true, true}},
        {"remainder carries", {200, 40}, {true, true}},
        {"direction change starts afresh", {100, -20, -100}, {false}},
        {"down", {-60, -60, -60}, {false}},
    };
    for (const auto& c : cases) {
        // A new MouseWheel for each case keeps a remainder from one case out of the next.
        MouseWheel local([&](const WheelTurn& turn) { turns.push_back(turn); });
        CountingWidget target;
        local.HookWindow(&target, 1);
        turns.clear();
        for (const int delta : c.deltas) sendWheel(target, QPoint(0, delta));
        std::vector<bool> directions;
        // Comparing the list of directions checks the number of turns and their order at once.
        for (const auto& turn : turns) directions.push_back(turn.awayFromUser);
        EXPECT_EQ(directions, c.turns) << c.name;
        EXPECT_EQ(target.wheelEvents, static_cast<int>(c.deltas.size())) << c.name;
    }
}

TEST_F(MouseWheelTest, HorizontalTurnsAreIgnored) {
    wheel.HookWindow(&window, 1);
    sendWheel(window, QPoint(120, 0));
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(window.wheelEvents, 1);
}

TEST_F(MouseWheelTest, UnhookedWindowsReportNothing) {
    sendWheel(window, QPoint(0, 120));
    EXPECT_TRUE(turns.empty());
    wheel.HookWindow(&window, 1);
    // Unhooking ends the reports only; the window goes on getting its events, hence the count of 2
    // below.
    wheel.UnhookAll();
    sendWheel(window, QPoint(0, 120));
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(window.wheelEvents, 2);
}

TEST_F(MouseWheelTest, TableKeepsEachWindowOnce) {
    CountingWidget second;
    wheel.HookWindow(&window, 1);
    // The same window with the same target adds no second entry, which would report each turn
    // twice.
    wheel.HookWindow(&window, 1);
    EXPECT_EQ(wheel.count(), 1);
    wheel.HookWindow(&second, 1);
    EXPECT_EQ(wheel.FindHookIndex(&second), 2);
    // A new target moves the window to the end of the table.
    wheel.HookWindow(&window, 7);
    EXPECT_EQ(wheel.count(), 2);
    EXPECT_EQ(wheel.FindHookIndex(&second), 1);
    EXPECT_EQ(wheel.FindHookIndex(&window), 2);
    EXPECT_EQ(wheel.targetAt(2), 7);
    sendWheel(window, QPoint(0, 120));
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].target, 7);
}

TEST_F(MouseWheelTest, UnhookAtOutsideTheTableDoesNothing) {
    CountingWidget second;
    wheel.HookWindow(&window, 1);
    wheel.HookWindow(&second, 1);
    // With two entries the valid positions are 1 and 2, so 0 and 3 lie just outside on either
    // side.
    wheel.UnhookAt(0);
    wheel.UnhookAt(3);
    EXPECT_EQ(wheel.count(), 2);
    // Removing the first entry moves the second up from 2 to 1. A position found earlier is
    // therefore out of date after a removal.
    wheel.UnhookAt(1);
    EXPECT_EQ(wheel.count(), 1);
    EXPECT_EQ(wheel.FindHookIndex(&second), 1);
    EXPECT_EQ(wheel.FindHookIndex(&window), -1);
    EXPECT_EQ(wheel.FindHookIndex(nullptr), -1);
}

TEST_F(MouseWheelTest, DestroyedWindowLeavesTheTable) {
    {
        // The end of this block destroys the window without an unhook call. Its entry must go by
        // itself, or the table would keep a dangling pointer, and the other window then moves up
        // to position 1.
        CountingWidget shortLived;
        wheel.HookWindow(&shortLived, 1);
        wheel.HookWindow(&window, 1);
        EXPECT_EQ(wheel.count(), 2);
    }
    EXPECT_EQ(wheel.count(), 1);
    EXPECT_EQ(wheel.FindHookIndex(&window), 1);
}

TEST_F(MouseWheelTest, HandlerMayUnhookWhileTurning) {
    // Built without a handler, because the handler set below refers to this object.
    MouseWheel local;
    int calls = 0;
    local.setHandler([&](const WheelTurn&) {
        ++calls;
        local.UnhookAll();
    });
    local.HookWindow(&window, 1);
    // 360 is three steps in one event. The handler empties the table at the first, and the other
    // two must then not be reported.
    sendWheel(window, QPoint(0, 360));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window.wheelEvents, 1);
}

}  // namespace
}  // namespace ostrel
