#include "client/foundation/core/slot_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// An object that records its own destruction and may run code as it goes.
struct Tracked {
    Tracked(int id, std::vector<int>* destroyed) : id(id), destroyed(destroyed) {}
    ~Tracked() {
        destroyed->push_back(id);
        if (onDestroy) onDestroy();
    }
    int id;
    std::vector<int>* destroyed;
    std::function<void()> onDestroy;
    std::string payload = std::string(64, 'x');  // heap memory ASan watches
};

class SlotRegistryTest : public ::testing::Test {
protected:
    std::int16_t add(int id) { return registry.Add(std::make_unique<Tracked>(id, &destroyed)); }

    std::vector<int> destroyed;
    SlotRegistry<Tracked> registry;
};

TEST_F(SlotRegistryTest, EmptyRegistryHasNoSlotsAndAnswersMinusOne) {
    EXPECT_EQ(registry.LastIndex(), 0);
    EXPECT_EQ(registry.at(0), nullptr);
    EXPECT_EQ(registry.at(1), nullptr);
    EXPECT_EQ(registry.Count(), 0);
    EXPECT_EQ(registry.FirstFree(), -1);
    EXPECT_EQ(registry.Ordinal(1), -1);
    EXPECT_EQ(registry.IndexAtOrdinal(1), -1);
    EXPECT_EQ(registry.Add(nullptr), -1);
}

TEST_F(SlotRegistryTest, AddFillsTheFirstEmptySlotBeforeGrowing) {
    EXPECT_EQ(add(1), 1);
    EXPECT_EQ(add(2), 2);
    EXPECT_EQ(add(3), 3);
    registry.Remove(2);
    EXPECT_EQ(registry.at(2), nullptr);
    EXPECT_EQ(registry.FirstFree(), 2);
    EXPECT_EQ(add(4), 2);
    EXPECT_EQ(registry.at(2)->id, 4);
    EXPECT_EQ(registry.FirstFree(), -1);
    EXPECT_EQ(add(5), 4);
    EXPECT_EQ(registry.LastIndex(), 4);
    // Slot 0 is never used.
    EXPECT_EQ(registry.at(0), nullptr);
}

TEST_F(SlotRegistryTest, OrdinalsCountOccupiedSlots) {
    for (int id = 1; id <= 5; ++id) add(id);
    registry.Remove(2);
    registry.Remove(4);
    // Slots 1, 3, 5 occupied.
    struct Case {
        std::int16_t n;
        std::int16_t ordinal;
    };
    for (const Case c : {Case{-1, -1}, Case{0, -1}, Case{1, 1}, Case{2, -1}, Case{3, 2},
                         Case{4, -1}, Case{5, 3}, Case{6, -1}}) {
        EXPECT_EQ(registry.Ordinal(c.n), c.ordinal) << "slot " << c.n;
    }
    struct AtCase {
        std::int16_t k;
        std::int16_t index;
    };
    for (const AtCase c :
         {AtCase{0, -1}, AtCase{1, 1}, AtCase{2, 3}, AtCase{3, 5}, AtCase{4, -1}, AtCase{6, -1}}) {
        EXPECT_EQ(registry.IndexAtOrdinal(c.k), c.index) << "ordinal " << c.k;
    }
    EXPECT_EQ(registry.Count(), 3);
}

