#pragma once

// One client connection: its receive buffer, session and login, the live
// push it serves and the queue of bytes waiting for the socket. Lives on one
// I/O loop thread and is touched by no other.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/linear_data_buffer.h"
#include "client/foundation/core/unique_fd.h"
#include "server/fault_script.h"
#include "server/server_core.h"
#include "server/server_messages.h"
#include "server/timing.h"

namespace ostrel::server {

// A playback engine the server made for a session's track.
struct PlaybackEngine {
    std::int16_t engineId = 0;
    std::int16_t sourceId = 0;
};

class Connection {
public:
    Connection(ServerCore& core, UniqueFd socket, int number, std::string peer);

    int fd() const { return socket_.get(); }
    int number() const { return number_; }

    // Each returns false when the connection is to be closed.
    bool onReadable(WallClock::time_point now);
    bool onWritable(WallClock::time_point now);
    bool onTimer(WallClock::time_point now);

    // When onTimer next has work; max() when none.
    WallClock::time_point nextDeadline() const;
    bool wantsWrite() const;

    // Used by the request handlers.
    ServerCore& core() { return core_; }
    const FaultScript& faults() const { return faults_; }
    void logLine(LogLevel level, const std::string& text);
    void reply(const std::string& code, ByteString message);
    void startSession();
    const std::string& sessionId() const { return sessionId_; }
    bool hasSession() const { return hasSession_; }
    bool loggedIn() const { return user_ != nullptr; }
    const UserAccount* user() const { return user_; }
    void setUser(const UserAccount* user);
    void startPush(int sourceId, WallClock::time_point now);
    // The playback engines of this session: a track creation replaces them.
    std::vector<PlaybackEngine>& engines() { return engines_; }

private:
    struct Pending {
        std::shared_ptr<const void> owner;  // keeps `bytes` alive
        ByteView bytes;
        std::size_t sent = 0;
        bool data = false;  // a data response that a newer one may replace
        WallClock::time_point queuedAt;
    };
    struct Push {
        SourceFeed* feed = nullptr;
        std::optional<std::int64_t> lastSlot;
        WallClock::time_point lastSend;
        std::optional<std::int32_t> firstFrameId;  // for the repeat-frame-id fault
    };

    void dispatch(const Request& request);
    void pushDue(WallClock::time_point now);
    void queueData(const std::shared_ptr<const DataMessage>& message, WallClock::time_point now);
    // Counts the message, applies the fault script, queues the bytes.
    void enqueue(const std::string& code, std::shared_ptr<const void> owner, ByteView bytes,
                 bool data);
    bool flush(WallClock::time_point now);
    std::size_t queuedBytes() const;

    ServerCore& core_;
    UniqueFd socket_;
    int number_;
    std::string peer_;
    FaultScript faults_;

    LinearDataBuffer received_;
    std::string sessionId_;
    bool hasSession_ = false;
    const UserAccount* user_ = nullptr;
    std::optional<Push> push_;
    std::vector<PlaybackEngine> engines_;

    std::deque<Pending> queue_;
    std::size_t messagesQueued_ = 0;
    std::map<std::string, std::size_t> sentByCode_;
    bool closeWhenFlushed_ = false;
    bool silent_ = false;
    bool blocked_ = false;                 // the socket took less than offered: wait until writable
    std::set<std::string> scriptedUsers_;  // users whose fault script was joined
    WallClock::time_point nextPieceAt_{};
    std::minstd_rand random_;
};

}  // namespace ostrel::server
