/*
 * Checks the shortcut table, the tool-window bit mask and the focus walk as plain lookups, with no
 * window opened. The hotkey tests ask FindGlobalHotkey with a key, a modifier state and a set of
 * rights, and read the action, caption and argument it returns. The focus tests fill a FocusView
 * by hand and ask NextFocusTarget for the window after a given stage and slot. No state passes
 * from one call to the next, so the caller carries the stage and slot onward itself.
 */
#include "client/session/hot_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "client/foundation/core/translation.h"

namespace ostrel {
namespace {

// 511 is 0x1FF, the nine lowest bits set, so a lookup that fails with it fails for a reason other
// than a right among those bits.
constexpr UserRights kAllRights(511);

TEST(HotkeyTable, NoTwoEntriesShareAShortcut) {
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
    for (const HotkeyEntry& e : kGlobalHotkeys) {
        // insert reports false for a pair already in the set; with two such entries a lookup by
        // key and state would be ambiguous.
        EXPECT_TRUE(seen.insert({e.shift, e.keyCode}).second)
            << "shortcut " << e.shift << "+" << e.keyCode << " twice";
    }
}

TEST(HotkeyTable, CtrlKeysAndTheirRights) {
    struct Case {
        char key;
        std::optional<UserRight> right;
        HotkeyAction action;
        std::int16_t caption;
    };
    const Case cases[] = {
        {'A', UserRight::RightArchive, HotkeyAction::ArchiveBrowser, 20},
        {'D', UserRight::RightCleanup, HotkeyAction::CleanupBrowser, 21},
        {'F', UserRight::RightFilters, HotkeyAction::FilterEditor, 19},
        {'K', std::nullopt, HotkeyAction::MonitorProperties, 16},
        {'L', std::nullopt, HotkeyAction::Logoff, 14},
        {'P', UserRight::RightPlayback, HotkeyAction::PlayerSetup, 17},
        {'R', UserRight::RightReports, HotkeyAction::ReportWizard, 18},
        {'S', UserRight::RightSettings, HotkeyAction::SettingsDialog, 22},
    };
    for (const Case& c : cases) {
        // The capital letter's character code serves directly as the key code, so 'A' is looked up
        // as 65.
        const KeyPress ctrl{static_cast<std::uint16_t>(c.key), kCtrlMask};
        const auto found = FindGlobalHotkey(ctrl, kAllRights);
        ASSERT_TRUE(found) << c.key;
        EXPECT_EQ(found->action, c.action) << c.key;
        EXPECT_EQ(found->captionId, c.caption) << c.key;
        // Without its right the key does nothing; keys without one always act.
        EXPECT_EQ(FindGlobalHotkey(ctrl, UserRights(0)).has_value(), !c.right.has_value()) << c.key;
        // The one right is enough by itself: the lookup must not ask for further bits.
        if (c.right) {
            EXPECT_TRUE(FindGlobalHotkey(ctrl, UserRights(static_cast<std::int32_t>(*c.right))));
        }
        // The modifier state is compared as a whole.
        for (std::uint16_t other : {0, 1, 3, 4, 6, 7}) {
            // kCtrlMask cannot be one of these values, since the same key was found with it just
            // above.
            EXPECT_FALSE(FindGlobalHotkey({ctrl.keyCode, other}, kAllRights))
                << c.key << " state " << other;
        }
    }
    // Full rights do not help here: these two letters have no Ctrl entry at all.
    EXPECT_FALSE(FindGlobalHotkey({'M', kCtrlMask}, kAllRights));
    EXPECT_FALSE(FindGlobalHotkey({'Q', kCtrlMask}, kAllRights));
}

TEST(HotkeyTable, CaptionsAreThoseOfTheMatchingMenuItems) {
    struct Case {
        HotkeyAction action;
        std::u16string_view english;
    };
    const Case cases[] = {
        {HotkeyAction::ArchiveBrowser, u"Archieve"}, {HotkeyAction::CleanupBrowser, u"Cleanup"},
        {HotkeyAction::FilterEditor, u"Filters"},    {HotkeyAction::MonitorProperties, u"Monitor"},
        {HotkeyAction::Logoff, u"Logout"},           {HotkeyAction::PlayerSetup, u"Player"},
        {HotkeyAction::ReportWizard, u"Report"},     {HotkeyAction::SettingsDialog, u"Settings"},
    };
    for (const Case& c : cases) {
        // The caption number is an index into kEnglishTexts. Logoff, for example, has caption 14
        // in the test above, so element 14 must read "Logout". The check for end() has to come
        // before the entry is dereferenced.
        const auto entry = std::find_if(kGlobalHotkeys.begin(), kGlobalHotkeys.end(),
                                        [&](const HotkeyEntry& e) { return e.action == c.action; });
        ASSERT_NE(entry, kGlobalHotkeys.end());
        EXPECT_EQ(kEnglishTexts[static_cast<std::size_t>(entry->captionId)], c.english);
    }
}

TEST(HotkeyTable, ProfileKeysAndDisplayModeToggle) {
    const auto esc = FindGlobalHotkey({kVkEscape, 0}, UserRights());
    ASSERT_TRUE(esc);
    EXPECT_EQ(esc->action, HotkeyAction::LoadProfile);
    EXPECT_EQ(esc->argument, 0);
    // Escape holds argument 0, so the function keys start at 1: F5 is kVkF1 + 4 and gives argument
    // 5.
    for (std::int16_t n = 1; n <= 12; ++n) {
        const auto f =
            FindGlobalHotkey({static_cast<std::uint16_t>(kVkF1 + n - 1), 0}, UserRights());
        ASSERT_TRUE(f) << "F" << n;
        EXPECT_EQ(f->action, HotkeyAction::LoadProfile);
        EXPECT_EQ(f->argument, n);
        EXPECT_FALSE(
            FindGlobalHotkey({static_cast<std::uint16_t>(kVkF1 + n - 1), kShiftMask}, kAllRights));
    }
    EXPECT_FALSE(FindGlobalHotkey({kVkF1 + 12, 0}, kAllRights));  // F13
    const auto altEnter = FindGlobalHotkey({kVkReturn, kAltMask}, UserRights());
    ASSERT_TRUE(altEnter);
    EXPECT_EQ(altEnter->action, HotkeyAction::SwitchSingleWindow);
    // Alt+Enter needs Alt alone: Ctrl added or Alt missing finds nothing.
    EXPECT_FALSE(FindGlobalHotkey({kVkReturn, kAltMask | kCtrlMask}, kAllRights));
    EXPECT_FALSE(FindGlobalHotkey({kVkReturn, 0}, kAllRights));
}

// The table has no entry for Ctrl+Tab, so a key handler must ask IsFocusCycleKey as well as
// FindGlobalHotkey.
TEST(HotkeyTable, CtrlTabIsTheFocusKeyOnly) {
    EXPECT_TRUE(IsFocusCycleKey({kVkTab, kCtrlMask}));
    EXPECT_FALSE(IsFocusCycleKey({kVkTab, kCtrlMask | kShiftMask}));
    EXPECT_FALSE(IsFocusCycleKey({kVkTab, 0}));
    EXPECT_FALSE(FindGlobalHotkey({kVkTab, kCtrlMask}, kAllRights));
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
    // These two kinds have no bit, so OR-ing them into a mask leaves no trace of them.
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::CorpViews), 0);
    EXPECT_EQ(ToolWindowBit(ToolWindowKind::LoginForm), 0);
    EXPECT_EQ(
        ToolWindowBit(ToolWindowKind::SettingsTool) | ToolWindowBit(ToolWindowKind::TextSearch),
        80);
}

