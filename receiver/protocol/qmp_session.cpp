/*
 * Runs one server connection for an owner: socket events enter through callbacks set in the
 * constructor, received bytes go into one buffer, and whole frames are cut off it and handed to
 * the owner. The owner passes handshake frames back through TakeHandshakeAnswer, which answers a
 * session id with the login request. Owner callbacks may destroy the session, so code that
 * continues after one checks a local copy of the alive_ pointer first. busy_ keeps a nested data
 * event from reading into the buffer while a handler still holds views of it. SendSessionRequest
 * comes first, as it stores the time-out the login request reuses.
 */
#include "receiver/protocol/qmp_session.h"

#include <algorithm>
#include <utility>

#include "base/little_endian.h"
#include "receiver/protocol/frame_parser.h"
#include "receiver/protocol/protocol_timeouts.h"

namespace ostrel {

namespace {

// Bits of busy_: a pass alone is 1, a pass with newly arrived bytes is 1 | 2 = 3.
constexpr std::uint8_t kPassRunning = 1;
constexpr std::uint8_t kMoreDataWaiting = 2;
// Frame-sized reads beyond the frame under way take at most this much.
constexpr std::size_t kReadChunk = 64 * 1024;
// The receive buffer is fitted to the largest frame of the last one or two
// windows of this many frames.
constexpr int kFramesPerSizeWindow = 50;

}  // namespace

const char* brokenStreamText(QmpBrokenStream why) {
    switch (why) {
        case QmpBrokenStream::BadVersion:
            return "bad protocol version";
        case QmpBrokenStream::ImpossibleLength:
            return "impossible frame length";
        case QmpBrokenStream::BufferFull:
            return "receive buffer full";
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new enumerator has no case.
    return "";
}

const char* loginFailureText(QmpLoginFailure why) {
    switch (why) {
        case QmpLoginFailure::InvalidSessionId:
            return "Invalid SessionID received.";
        case QmpLoginFailure::InvalidAnswer:
            return "Invalid LoginResponse received.";
        case QmpLoginFailure::Rejected:
            return "Login rejected.";
    }
    return "";
}

// The starting size is held to the cap: an initialBuffer of 1024 with a bufferCap of 512 starts at
// 512. The callbacks capture this, so the destructor has to take them out again.
QmpSession::QmpSession(SessionPlatform platform, QmpSessionOwner& owner, QmpSessionPolicy policy)
    : platform_(std::move(platform)),
      owner_(owner),
      policy_(policy),
      buffer_(std::min(policy.initialBuffer, policy.bufferCap), policy.bufferCap) {
    platform_.timer->setOnTick([this] { owner_.sessionTimeout(); });
    platform_.socket->setEvents(TcpClient::Events{
        [this] { owner_.sessionConnected(); },
        [this] { onDataArrival(); },
        [this] { owner_.sessionClosed(); },
        [this](int number, const std::string& description) {
            owner_.sessionSocketError(number, description);
        },
    });
}

QmpSession::~QmpSession() {
    *alive_ = false;
    platform_.timer->setEnabled(false);
    platform_.timer->setOnTick(nullptr);
    platform_.socket->setEvents({});
}

void QmpSession::pumpEvents() {
    if (platform_.pump != nullptr) platform_.pump->processPending();
}

bool QmpSession::Reconnect(const std::string& host, int port, std::chrono::milliseconds closeWait,
                           std::chrono::milliseconds timeout,
                           const std::function<bool()>& stillWanted) {
    // Off before any events are pumped, so the old connection's time-out cannot tick during the
    // wait.
    timer().setEnabled(false);
    clearBuffer();
    socket().close();
    const auto start = clock().now();
    while (socket().state() != SocketState::Closed && clock().now() - start <= closeWait) {
        pumpEvents();
        // Asked straight after pumping, before the loop condition touches the socket again,
        // because a pumped event may have ended this session.
        if (!stillWanted()) return false;
    }
    if (!stillWanted()) return false;
    // A socket still open after closeWait gets no connect, yet the timer is armed and true
    // returned. True therefore means the attempt is still wanted, not that a connection was begun.
    if (socket().state() == SocketState::Closed) socket().connectToHost(host, port);
    timer().arm(timeout);
    return true;
}

// --- sending ---------------------------------------------------------------------

bool QmpSession::SendData(ByteView frame, std::chrono::milliseconds timeout) {
    TcpClient& s = *platform_.socket;
    const SocketState state = s.state();
    if (state != SocketState::Connected || !s.send(frame)) {
        owner_.sessionSendRefused(state);
        return false;
    }
    OneShotTimer& t = *platform_.timer;
    // Stopped even if no new countdown follows: with a time-out of zero or less, an earlier
    // request's countdown would otherwise still end in sessionTimeout.
    t.setEnabled(false);
    t.setInterval(timeout);
    if (timeout.count() > 0) t.setEnabled(true);
    return true;
}

// --- the handshake -------------------------------------------------------------------

bool QmpSession::SendSessionRequest(std::chrono::milliseconds timeout) {
    handshakeTimeout_ = timeout;
    return Send(qmp::SessionRequest{}, timeout);
}

// True says only that the frame belonged to the handshake; it is also returned when the answer was
// dropped for a wrong state or the login failed.
bool QmpSession::TakeHandshakeAnswer(const QmPFieldMap& fields, qmp::MessageCode code) {
    switch (code) {
        case qmp::MessageCode::SessionResponse:
            takeSessionAnswer(qmp::parseMessage<qmp::SessionResponse>(fields));
            return true;
        case qmp::MessageCode::LoginResponse:
            takeLoginAnswer(qmp::parseMessage<qmp::LoginResponse>(fields));
            return true;
        default:
            return false;
    }
}

void QmpSession::takeSessionAnswer(const qmp::SessionResponse& answer) {
    // With the default states, a second SessionResponse after the owner moved to 11 is dropped
    // here, so it cannot replace the session id or send another LoginRequest.
    const bool stateOk = owner_.ownerStateNumber() == policy_.sessionRequestedState;
    if (wrongState("ProcessSessionResponse", stateOk)) return;
    const auto alive = alive_;
    owner_.sessionLog(3, "SessionResponse received.");
    if (!*alive) return;
    if (!TakeSessionResponse(answer)) {
        // The request's time-out, still running, ends the attempt.
        failLogin(QmpLoginFailure::InvalidSessionId);
        return;
    }
    const std::optional<QmpCredentials> login = owner_.sessionLoggingIn();
    if (!*alive || !login) return;
    // SendData re-arms the timer, so the login gets the full time-out, not what the session
    // request left over.
    SendLoginRequest(login->userName, login->passwordHash, handshakeTimeout_);
}

void QmpSession::takeLoginAnswer(const qmp::LoginResponse& answer) {
    const bool stateOk = owner_.ownerStateNumber() == policy_.loginRequestedState;
    if (wrongState("ProcessLoginResponse", stateOk)) return;
    const auto alive = alive_;
    owner_.sessionLoginAnswered();
    if (!*alive) return;
    owner_.sessionLog(3, "LoginResponse received.");
    if (!*alive) return;
    switch (loginAnswer(answer)) {
        case QmpLoginAnswer::Accepted:
            owner_.sessionLoggedIn(answer);
            return;
        case QmpLoginAnswer::Invalid:
            failLogin(QmpLoginFailure::InvalidAnswer);
            return;
        case QmpLoginAnswer::Rejected:
            failLogin(QmpLoginFailure::Rejected);
            return;
    }
}

void QmpSession::failLogin(QmpLoginFailure why) {
    const auto alive = alive_;
    owner_.sessionLog(10, loginFailureText(why));
    if (*alive) owner_.sessionLoginFailed(why);
}

bool QmpSession::TakeSessionResponse(const qmp::SessionResponse& answer) {
    // An empty id leaves sessionId_ as it was, including one kept from an earlier connection.
    if (answer.sessionId.empty()) return false;
    sessionId_ = ByteString(answer.sessionId);
    return true;
}

bool QmpSession::SendLoginRequest(ByteView userName, const PWHash& passwordHash,
                                  std::chrono::milliseconds timeout) {
    // The digest is computed from the kept session id, so TakeSessionResponse must have succeeded
    // for this connection first.
    const ByteString digest = LoginDigest(sessionId_, passwordHash);
    return Send(qmp::LoginRequest{userName, digest}, timeout);
}

QmpLoginAnswer QmpSession::loginAnswer(const qmp::LoginResponse& answer) {
    // Tested first, so that a missing status is reported as Invalid and not as a rejected login.
    if (!answer.loginStatus) return QmpLoginAnswer::Invalid;
    return answer.accepted() ? QmpLoginAnswer::Accepted : QmpLoginAnswer::Rejected;
}

bool QmpSession::wrongState(const char* handler, bool stateOk) {
    if (stateOk) return false;
    owner_.sessionWrongState(ByteString(handler) +
                             " at wrong State=" + std::to_string(owner_.ownerStateNumber()));
    return true;
}

// --- receiving -------------------------------------------------------------------

void QmpSession::broken(QmpBrokenStream why) {
    // Emptied before the owner is told, since the owner may destroy the session in that call.
    buffer_.clear();
    owner_.sessionBrokenStream(why);
}

void QmpSession::onDataArrival() {
    const auto alive = alive_;
    owner_.sessionDataArriving();
    if (!*alive) return;
    if (busy_ != 0) {
        // The running pass fetches these bytes when its handler returns; read
        // now, they could move the buffer under the handler's field views.
        busy_ = kPassRunning | kMoreDataWaiting;
        return;
    }
    for (;;) {
        // Set afresh each round, which drops kMoreDataWaiting: the bytes it announced are counted
        // by bytesAvailable just below.
        busy_ = kPassRunning;
        TcpClient& s = *platform_.socket;
        const std::size_t available = s.bytesAvailable();
        if (available == 0) break;
        const auto room =
            static_cast<std::size_t>(buffer_.getMaxBufferSize() - buffer_.getDataLen());
        std::size_t want = available;
        // With 300000 bytes waiting, ample room and 200000 missing from the current frame, this
        // reads 200000; with no frame under way it reads 65536.
        if (policy_.readMode == QmpReadMode::FrameSized) {
            // Never more than the buffer can take (a frame that fits is always
            // parsed before the bytes behind it need room), nor more than the
            // frame under way needs.
            want = std::min({available, room, std::max(restOfFrame(), kReadChunk)});
        }
        // Zero arises only in FrameSized mode, when no room is left; exceeding the room only in
        // Whole mode, for example 3000 bytes waiting with room for 2000.
        if (want == 0 || want > room) {
            broken(QmpBrokenStream::BufferFull);
            if (!*alive) return;
            break;
        }
        // Straight into the buffer: no pass runs, so no field view can move.
        std::uint8_t* back = buffer_.reserveBack(static_cast<std::int32_t>(want));
        if (back == nullptr) {
            broken(QmpBrokenStream::BufferFull);
            if (!*alive) return;
            break;
        }
        const std::size_t got = s.read(reinterpret_cast<char*>(back), want);
        if (got == 0) break;
        // A read may return less than was reserved; only the bytes really received become visible
        // to the parser.
        buffer_.commitBack(static_cast<std::int32_t>(got));
        const bool goesOn = processBuffer();
        // Checked before goesOn, because leaving the loop by break still writes busy_ and touches
        // the buffer.
        if (!*alive) return;
        if (!goesOn) break;
        if ((busy_ & kMoreDataWaiting) == 0 && platform_.socket->bytesAvailable() == 0) break;
    }
    busy_ = 0;
    // Done only once the pass is over, as resizing can move the storage that field views point
    // into.
    fitBuffer();
    if (policy_.readMode == QmpReadMode::FrameSized) hintNextRead();
}

void QmpSession::fitBuffer() {
    // Storage far larger than the frames of late (one large frame came, or a
    // burst) is given back, unless a frame as large is on its way.
    const std::int64_t recent = std::max(largestFrame_, largestFrameBefore_);
    // Summed in 64 bits, since the length in a header can be close to the 32-bit limit. With 5000
    // bytes held of a 300000-byte frame this gives 300000.
    const std::int64_t underWay =
        std::int64_t{buffer_.getDataLen()} + static_cast<std::int64_t>(restOfFrame());
    const std::int64_t fit = std::min<std::int64_t>(
        std::max<std::int64_t>({std::int64_t{policy_.initialBuffer}, 2 * recent, 2 * underWay}),
        policy_.bufferCap);
    // With initialBuffer 1024, a largest recent frame of 1000 and nothing buffered, fit is 2000
    // and storage shrinks only above 8000. The gap keeps the buffer from shrinking and growing
    // again by turns.
    if (buffer_.getBufferSize() > 4 * fit) buffer_.ResizeBuffer(static_cast<std::int32_t>(fit));
}

void QmpSession::countFrame(std::int64_t bytes) {
    largestFrame_ = std::max(largestFrame_, bytes);
    if (++framesCounted_ < kFramesPerSizeWindow) return;
    // Two windows keep a large frame in mind for a while: one counted 10th in its window still
    // matters for the other 40 frames and most of the next window, until that one's 50th frame
    // replaces it.
    largestFrameBefore_ = largestFrame_;
    largestFrame_ = 0;
    framesCounted_ = 0;
}

bool QmpSession::processBuffer() {
    if (buffer_.isEmpty()) return true;
    const auto alive = alive_;
    QmPManagerLDB parser;
    while (!buffer_.isEmpty()) {
        // A held pass ends without sessionPassEnded. The socket is still read, so the waiting
        // frames pile up in the buffer until a later arrival finds the hold lifted.
        if (owner_.sessionPassHeld()) return true;
        parser.Reset();
        // Serves twice: to measure a good frame (5000 before and 3800 after is 1200 bytes) and to
        // see whether a bad one was really dropped.
        const std::int32_t before = buffer_.getDataLen();
        const QmPParseResult result = parser.ProcessMessage(buffer_);
        if (result != QmPParseResult::QmPParseOk) {
            owner_.sessionParseResult(result);
            if (!*alive) return false;
        }
        if (result == QmPParseResult::QmPParseIncomplete) break;
        if (isBrokenStream(result)) {
            broken(result == QmPParseResult::QmPParseBadVersion
                       ? QmpBrokenStream::BadVersion
                       : QmpBrokenStream::ImpossibleLength);
            return false;
        }
        if (result != QmPParseResult::QmPParseOk) {
            // A bad frame was dropped: go on with the bytes behind it.
            if (buffer_.getDataLen() >= before) break;  // nothing dropped: wait
            continue;
        }
        // Counted before the handler runs, which may clear the buffer and spoil the difference.
        countFrame(before - buffer_.getDataLen());
        // The views stay readable after the frame is dropped, until the next
        // append: the buffer only moved its start, and nothing is appended
        // while the pass runs.
        const QmPFieldMap& fields = parser.fields();
        owner_.sessionMessage(fields, qmp::messageCodeOf(fields));
        if (!*alive) return false;
    }
    owner_.sessionPassEnded();
    return *alive;
}

std::size_t QmpSession::restOfFrame() const {
    const std::int32_t have = buffer_.getDataLen();
    if (have < kQmPHeaderSize) return 0;
    const std::uint8_t* header = buffer_.getDataStartPtr();
    const auto payload = loadLittleEndian<std::int32_t>(header + 1);
    const std::int64_t whole = std::int64_t{payload} + kQmPHeaderSize + 1;
    // A foreign version or negative length counts as nothing missing; the parser is what reports
    // it. The whole frame is header, payload and one byte more, so a payload of 1000 makes
    // kQmPHeaderSize + 1001.
    if (header[0] != kQmPProtocolVersion || payload < 0 || whole <= have) return 0;
    return static_cast<std::size_t>(whole - have);
}

void QmpSession::hintNextRead() {
    // A picture of a few hundred kilobytes comes in many network segments;
    // with its length known from the frame header, ask to be woken once the
    // rest is there instead of once per segment.
    std::size_t rest = 1;
    // If not connected, the hint falls back to 1, so no wake-up waits for bytes that may never
    // come. The same 1 replaces an earlier large hint once that frame is complete; otherwise small
    // frames could sit unread.
    if (platform_.socket->state() == SocketState::Connected)
        rest = std::max<std::size_t>(restOfFrame(), 1);
    platform_.socket->setReceiveLowWatermark(rest);
}

}  // namespace ostrel
