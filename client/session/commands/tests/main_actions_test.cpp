/*
 * Checks the action table itself: its rows, the order they stand in, and the lookups and rights
 * checks built on it. The tests walk kMainActions and compare what they collect with lists written
 * out here, so adding, moving or renaming a row can call for a change in an expected list too.
 * Some rules are structural, such as unique names within a place and parents that stand before
 * their children. Others follow rows through FindActionByName, FindActionByKey, RightBoundRows and
 * MayRun. The tests share nothing but the table, which they only read.
 */
#include "client/session/commands/main_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// The test of names and parents runs over this list, so a place missing from it would go unchecked
// there.
constexpr ActionPlace kPlaces[] = {ActionPlace::MenuBar, ActionPlace::ContextMenu,
                                   ActionPlace::ToolBar, ActionPlace::MainKey,
                                   ActionPlace::GlobalKey};

// Two shortcuts collide when one matches a key press the other matches too.
bool Collide(const MainAction& a, const MainAction& b) {
    // Key code 0 stands for no shortcut; without this check, two rows that have no key would count
    // as a collision.
    if (a.key.keyCode == 0 || b.key.keyCode == 0 || a.key.keyCode != b.key.keyCode) return false;
    // A row with anyModifiers accepts its key in every state, so P with any modifiers collides
    // with Ctrl+P, while an exact Ctrl+P and an exact Shift+P do not collide.
    return a.anyModifiers || b.anyModifiers || a.key.shift == b.key.shift;
}

TEST(MainActionTable, NoTwoEntriesOfOnePlaceShareKeyAndModifiers) {
    for (std::size_t i = 0; i < kMainActions.size(); ++i) {
        for (std::size_t j = i + 1; j < kMainActions.size(); ++j) {
            const MainAction& a = kMainActions[i];
            const MainAction& b = kMainActions[j];
            // The same press may serve in different places: Ctrl+P is found both in the menu bar
            // and among the main window's own keys.
            if (a.place != b.place) continue;
            EXPECT_FALSE(Collide(a, b)) << a.name << " and " << b.name;
        }
    }
}

// The rows a login's rights enable, with their rights, in the order the
// main window's items are updated.
TEST(MainActionTable, RightBoundRowsInTheirUpdateOrder) {
    struct Row {
        std::string_view name;
        ActionPlace place;
        UserRight right;
    };
    const Row expected[] = {
        {"Arch", ActionPlace::MenuBar, UserRight::RightArchive},
        {"Cleanup", ActionPlace::MenuBar, UserRight::RightCleanup},
        {"Toolbar1 button 2", ActionPlace::ToolBar, UserRight::RightPlayback},
        {"PlayerM", ActionPlace::MenuBar, UserRight::RightPlayback},
        {"SaveProfile", ActionPlace::MenuBar, UserRight::RightSaveProfile},
        {"Statistics", ActionPlace::MenuBar, UserRight::RightReports},
        {"Settings", ActionPlace::MenuBar, UserRight::RightSettings},
        {"FilterTool", ActionPlace::MenuBar, UserRight::RightFilters},
    };
    // The size is asserted first because the loop below indexes both lists with the same i.
    ASSERT_EQ(RightBoundRows().size(), std::size(expected));
    std::size_t bound = 0;
    // Counting the marked rows of the whole table catches one that has Enabling::Rights but was
    // left out of RightBoundRows.
    for (const MainAction& action : kMainActions) bound += action.enabling == Enabling::Rights;
    EXPECT_EQ(bound, std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const MainAction* row = RightBoundRows()[i];
        ASSERT_NE(row, nullptr) << i;
        // Both ways must lead to the same row object, not just to an equal name, since a name may
        // occur again in another place.
        EXPECT_EQ(row, FindActionByName(expected[i].place, expected[i].name)) << i;
        EXPECT_EQ(row->enabling, Enabling::Rights) << row->name;
        ASSERT_TRUE(row->right.has_value()) << row->name;
        EXPECT_EQ(*row->right, expected[i].right) << row->name;
    }
}

TEST(MainActionTable, EachBitEnablesItsRightBoundRows) {
    struct Case {
        std::int32_t word;
        std::array<bool, 8> enabled;  // Arch, Cleanup, tool-bar 2, PlayerM, SaveProfile,
                                      // Statistics, Settings, FilterTool
    };
    // Setting one bit at a time shows which right drives which row: 32 enables both the tool-bar
    // button and PlayerM, while 16 and 128 enable none of the eight. 511 sets all nine low bits,
    // and -1 sets all 32.
    const Case cases[] = {
        {0, {false, false, false, false, false, false, false, false}},
        {1, {true, false, false, false, false, false, false, false}},
        {2, {false, true, false, false, false, false, false, false}},
        {4, {false, false, false, false, false, true, false, false}},
        {8, {false, false, false, false, false, false, false, true}},
        {16, {false, false, false, false, false, false, false, false}},
        {32, {false, false, true, true, false, false, false, false}},
        {64, {false, false, false, false, true, false, false, false}},
        {128, {false, false, false, false, false, false, false, false}},
        {256, {false, false, false, false, false, false, true, false}},
        {511, {true, true, true, true, true, true, true, true}},
        {-1, {true, true, true, true, true, true, true, true}},
    };
    ASSERT_EQ(RightBoundRows().size(), 8u);
    for (const Case& c : cases) {
        std::array<bool, 8> enabled{};
        for (std::size_t i = 0; i < enabled.size(); ++i)
            enabled[i] = MayRun(*RightBoundRows()[i], UserRights(c.word));
        EXPECT_EQ(enabled, c.enabled) << "rights " << c.word;
    }
}

