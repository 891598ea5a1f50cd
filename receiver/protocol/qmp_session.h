#pragma once

// QmpSession: the one road every session owner drives its server connection
// along (the main window's session, the receiver control, the player windows
// and the text-count wizard). It owns what each of them would otherwise write
// again:
//
//   - the socket and the one time-out timer, through SessionPlatform;
//   - the receive buffer with its cap (10 MB unless the policy says less);
//   - cutting whole frames off that buffer with the frame parser, a dropped
//     (bad) frame skipped with the pass going on, a broken stream (bad version
//     byte, impossible length, a full buffer) reported once with the buffer
//     emptied;
//   - the re-entrancy rule: bytes that arrive while a handler of the running
//     pass pumps events stay on the socket and are taken by that pass when
//     the handler returns, so the field views a handler holds never move;
//   - finding each frame's code in the catalogue and handing the frame on;
//   - SendData with a time-out;
//   - the handshake: the owner sends the SessionRequest once connected; the
//     road takes the SessionResponse, sends the LoginRequest with LoginDigest,
//     reads the LoginResponse and tells the owner sessionLoggedIn or
//     sessionLoginFailed(reason), with the handshake's log lines and its
//     wrong-state checks.
//
// What differs between owners stays with them, behind QmpSessionOwner: their
// state numbers, the log lines of their own, what a time-out, a close, an
// error, a broken stream or a failed login does, and what each message means.
//
// Use:
//   class MySession final : private QmpSessionOwner {
//   public:
//       explicit MySession(SessionPlatform p) : road_(std::move(p), *this, QmpSessionPolicy{}) {}
//   private:
//       void sessionConnected() override { state_ = 10; road_.SendSessionRequest(); }
//       std::optional<QmpCredentials> sessionLoggingIn() override {
//           state_ = 11;
//           return QmpCredentials{user_, hash_};
//       }
//       void sessionLoggedIn(const qmp::LoginResponse&) override { ...first request... }
//       void sessionMessage(const QmPFieldMap& f, std::optional<qmp::MessageCode> c) override {
//           if (!c || road_.TakeHandshakeAnswer(f, *c)) return;
//           ... the owner's own messages ...
//       }
//       ... the other owner calls ...
//       QmpSession road_;
//   };
// (An owner is best `final`: the interface has no virtual destructor.)
//
// Every owner callback may pump events, re-enter the road (send, clear the
// buffer, close the socket) or destroy the owner; the road notices the last
// and touches nothing of itself afterwards.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/byte_string.h"
#include "base/linear_data_buffer.h"
#include "client/foundation/core/protocol_values.h"
#include "platform/session_platform.h"
#include "receiver/protocol/message_catalogue.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/protocol_timeouts.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel {

// Why nothing more can be read from a connection.
enum class QmpBrokenStream : std::uint8_t {
    BadVersion,        // a frame header with another protocol version
    ImpossibleLength,  // a negative length, or a frame larger than the buffer can hold
    BufferFull,        // the received bytes would take the buffer past its cap
};

// "bad protocol version", "impossible frame length", "receive buffer full".
const char* brokenStreamText(QmpBrokenStream why);

// How the road reads the socket.
enum class QmpReadMode : std::uint8_t {
    // Everything waiting, in one read. Bytes that would take the buffer past
    // its cap are a broken stream (BufferFull).
    Whole,
    // At most what the buffer can still take and what the frame under way
    // still needs (or 64 KB), so a reader that fell behind does not grow its
    // buffers to all waiting frames for good; the socket is asked to wake the
    // owner only once the rest of a large frame is there. A buffer that can
    // take nothing more is a broken stream (BufferFull).
    FrameSized,
};

struct QmpSessionPolicy {
    QmpReadMode readMode = QmpReadMode::Whole;
    std::int32_t initialBuffer = 1024;
    std::int32_t bufferCap = static_cast<std::int32_t>(kDefaultMaxFrameSize);
    // The owner's state numbers (ownerStateNumber) while it waits for the
    // SessionResponse and for the LoginResponse: the only states that take them.
    int sessionRequestedState = 10;
    int loginRequestedState = 11;
};

// What the LoginRequest carries: the user name and the password digest (the
// password itself never travels).
struct QmpCredentials {
    ByteString userName;
    PWHash passwordHash;
};

// Why a handshake did not log in.
enum class QmpLoginFailure : std::uint8_t {
    InvalidSessionId,  // a SessionResponse with an empty session id
    InvalidAnswer,     // a LoginResponse whose status is absent or not one byte long
    Rejected,          // a LoginResponse whose status is not 1
};

