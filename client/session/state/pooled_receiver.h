#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/byte_string.h"

namespace ostrel {

class OstrelRec;

// A receiver control of the pool, as the client state uses it. The real one
// wraps an OstrelRec; tests use a plain double.
class PooledReceiver {
public:
    virtual ~PooledReceiver() = default;
    virtual bool IsFree() const = 0;
    // Takes the control into use for a source; it connects at its first poll.
    virtual void InitReceiver(ByteView srcName, std::int16_t srcID, ByteView address,
                              std::int32_t port, ByteView userName, ByteView pwHashDigits) = 0;
    // Disconnects and makes the control free.
    virtual void ReleaseReceiver() = 0;
    virtual ByteString GetSrcName() const = 0;
    virtual std::int16_t GetSrcID() const = 0;
    virtual ByteString GetSrcAddress() const = 0;
    virtual std::int32_t GetSrcPort() const = 0;
    // For the players: the engine the control asks for and the name it
    // reports, starting its connection, and how it plays (1 positioned,
    // 2 forward, 3 backward) and appends text.
    virtual void SetSrcID(std::int16_t srcID) = 0;
    virtual void SetSrcName(ByteView srcName) = 0;
    virtual void Connect() = 0;
    virtual void SetPlaybackMode(std::uint8_t mode) = 0;
    virtual void SetTextAppendMode(std::uint8_t mode) = 0;
    // The control itself, for the drawing and playback code; null in a test double.
    virtual OstrelRec* control() { return nullptr; }
};

using ReceiverFactory = std::function<std::unique_ptr<PooledReceiver>()>;

}  // namespace ostrel
