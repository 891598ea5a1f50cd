/*
 * Hands out receiver controls by index, reusing a free one before loading another at the end. A
 * control counts as taken once InitReceiver has run, and ReleaseReceiver makes it free again, so
 * the in-use test asks the control itself and no separate list is kept. The counting and searching
 * methods rest on that test.
 */
#include "client/session/state/receiver_pool.h"

#include <algorithm>
#include <string>

#include "client/session/state/login_state.h"

namespace ostrel {

namespace {

// Folds only A to Z, whatever the locale: "Host" equals "HOST", while bytes outside ASCII must
// match exactly. The size test comes first because std::equal reads b as far as a reaches.
bool EqualIgnoringAsciiCase(ByteView a, ByteView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

}  // namespace

ReceiverPool::ReceiverPool(ReceiverFactory factory, const LoginState& login, DebugLog log)
    : factory_(std::move(factory)), login_(login), log_(std::move(log)) {}

PooledReceiver* ReceiverPool::Receiver(std::int16_t n) const { return controls_.at(n); }

bool ReceiverPool::IsReceiverInUse(std::int16_t n) const {
    const PooledReceiver* r = Receiver(n);
    return r != nullptr && !r->IsFree();
}

std::int16_t ReceiverPool::FindFreeReceiver() const {
    return slot_rules::FirstFree(LastIndex(), inUse());
}

// Marks nothing as taken: two calls in a row without an InitReceiver between them can return the
// same index. With 255 controls loaded one more can be added; with 256 and none free the answer is
// -1.
std::int16_t ReceiverPool::acquire() {
    const std::int16_t free = FindFreeReceiver();
    if (free != -1) return free;
    if (LastIndex() >= kMaxReceivers || !factory_) return -1;
    std::unique_ptr<PooledReceiver> control = factory_();
    if (!control) return -1;
    return controls_.Append(std::move(control));
}

std::int16_t ReceiverPool::AcquireReceiver() {
    const std::int16_t n = acquire();
    if (n == -1) {
        logDebug(10, "Receiver pool full: " + std::to_string(LastIndex()) +
                         " receivers in use, none left to give");
    }
    return n;
}

void ReceiverPool::FreeReceiverControl(std::int16_t n) {
    if (IsReceiverInUse(n)) Receiver(n)->ReleaseReceiver();
}

void ReceiverPool::ReleaseAllReceivers() {
    // Releasing may run other code that grows the pool; the bound is read each time.
    for (std::int16_t n = 1; n <= LastIndex(); ++n) FreeReceiverControl(n);
}

std::int16_t ReceiverPool::ReceiverOrdinal(std::int16_t n) const {
    // Unlike a window's, a receiver's ordinal counts up to n whether or not
    // n itself is in use.
    if (n < 1 || n > LastIndex()) return -1;
    // With 1, 3 and 4 in use, n = 2 gives 1 and n = 3 gives 2.
    const std::int16_t count = slot_rules::CountThrough(n, inUse());
    return count == 0 ? -1 : count;
}

std::int16_t ReceiverPool::ReceiverIndexAtOrdinal(std::int16_t k) const {
    return slot_rules::IndexAtOrdinal(k, LastIndex(), inUse());
}

std::int16_t ReceiverPool::TakeReceiverFor(ByteView srcName, std::int16_t srcID, ByteView address,
                                           std::int32_t port) {
    // Calls acquire rather than AcquireReceiver so that a full pool leaves one log entry, the one
    // naming the source.
    const std::int16_t n = acquire();
    if (n == -1) {
        logDebug(10, "Receiver pool full (" + std::to_string(kMaxReceivers) +
                         "): no receiver for source " + std::to_string(srcID) + " \"" +
                         ByteString(srcName) + "\"");
        return -1;
    }
    Receiver(n)->InitReceiver(srcName, srcID, address, port, login_.UserName(),
                              login_.PasswordHash().digits());
    return n;
}

std::int16_t ReceiverPool::FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                                std::int32_t port) const {
    // Address and port are replaced together, so a given address is ignored when the port is below
    // 1.
    if (port < 1) {
        address = login_.ServerAddress();
        port = login_.ServerPort();
    }
    for (std::int16_t n = 1; n <= LastIndex(); ++n) {
        if (!IsReceiverInUse(n)) continue;
        const PooledReceiver& r = *Receiver(n);
        if (r.GetSrcID() == srcID && r.GetSrcPort() == port &&
            EqualIgnoringAsciiCase(r.GetSrcAddress(), address)) {
            return n;
        }
    }
    return -1;
}

}  // namespace ostrel
