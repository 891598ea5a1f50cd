/*
 * Checks a pool of receivers numbered from 1, which asks its factory for a new one when no loaded
 * receiver is free and keeps released ones for reuse. The tests take a number with
 * AcquireReceiver, mark it used through Use(), and free it again singly or all together. The
 * created counter tells reuse from growth, which the returned numbers alone would not show.
 */
#include "client/session/state/receiver_pool.h"

#include <gtest/gtest.h>

#include "client/session/state/login_state.h"
#include "client/session/tests/support/fake_receiver.h"

namespace ostrel {
namespace {

using test::FakeReceiver;

// The pool is declared last because it is handed login and a factory that writes to created, so
// both exist before it and outlive it.
class ReceiverPoolTest : public ::testing::Test {
protected:
    int created = 0;
    LoginState login;
    ReceiverPool pool{[this] {
                          ++created;
                          return std::make_unique<FakeReceiver>();
                      },
                      login};

    // Receiver n must already be loaded, because the returned pointer is used without a check.
    void Use(std::int16_t n) { pool.Receiver(n)->InitReceiver("s", n, "h", 1, "u", ""); }
};

TEST_F(ReceiverPoolTest, GrowsOnDemandAndReusesFreeControls) {
    EXPECT_EQ(pool.LastIndex(), 0);
    // Searching an empty pool reports -1 and loads nothing; growing is left to AcquireReceiver.
    EXPECT_EQ(pool.FindFreeReceiver(), -1);
    for (std::int16_t n = 1; n <= 4; ++n) {
        ASSERT_EQ(pool.AcquireReceiver(), n);
        Use(n);
    }
    EXPECT_EQ(created, 4);
    // All four in use: a fifth is loaded.
    EXPECT_EQ(pool.AcquireReceiver(), 5);
    EXPECT_EQ(created, 5);
    pool.FreeReceiverControl(2);
    EXPECT_EQ(pool.AcquireReceiver(), 2);
    EXPECT_EQ(created, 5);
}

// An ordinal is the number of receivers in use from 1 up to the given index. With 2 freed, 1, 3
// and 4 remain, so receiver 3 has ordinal 2 and ordinal 2 leads back to 3. A free receiver gets
// the ordinal of the last one in use before it, so the way back works just for receivers in use.
TEST_F(ReceiverPoolTest, OrdinalsCountReceiversInUse) {
    for (std::int16_t n = 1; n <= 4; ++n) {
        pool.AcquireReceiver();
        Use(n);
    }
    pool.FreeReceiverControl(2);
    EXPECT_EQ(pool.ReceiverOrdinal(3), 2);
    EXPECT_EQ(pool.ReceiverIndexAtOrdinal(2), 3);
    EXPECT_EQ(pool.ReceiverOrdinal(2), 1);  // receiver 2 itself is free
    EXPECT_EQ(pool.ReceiverOrdinal(1), 1);
    EXPECT_EQ(pool.ReceiverOrdinal(0), -1);
    EXPECT_EQ(pool.ReceiverOrdinal(5), -1);
    EXPECT_EQ(pool.ReceiverIndexAtOrdinal(0), -1);
    EXPECT_EQ(pool.ReceiverIndexAtOrdinal(4), -1);  // only three in use
    pool.FreeReceiverControl(1);
    EXPECT_EQ(pool.ReceiverOrdinal(2), -1);  // none in use among 1..2
    EXPECT_FALSE(pool.IsReceiverInUse(0));
    EXPECT_FALSE(pool.IsReceiverInUse(2));
    EXPECT_TRUE(pool.IsReceiverInUse(3));
    EXPECT_FALSE(pool.IsReceiverInUse(5));
}

TEST_F(ReceiverPoolTest, ReleaseAllKeepsTheControlsLoaded) {
    for (std::int16_t n = 1; n <= 3; ++n) {
        pool.AcquireReceiver();
        Use(n);
    }
    // The pointer is kept to show that the same object is still there after the release, not a new
    // one in its slot.
    PooledReceiver* second = pool.Receiver(2);
    pool.ReleaseAllReceivers();
    EXPECT_EQ(pool.LastIndex(), 3);
    EXPECT_EQ(pool.Receiver(2), second);
    for (std::int16_t n = 1; n <= 3; ++n) EXPECT_TRUE(pool.Receiver(n)->IsFree());
    // The next session takes them again from 1 on; nothing new is created.
    EXPECT_EQ(pool.AcquireReceiver(), 1);
    EXPECT_EQ(created, 3);
}

// At the limit the answer is -1 and the pool does not grow, but a freed receiver in the middle can
// be taken again.
TEST_F(ReceiverPoolTest, StopsGrowingAtItsLimit) {
    for (std::int16_t n = 1; n <= ReceiverPool::kMaxReceivers; ++n) {
        ASSERT_EQ(pool.AcquireReceiver(), n);
        Use(n);
    }
    EXPECT_EQ(pool.AcquireReceiver(), -1);
    EXPECT_EQ(pool.LastIndex(), ReceiverPool::kMaxReceivers);
    pool.FreeReceiverControl(100);
    EXPECT_EQ(pool.AcquireReceiver(), 100);
}

// An empty factory and one that returns null both end in -1. The null result must not be stored,
// so LastIndex stays at 0.
TEST(ReceiverPoolWithoutFactory, LoadsNothing) {
    LoginState login;
    ReceiverPool pool{ReceiverFactory{}, login};
    EXPECT_EQ(pool.AcquireReceiver(), -1);
    ReceiverPool nulls{[] { return std::unique_ptr<PooledReceiver>(); }, login};
    EXPECT_EQ(nulls.AcquireReceiver(), -1);
    EXPECT_EQ(nulls.LastIndex(), 0);
}

}  // namespace
}  // namespace ostrel