// "Invalid SessionID received.", "Invalid LoginResponse received.", "Login rejected.":
// the line the road logs (level 10) before it tells the owner.
const char* loginFailureText(QmpLoginFailure why);

// What the owner of a session decides. All calls come synchronously from
// inside socket events, the timer tick or a receive pass.
class QmpSessionOwner {
public:
    // The number the owner's log lines print as "State=".
    virtual int ownerStateNumber() const = 0;

    // Socket events and the time-out tick (the timer has already disabled
    // itself, so the owner may re-arm it).
    virtual void sessionConnected() = 0;
    virtual void sessionClosed() = 0;
    virtual void sessionSocketError(int number, const std::string& description) = 0;
    virtual void sessionTimeout() = 0;

    // SendData refused a frame: the socket (in `state` when the send began)
    // was not connected or did not take it. Nothing was sent and the timer is
    // as it was; the owner does what its failed send does.
    virtual void sessionSendRefused(SocketState state) = 0;

    // Bytes arrived; called before they are read, also while a pass runs.
    virtual void sessionDataArriving() {}
    // One whole frame. `code` is empty when field 1 names no catalogued code.
    // The field views point into the receive buffer and stay readable until
    // the pass ends.
    virtual void sessionMessage(const QmPFieldMap& fields,
                                std::optional<qmp::MessageCode> code) = 0;
    // Every parse result but QmPParseOk, before it is acted on (a dropped
    // frame, the incomplete frame a pass stops at, a broken stream).
    virtual void sessionParseResult(QmPParseResult result) { (void)result; }
    // Nothing more can be read. The buffer is already empty; the socket is
    // the owner's to close.
    virtual void sessionBrokenStream(QmpBrokenStream why) = 0;
    // A pass over the buffer ended with every whole frame handed on (not
    // called after a broken stream).
    virtual void sessionPassEnded() {}
    // While true, a pass hands on no further frame: the bytes stay in the
    // buffer (an owner that is closing keeps what arrives but acts on none).
    virtual bool sessionPassHeld() const { return false; }
    // The road's own log lines, for the owner's log with its own prefix: the
    // handshake's ("SessionResponse received.", "LoginResponse received." at
    // level 3, the loginFailureText lines at level 10) and, unless
    // sessionWrongState does otherwise, the wrong-state lines at level 10.
    virtual void sessionLog(std::uint8_t level, ByteView text) = 0;
    // "<handler> at wrong State=<n>": a message that came in a state that
    // does not take it (see QmpSession::wrongState).
    virtual void sessionWrongState(const ByteString& line) { sessionLog(10, line); }

    // --- the handshake (QmpSession::TakeHandshakeAnswer) ---
    // A valid session id came: the owner enters its login state (logging what
    // it logs there) and gives what the LoginRequest carries; nothing, and no
    // request goes out.
    virtual std::optional<QmpCredentials> sessionLoggingIn() = 0;
    // A LoginResponse came in the login state, before it is read or logged.
    virtual void sessionLoginAnswered() {}
    // The server accepted the login; `answer` holds its other fields (the rights).
    virtual void sessionLoggedIn(const qmp::LoginResponse& answer) = 0;
    // The handshake stopped short, its line already logged; nothing more is
    // sent and the timer runs on as the last request armed it.
    virtual void sessionLoginFailed(QmpLoginFailure why) = 0;

protected:
    ~QmpSessionOwner() = default;
};

// How a LoginResponse answered.
enum class QmpLoginAnswer : std::uint8_t {
    Invalid,   // no status, or one that is not exactly one byte
    Rejected,  // a status other than 1
    Accepted,
};

class QmpSession {
public:
    // Takes the socket and timer and connects their events to `owner`, which
    // must outlive the road (it usually holds it as a member).
    QmpSession(SessionPlatform platform, QmpSessionOwner& owner, QmpSessionPolicy policy);
    // Disconnects the events and disables the timer; the socket is left as
    // the owner left it.
    ~QmpSession();
    QmpSession(const QmpSession&) = delete;
    QmpSession& operator=(const QmpSession&) = delete;

    TcpClient& socket() { return *platform_.socket; }
    const TcpClient& socket() const { return *platform_.socket; }
    OneShotTimer& timer() { return *platform_.timer; }
    MonotonicClock& clock() const { return *platform_.clock; }
    // "Let pending messages run" (nothing without a pump).
    void pumpEvents();