// A default-constructed target stands for the main window, which is also where a walk that finds
// nothing ends.
FocusTarget Main() { return {}; }
FocusTarget MonitorAt(std::int16_t n) { return {FocusTarget::Kind::Monitor, n}; }
FocusTarget PlayerAt(std::int16_t n) { return {FocusTarget::Kind::Player, n}; }
// The slot number stays 0 for a tool window, as the kind alone identifies it.
FocusTarget ToolOf(ToolWindowKind k) { return {FocusTarget::Kind::Tool, 0, k}; }

void Show(FocusView& view, ToolWindowKind kind) {
    view.toolVisible[static_cast<std::size_t>(kind)] = true;
}

TEST(FocusCycle, NothingVisibleEndsOnTheMainWindow) {
    FocusView view;
    view.singleWindowMode = false;
    // Starting from a late stage must also end on the main window instead of searching on without
    // end.
    for (FocusStage stage = 0; stage <= 12; ++stage)
        EXPECT_EQ(NextFocusTarget(view, stage, 0), Main());
}

TEST(FocusCycle, WalksTheWholeOrder) {
    FocusView view;
    view.singleWindowMode = false;
    // Element 0 stays false because slots count from 1.
    view.monitorVisible = {false, true, false, true};  // slot 2 empty or hidden
    view.playerVisible = {false, false, true};
    // This marks kinds the expected order below does not name, such as MessageForm and LoginForm,
    // so the walk must pass them even when visible.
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
    // Stopping one short keeps order[i + 1] in range; the last pair checked is TextSearch to
    // CorpViews.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(NextFocusTarget(view, StageAfter(order[i]), 0), ToolOf(order[i + 1]));
    }
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::CorpViews), 0), Main());
}

TEST(FocusCycle, SingleWindowModeSkipsMonitorSlots) {
    FocusView view;
    view.singleWindowMode = true;
    // Slots 1 and 2 are marked visible on purpose: the mode alone must rule them out.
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
    // The search only runs forward; it returns to the main window instead of wrapping round to
    // earlier tools.
    EXPECT_EQ(NextFocusTarget(view, StageAfter(ToolWindowKind::TextSearch), 0), Main());
    // The last player hands on to the tool windows.
    view.playerVisible = {false, true, true};
    EXPECT_EQ(NextFocusTarget(view, kStageAfterPlayer, 2), ToolOf(ToolWindowKind::TextSearch));
    // A slot beyond the registry starts no walk of its own.
    EXPECT_EQ(NextFocusTarget(view, kStageAfterPlayer, 40), ToolOf(ToolWindowKind::TextSearch));
}

}  // namespace
}  // namespace ostrel
