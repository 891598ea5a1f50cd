#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/tcp_client.h"

namespace ostrel {

// A scripted TcpClient for tests of session state machines. The test plays
// the server: it accepts, sends bytes, closes or fails the connection, and
// reads what the owner sent. Events follow the TcpClient contract, including
// the second look for bytes that came in while a data handler ran.
class FakeTcpClient final : public TcpClient {
public:
    // --- the owner's side ---
    void connectToHost(const std::string& host, int port) override {
        ++connectCalls;
        lastHost = host;
        lastPort = port;
        inbound_.clear();
        state_ = SocketState::Connecting;
    }
    bool send(ByteView bytes) override {
        if (state_ != SocketState::Connected) return false;
        sent.append(bytes);
        ++sendCalls;
        return true;
    }
    std::size_t bytesAvailable() const override { return inbound_.size(); }
    std::size_t read(char* dst, std::size_t max) override {
        const std::size_t n = std::min(max, inbound_.size());
        std::memcpy(dst, inbound_.data(), n);
        inbound_.erase(0, n);
        if (n > 0) ++reads_;
        return n;
    }
    void close() override {
        ++closeCalls;
        inbound_.clear();
        state_ = closeLeavesState;
    }
    SocketState state() const override { return state_; }
    void setReceiveLowWatermark(std::size_t bytes) override { lowWatermark = bytes; }

    // --- the server's side ---
    void accept() {
        state_ = SocketState::Connected;
        raiseConnected();
    }
    // Delivers bytes and raises data arrival (unless a handler is running:
    // then, as with a real socket, they wait for its second look).
    void deliver(ByteView bytes) {
        inbound_.append(bytes);
        if (inHandler_) return;
        inHandler_ = true;
        while (!inbound_.empty()) {
            const auto before = reads_;
            raiseDataArrival();
            if (reads_ == before) break;
        }
        inHandler_ = false;
    }
    void closeFromServer() {
        state_ = SocketState::Closing;
        raiseClosed();
    }
    void fail(int number, const std::string& description) {
        state_ = SocketState::Error;
        raiseError(number, description);
    }
    void setState(SocketState s) { state_ = s; }
    // Takes (and forgets) what the owner sent.
    ByteString takeSent() {
        ByteString out;
        out.swap(sent);
        return out;
    }

    int connectCalls = 0;
    int closeCalls = 0;
    int sendCalls = 0;
    std::string lastHost;
    int lastPort = 0;
    ByteString sent;
    std::size_t lowWatermark = 1;
    // Lets a test keep the socket in a transitional state after close.
    SocketState closeLeavesState = SocketState::Closed;

private:
    SocketState state_ = SocketState::Closed;
    ByteString inbound_;
    std::uint64_t reads_ = 0;
    bool inHandler_ = false;
};

}  // namespace ostrel
