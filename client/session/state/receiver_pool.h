#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/byte_string.h"
#include "client/foundation/core/slot_registry.h"
#include "client/session/state/pooled_receiver.h"

namespace ostrel {

class LoginState;

// The pool of receiver controls: elements 1 to the last one loaded (element 0
// never serves a source). A receiver is free while its IsFree is true. New
// controls are loaded on demand at the next index and never unloaded, so the
// pool only grows, up to kMaxReceivers; releasing gives controls back free.
// Controls live in a SlotRegistry, so a control stays where it is while the
// pool grows. Indexes are 16-bit; -1 means none.
class ReceiverPool {
public:
    // Far more streams and tracks than a screen can show; a stream list or a
    // player asking for more gets -1 for the rest rather than a pool that
    // grows as far as a server's number says.
    static constexpr std::int16_t kMaxReceivers = 256;

    // Where the pool's own debug entries go (level, text).
    using DebugLog = std::function<void(std::uint8_t, ByteView)>;

    // Receivers are taken for sources of the login's user on its server.
    ReceiverPool(ReceiverFactory factory, const LoginState& login, DebugLog log = {});

    // The last index loaded (0 when empty).
    std::int16_t LastIndex() const { return controls_.LastIndex(); }
    // Receiver n, or null outside 1..LastIndex.
    PooledReceiver* Receiver(std::int16_t n) const;

    // 1 <= n <= LastIndex and receiver n is not free.
    bool IsReceiverInUse(std::int16_t n) const;
    // The first free receiver from 1 on; -1 when none.
    std::int16_t FindFreeReceiver() const;
    // A free receiver, or a new one loaded at LastIndex + 1; -1 (and a log
    // entry) when every receiver is in use and the pool is at kMaxReceivers
    // (or the factory gives nothing).
    std::int16_t AcquireReceiver();
    // Releases receiver n when it is in use.
    void FreeReceiverControl(std::int16_t n);
    // Releases every receiver in use, from 1 to the last; the controls stay loaded.
    void ReleaseAllReceivers();

    // The number of receivers in use among 1..n; -1 when n lies outside
    // 1..LastIndex or the number is 0.
    std::int16_t ReceiverOrdinal(std::int16_t n) const;
    // The index of the k-th receiver in use; -1 when k < 1, k > LastIndex or
    // fewer than k are in use.
    std::int16_t ReceiverIndexAtOrdinal(std::int16_t k) const;

    // A receiver for a source of the login's user on a server: acquired and
    // initialised with the user name and password digest. -1 (and a log
    // entry naming the source) when the pool is full.
    std::int16_t TakeReceiverFor(ByteView srcName, std::int16_t srcID, ByteView address,
                                 std::int32_t port);
    // The first receiver in use for the source on the server (the address
    // compared ignoring letter case); a port below 1 means the login's server.
    std::int16_t FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                      std::int32_t port) const;

private:
    auto inUse() const {
        return [this](std::int16_t n) { return IsReceiverInUse(n); };
    }
    std::int16_t acquire();
    void logDebug(std::uint8_t level, ByteView text) const {
        if (log_) log_(level, text);
    }

    ReceiverFactory factory_;
    const LoginState& login_;
    DebugLog log_;
    SlotRegistry<PooledReceiver> controls_;
};

}  // namespace ostrel
