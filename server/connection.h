#pragma once

// One client connection: its receive buffer, session and login, the live
// push it serves and the queue of bytes waiting for the socket. Lives on one
// I/O loop thread and is touched by no other.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "base/linear_data_buffer.h"
#include "client/foundation/core/unique_fd.h"
#include "server/fault_script.h"
#include "server/server_core.h"
#include "server/server_messages.h"
#include "server/timing.h"

namespace ostrel::server {

class Connection {
public:
    // `wake` makes the connection's loop look at it again (onTimer) soon;
    // callable from any thread.
    Connection(ServerCore& core, UniqueFd socket, int number, std::string peer,
               std::function<void()> wake = {});
    // The connection's playback engines end with it.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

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
    // The corporate configuration the last stream list carried; from then on
    // each replacement brings a fresh stream list (onTimer).
    void setStreamListGeneration(std::uint64_t generation) { streamListGeneration_ = generation; }

    // A search or graph the connection works through for `length`: a
    // "0014" at each tenth of it, then `answer`. It replaces a running one.
    // A cancel ends a running search (endSearch); any other request ends it
    // silently.
    void startJob(std::string answerCode, ByteString answer, Millis length, bool search);
    // Ends a running search; false when none runs.
    bool endSearch();

    // Messages of that code sent (or dropped by a fault) so far.
    std::size_t sentCount(const std::string& code) const {
        const auto found = sentByCode_.find(code);
        return found == sentByCode_.end() ? 0 : found->second;
    }
    // The frame id of the first "0030" of the export under way (the
    // repeat-frame-id fault answers it again and again).
    std::optional<std::int32_t>& exportFirstFrameId() { return exportFirstFrameId_; }

private:
    struct Pending {
        std::shared_ptr<const void> owner;  // keeps `bytes` alive
        ByteView bytes;
        std::size_t sent = 0;
        bool data = false;  // a data response that a newer one may replace
        WallClock::time_point queuedAt;
    };
    // What a receiver following an engine was last sent: a recorded frame
    // (its type, day and id) or "no data".
    struct EngineFrameKey {
        bool recorded = false;
        SourceKind type = SourceKind::NoData;
        std::int32_t dateCode = 0;
        std::int32_t frameId = 0;
        bool operator==(const EngineFrameKey&) const = default;
    };
    struct Push {
        SourceFeed* feed = nullptr;  // null while following an engine
        std::optional<std::int64_t> lastSlot;
        WallClock::time_point lastSend;
        std::optional<std::int32_t> firstFrameId;  // for the repeat-frame-id fault
        std::int16_t engine = 0;                   // the engine followed (feed null)
        std::optional<EngineFrameKey> lastEngineFrame;
        WallClock::time_point nextEngineStep = WallClock::time_point::max();
    };

    struct Job {
        std::string answerCode;
        ByteString answer;
        WallClock::time_point started;
        Millis length{0};
        int tenthsSent = 0;
        bool search = false;
        WallClock::time_point dueAt(int tenth) const { return started + length * tenth / 10; }
    };

    void dispatch(const Request& request);
    void runJob(WallClock::time_point now);
    void pushDue(WallClock::time_point now);
    void pushEngineDue(WallClock::time_point now);
    bool repeatDue(WallClock::time_point now) const;
    void sendRepeat(WallClock::time_point now);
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
    std::optional<Job> job_;

    std::deque<Pending> queue_;
    std::size_t messagesQueued_ = 0;
    std::map<std::string, std::size_t> sentByCode_;
    std::optional<std::int32_t> exportFirstFrameId_;
    std::optional<std::uint64_t> streamListGeneration_;
    bool closeWhenFlushed_ = false;
    bool silent_ = false;
    bool blocked_ = false;                 // the socket took less than offered: wait until writable
    std::set<std::string> scriptedUsers_;  // users whose fault script was joined
    WallClock::time_point nextPieceAt_{};
    std::minstd_rand random_;
    std::function<void()> wake_;
};

}  // namespace ostrel::server
