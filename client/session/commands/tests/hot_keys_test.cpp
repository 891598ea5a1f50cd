#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "client/foundation/core/translation.h"
#include "client/session/commands/main_actions.h"
#include "client/session/state/focus_order.h"

namespace ostrel {
namespace {

constexpr UserRights kAllRights(511);

TEST(HotkeyTable, NoTwoEntriesShareAShortcut) {
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
    for (const MainAction& e : kMainActions) {
        if (e.place != ActionPlace::GlobalKey) continue;
        EXPECT_FALSE(e.anyModifiers) << e.name;
        EXPECT_TRUE(seen.insert({e.key.shift, e.key.keyCode}).second)
            << "shortcut " << e.key.shift << "+" << e.key.keyCode << " twice";
    }
    EXPECT_EQ(seen.size(), 22u);
}

TEST(HotkeyTable, CtrlKeysAndTheirRights) {
    struct Case {
        char key;
        std::optional<UserRight> right;
        MainCommand command;
        std::int16_t caption;
    };
    const Case cases[] = {
        {'A', UserRight::RightArchive, MainCommand::Arch, 20},
        {'D', UserRight::RightCleanup, MainCommand::Cleanup, 21},
        {'F', UserRight::RightFilters, MainCommand::FilterTool, 19},
        {'K', std::nullopt, MainCommand::MonitorM, 16},
        {'L', std::nullopt, MainCommand::Logoff, 14},
        {'P', UserRight::RightPlayback, MainCommand::PlayerM, 17},
        {'R', UserRight::RightReports, MainCommand::Statistics, 18},
        {'S', UserRight::RightSettings, MainCommand::Settings, 22},
    };
    for (const Case& c : cases) {
        const KeyPress ctrl{static_cast<std::uint16_t>(c.key), kCtrlMask};
        const MainAction* found = FindGlobalHotkey(ctrl, kAllRights);
        ASSERT_NE(found, nullptr) << c.key;
        EXPECT_EQ(found->command, c.command) << c.key;
        EXPECT_EQ(found->captionId, c.caption) << c.key;
        // Without its right the key does nothing; keys without one always act.
        EXPECT_EQ(FindGlobalHotkey(ctrl, UserRights(0)) != nullptr, !c.right.has_value()) << c.key;
        if (c.right) {
            EXPECT_NE(FindGlobalHotkey(ctrl, UserRights(static_cast<std::int32_t>(*c.right))),
                      nullptr);
        }
        // The modifier state is compared as a whole.
        for (std::uint16_t other : {0, 1, 3, 4, 6, 7}) {
            EXPECT_EQ(FindGlobalHotkey({ctrl.keyCode, other}, kAllRights), nullptr)
                << c.key << " state " << other;
        }
    }
    EXPECT_EQ(FindGlobalHotkey({'M', kCtrlMask}, kAllRights), nullptr);
    EXPECT_EQ(FindGlobalHotkey({'Q', kCtrlMask}, kAllRights), nullptr);
}

TEST(HotkeyTable, CaptionsAreThoseOfTheMatchingMenuItems) {
    struct Case {
        MainCommand command;
        std::u16string_view english;
    };
    const Case cases[] = {
        {MainCommand::Arch, u"Archieve"},      {MainCommand::Cleanup, u"Cleanup"},
        {MainCommand::FilterTool, u"Filters"}, {MainCommand::MonitorM, u"Monitor"},
        {MainCommand::Logoff, u"Logout"},      {MainCommand::PlayerM, u"Player"},
        {MainCommand::Statistics, u"Report"},  {MainCommand::Settings, u"Settings"},
    };
    for (const Case& c : cases) {
        const auto entry =
            std::find_if(kMainActions.begin(), kMainActions.end(), [&](const MainAction& e) {
                return e.place == ActionPlace::GlobalKey && e.command == c.command;
            });
        ASSERT_NE(entry, kMainActions.end());
        EXPECT_EQ(kEnglishTexts[static_cast<std::size_t>(entry->captionId)], c.english);
    }
}

TEST(HotkeyTable, ProfileKeysAndDisplayModeToggle) {
    const MainAction* esc = FindGlobalHotkey({kVkEscape, 0}, UserRights());
    ASSERT_NE(esc, nullptr);
    EXPECT_EQ(esc->command, MainCommand::LoadProfile);
    EXPECT_EQ(esc->argument, 0);
    for (std::int16_t n = 1; n <= 12; ++n) {
        const MainAction* f =
            FindGlobalHotkey({static_cast<std::uint16_t>(kVkF1 + n - 1), 0}, UserRights());
        ASSERT_NE(f, nullptr) << "F" << n;
        EXPECT_EQ(f->command, MainCommand::LoadProfile);
        EXPECT_EQ(f->argument, n);
        EXPECT_EQ(
            FindGlobalHotkey({static_cast<std::uint16_t>(kVkF1 + n - 1), kShiftMask}, kAllRights),
            nullptr);
    }
    EXPECT_EQ(FindGlobalHotkey({kVkF1 + 12, 0}, kAllRights), nullptr);  // F13
    const MainAction* altEnter = FindGlobalHotkey({kVkReturn, kAltMask}, UserRights());
    ASSERT_NE(altEnter, nullptr);
    EXPECT_EQ(altEnter->command, MainCommand::SwitchSingleWindow);
    EXPECT_EQ(FindGlobalHotkey({kVkReturn, kAltMask | kCtrlMask}, kAllRights), nullptr);
    EXPECT_EQ(FindGlobalHotkey({kVkReturn, 0}, kAllRights), nullptr);
}

TEST(HotkeyTable, CtrlTabIsTheFocusKeyOnly) {
    EXPECT_TRUE(IsFocusCycleKey({kVkTab, kCtrlMask}));
    EXPECT_FALSE(IsFocusCycleKey({kVkTab, kCtrlMask | kShiftMask}));
    EXPECT_FALSE(IsFocusCycleKey({kVkTab, 0}));
    EXPECT_EQ(FindGlobalHotkey({kVkTab, kCtrlMask}, kAllRights), nullptr);
}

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

FocusTarget Main() { return {}; }
FocusTarget MonitorAt(std::int16_t n) { return {FocusTarget::Kind::Monitor, n}; }
FocusTarget PlayerAt(std::int16_t n) { return {FocusTarget::Kind::Player, n}; }
FocusTarget ToolOf(ToolWindowKind k) { return {FocusTarget::Kind::Tool, 0, k}; }

void Show(FocusView& view, ToolWindowKind kind) {
    view.toolVisible[static_cast<std::size_t>(kind)] = true;
}

TEST(FocusCycle, NothingVisibleEndsOnTheMainWindow) {
    FocusView view;
    view.singleWindowMode = false;
    for (FocusStage stage = 0; stage <= 12; ++stage)
        EXPECT_EQ(NextFocusTarget(view, stage, 0), Main());
}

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
    const ToolWindowKind order[] = {ToolWindowKind::Browser,      ToolWindowKind::Filters,
                                    ToolWindowKind::MonitorTool,  ToolWindowKind::PlayerTool,
                                    ToolWindowKind::SettingsTool, ToolWindowKind::TextCount,
                                    ToolWindowKind::TextSearch,   ToolWindowKind::CorpViews};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(NextFocusTarget(view, StageAfter(order[i]), 0), ToolOf(order[i + 1]));
    }
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::CorpViews), 0), Main());
}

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
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::Browser), 0),
              ToolOf(ToolWindowKind::TextSearch));
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::TextSearch), 0), Main());
    // The last player hands on to the tool windows.
    view.playerVisible = {false, true, true};
    EXPECT_EQ(NextFocusTarget(view, kStageAfterPlayer, 2), ToolOf(ToolWindowKind::TextSearch));
    // A slot beyond the registry starts no walk of its own.
    EXPECT_EQ(NextFocusTarget(view, kStageAfterPlayer, 40), ToolOf(ToolWindowKind::TextSearch));
}

}  // namespace
}  // namespace ostrel
