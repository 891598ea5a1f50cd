/*
 * Answers source queries from a vector that the test fills directly, with numbers outside it
 * answered as absent instead of failing.
 */
#pragma once

#include <vector>

#include "client/playback/browser/browser_state.h"

namespace ostrel::test {

// A receiver pool of named sources, from receiver 1, under any client
// interface that asks for sources.
template <typename Base = BrowserSources>
class FakeSourcesOf : public Base {
public:
    struct Receiver {
        ByteString name;
        std::int16_t id = 0;
        bool inUse = true;
        bool playerOwned = false;
    };
    // With an empty pool this is 0, so valid() refuses every number.
    std::int16_t LastReceiver() const override { return static_cast<std::int16_t>(pool.size()); }
    bool IsReceiverInUse(std::int16_t n) const override { return valid(n) && at(n).inUse; }
    bool IsReceiverOwnedByPlayer(std::int16_t n) const override {
        return valid(n) && at(n).playerOwned;
    }
    ByteString GetSrcName(std::int16_t n) const override { return valid(n) ? at(n).name : ""; }
    // Only the range is checked: a receiver not in use still gives its name and id.
    std::int16_t GetSrcID(std::int16_t n) const override { return valid(n) ? at(n).id : -1; }

    std::vector<Receiver> pool;

private:
    bool valid(std::int16_t n) const { return n >= 1 && n <= LastReceiver(); }
    // Numbers start at 1, so receiver 1 is pool[0]. Callers check valid() first.
    const Receiver& at(std::int16_t n) const { return pool[static_cast<std::size_t>(n - 1)]; }
};

using FakeSources = FakeSourcesOf<>;

}  // namespace ostrel::test
