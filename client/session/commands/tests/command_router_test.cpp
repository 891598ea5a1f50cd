/*
 * Checks that commands reach their handlers only when the user's rights allow it, whether they are
 * started from a row of the action table, by a hot key or directly. The fixture holds the rights,
 * the router and a log of what ran. Handlers append to the log, so a test registers them first,
 * then sets the rights, runs something and compares the log. The last two tests deal with commands
 * left without a handler.
 */
#include "client/session/commands/command_router.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
namespace {

class CommandRouterTest : public ::testing::Test {
protected:
    // Every command of the table handled, each noting its name and argument.
    void HandleAll() {
        for (const MainAction& action : kMainActions) {
            const MainCommand command = action.command;
            // Several rows can name the same command, so it may be registered more than once here.
            // One run still logs one line, because a later handler takes the place of the earlier
            // one.
            router.Handle(command, [this, command](std::int16_t argument) {
                ran.push_back(std::string(CommandName(command)) + " " + std::to_string(argument));
            });
        }
    }

    UserRights rights;
    // The router asks this function for the rights when a command is run, so assigning to rights
    // in the middle of a test changes what the next run may do.
    CommandRouter router{[this] { return rights; }};
    std::vector<std::string> ran;
};

TEST_F(CommandRouterTest, ARowRunsItsCommandWithItsArgumentWhenItsRightIsThere) {
    HandleAll();
    router.RunAction(*FindActionByName(ActionPlace::MenuBar, "PT12_1"));
    router.RunAction(*FindActionByName(ActionPlace::MenuBar, "PlayerM"));  // no playback right
    // The log holds the command's name, not the row's: row PT12_1 runs command PT5_1 with argument
    // 12.
    EXPECT_EQ(ran, std::vector<std::string>{"PT5_1 12"});
    rights = UserRights(static_cast<std::int32_t>(UserRight::RightPlayback));
    router.RunAction(*FindActionByName(ActionPlace::MenuBar, "PlayerM"));
    EXPECT_EQ(ran.back(), "PlayerM 0");
}

TEST_F(CommandRouterTest, HotKeysRunTheirRowsAndSayWhetherTheKeyWasOne) {
    HandleAll();
    EXPECT_TRUE(router.RunHotkey({kVkF1 + 3, 0}));
    EXPECT_FALSE(router.RunHotkey({'A', kCtrlMask}));  // the archive right is missing
    EXPECT_FALSE(router.RunHotkey({'Q', kCtrlMask}));  // no shared hot key
    // kVkF1 + 3 is F4, whose row carries argument 4; the two refused presses leave no line.
    EXPECT_EQ(ran, std::vector<std::string>{"Profile1 4"});
}

// Every command that needs a right, by every row and key that reaches it:
// it runs with its right alone and is refused with every right but it.
TEST_F(CommandRouterTest, ACommandRunsOnlyWithItsRightWhereverItComesFrom) {
    HandleAll();
    std::set<MainCommand> bound;
    for (const MainAction& action : kMainActions) {
        if (action.right) bound.insert(action.command);
    }
    ASSERT_EQ(bound.count(MainCommand::Arch), 1u);
    ASSERT_EQ(bound.count(MainCommand::Playback), 1u);
    for (const MainCommand command : bound) {
        const auto bit = static_cast<std::int32_t>(*CommandRight(command));
        for (const bool granted : {false, true}) {
            SCOPED_TRACE(std::string(CommandName(command)) + (granted ? " with" : " without"));
            // For playback, bit 32, the refusing word is ~32 = -33, which has every other bit set,
            // so a check against the wrong bit would let the command through.
            rights = UserRights(granted ? bit : ~bit);
            const std::vector<std::string> runs =
                granted ? std::vector<std::string>{std::string(CommandName(command)) + " 0"}
                        : std::vector<std::string>{};
            ran.clear();
            router.RunCommand(command);
            EXPECT_EQ(ran, runs);
            for (const MainAction& action : kMainActions) {
                if (action.command != command) continue;
                SCOPED_TRACE(action.name);
                ran.clear();
                router.RunAction(action);
                EXPECT_EQ(ran, runs);
                if (action.place != ActionPlace::GlobalKey) continue;
                ran.clear();
                EXPECT_EQ(router.RunHotkey(action.key), granted);
                EXPECT_EQ(ran, runs);
            }
        }
    }
}

TEST_F(CommandRouterTest, EveryCommandButTheSubmenusNeedsAHandler) {
    router.Handle(MainCommand::Quit, [](std::int16_t) {});
    const std::vector<MainCommand> missing = router.Unhandled();
    EXPECT_EQ(std::count(missing.begin(), missing.end(), MainCommand::Quit), 0);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), MainCommand::ZoomSelected), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), MainCommand::Zoom), 0);  // a submenu
    EXPECT_THROW(router.RequireEveryHandler(), std::logic_error);
    // A command nobody handles does nothing when it runs.
    router.RunCommand(MainCommand::ZoomSelected);

    HandleAll();
    EXPECT_TRUE(router.Unhandled().empty());
    EXPECT_NO_THROW(router.RequireEveryHandler());
}

TEST_F(CommandRouterTest, TheFaultNamesTheCommandsWithoutAHandler) {
    HandleAll();
    // An empty handler counts as none and displaces the one HandleAll set.
    router.Handle(MainCommand::ZoomSelected, {});
    router.Handle(MainCommand::Clone, {});
    try {
        router.RequireEveryHandler();
        ADD_FAILURE() << "no fault";
    } catch (const std::logic_error& fault) {
        // The whole text is compared, so the order of the names and the closing full stop matter
        // too.
        EXPECT_STREQ(fault.what(), "These commands have no handler: ZoomSelected, Clone.");
    }
}

}  // namespace
}  // namespace ostrel
