#include "client/session/state/receiver_pool.h"

#include <gtest/gtest.h>

#include "client/session/tests/support/fake_receiver.h"

namespace ostrel {
namespace {

using test::FakeReceiver;

class ReceiverPoolTest : public ::testing::Test {
protected:
    int created = 0;
    ReceiverPool pool{[this] {
        ++created;
        return std::make_unique<FakeReceiver>();
    }};

    void Use(std::int16_t n) { pool.at(n)->InitReceiver("s", n, "h", 1, "u", ""); }
};

TEST_F(ReceiverPoolTest, GrowsOnDemandAndReusesFreeControls) {
    EXPECT_EQ(pool.LastIndex(), 0);
    EXPECT_EQ(pool.FindFree(), -1);
    for (std::int16_t n = 1; n <= 4; ++n) {
        ASSERT_EQ(pool.Acquire(), n);
        Use(n);
    }
    EXPECT_EQ(created, 4);
    // All four in use: a fifth is loaded.
    EXPECT_EQ(pool.Acquire(), 5);
    EXPECT_EQ(created, 5);
    pool.Free(2);
    EXPECT_EQ(pool.Acquire(), 2);
    EXPECT_EQ(created, 5);
}

TEST_F(ReceiverPoolTest, OrdinalsCountReceiversInUse) {
    for (std::int16_t n = 1; n <= 4; ++n) {
        pool.Acquire();
        Use(n);
    }
    pool.Free(2);
    EXPECT_EQ(pool.Ordinal(3), 2);
    EXPECT_EQ(pool.IndexAtOrdinal(2), 3);
    EXPECT_EQ(pool.Ordinal(2), 1);  // receiver 2 itself is free
    EXPECT_EQ(pool.Ordinal(1), 1);
    EXPECT_EQ(pool.Ordinal(0), -1);
    EXPECT_EQ(pool.Ordinal(5), -1);
    EXPECT_EQ(pool.IndexAtOrdinal(0), -1);
    EXPECT_EQ(pool.IndexAtOrdinal(4), -1);  // only three in use
    pool.Free(1);
    EXPECT_EQ(pool.Ordinal(2), -1);  // none in use among 1..2
    EXPECT_FALSE(pool.IsInUse(0));
    EXPECT_FALSE(pool.IsInUse(2));
    EXPECT_TRUE(pool.IsInUse(3));
    EXPECT_FALSE(pool.IsInUse(5));
}

TEST_F(ReceiverPoolTest, ReleaseAllKeepsTheControlsLoaded) {
    for (std::int16_t n = 1; n <= 3; ++n) {
        pool.Acquire();
        Use(n);
    }
    PooledReceiver* second = pool.at(2);
    pool.ReleaseAll();
    EXPECT_EQ(pool.LastIndex(), 3);
    EXPECT_EQ(pool.at(2), second);
    for (std::int16_t n = 1; n <= 3; ++n) EXPECT_TRUE(pool.at(n)->IsFree());
    // The next session takes them again from 1 on; nothing new is created.
    EXPECT_EQ(pool.Acquire(), 1);
    EXPECT_EQ(created, 3);
}

TEST_F(ReceiverPoolTest, StopsGrowingAtItsLimit) {
    for (std::int16_t n = 1; n <= ReceiverPool::kMaxReceivers; ++n) {
        ASSERT_EQ(pool.Acquire(), n);
        Use(n);
    }
    EXPECT_EQ(pool.Acquire(), -1);
    EXPECT_EQ(pool.LastIndex(), ReceiverPool::kMaxReceivers);
    pool.Free(100);
    EXPECT_EQ(pool.Acquire(), 100);
}

TEST(ReceiverPoolWithoutFactory, LoadsNothing) {
    ReceiverPool pool{ReceiverFactory{}};
    EXPECT_EQ(pool.Acquire(), -1);
    ReceiverPool nulls{[] { return std::unique_ptr<PooledReceiver>(); }};
    EXPECT_EQ(nulls.Acquire(), -1);
    EXPECT_EQ(nulls.LastIndex(), 0);
}

}  // namespace
}  // namespace ostrel