    // Connects afresh: the timer off, the buffer emptied and the socket
    // closed; for a socket whose close is not immediate, events are pumped
    // until it reports closed or `closeWait` passes. Then, with the socket
    // closed, connects to host:port, and arms the timer with `timeout`.
    // `stillWanted` is asked after the waiting: false (the owner was closed
    // or restarted meanwhile, and owns the session now) ends it at once with
    // false.
    bool Reconnect(const std::string& host, int port, std::chrono::milliseconds closeWait,
                   std::chrono::milliseconds timeout, const std::function<bool()>& stillWanted);

    // --- sending ---
    // Sends one frame and re-arms the time-out timer with `timeout`; a
    // time-out of 0 leaves the timer off. Unless the socket is connected and
    // takes the bytes: false, nothing sent, the timer untouched, and the
    // owner told (sessionSendRefused).
    bool SendData(ByteView frame, std::chrono::milliseconds timeout);
    template <typename M>
    bool Send(const M& message, std::chrono::milliseconds timeout) {
        return SendData(qmp::buildMessage(message), timeout);
    }

    // --- the handshake ---
    // SessionRequest, once the owner has entered its session-requested
    // state; `timeout` serves the LoginRequest too.
    bool SendSessionRequest(std::chrono::milliseconds timeout = qmp::kHandshakeTimeout);
    // The handshake's answers, from the owner's sessionMessage: false when the
    // frame is neither a SessionResponse nor a LoginResponse. Each is taken
    // only in its state (else the wrong-state line, and it is dropped). A
    // valid session id is kept and answered with the LoginRequest
    // (sessionLoggingIn); the LoginResponse ends in sessionLoggedIn or
    // sessionLoginFailed.
    bool TakeHandshakeAnswer(const QmPFieldMap& fields, qmp::MessageCode code);
    const ByteString& sessionId() const { return sessionId_; }

    // The handshake's steps, as TakeHandshakeAnswer runs them.
    // Keeps the session id of an answer; false (nothing kept) when it is empty.
    bool TakeSessionResponse(const qmp::SessionResponse& answer);
    // LoginRequest for the kept session id.
    bool SendLoginRequest(ByteView userName, const PWHash& passwordHash,
                          std::chrono::milliseconds timeout = qmp::kHandshakeTimeout);
    static QmpLoginAnswer loginAnswer(const qmp::LoginResponse& answer);

    // --- state checks ---
    // True when the state is wrong: the owner then gets the line
    // "<handler> at wrong State=<n>" and the message is ignored.
    bool wrongState(const char* handler, bool stateOk);

    // --- the receive buffer ---
    void clearBuffer() { buffer_.clear(); }
    bool bufferEmpty() const { return buffer_.isEmpty(); }
    std::size_t bufferedBytes() const { return static_cast<std::size_t>(buffer_.getDataLen()); }
    // Storage of the buffer, in bytes: it grows with the frames and is given
    // back once it is more than four times what the largest frame of late
    // (or the data it holds) needs twice over.
    std::int64_t bufferStorage() const { return buffer_.getBufferSize(); }

private:
    void takeSessionAnswer(const qmp::SessionResponse& answer);
    void takeLoginAnswer(const qmp::LoginResponse& answer);
    // Logs the failure's line, then tells the owner.
    void failLogin(QmpLoginFailure why);
    void onDataArrival();
    // False when the pass stopped at a broken stream or the owner went away.
    bool processBuffer();
    void broken(QmpBrokenStream why);
    // Bytes still missing of the frame at the front of the buffer (0 when
    // its header is not complete, or the frame is).
    std::size_t restOfFrame() const;
    void hintNextRead();
    void fitBuffer();
    void countFrame(std::int64_t bytes);

    SessionPlatform platform_;
    QmpSessionOwner& owner_;
    QmpSessionPolicy policy_;
    LinearDataBuffer buffer_;
    // The largest frame of the running window of frames, and of the one before.
    std::int64_t largestFrame_ = 0;
    std::int64_t largestFrameBefore_ = 0;
    int framesCounted_ = 0;
    ByteString sessionId_;
    std::chrono::milliseconds handshakeTimeout_ = qmp::kHandshakeTimeout;
    // 1 while a receive pass runs; 3 once bytes arrived meanwhile.
    std::uint8_t busy_ = 0;
    // False once the road is destroyed: lets a pass whose owner went away out.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel
