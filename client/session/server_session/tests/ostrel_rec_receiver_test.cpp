/*
 * Drives the receiver pool through fake platforms, so acquiring, starting and releasing controls
 * can be checked without a network. The factory given to the pool creates one platform per control
 * and counts each set-up call, which lets the test tell a reused control from a new one.
 */
#include "client/session/server_session/ostrel_rec_receiver.h"

#include <gtest/gtest.h>

#include <deque>

#include "client/foundation/core/protocol_values.h"
#include "client/session/state/login_state.h"
#include "client/session/state/receiver_pool.h"
#include "platform/fake_session_platform.h"

namespace ostrel {
namespace {

class OstrelRecPoolTest : public ::testing::Test {
protected:
    // A deque keeps references to earlier elements valid as it grows at the end. Declared before
    // the pool, it also outlives it.
    std::deque<FakeSessionPlatform> platforms;
    int setUps = 0;
    LoginState login;
    ReceiverPool pool{MakeOstrelRecFactory([this] { return platforms.emplace_back().make(); },
                                           [this](OstrelRec&) { ++setUps; }),
                      login};
};

TEST_F(OstrelRecPoolTest, ControlsAreTakenAndGivenBackWithoutConnecting) {
    const PWHash digest = PWHash::fromPassword("pw");
    ASSERT_EQ(pool.AcquireReceiver(), 1);
    PooledReceiver& r = *pool.Receiver(1);
    ASSERT_NE(r.control(), nullptr);
    EXPECT_TRUE(r.IsFree());
    r.InitReceiver("Door", 12, "10.0.0.9", 8765, "operator", digest.digits());
    EXPECT_FALSE(r.IsFree());
    EXPECT_EQ(r.GetSrcName(), "Door");
    EXPECT_EQ(r.GetSrcID(), 12);
    EXPECT_EQ(r.GetSrcAddress(), "10.0.0.9");
    EXPECT_EQ(r.GetSrcPort(), 8765);
    // A control connects only when it is first polled.
    EXPECT_EQ(platforms[0].socket->connectCalls, 0);

    ASSERT_EQ(pool.AcquireReceiver(), 2);
    EXPECT_EQ(setUps, 2);
    pool.ReleaseAllReceivers();
    EXPECT_TRUE(pool.Receiver(1)->IsFree());
    // Slot 1 is handed out again, and the platform count staying at 2 proves no third control was
    // made.
    EXPECT_EQ(pool.AcquireReceiver(), 1);
    EXPECT_EQ(platforms.size(), 2u);
}

}  // namespace
}  // namespace ostrel