TEST_F(SlotRegistryTest, PointersStayValidWhileTheRegistryGrows) {
    add(1);
    Tracked* first = registry.at(1);
    std::vector<Tracked*> seen{first};
    for (int id = 2; id <= 600; ++id) {
        seen.push_back(registry.at(add(id)));
    }
    registry.Put(1000, std::make_unique<Tracked>(1000, &destroyed));
    EXPECT_EQ(registry.LastIndex(), 1000);
    EXPECT_EQ(registry.at(999), nullptr);
    // Every object is where it was first seen; ASan reports any moved memory read here.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(registry.at(static_cast<std::int16_t>(i + 1)), seen[i]);
        EXPECT_EQ(seen[i]->id, static_cast<int>(i + 1));
        EXPECT_EQ(seen[i]->payload.size(), 64u);
    }
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(SlotRegistryTest, RemoveOutsideAHandlerDestroysAtOnce) {
    add(1);
    registry.Remove(1);
    EXPECT_EQ(destroyed, std::vector<int>{1});
    registry.Remove(1);  // already empty
    registry.Remove(0);
    registry.Remove(-1);
    registry.Remove(9);
    EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST_F(SlotRegistryTest, RemovalInsideAHandlerEmptiesTheSlotAndDefersDestruction) {
    add(1);
    add(2);
    Tracked* self = registry.at(1);
    {
        SlotRegistry<Tracked>::HandlerScope outer(registry);
        {
            // A handler of object 1 closes it, then goes on using it.
            SlotRegistry<Tracked>::HandlerScope inner(registry);
            registry.Remove(1);
            EXPECT_EQ(registry.at(1), nullptr);
            EXPECT_EQ(registry.FirstFree(), 1);
            EXPECT_EQ(registry.Count(), 1);
            EXPECT_EQ(self->id, 1);  // still alive: ASan would report a use after free
            self->payload += "still here";
        }
        // One scope still open: nothing destroyed yet.
        EXPECT_TRUE(destroyed.empty());
        registry.Remove(2);
        EXPECT_TRUE(destroyed.empty());
        // The emptied slot is given out again while the old object waits.
        EXPECT_EQ(add(3), 1);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    EXPECT_EQ(registry.at(1)->id, 3);
}

TEST_F(SlotRegistryTest, DeferredObjectsAreDestroyedExactlyOnce) {
    add(1);
    {
        SlotRegistry<Tracked>::HandlerScope scope(registry);
        registry.Remove(1);
        registry.Remove(1);
    }
    { SlotRegistry<Tracked>::HandlerScope again(registry); }
    EXPECT_EQ(destroyed, std::vector<int>{1});
}

TEST_F(SlotRegistryTest, ADestructorThatRemovesOthersIsSafe) {
    add(1);
    add(2);
    add(3);
    // Object 1 going away closes 2, and 2 going away closes 3.
    registry.at(1)->onDestroy = [this] { registry.Remove(2); };
    registry.at(2)->onDestroy = [this] {
        EXPECT_EQ(registry.at(2), nullptr);
        registry.Remove(3);
    };
    {
        SlotRegistry<Tracked>::HandlerScope scope(registry);
        registry.Remove(1);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(registry.Count(), 0);
}

TEST_F(SlotRegistryTest, PutReplacesAndTheRegistryDestroysTheRestOnce) {
    std::vector<int> gone;
    {
        SlotRegistry<Tracked> own;
        own.Put(2, std::make_unique<Tracked>(1, &gone));
        EXPECT_EQ(own.LastIndex(), 2);
        EXPECT_EQ(own.at(1), nullptr);
        own.Put(2, std::make_unique<Tracked>(2, &gone));
        EXPECT_EQ(gone, std::vector<int>{1});
        own.Add(std::make_unique<Tracked>(3, &gone));
        // Going away, an object finds the registry's slots already empty.
        own.at(2)->onDestroy = [&own] { EXPECT_EQ(own.Count(), 0); };
        own.Put(0, std::make_unique<Tracked>(9, &gone));  // slot 0 is never used
    }
    EXPECT_EQ(gone, (std::vector<int>{1, 9, 3, 2}));
}

TEST_F(SlotRegistryTest, NestedEntriesHoldOneScopeUntilTheLastLeave) {
    add(1);
    NestedHandlerScope<Tracked> handlers;
    int opened = 0;
    const auto open = [&] {
        ++opened;
        return SlotRegistry<Tracked>::HandlerScope(registry);
    };
    handlers.Leave();  // a leave without an entry changes nothing
    EXPECT_FALSE(handlers.IsOpen());
    handlers.Enter(open);
    handlers.Enter(open);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(registry.InHandler());
    registry.Remove(1);
    handlers.Leave();
    EXPECT_TRUE(handlers.IsOpen());
    EXPECT_TRUE(destroyed.empty());
    handlers.Leave();
    EXPECT_FALSE(handlers.IsOpen());
    EXPECT_FALSE(registry.InHandler());
    EXPECT_EQ(destroyed, std::vector<int>{1});
    // The next entry opens a fresh scope.
    handlers.Enter(open);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(registry.InHandler());
    handlers.Leave();
    EXPECT_FALSE(registry.InHandler());
}

// A window's glue holds the nesting and is owned through the registry: the
// last leave destroys it, once, and nothing of it is touched afterwards
// (ASan reports a use after free otherwise).
TEST(NestedHandlerScopeTest, TheLastLeaveMayDestroyItsOwner) {
    struct Glue {
        explicit Glue(std::vector<int>* destroyed) : destroyed(destroyed) {}
        ~Glue() { destroyed->push_back(1); }
        std::vector<int>* destroyed;
        NestedHandlerScope<Glue> handlers;
        std::string payload = std::string(64, 'x');
    };
    std::vector<int> destroyed;
    SlotRegistry<Glue> glues;
    const std::int16_t n = glues.Add(std::make_unique<Glue>(&destroyed));
    Glue* glue = glues.at(n);
    const auto open = [&] { return SlotRegistry<Glue>::HandlerScope(glues); };
    glue->handlers.Enter(open);
    glue->handlers.Enter(open);
    glues.Remove(n);
    glue->handlers.Leave();
    EXPECT_TRUE(destroyed.empty());
    glue->handlers.Leave();
    EXPECT_EQ(destroyed, std::vector<int>{1});
    EXPECT_FALSE(glues.InHandler());
}

}  // namespace
}  // namespace ostrel
