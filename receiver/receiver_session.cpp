// The receiver's session on the shared road: its handshake states, requests,
// time-out actions, the pause-and-reconnect rule, the automatic disconnect of
// a control nobody polls, and what the socket's connect, close and error
// events do.

#include <string>

#include "client/foundation/core/field_codec.h"
#include "receiver/ostrel_rec.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/protocol_timeouts.h"

namespace ostrel {

using namespace ReceiverTiming;

namespace {

ByteString withNumber(const char* text, long long n) {
    return ByteString(text) + std::to_string(n);
}

int stateNumber(ReceiverState s) { return static_cast<int>(s); }

// The classic socket number of an aborted connection: what a broken stream
// reports, since that is what the control does to it.
constexpr int kBrokenStreamErrorNumber = 10053;

}  // namespace

void OstrelRec::SetState(ReceiverState newState, bool force) {
    if (state_ == ReceiverState::Uninitialised) return;
    if (newState == state_ && !force) return;
    state_ = newState;
    if (events_.stateChange) events_.stateChange(static_cast<std::int16_t>(newState));
}

void OstrelRec::armTimer(std::chrono::milliseconds interval) { road_.timer().arm(interval); }

void OstrelRec::disableTimer() { road_.timer().setEnabled(false); }

void OstrelRec::closeSocket() { road_.socket().close(); }

void OstrelRec::ConnectToSource() {
    if (state_ == ReceiverState::Uninitialised) return;
    disableTimer();
    lastTextFrameID_ = -1;
    modeChanged_ = true;
    dropPendingPicture();
    waitingIsCurrent_ = false;
    road_.clearBuffer();
    debug(1, "Connecting to the source.");
    SetState(ReceiverState::Connecting);

    closeSocket();
    const auto alive = alive_;
    const auto closeBegan = road_.clock().now();
    while (road_.socket().state() != SocketState::Closed &&
           road_.clock().now() - closeBegan <= kCloseWait) {
        road_.pumpEvents();
        if (!*alive) return;
    }
    // Something that ran meanwhile may have released or re-pointed us.
    if (state_ != ReceiverState::Connecting) return;
    if (road_.socket().state() == SocketState::Closed) {
        road_.socket().connectToHost(std::string(address_), port_);
    }
    armTimer(kReconnectPause);
}

void OstrelRec::PausedConnect() {
    SetState(ReceiverState::Paused);
    closeSocket();
    road_.clearBuffer();
    dropPendingPicture();
    armTimer(kReconnectPause);
}

void OstrelRec::sessionSendRefused(SocketState s) {
    const int sn = socketStateNumber(s);
    debug(10, withNumber("Unexpected WinSock1.State=", sn) + " at SendData().");
    if (autoReconnect_) PausedConnect();
    error(ReceiverErrorCode::SendNotConnected,
          withNumber("WinSock1.State=", sn) + " at SendData().");
}

void OstrelRec::SendSessionRequest() {
    debug(3, "Sending session request.");
    SetState(ReceiverState::SessionRequested);
    road_.SendSessionRequest();
}

void OstrelRec::SendDataRequest() {
    debug(3, "Sending data request.");
    SetState(ReceiverState::DataRequested);
    road_.Send(qmp::DataRequest{srcID_}, qmp::kDataTimeout);
    // The frame-rate window starts with the request.
    fpsStart_ = clockSeconds();
    fpsCount_ = 0;
    fps_ = 0;
}

void OstrelRec::sessionWrongState(const ByteString& line) {
    debug(10, line);
    error(ReceiverErrorCode::WrongState, line);
}

// --- the handshake's answers, taken by the road ---

void OstrelRec::sessionLog(std::uint8_t level, ByteView text) { debug(level, ByteString(text)); }

std::optional<QmpCredentials> OstrelRec::sessionLoggingIn() {
    SetState(ReceiverState::LoginRequested);
    return QmpCredentials{userName_, pwHash_};
}

void OstrelRec::sessionLoggedIn(const qmp::LoginResponse&) {
    debug(4, "Login accepted.");
    SendDataRequest();
}

void OstrelRec::sessionLoginFailed(QmpLoginFailure why) {
    // The handshake's own time-out then pauses and tries again.
    if (why == QmpLoginFailure::Rejected) {
        error(ReceiverErrorCode::LoginRejected, "Invalid login.");
        return;
    }
    error(ReceiverErrorCode::InvalidAnswer, loginFailureText(why));
}

bool OstrelRec::keepAliveExpired() const {
    return road_.clock().now() - *keepAliveTime_ > kKeepAliveLimit;
}

void OstrelRec::AutoDisconnectCheck() {
    if (!autoDisconnect_ || !keepAliveTime_) return;
    if (!keepAliveExpired()) return;
    debug(5, "Disconnecting source automatically.");
    dataType_ = StreamDataType::None;
    dropPendingPicture();
    waitingIsCurrent_ = false;
    keepAliveTime_.reset();
    disableTimer();
    SetState(ReceiverState::Idle);
    road_.clearBuffer();
    closeSocket();
}

void OstrelRec::sessionTimeout() {
    // The timer has checked its enabled flag and disabled itself.
    const int n = stateNumber(state_);
    switch (state_) {
        case ReceiverState::Uninitialised:
            return;
        case ReceiverState::Paused:
            if (autoReconnect_) ConnectToSource();
            error(ReceiverErrorCode::ConnectTimeout, "Timeout while connecting to the host.");
            return;
        case ReceiverState::Connecting:
            debug(5, withNumber("Timeout at State=", n));
            if (autoReconnect_) PausedConnect();
            error(ReceiverErrorCode::ConnectTimeout, "Timeout while connecting to the host.");
            return;
        case ReceiverState::DataRequested:
            reRequestPending_ = 1;
            SendDataRequest();
            return;
        case ReceiverState::DataArriving:
        case ReceiverState::DataReady:
            // Text and no-signal sources are quiet by nature: asked again,
            // but not shown as not receiving.
            if (dataType_ != StreamDataType::Text && dataType_ != StreamDataType::NoSignal) {
                reRequestPending_ = 1;
            }
            SendDataRequest();
            return;
        case ReceiverState::Idle:
        case ReceiverState::SessionRequested:
        case ReceiverState::LoginRequested:
            break;
    }
    debug(5, withNumber("Timeout at State=", n));
    if (autoReconnect_) PausedConnect();
    error(ReceiverErrorCode::StateTimeout, withNumber("Timeout at State=", n));
}

void OstrelRec::sessionConnected() {
    debug(1, "Connected.");
    const auto alive = alive_;
    road_.pumpEvents();
    if (!*alive) return;
    // Released, re-initialised or paused while the events ran.
    if (state_ != ReceiverState::Connecting || road_.socket().state() != SocketState::Connected) {
        return;
    }
    SendSessionRequest();
}

void OstrelRec::sessionClosed() {
    debug(5, withNumber("WinSock.Close at State=", stateNumber(state_)));
    if (autoReconnect_ && state_ != ReceiverState::Uninitialised) PausedConnect();
    error(ReceiverErrorCode::ClosedByHost, "Socket closed by host.");
}

void OstrelRec::sessionSocketError(int number, const std::string& description) {
    debug(10, withNumber("WinSock.Error: Number=", number) + ", Description=" + description +
                  withNumber(", State=", stateNumber(state_)));
    if (autoReconnect_ && state_ != ReceiverState::Uninitialised) PausedConnect();
    error(ReceiverErrorCode::SocketError, std::to_string(number) + " - " + description);
}

void OstrelRec::brokenStream(const char* why) {
    // Nothing behind a bad header can be parsed: waiting for more bytes would
    // stall until the buffer overflows. End the connection at once and report
    // it like a socket error. The control pauses whatever AutoReconnect says,
    // as it would once that buffer had overflowed; the reconnect after the
    // pause still follows AutoReconnect.
    const ByteString description = ByteString("Broken stream: ") + why;
    debug(10, withNumber("WinSock.Error: Number=", kBrokenStreamErrorNumber) +
                  ", Description=" + description + withNumber(", State=", stateNumber(state_)));
    if (state_ != ReceiverState::Uninitialised) {
        PausedConnect();
    } else {
        road_.clearBuffer();
        dropPendingPicture();
        closeSocket();
    }
    error(ReceiverErrorCode::SocketError,
          std::to_string(kBrokenStreamErrorNumber) + " - " + description);
}

void OstrelRec::sessionBrokenStream(QmpBrokenStream why) {
    // A buffer that can take nothing more pauses quietly, like a failed read.
    if (why == QmpBrokenStream::BufferFull) {
        PausedConnect();
        return;
    }
    brokenStream(brokenStreamText(why));
}

}  // namespace ostrel
