/*
 * Keeps numbered receivers that are made when first needed and then reused: releasing one leaves
 * it in controls_, so numbers stay fixed and Acquire grows the pool only when no receiver is free.
 * Whether a receiver is in use is asked of the receiver itself, not stored here.
 */
#include "client/session/receiver_pool.h"

namespace ostrel {

// Element 0 stays null so that a receiver's number is its index.
ReceiverPool::ReceiverPool(ReceiverFactory factory) : factory_(std::move(factory)), controls_(1) {}

PooledReceiver* ReceiverPool::at(std::int16_t n) const {
    if (n < 1 || n > LastIndex()) return nullptr;
    return controls_[static_cast<std::size_t>(n)].get();
}

bool ReceiverPool::IsInUse(std::int16_t n) const {
    const PooledReceiver* r = at(n);
    return r != nullptr && !r->IsFree();
}

std::int16_t ReceiverPool::FindFree() const {
    for (std::int16_t n = 1; n <= LastIndex(); ++n) {
        if (controls_[static_cast<std::size_t>(n)]->IsFree()) return n;
    }
    return -1;
}

// The receiver is not marked as taken here: until it stops reporting itself free, another call can
// return the same number.
std::int16_t ReceiverPool::Acquire() {
    const std::int16_t free = FindFree();
    if (free != -1) return free;
    if (LastIndex() >= kMaxReceivers || !factory_) return -1;
    std::unique_ptr<PooledReceiver> control = factory_();
    if (!control) return -1;
    controls_.push_back(std::move(control));
    return LastIndex();
}

void ReceiverPool::Free(std::int16_t n) {
    if (IsInUse(n)) at(n)->ReleaseReceiver();
}

void ReceiverPool::ReleaseAll() {
    // Releasing may run other code that grows the pool; the bound is read each time.
    for (std::int16_t n = 1; n <= LastIndex(); ++n) Free(n);
}

// With 1 and 3 in use, Ordinal(3) is 2 and IndexAtOrdinal(2) is 3. For a free n the count covers
// those before it, so Ordinal(2) is 1.
std::int16_t ReceiverPool::Ordinal(std::int16_t n) const {
    if (n < 1 || n > LastIndex()) return -1;
    std::int16_t count = 0;
    for (std::int16_t i = 1; i <= n; ++i) {
        if (IsInUse(i)) ++count;
    }
    return count == 0 ? -1 : count;
}

std::int16_t ReceiverPool::IndexAtOrdinal(std::int16_t k) const {
    if (k < 1 || k > LastIndex()) return -1;
    std::int16_t count = 0;
    for (std::int16_t i = 1; i <= LastIndex(); ++i) {
        if (IsInUse(i) && ++count == k) return i;
    }
    return -1;
}

}  // namespace ostrel
