/*
 * Checks that UserRights::Has answers for the asked bit alone, and that a default-made word grants
 * nothing.
 */
#include "client/session/state/user_rights.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(UserRights, HasTestsOneBit) {
    // 32 | 256 makes the word 288, so Has finds the playback and settings bits and no archive bit
    // (1).
    const UserRights rights(32 | 256);
    EXPECT_TRUE(rights.Has(UserRight::RightPlayback));
    EXPECT_TRUE(rights.Has(UserRight::RightSettings));
    EXPECT_FALSE(rights.Has(UserRight::RightArchive));
    EXPECT_FALSE(UserRights().Has(UserRight::RightPlayback));
}

}  // namespace
}  // namespace ostrel
