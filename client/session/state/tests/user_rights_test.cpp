#include "client/session/state/user_rights.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(UserRights, EachBitEnablesItsItems) {
    struct Case {
        std::int32_t word;
        std::array<bool, 8> enabled;  // Arch, Cleanup, tool-bar 2, PlayerM, SaveProfile,
                                      // Statistics, Settings, FilterTool
    };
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
    for (const Case& c : cases) {
        EXPECT_EQ(MenuStateFor(UserRights(c.word)), c.enabled) << "rights " << c.word;
    }
}

TEST(UserRights, UpdateOrderIsThatOfTheMainWindow) {
    const std::array<std::string_view, 8> names = {"Arch",     "Cleanup",     "Toolbar1 button 2",
                                                   "PlayerM",  "SaveProfile", "Statistics",
                                                   "Settings", "FilterTool"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(kRightBoundItems[i].name, names[i]);
}

TEST(UserRights, HasTestsOneBit) {
    const UserRights rights(32 | 256);
    EXPECT_TRUE(rights.Has(UserRight::RightPlayback));
    EXPECT_TRUE(rights.Has(UserRight::RightSettings));
    EXPECT_FALSE(rights.Has(UserRight::RightArchive));
    EXPECT_FALSE(UserRights().Has(UserRight::RightPlayback));
}

}  // namespace
}  // namespace ostrel
