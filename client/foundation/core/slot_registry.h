#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ostrel {

// The rules every numbered registry of the client follows (monitor windows,
// player windows, receiver controls, tool windows): slots are numbered from
// 1, slot 0 is never used, and -1 means none. "In use" is the registry's own
// notion (an occupied slot, or a loaded receiver that is not free), so the
// counting rules take it as a callable and are written once here.
namespace slot_rules {

using Index = std::int16_t;
inline constexpr Index kNone = -1;

// The number of slots in use among 1..n.
template <typename InUse>
Index CountThrough(Index n, const InUse& inUse) {
    Index count = 0;
    for (Index i = 1; i <= n; ++i) {
        if (inUse(i)) ++count;
    }
    return count;
}

// The position of slot n among the slots in use; -1 when n lies outside
// 1..last or is not in use.
template <typename InUse>
Index Ordinal(Index n, Index last, const InUse& inUse) {
    if (n < 1 || n > last || !inUse(n)) return kNone;
    return CountThrough(n, inUse);
}

// The slot of the k-th slot in use; -1 when k < 1, k > last or fewer than k
// are in use.
template <typename InUse>
Index IndexAtOrdinal(Index k, Index last, const InUse& inUse) {
    if (k < 1 || k > last) return kNone;
    Index count = 0;
    for (Index i = 1; i <= last; ++i) {
        if (inUse(i) && ++count == k) return i;
    }
    return kNone;
}

// The first slot from 1 on that is not in use; -1 when all of 1..last are.
template <typename InUse>
Index FirstFree(Index last, const InUse& inUse) {
    for (Index i = 1; i <= last; ++i) {
        if (!inUse(i)) return i;
    }
    return kNone;
}

}  // namespace slot_rules

// A registry of objects owned by slot. Objects are held by pointer, so one
// stays where it is while the registry grows and while events are pumped.
//
// Removing empties the slot at once (code that runs while the object goes
// away finds the slot free), but the object itself is destroyed only when no
// handler is on the stack: code that calls into a registered object and may
// end in its removal (a window's event handler, a close that first lets the
// window release its receivers) holds a HandlerScope, and objects removed
// meanwhile are destroyed, each once, when the last scope leaves.
template <typename T>
class SlotRegistry {
public:
    using Index = slot_rules::Index;

    class [[nodiscard]] HandlerScope {
    public:
        explicit HandlerScope(SlotRegistry& registry) : registry_(&registry) {
            ++registry_->handlers_;
        }
        ~HandlerScope() {
            if (--registry_->handlers_ == 0) registry_->drain();
        }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        SlotRegistry* registry_;
    };

    SlotRegistry() : slots_(1) {}
    // Every scope must have left before the registry goes. The slots are
    // emptied first, so an object's destructor finds every slot free.
    ~SlotRegistry() {
        ++handlers_;
        for (Index n = 1; n <= LastIndex(); ++n) Remove(n);
        --handlers_;
        drain();
    }
    SlotRegistry(const SlotRegistry&) = delete;
    SlotRegistry& operator=(const SlotRegistry&) = delete;

    // The last slot there is (0 while there is none).
    Index LastIndex() const { return static_cast<Index>(slots_.size() - 1); }
    // The object in slot n, or null (n outside 1..LastIndex or an empty slot).
    T* at(Index n) const {
        if (n < 1 || n > LastIndex()) return nullptr;
        return slots_[static_cast<std::size_t>(n)].get();
    }
    bool IsOccupied(Index n) const { return at(n) != nullptr; }

    Index Count() const { return slot_rules::CountThrough(LastIndex(), occupied()); }
    Index Ordinal(Index n) const { return slot_rules::Ordinal(n, LastIndex(), occupied()); }
    Index IndexAtOrdinal(Index k) const {
        return slot_rules::IndexAtOrdinal(k, LastIndex(), occupied());
    }
    Index FirstFree() const { return slot_rules::FirstFree(LastIndex(), occupied()); }

    // Places the object in the first empty slot, or in a new last slot, and
    // returns that slot; -1 (and the object dropped) for a null object or a
    // registry already at the largest index.
    Index Add(std::unique_ptr<T> object) {
        if (!object) return slot_rules::kNone;
        Index n = FirstFree();
        if (n == slot_rules::kNone) n = Append(nullptr);
        if (n == slot_rules::kNone) return slot_rules::kNone;
        slots_[static_cast<std::size_t>(n)] = std::move(object);
        return n;
    }
    // A new last slot holding the object (null: an empty slot); -1 when the
    // registry is at the largest index.
    Index Append(std::unique_ptr<T> object) {
        if (LastIndex() == kMaxIndex) return slot_rules::kNone;
        slots_.push_back(std::move(object));
        return LastIndex();
    }
    // Places the object in slot n (n >= 1), growing the registry to n; an
    // object already there is removed first.
    void Put(Index n, std::unique_ptr<T> object) {
        if (n < 1) return;
        if (n > LastIndex()) slots_.resize(static_cast<std::size_t>(n) + 1);
        Remove(n);
        slots_[static_cast<std::size_t>(n)] = std::move(object);
    }
    // Empties slot n at once; its object is destroyed now, or when the last
    // handler scope leaves. Nothing for an empty slot.
    void Remove(Index n) {
        if (!IsOccupied(n)) return;
        pending_.push_back(std::move(slots_[static_cast<std::size_t>(n)]));
        if (handlers_ == 0) drain();
    }

    // True while a handler scope is open.
    bool InHandler() const { return handlers_ > 0; }

private:
    static constexpr Index kMaxIndex = INT16_MAX;

    auto occupied() const {
        return [this](Index n) { return IsOccupied(n); };
    }
    void drain() {
        // Destroyed outside their slots under a scope of the registry's own,
        // so what a destructor removes joins the next round.
        while (!pending_.empty()) {
            std::vector<std::unique_ptr<T>> batch = std::move(pending_);
            pending_.clear();
            ++handlers_;
            batch.clear();
            --handlers_;
        }
    }

    std::vector<std::unique_ptr<T>> slots_;
    std::vector<std::unique_ptr<T>> pending_;
    int handlers_ = 0;
};

// Handler entries and leaves that come as separate calls and may nest (a
// session's handler guard calling back into its window's glue), held as one
// HandlerScope of the registry while any entry is open. The object holding
// this may itself be owned through the registry: leaving the last entry may
// destroy it, so Leave touches nothing of it after the scope has gone.
template <typename T>
class NestedHandlerScope {
public:
    using Scope = typename SlotRegistry<T>::HandlerScope;

    NestedHandlerScope() = default;
    NestedHandlerScope(const NestedHandlerScope&) = delete;
    NestedHandlerScope& operator=(const NestedHandlerScope&) = delete;

    // open() makes the scope (a HandlerScope of the registry) on the first
    // entry; nested entries only count.
    template <typename Open>
    void Enter(const Open& open) {
        if (depth_++ == 0) held_ = std::make_unique<Held>(open);
    }
    // A leave without an entry is ignored.
    void Leave() {
        if (depth_ == 0) return;
        if (--depth_ > 0) return;
        std::unique_ptr<Held> last = std::move(held_);
        last.reset();
    }
    bool IsOpen() const { return depth_ > 0; }

private:
    struct Held {
        template <typename Open>
        explicit Held(const Open& open) : scope(open()) {}
        Scope scope;
    };

    int depth_ = 0;
    std::unique_ptr<Held> held_;
};

}  // namespace ostrel
