#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/byte_string.h"

namespace ostrel {

// The states a session owner sees on its socket. The numbers are the classic
// socket-control ones, because log lines print them ("WinSock1.State=7").
enum class SocketState : int {
    Closed = 0,
    Resolving = 4,
    Connecting = 6,
    Connected = 7,
    Closing = 8,
    Error = 9,
};

constexpr int socketStateNumber(SocketState state) { return static_cast<int>(state); }

// A TCP client with the event model the session state machines were written
// for: connect, data-arrival, close and error events, delivered on the UI
// thread from inside the event loop.
//
// Contract every implementation keeps:
// - `closed` fires only when the server closed the connection, at most once
//   per connection. A close on our side raises nothing. A remote close is a
//   close, never an error.
// - `error` fires for failures other than a remote close (refused, reset,
//   unreachable ...); after it the state is Error until the next connect or
//   close.
// - `close()` is immediate: afterwards the state is Closed and no event of
//   the old connection arrives any more.
// - After a `dataArrival` handler returns having read something, the client
//   looks again and raises `dataArrival` once more when bytes came in while
//   the handler ran, so nothing is left waiting for an event that never comes.
class TcpClient {
public:
    struct Events {
        std::function<void()> connected;
        std::function<void()> dataArrival;
        std::function<void()> closed;
        std::function<void(int number, const std::string& description)> error;
    };

    virtual ~TcpClient() = default;

    void setEvents(Events events) { events_ = std::move(events); }

    // Starts a connection; any earlier connection is dropped silently first.
    virtual void connectToHost(const std::string& host, int port) = 0;
    // Queues bytes for sending. False (nothing queued) unless connected.
    virtual bool send(ByteView bytes) = 0;
    virtual std::size_t bytesAvailable() const = 0;
    // Reads up to `max` received bytes into `dst`; returns how many.
    virtual std::size_t read(char* dst, std::size_t max) = 0;
    virtual void close() = 0;
    virtual SocketState state() const = 0;

    // A hint for large messages: raise data arrival only once at least this
    // many bytes are waiting (or the connection ends). 1 means any byte. A
    // caller that knows how much of a message is still to come sets it, so a
    // big picture costs one wake-up instead of one per network segment.
    virtual void setReceiveLowWatermark(std::size_t bytes) { (void)bytes; }

    // Everything received so far.
    ByteString receiveAll() {
        ByteString out(bytesAvailable(), '\0');
        out.resize(read(out.data(), out.size()));
        return out;
    }

protected:
    void raiseConnected() {
        if (events_.connected) events_.connected();
    }
    void raiseDataArrival() {
        if (events_.dataArrival) events_.dataArrival();
    }
    void raiseClosed() {
        if (events_.closed) events_.closed();
    }
    void raiseError(int number, const std::string& description) {
        if (events_.error) events_.error(number, description);
    }

private:
    Events events_;
};

}  // namespace ostrel
