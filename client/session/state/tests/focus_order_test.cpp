/*
 * Checks the order in which focus moves from window to window: main window, visible monitors,
 * visible players, tool windows in a fixed order, then the main window again. NextFocusTarget is
 * given the position on each call, as a stage plus the slot number of the window being left, and a
 * FocusView tells it what is visible. The small helpers build whole targets to compare with. The
 * bit values of the tool windows are checked separately.
 */
#include "client/session/state/focus_order.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// Each bit is a separate power of two, so windows combine with OR: 16 | 64 = 80. CorpViews and
// LoginForm give 0 and leave no trace in a mask, although CorpViews does take part in the focus
// order below.
TEST(ToolWindowMask, BitsInWindowOrder) {
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::Browser), 1);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::Filters), 2);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::MonitorTool), 4);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::PlayerTool), 8);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::SettingsTool), 16);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::TextCount), 32);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::TextSearch), 64);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::MessageForm), 128);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::CorpViews), 0);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::LoginForm), 0);
    EXPECT_EQ(
        ToolWindowBit(ToolWindowKind::SettingsTool) | ToolWindowBit(ToolWindowKind::TextSearch),
        80);
}

// A default-constructed target means the main window, which is also the answer when nothing else
// can take focus.
FocusTarget Main() { return {}; }
FocusTarget MonitorAt(std::int16_t n) { return {FocusTarget::Kind::Monitor, n}; }
FocusTarget PlayerAt(std::int16_t n) { return {FocusTarget::Kind::Player, n}; }
FocusTarget ToolOf(ToolWindowKind k) { return {FocusTarget::Kind::Tool, 0, k}; }

// The visibility array is indexed by the enum's numeric value, so the order of the enumerators
// matters to it.
void Show(FocusView& view, ToolWindowKind kind) {
    view.toolVisible[static_cast<std::size_t>(kind)] = true;
}

TEST(FocusCycle, NothingVisibleEndsOnTheMainWindow) {
    FocusView view;
    view.singleWindowMode = false;
    // Each starting stage is tried, so no stage may return a hidden window or fail to reach the
    // end.
    for (FocusStage stage = 0; stage <= 12; ++stage)
        EXPECT_EQ(NextFocusTarget(view, stage, 0), Main());
}

// Slots count from 1, so index 0 of both visibility arrays stays false. With slots 1 and 3
// visible, the walk from monitor 1 goes to 3, and from 3 on to the first visible player.
TEST(FocusCycle, WalksTheWholeOrder) {
    FocusView view;
    view.singleWindowMode = false;
    view.monitorVisible = {false, true, false, true};  // slot 2 empty or hidden
    view.playerVisible = {false, false, true};
    for (std::size_t k = 0; k < kToolWindowKindCount; ++k) view.toolVisible[k] = true;

    // From the main window (stage 0) on, each window hands on with the stage after it.
    FocusTarget t = NextFocusTarget(view, 0, 0);
    EXPECT_EQ(t, MonitorAt(1));
    t = NextFocusTarget(view, kStageAfterMonitor, 1);
    EXPECT_EQ(t, MonitorAt(3));
    t = NextFocusTarget(view, kStageAfterMonitor, 3);
    EXPECT_EQ(t, PlayerAt(2));
    t = NextFocusTarget(view, kStageAfterPlayer, 2);
    EXPECT_EQ(t, ToolOf(ToolWindowKind::Browser));
    // MessageForm and LoginForm are absent from this list: the walk passes them by even though the
    // loop above marks the tool kinds visible.
    const ToolWindowKind order[] = {ToolWindowKind::Browser,      ToolWindowKind::Filters,
                                    ToolWindowKind::MonitorTool,  ToolWindowKind::PlayerTool,
                                    ToolWindowKind::SettingsTool, ToolWindowKind::TextCount,
                                    ToolWindowKind::TextSearch,   ToolWindowKind::CorpViews};
    // Each window is paired with its successor, so the loop stops one short. The last window has
    // no successor and is checked against the main window below.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(NextFocusTarget(view, StageAfter(order[i]), 0), ToolOf(order[i + 1]));
    }
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::CorpViews), 0), Main());
}

// The monitor slots are marked visible but must be ignored in this mode, while players are still
// reached.
TEST(FocusCycle, SingleWindowModeSkipsMonitorSlots) {
    FocusView view;
    view.singleWindowMode = true;
    view.monitorVisible = {false, true, true};
    EXPECT_EQ(NextFocusTarget(view, 0, 0), Main());
    view.playerVisible = {false, true};
    EXPECT_EQ(NextFocusTarget(view, 0, 0), PlayerAt(1));
}

TEST(FocusCycle, HiddenWindowsArePassedOver) {
    FocusView view;
    Show(view, ToolWindowKind::TextSearch);
    // The walk may start from a window that is itself hidden; the stage alone sets the starting
    // point.
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::Browser), 0),
              ToolOf(ToolWindowKind::TextSearch));
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::TextSearch), 0), Main());
    // The last player hands on to the tool windows.
    view.playerVisible = {false, true, true};
    // Player 1 is visible too, but leaving player 2 does not wrap round to it.
    EXPECT_EQ(NextFocusTarget(view, kStageAfterPlayer, 2), ToolOf(ToolWindowKind::TextSearch));
    // A slot beyond the registry starts no walk of its own.
    EXPECT_EQ(NextFocusTarget(view, kStageAfterPlayer, 40), ToolOf(ToolWindowKind::TextSearch));
}

}  // namespace
}  // namespace ostrel
