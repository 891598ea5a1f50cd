#include "client/session/state/receiver_pool.h"

namespace ostrel {

ReceiverPool::ReceiverPool(ReceiverFactory factory) : factory_(std::move(factory)) {}

PooledReceiver* ReceiverPool::at(std::int16_t n) const { return controls_.at(n); }

bool ReceiverPool::IsInUse(std::int16_t n) const {
    const PooledReceiver* r = at(n);
    return r != nullptr && !r->IsFree();
}

std::int16_t ReceiverPool::FindFree() const { return slot_rules::FirstFree(LastIndex(), inUse()); }

std::int16_t ReceiverPool::Acquire() {
    const std::int16_t free = FindFree();
    if (free != -1) return free;
    if (LastIndex() >= kMaxReceivers || !factory_) return -1;
    std::unique_ptr<PooledReceiver> control = factory_();
    if (!control) return -1;
    return controls_.Append(std::move(control));
}

void ReceiverPool::Free(std::int16_t n) {
    if (IsInUse(n)) at(n)->ReleaseReceiver();
}

void ReceiverPool::ReleaseAll() {
    // Releasing may run other code that grows the pool; the bound is read each time.
    for (std::int16_t n = 1; n <= LastIndex(); ++n) Free(n);
}

std::int16_t ReceiverPool::Ordinal(std::int16_t n) const {
    // Unlike a window's, a receiver's ordinal counts up to n whether or not
    // n itself is in use.
    if (n < 1 || n > LastIndex()) return -1;
    const std::int16_t count = slot_rules::CountThrough(n, inUse());
    return count == 0 ? -1 : count;
}

std::int16_t ReceiverPool::IndexAtOrdinal(std::int16_t k) const {
    return slot_rules::IndexAtOrdinal(k, LastIndex(), inUse());
}

}  // namespace ostrel
