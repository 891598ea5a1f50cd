/*
 * Exercises the dialog's state functions without any widget: the volume curve, filling the lists,
 * selecting an entry and taking the values for Apply. The tests start from a small fixed set of
 * monitors and sources, run it through Switch, edit the returned state as the dialog would, and
 * inspect the result. The Apply helper stores the returned state back, so a second press sees the
 * flag already cleared.
 */
#include "client/monitors/properties/monitor_tool_state.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using namespace monitor_tool;

// One press of Apply: the state takes what Apply made of it.
std::optional<MonitorToolApply> Apply(MonitorToolState& s) {
    Applied applied = TakeApply(s);
    s = applied.state;
    return applied.values;
}

TEST(MonitorToolState, VolumeAndSliderPositions) {
    const struct {
        int slider;
        std::int16_t volume;
    } there[] = {{0, 0}, {1, -20}, {5, -500}, {19, -7220}, {20, -10000}, {21, -10000}, {-3, 0}};
    for (const auto& c : there) EXPECT_EQ(VolumeFromSlider(c.slider), c.volume) << c.slider;
    const struct {
        std::int32_t volume;
        int slider;
    } back[] = {{-10000, 20}, {-7220, 19}, {-500, 5},    {0, 0},      {-30, 1},
                {-50, 2},     {-9999, 20}, {-32768, 20}, {-8000, 20}, {400, 4}};
    for (const auto& c : back) EXPECT_EQ(SliderFromVolume(c.volume), c.slider) << c.volume;
}

// Slot 3 is missing, so that mixing up slots and positions shows. The last monitor has no
// receiver, is silent, and carries modes 7 and 9, which are out of range.
std::vector<MonitorToolMonitor> ThreeMonitors() {
    return {{1, "Cam 1", 1, -500, 2, 1}, {2, "Cam 2", 3, 0, 1, 2}, {4, "Cam 4", -1, -10000, 7, 9}};
}

// Receiver 3 is at entry 2 of the finished list, so a receiver number used as an entry would fail.
std::vector<MonitorToolSource> TwoSources() { return {{1, "Door"}, {3, "Yard"}}; }

TEST(MonitorToolState, SwitchSelectsThePositionOrTheFirstMonitor) {
    const struct {
        int position;
        int entry;
    } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {99, 0}};
    for (const auto& c : cases) {
        const MonitorToolState s = Switch(ThreeMonitors(), TwoSources(), c.position);
        EXPECT_EQ(s.monitor, c.entry) << c.position;
        EXPECT_EQ(s.name, ThreeMonitors()[static_cast<std::size_t>(c.entry)].name);
        EXPECT_TRUE(s.propertiesEnabled);
        EXPECT_TRUE(s.deleteEnabled);
        EXPECT_FALSE(s.applyEnabled);
    }
}

TEST(MonitorToolState, ListsAndShownProperties) {
    const MonitorToolState s = Switch(ThreeMonitors(), TwoSources(), 1);
    EXPECT_EQ(s.monitorNames, (std::vector<ByteString>{"Cam 1", "Cam 2", "Cam 4"}));
    EXPECT_EQ(s.monitorSlots, (std::vector<std::int16_t>{1, 2, 4}));
    EXPECT_EQ(s.sourceNames, (std::vector<ByteString>{"-No Source-", "Door", "Yard"}));
    EXPECT_EQ(s.sourceReceivers, (std::vector<std::int16_t>{-1, 1, 3}));
    const struct {
        int position;
        int source;
        int slider;
        std::uint8_t sizeMode;
        std::uint8_t textMode;
    } cases[] = {{1, 1, 5, 2, 1}, {2, 2, 0, 1, 2}, {3, 0, 20, 0, 0}};
    for (const auto& c : cases) {
        const MonitorToolState t = Switch(ThreeMonitors(), TwoSources(), c.position);
        EXPECT_EQ(t.source, c.source) << c.position;
        EXPECT_EQ(t.slider, c.slider) << c.position;
        EXPECT_EQ(t.sizeMode, c.sizeMode) << c.position;
        EXPECT_EQ(t.textMode, c.textMode) << c.position;
    }
}

TEST(MonitorToolState, NoMonitorSelectsNothingAndDisablesTheProperties) {
    MonitorToolState s = Switch({}, TwoSources(), 1);
    EXPECT_EQ(s.monitor, -1);
    EXPECT_TRUE(s.monitorNames.empty());
    EXPECT_FALSE(s.propertiesEnabled);
    EXPECT_FALSE(s.deleteEnabled);
    EXPECT_TRUE(s.name.empty());
    // MarkChanged arms Apply even with nothing selected; TakeApply must then return no values and
    // still disarm it.
    s = MarkChanged(s);
    EXPECT_FALSE(Apply(s).has_value());
    EXPECT_FALSE(s.applyEnabled);
}

TEST(MonitorToolState, ApplyTakesTheValuesOnceAndRenamesTheEntry) {
    MonitorToolState s = Switch(ThreeMonitors(), TwoSources(), 2);
    EXPECT_FALSE(Apply(s).has_value());  // nothing changed yet
    s.name = "Gate";
    s.source = 1;
    s.slider = 19;
    s.sizeMode = 2;
    s.textMode = 0;
    s = MarkChanged(s);
    const std::optional<MonitorToolApply> applied = Apply(s);
    ASSERT_TRUE(applied.has_value());
    // Slot 2 comes from entry 1, receiver 1 from source entry 1, and -7220 from slider 19.
    EXPECT_EQ(*applied, (MonitorToolApply{2, "Gate", 1, -7220, 2, 0}));
    EXPECT_EQ(s.monitorNames[1], "Gate");
    EXPECT_FALSE(Apply(s).has_value());  // the second press does nothing
}

TEST(MonitorToolState, NoSourceBindsNone) {
    MonitorToolState s = Switch(ThreeMonitors(), TwoSources(), 1);
    // The first monitor starts with receiver 1, so -1 can only come from the chosen entry.
    s.source = 0;
    s = MarkChanged(s);
    EXPECT_EQ(Apply(s)->receiver, -1);
}

TEST(MonitorToolState, SelectingAnotherEntryDropsPendingChanges) {
    MonitorToolState s = Switch(ThreeMonitors(), TwoSources(), 1);
    s = MarkChanged(s);
    const auto monitors = ThreeMonitors();
    // The edit flag belongs to the previous entry and must not carry over, or Apply would write to
    // the newly selected monitor.
    s = Select(s, 2, &monitors[2]);
    EXPECT_EQ(s.name, "Cam 4");
    EXPECT_FALSE(s.applyEnabled);
    // An entry whose monitor was closed meanwhile: listed but not editable.
    s = Select(s, 1, nullptr);
    EXPECT_EQ(s.monitor, 1);
    EXPECT_FALSE(s.propertiesEnabled);
    EXPECT_TRUE(s.deleteEnabled);
    EXPECT_TRUE(s.name.empty());
}

}  // namespace
}  // namespace ostrel
