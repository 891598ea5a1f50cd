#include "client/session/commands/main_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ostrel {
namespace {

constexpr ActionPlace kPlaces[] = {ActionPlace::MenuBar, ActionPlace::ContextMenu,
                                   ActionPlace::ToolBar, ActionPlace::MainKey,
                                   ActionPlace::GlobalKey};

// Two shortcuts collide when one matches a key press the other matches too.
bool Collide(const MainAction& a, const MainAction& b) {
    if (a.key.keyCode == 0 || b.key.keyCode == 0 || a.key.keyCode != b.key.keyCode) return false;
    return a.anyModifiers || b.anyModifiers || a.key.shift == b.key.shift;
}

TEST(MainActionTable, NoTwoEntriesOfOnePlaceShareKeyAndModifiers) {
    for (std::size_t i = 0; i < kMainActions.size(); ++i) {
        for (std::size_t j = i + 1; j < kMainActions.size(); ++j) {
            const MainAction& a = kMainActions[i];
            const MainAction& b = kMainActions[j];
            if (a.place != b.place) continue;
            EXPECT_FALSE(Collide(a, b)) << a.name << " and " << b.name;
        }
    }
}

TEST(MainActionTable, RightBoundEntriesAreExactlyTheRightBoundItems) {
    std::map<RightBoundItem, const MainAction*> bound;
    for (const MainAction& action : kMainActions) {
        EXPECT_EQ(action.rightBound.has_value(), action.enabling == Enabling::Rights)
            << action.name;
        if (!action.rightBound) continue;
        EXPECT_TRUE(bound.emplace(*action.rightBound, &action).second) << action.name;
    }
    ASSERT_EQ(bound.size(), kRightBoundItems.size());
    for (const RightBoundItemEntry& entry : kRightBoundItems) {
        const MainAction* action = bound.at(entry.item);
        EXPECT_EQ(action->name, entry.name);
        ASSERT_TRUE(action->right.has_value()) << entry.name;
        EXPECT_EQ(*action->right, entry.right) << entry.name;
        EXPECT_EQ(FindRightBoundAction(entry.item), action);
    }
}

TEST(MainActionTable, MenusCarryFortyFiveTranslatedCaptions) {
    int captions = 0;
    for (const MainAction& action : kMainActions) {
        const bool inMenu =
            action.place == ActionPlace::MenuBar || action.place == ActionPlace::ContextMenu;
        if (!inMenu) continue;
        if (action.captionId != 0) {
            ++captions;
            EXPECT_TRUE(action.fixedText.empty()) << action.name;
        } else {
            EXPECT_FALSE(action.fixedText.empty()) << action.name;
        }
    }
    EXPECT_EQ(captions, 45);
}

TEST(MainActionTable, NamesAreUniqueAndParentsAreEarlierSubmenusOfTheSamePlace) {
    for (ActionPlace place : kPlaces) {
        std::set<std::string_view> names;
        std::set<MainCommand> submenus;
        for (const MainAction& action : kMainActions) {
            if (action.place != place) continue;
            EXPECT_TRUE(names.insert(action.name).second) << action.name;
            if (action.parent != MainCommand::None) {
                EXPECT_TRUE(submenus.count(action.parent)) << action.name;
            }
            if (action.submenu) submenus.insert(action.command);
        }
    }
    // Only the menu bar and the context menu have submenus.
    for (const MainAction& action : kMainActions) {
        if (action.submenu) {
            EXPECT_TRUE(action.place == ActionPlace::MenuBar ||
                        action.place == ActionPlace::ContextMenu)
                << action.name;
        }
    }
}

TEST(MainActionTable, EveryCommandHasAnEntry) {
    std::set<MainCommand> used;
    for (const MainAction& action : kMainActions) used.insert(action.command);
    for (int c = 1; c <= static_cast<int>(MainCommand::SwitchSingleWindow); ++c) {
        EXPECT_TRUE(used.count(static_cast<MainCommand>(c))) << "command " << c;
    }
}

// The entries whose state is set for the active tile before the context
// menu opens; the others of the context menu are never disabled.
TEST(MainActionTable, ContextRuleEntries) {
    std::set<std::string_view> ruled;
    for (const MainAction& action : kMainActions) {
        if (action.enabling == Enabling::ContextRule) ruled.insert(action.name);
    }
    const std::set<std::string_view> expected = {
        "ImageFit",        "Playback",  "TextMenu",      "TextSearchMenu",
        "TextReport",      "SelectAll", "SelectionMenu", "MotionSearch",
        "ShowCoordinates", "Zoom",      "ZoomSelected"};
    EXPECT_EQ(ruled, expected);
}

TEST(MainActionTable, ContextMenuInItsOrder) {
    std::vector<std::string_view> order;
    for (const MainAction& action : kMainActions) {
        if (action.place == ActionPlace::ContextMenu) order.push_back(action.name);
    }
    const std::vector<std::string_view> expected = {"Playback",
                                                    "TextMenu",
                                                    "TextSearchMenu",
                                                    "TextReport",
                                                    "SelectAll",
                                                    "SelectionMenu",
                                                    "SelectionToNewMonitor",
                                                    "MotionSearch",
                                                    "ToClipboard",
                                                    "ShowCoordinates",
                                                    "Zoom",
                                                    "ZoomFull",
                                                    "ZoomSelected",
                                                    "ResizeMonitor",
                                                    "Resize1_1",
                                                    "ResizeDouble",
                                                    "ResizeHalf",
                                                    "ResizeImageSize",
                                                    "mPrint",
                                                    "Clone",
                                                    "SWMClose",
                                                    "MonitorProperties"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(FindActionByName(ActionPlace::ContextMenu, "SelectAll")->separatorBefore);
    EXPECT_TRUE(FindActionByName(ActionPlace::ContextMenu, "Clone")->separatorBefore);
}

// Which entry a key press of the main window reaches: a menu shortcut first,
// then the window's own keys.
TEST(MainActionTable, MainWindowKeys) {
    struct Case {
        KeyPress key;
        std::string_view menuItem;  // empty: no menu shortcut
        std::string_view ownKey;    // empty: none
    };
    const Case cases[] = {
        {{'P', kCtrlMask}, "PlayerM", "P"},  // the menu item wins (even when disabled)
        {{'P', 0}, "", "P"},
        {{'P', kShiftMask | kAltMask}, "", "P"},  // letters whatever the modifiers
        {{'M', kCtrlMask}, "MonitorM", "M"},
        {{'M', kShiftMask}, "", "M"},
        {{'O', kCtrlMask}, "", "O"},
        {{'G', kAltMask}, "", "G"},
        {{'N', 0}, "", "N"},
        {{'K', kCtrlMask}, "", ""},  // the shared hot key only
        {{kVkF1 + 3, 0}, "Profile4", ""},
        {{kVkF1 + 4, 0}, "", "F5"},
        {{kVkF1 + 4, kShiftMask}, "", ""},
        {{kVkF1 + 11, 0}, "", "F12"},
        {{kVkEscape, 0}, "", ""},
        {{kVkReturn, kAltMask}, "", "Alt+Enter"},
        {{kVkReturn, kAltMask | kCtrlMask}, "", ""},
        {{kVkTab, kCtrlMask}, "", "Ctrl+Tab"},
        {{kVkTab, 0}, "", ""},
        {{'Q', kCtrlMask}, "Quit", ""},
        {{'L', kCtrlMask}, "Logoff", ""},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.key.keyCode) + "/" + std::to_string(c.key.shift);
        const MainAction* menu = FindActionByKey(ActionPlace::MenuBar, c.key);
        EXPECT_EQ(menu != nullptr ? menu->name : "", c.menuItem) << label;
        const MainAction* own = FindActionByKey(ActionPlace::MainKey, c.key);
        EXPECT_EQ(own != nullptr ? own->name : "", c.ownKey) << label;
    }
    EXPECT_EQ(FindActionByKey(ActionPlace::MainKey, {kVkF1 + 6, 0})->argument, 7);
    EXPECT_EQ(FindActionByName(ActionPlace::MenuBar, "Profile2")->argument, 2);
}

TEST(MainActionTable, ShortcutTexts) {
    EXPECT_EQ(ShortcutText({'M', kCtrlMask}), "Ctrl+M");
    EXPECT_EQ(ShortcutText({kVkF1 + 3, 0}), "F4");
    EXPECT_EQ(ShortcutText({kVkReturn, kAltMask}), "Alt+Enter");
    EXPECT_EQ(ShortcutText({kVkEscape, 0}), "Esc");
    EXPECT_EQ(ShortcutText({}), "");
}

TEST(MainActionTable, RightsGateTheirCommands) {
    const MainAction& player = *FindActionByName(ActionPlace::MenuBar, "PlayerM");
    EXPECT_FALSE(MayRun(player, UserRights(0)));
    EXPECT_TRUE(MayRun(player, UserRights(static_cast<std::int32_t>(UserRight::RightPlayback))));
    EXPECT_TRUE(MayRun(*FindActionByName(ActionPlace::MenuBar, "MonitorM"), UserRights(0)));
    EXPECT_FALSE(MayRun(*FindActionByName(ActionPlace::ContextMenu, "TextReport"), UserRights(0)));
}

}  // namespace
}  // namespace ostrel