// Every row of a command names the same right, so that the command is
// refused without it whichever row, menu or key it comes from.
TEST(MainActionTable, TheRowsOfACommandNameOneRight) {
    for (const MainAction& action : kMainActions) {
        EXPECT_EQ(action.right, CommandRight(action.command)) << action.name;
        // The overloads of MayRun, by row and by command, are compared with no rights and with all
        // nine bits, so that the way a command is reached cannot change the answer.
        for (const std::int32_t word : {0, 511}) {
            EXPECT_EQ(MayRun(action, UserRights(word)), MayRun(action.command, UserRights(word)))
                << action.name;
        }
    }
    EXPECT_EQ(CommandRight(MainCommand::Arch), UserRight::RightArchive);
    EXPECT_EQ(CommandRight(MainCommand::Playback), UserRight::RightPlayback);
    EXPECT_EQ(CommandRight(MainCommand::MonitorM), std::nullopt);
}

TEST(MainActionTable, MenusCarryFortyFiveTranslatedCaptions) {
    int captions = 0;
    for (const MainAction& action : kMainActions) {
        const bool inMenu =
            action.place == ActionPlace::MenuBar || action.place == ActionPlace::ContextMenu;
        if (!inMenu) continue;
        // A caption number of 0 means the row has no translated text and must bring a fixed one; a
        // menu row may not have both.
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
    // Both sets start empty for each place, so a name may come back in another place, but a parent
    // must be a submenu of the same one.
    for (ActionPlace place : kPlaces) {
        std::set<std::string_view> names;
        std::set<MainCommand> submenus;
        for (const MainAction& action : kMainActions) {
            if (action.place != place) continue;
            EXPECT_TRUE(names.insert(action.name).second) << action.name;
            if (action.parent != MainCommand::None) {
                EXPECT_TRUE(submenus.count(action.parent)) << action.name;
            }
            // Added after the parent check, so a submenu cannot be its own parent and has to stand
            // before its children. One pass over the table therefore meets each parent first.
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
    // The loop counts from 1 to SwitchSingleWindow and relies on the values being consecutive; a
    // command placed after that one needs the bound moved, or it is not checked.
    for (int c = 1; c <= static_cast<int>(MainCommand::SwitchSingleWindow); ++c) {
        EXPECT_TRUE(used.count(static_cast<MainCommand>(c))) << "command " << c;
    }
}

// The entries whose state is set for the active tile before the context
// menu opens; the others of the context menu are never disabled.
TEST(MainActionTable, ContextRuleEntries) {
    // Names are gathered from every place. ImageFit is not among the context menu's rows listed in
    // the next test, so the rule also marks a row elsewhere.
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
    // A vector, as position counts: the rows must stand in the table in the order listed below.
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
    // Menu bar and own keys are looked up separately, so one press can find a row in both: Ctrl+P
    // gives PlayerM and P. F4 is found only in the menu bar and F5 only among the own keys, while
    // Shift+F5 finds neither, because the F5 row wants no modifiers.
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
        // The lookup is given no rights, so a menu item keeps its key even when the user may not
        // run it.
        const MainAction* menu = FindActionByKey(ActionPlace::MenuBar, c.key);
        EXPECT_EQ(menu != nullptr ? menu->name : "", c.menuItem) << label;
        const MainAction* own = FindActionByKey(ActionPlace::MainKey, c.key);
        EXPECT_EQ(own != nullptr ? own->name : "", c.ownKey) << label;
    }
    // The window's own F7, kVkF1 + 6, carries its number as the argument, like the profile items
    // of the menu bar.
    EXPECT_EQ(FindActionByKey(ActionPlace::MainKey, {kVkF1 + 6, 0})->argument, 7);
    EXPECT_EQ(FindActionByName(ActionPlace::MenuBar, "Profile2")->argument, 2);
}

TEST(MainActionTable, ShortcutTexts) {
    EXPECT_EQ(ShortcutText({'M', kCtrlMask}), "Ctrl+M");
    EXPECT_EQ(ShortcutText({kVkF1 + 3, 0}), "F4");
    EXPECT_EQ(ShortcutText({kVkReturn, kAltMask}), "Alt+Enter");
    EXPECT_EQ(ShortcutText({kVkEscape, 0}), "Esc");
    // A press without a key gives an empty text rather than a stray modifier name.
    EXPECT_EQ(ShortcutText({}), "");
}

TEST(MainActionTable, RightsGateTheirCommands) {
    const MainAction& player = *FindActionByName(ActionPlace::MenuBar, "PlayerM");
    EXPECT_FALSE(MayRun(player, UserRights(0)));
    EXPECT_TRUE(MayRun(player, UserRights(static_cast<std::int32_t>(UserRight::RightPlayback))));
    // MonitorM names no right, so it runs even with an empty rights word.
    EXPECT_TRUE(MayRun(*FindActionByName(ActionPlace::MenuBar, "MonitorM"), UserRights(0)));
    // TextReport is not one of the rows in RightBoundRows, yet it is refused: MayRun goes by the
    // row's right, not by how the row is enabled.
    EXPECT_FALSE(MayRun(*FindActionByName(ActionPlace::ContextMenu, "TextReport"), UserRights(0)));
}

}  // namespace
}  // namespace ostrel
