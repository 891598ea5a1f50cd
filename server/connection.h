#pragma once

// One client connection: its receive buffer, session and login, the live
// push it serves and the queue of bytes waiting for the socket. Lives on one
// I/O loop thread and is touched by no other. It closes itself (onTimer)
// when it has not logged in within the login time-out, or when a request
// takes longer than the request time-out to arrive whole.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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
    // The peer's address without its port.
    const std::string& address() const { return address_; }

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
    // False (and the connection closes) when no session id can be drawn.
    bool startSession();
    const std::string& sessionId() const { return sessionId_; }
    bool hasSession() const { return hasSession_; }
    bool loggedIn() const { return user_ != nullptr; }
    const UserAccount* user() const { return user_; }
    // Joins the user's fault script to the connection's (once per user).
    void joinFaultsOf(const UserAccount& user);
    // Logged in as `user`, or (null) not logged in: the login time-out runs
    // again from now when the connection was logged in.
    void setUser(const UserAccount* user);
    // Whether the user holds any of the rights bits (request_rights.h); a
    // refusal of `what` is logged.
    bool allowed(std::int32_t anyOf, const std::string& what);
    // The same for a request, by its entry in request_rights.h.
    bool allowed(qmp::MessageCode code);
    // The answer to a login, sent after `delay` (at once when 0); the
    // session's later requests wait for it. With `thenClose` the connection
    // closes once the answer is out.
    void replyToLogin(ByteString answer, Millis delay, bool thenClose);
    // Logins rejected in a row on this connection.
    int& loginFailuresInARow() { return loginFailures_; }
    // Follows a live source, or the playback engine of that id when there is
    // one and the user may play back (else "no data").
    void startPush(int sourceId, WallClock::time_point now);
    // The corporate configuration the last stream list carried; from then on
    // each replacement brings a fresh stream list (onTimer).
    void setStreamListGeneration(std::uint64_t generation) { streamListGeneration_ = generation; }

    // What a job works out: its answer, the run its progress is spread
    // over, and a line for the log.
    struct JobAnswer {
        ByteString answer;
        Millis length{0};
        std::string logLine;
    };
    enum class JobKind { Search, Graph, Count };
    // A search, graph or count: `work` runs on a job thread (core().jobs)
    // and must not touch the connection (it gets copies of what it needs).
    // Once it is done, a search or graph tells each tenth of its length with
    // a "0014" and then sends the answer; a count sends the ten at once with
    // its answer, and the session's later requests wait for it. A new job
    // replaces a running one. A cancel ends a running search (endSearch);
    // any other request ends a running search or graph silently.
    void startJob(std::string answerCode, JobKind kind, std::function<JobAnswer()> work);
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
        std::uint64_t engineSerial = 0;            // that engine, not a later one of its id
        std::optional<EngineFrameKey> lastEngineFrame;
        WallClock::time_point nextEngineStep = WallClock::time_point::max();
    };

    // Shared with the job thread that works the answer out.
    struct JobState {
        std::mutex mutex;
        std::optional<JobAnswer> answer;
        std::atomic<bool> cancelled{false};
    };
    struct Job {
        std::string answerCode;
        JobKind kind = JobKind::Search;
        WallClock::time_point started;
        std::shared_ptr<JobState> state;
        std::optional<JobAnswer> answer;  // taken from `state` once ready
        int tenthsSent = 0;
        WallClock::time_point dueAt(int tenth) const {
            return started + answer->length * tenth / 10;
        }
    };
    struct HeldLogin {
        ByteString answer;
        WallClock::time_point due;
        bool thenClose = false;
    };

    void dispatch(const Request& request);
    // Cuts and serves the requests received, until one must wait; false
    // when the connection is to be closed.
    bool serveRequests(WallClock::time_point now);
    // A login answer or a count is outstanding: later requests wait.
    bool waiting() const { return heldLogin_ || (job_ && job_->kind == JobKind::Count); }
    void endJob();
    void runJob(WallClock::time_point now);
    // False when the connection is to be closed (its time is up).
    bool checkTimeouts(WallClock::time_point now);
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
    std::string address_;
    FaultScript faults_;

    LinearDataBuffer received_;
    std::string sessionId_;
    bool hasSession_ = false;
    const UserAccount* user_ = nullptr;
    std::optional<Push> push_;
    std::optional<Job> job_;
    std::optional<HeldLogin> heldLogin_;
    int loginFailures_ = 0;
    // Not logged in by then: closed. A request begun must be whole by the
    // other (max: none begun).
    WallClock::time_point loginDeadline_;
    WallClock::time_point requestDeadline_ = WallClock::time_point::max();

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
