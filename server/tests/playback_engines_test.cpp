// Engine ids: given again once freed, never while in use, never a source's,
// and the engines of one connection capped.

#include "server/playback_engines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace ostrel::server {
namespace {

std::vector<PlaybackEngines::Playing> plays(std::size_t n) {
    PlaybackEngines::Playing one;
    one.source = 1;
    return std::vector<PlaybackEngines::Playing>(n, one);
}

TEST(PlaybackEngineIds, FreedIdsComeBackSoNoChurnUsesThemUp) {
    const std::set<std::int16_t> sources = {1, 2, 1001, 1002, 32767};
    PlaybackEngines engines(sources, 100);
    const std::vector<std::int16_t> held = engines.replace(1, plays(3));
    ASSERT_EQ(held.size(), 3u);
    // Far more engines than there are ids, one track list after the other.
    std::set<std::int16_t> seen;
    for (int round = 0; round < 700; ++round) {
        const std::vector<std::int16_t> ids = engines.replace(2, plays(100));
        ASSERT_EQ(ids.size(), 100u) << "round " << round;
        for (std::int16_t id : ids) {
            EXPECT_GT(id, 0);
            EXPECT_EQ(sources.count(id), 0u) << id;
            EXPECT_EQ(std::count(held.begin(), held.end(), id), 0) << id;
            seen.insert(id);
        }
    }
    // Every free id was taken in turn.
    EXPECT_EQ(seen.size(), 32767u - sources.size() - held.size());
    for (std::int16_t id : held) EXPECT_TRUE(engines.find(id));
    EXPECT_EQ(engines.count(), 103u);
}

TEST(PlaybackEngineIds, AConnectionHoldsNoMoreThanItsCapAndOthersGoOn) {
    PlaybackEngines engines({1}, 5);
    EXPECT_EQ(engines.replace(1, plays(8)).size(), 5u);
    EXPECT_EQ(engines.replace(2, plays(5)).size(), 5u);
    // A new track list replaces the old one: the cap holds for what is held.
    EXPECT_EQ(engines.replace(1, plays(4)).size(), 4u);
    EXPECT_EQ(engines.count(), 9u);
}

TEST(PlaybackEngineIds, AnIdGivenAgainBelongsToANewEngine) {
    PlaybackEngines engines({}, 100);
    const std::int16_t first = engines.replace(1, plays(1)).front();
    const std::uint64_t serial = engines.find(first)->serial;
    engines.endConnection(1);
    std::int16_t again = 0;
    for (int round = 0; round < 400 && again == 0; ++round) {
        for (std::int16_t id : engines.replace(2, plays(100)))
            if (id == first) again = id;
    }
    ASSERT_EQ(again, first);
    EXPECT_NE(engines.find(first)->serial, serial);
}

}  // namespace
}  // namespace ostrel::server
