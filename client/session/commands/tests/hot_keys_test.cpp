/*
 * Checks the shared hot keys: which key press finds which row of the action table, under which
 * modifiers and rights. Single lookups pin down the Ctrl letters, the profile keys and Alt+Enter.
 * A sweep over Qt's keys then follows the path from a Qt key through ToKeyPress to
 * FindGlobalHotkey, and checks that the windows' filter, GoesToHotKeys, lets each key found that
 * way pass. Ctrl+Tab is kept out of the table, as the key of the focus cycle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/foundation/core/translation.h"
#include "client/foundation/ui/key_codes.h"
#include "client/foundation/ui/window_keys.h"
#include "client/session/commands/main_actions.h"

namespace ostrel {
namespace {

// 511 sets bits 0 to 8, so a lookup that finds nothing under it failed for the key or its
// modifiers, not for want of a right.
constexpr UserRights kAllRights(511);

TEST(HotkeyTable, NoTwoEntriesShareAShortcut) {
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
    for (const MainAction& e : kMainActions) {
        if (e.place != ActionPlace::GlobalKey) continue;
        // The pair below identifies a press only while a row demands exact modifiers; a row taking
        // any modifiers could overlap another without an equal pair.
        EXPECT_FALSE(e.anyModifiers) << e.name;
        EXPECT_TRUE(seen.insert({e.key.shift, e.key.keyCode}).second)
            << "shortcut " << e.key.shift << "+" << e.key.keyCode << " twice";
    }
    // Eight Ctrl letters, Esc, F1 to F12 and Alt+Enter make 8 + 1 + 12 + 1 = 22. A new global row
    // needs this count raised.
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
    // Ctrl+M and Ctrl+Q are menu bar shortcuts, not shared keys; MonitorM is reached by Ctrl+K
    // here.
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
        // captionId is an index into the text table: Cleanup has caption 21, so entry 21 must read
        // Cleanup. A text inserted before it would shift the entries and fail here.
        EXPECT_EQ(kEnglishTexts[static_cast<std::size_t>(entry->captionId)], c.english);
    }
}

TEST(HotkeyTable, ProfileKeysAndDisplayModeToggle) {
    const MainAction* esc = FindGlobalHotkey({kVkEscape, 0}, UserRights());
    ASSERT_NE(esc, nullptr);
    EXPECT_EQ(esc->command, MainCommand::LoadProfile);
    EXPECT_EQ(esc->argument, 0);
    // F-key n sits at kVkF1 + n - 1 and loads profile n, so F12 is kVkF1 + 11 with argument 12;
    // Esc above takes argument 0.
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

// Every Qt key a keyboard gives, under every state of the modifiers.
template <typename Visit>
void ForEveryKeyPress(Visit visit) {
    std::vector<int> keys;
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) keys.push_back(key);
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) keys.push_back(key);
    for (int key = Qt::Key_F1; key <= Qt::Key_F35; ++key) keys.push_back(key);
    const Qt::KeyboardModifier each[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                         Qt::KeypadModifier, Qt::MetaModifier};
    for (int key : keys) {
        // Five modifiers give 2^5 = 32 states, one for each value of bits; bits = 5 (binary 101)
        // picks each[0] and each[2], Shift with Alt. A modifier added to the array needs both loop
        // bounds raised.
        for (unsigned bits = 0; bits < 32; ++bits) {
            Qt::KeyboardModifiers modifiers;
            for (unsigned n = 0; n < 5; ++n) {
                if (bits & (1u << n)) modifiers |= each[n];
            }
            visit(key, modifiers);
        }
    }
}

// The windows hand on only the keys their rule picks: no hot key may be
// left out of it, and the focus cycle's key is the same for both.
TEST(HotkeyTable, EveryHotKeyIsOneTheWindowsHandOn) {
    // Every bit but the sign is set, so no row is hidden for want of a right.
    const UserRights all(0x7FFFFFFF);
    // Rows are kept by address, so a row met under several Qt presses counts once and the size can
    // be compared with the number of global rows.
    std::set<const MainAction*> reached;
    ForEveryKeyPress([&](int key, Qt::KeyboardModifiers modifiers) {
        const KeyPress press = ToKeyPress(key, modifiers);
        // One overload judges Qt's own values, the other the translated press; they must give the
        // same answer.
        EXPECT_EQ(IsFocusCycleKey(key, modifiers), IsFocusCycleKey(press))
            << key << " " << modifiers.toInt();
        const MainAction* action = FindGlobalHotkey(press, all);
        if (action != nullptr) reached.insert(action);
        // This holds in one direction only: the filter may pass keys that turn out to be no hot
        // key, but must not keep one back.
        if (action != nullptr || IsFocusCycleKey(press)) {
            EXPECT_TRUE(GoesToHotKeys(key, modifiers)) << key << " " << modifiers.toInt();
        }
    });
    std::size_t rows = 0;
    for (const MainAction& action : kMainActions) rows += action.place == ActionPlace::GlobalKey;
    EXPECT_EQ(reached.size(), rows) << "every hot key is reached from the keyboard";
}

}  // namespace
}  // namespace ostrel
