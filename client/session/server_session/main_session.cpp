/*
 * Drives the main window's session as a state machine: the road reports connects, messages, errors
 * and time-outs through the session... callbacks, and the handlers move state_ and call the host.
 * One timer serves the start-up tick, the connect, the awaited answers and the delayed log-off, so
 * state_ alone decides what an expiry means. Pumping window messages lets a log-off or quit run
 * inside a step, so code that goes on after a pump has to look at state_ again. Lost connections
 * end in DoLogoff, which returns to the login dialog, or parks itself while the wall is being
 * refreshed.
 */
#include "client/session/server_session/main_session.h"

#include <string>
#include <utility>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kStartUpTick = 100ms;

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

// Digits and the minus sign are ASCII, so widening each char to char16_t is exact: -5 becomes
// u"-5".
std::u16string decimalText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// road_ is the first member, so it is built before host_ and state_ are set; a callback from its
// constructor would read them too early. The policy's last two numbers are 310 and 311.
MainSession::MainSession(SessionPlatform platform, MainSessionHost& host)
    : road_(std::move(platform), *this,
            QmpSessionPolicy{QmpReadMode::Whole, 1024, static_cast<std::int32_t>(kMaxReceiveBuffer),
                             sessionStateNumber(SessionState::SessionRequested),
                             sessionStateNumber(SessionState::SessionLoginRequested)}),
      host_(host) {}

MainSession::~MainSession() {
    // Timer and socket handlers are detached before the close, so that closing cannot call back
    // into an object that is being destroyed.
    road_.timer().setEnabled(false);
    road_.timer().setOnTick(nullptr);
    road_.socket().setEvents({});
    road_.socket().close();
}

std::u16string MainSession::ConnectionErrorText() {
    return Translation::GetText(150) + Translation::GetText(152);
}

std::u16string MainSession::RemoteCloseText() { return Translation::GetText(153); }

std::u16string MainSession::RejectedLoginText() {
    return Translation::GetText(151) + Translation::GetText(154);
}

void MainSession::Log(std::uint8_t level, ByteView text) { host_.LogDebug(level, text); }

void MainSession::Pump() { road_.pumpEvents(); }

// --- start-up and login ----------------------------------------------------------

void MainSession::Start() {
    state_ = SessionState::SessionStartUp;
    pendingAction_ = PendingAction::None;
    // The expiry comes back through sessionTimeout, which picks StartUpTick because state_ is 100.
    road_.timer().arm(kStartUpTick);
}

// Without a skin the client shows the box and quits; QueryUnload turns the timer off itself, so
// only the successful path does it here.
void MainSession::StartUpTick() {
    if (!host_.LoadSkin()) {
        host_.ShowModalMessage(Translation::GetText(155));
        QueryUnload();
        return;
    }
    road_.timer().setEnabled(false);
    ShowLogin({});
}

void MainSession::ShowLogin(const std::u16string& message) {
    // Set before the pump: a time-out that fires inside it then finds state 200 and is ignored.
    state_ = SessionState::SessionLoginDialog;
    host_.HideMainWindow();
    Pump();
    host_.OpenLoginDialog(message);
}

void MainSession::LoginComplete() { ConnectToServer(); }

void MainSession::ConnectToServer() {
    state_ = SessionState::SessionConnecting;
    // Bytes left from an earlier connection would otherwise be taken for the start of the new
    // server's answers.
    road_.clearBuffer();
    // Covers the connect itself: sessionConnected turns it off, an expiry in state 301 logs off.
    road_.timer().arm(qmp::kHandshakeTimeout);
    Log(1, "Connecting...");
    if (road_.socket().state() != SocketState::Closed) road_.socket().close();
    Pump();
    // Anything that ran in the pump may have moved the session on (a log-off,
    // a quit); the connect belongs only to this attempt.
    if (state_ != SessionState::SessionConnecting) return;
    // A connect starts only from a closed socket. If the close has not finished by now, nothing is
    // sent and the timer armed above ends the attempt.
    if (road_.socket().state() == SocketState::Closed) {
        road_.socket().connectToHost(std::string(host_.ServerAddress()), host_.ServerPort());
    }
}

void MainSession::sessionSendRefused(SocketState socketState) {
    Log(10, "WinSock1.State=" + decimal(socketStateNumber(socketState)) + " at SendData().");
    // A request that cannot go out leaves nothing to wait for: end the
    // session rather than sit in a state that looks alive.
    road_.socket().close();
    DoLogoff(ConnectionErrorText());
}

// Log-off in two steps: the socket closes now, and DoLogoff runs at the next expiry, which
// sessionTimeout finds in state 300.
void MainSession::ScheduleLogoff() {
    state_ = SessionState::SessionClosing;
    road_.socket().close();
    road_.timer().arm(qmp::kHandshakeTimeout);
}

void MainSession::SendSessionRequest() {
    Log(6, "Sending session request.");
    // Set first, so that ownerStateNumber() already reports 310, the number given to the road's
    // policy, while the road sends.
    state_ = SessionState::SessionRequested;
    road_.SendSessionRequest();
}

// --- the handshake's answers, taken by the road ----------------------------------------

std::optional<QmpCredentials> MainSession::sessionLoggingIn() {
    state_ = SessionState::SessionLoginRequested;
    return QmpCredentials{host_.UserName(), host_.PasswordHash()};
}

void MainSession::sessionLoginAnswered() {
    // Every answer, accepted or not, puts the server first among the recent ones.
    host_.RecordLoginAnswer();
    // Off for a refusal too, which is why sessionLoginFailed cannot leave the ending to a time-out
    // there.
    road_.timer().setEnabled(false);
}

void MainSession::sessionLoggedIn(const qmp::LoginResponse& answer) {
    // The rights come first because ShowMainWindow enables the menus by them.
    host_.SetUserRights(answer.userRights);
    Log(5, "Login accepted.");
    host_.ShowMainWindow();
    SendStreamNGNInfoRequest();
}

// A refused login opens the dialog directly instead of going through DoLogoff, so ClearLogin does
// not run; only the rights are reset.
void MainSession::sessionLoginFailed(QmpLoginFailure why) {
    // An empty session id: the time-out of the request, still running, ends
    // the session.
    if (why == QmpLoginFailure::InvalidSessionId) return;
    host_.SetUserRights(0);
    // Nothing else would end a session with an invalid answer: the time-out
    // is off and the login dialog closed. Taken as a refusal.
    if (why == QmpLoginFailure::InvalidAnswer) Log(10, loginFailureText(QmpLoginFailure::Rejected));
    road_.socket().close();
    Pump();
    host_.OpenLoginDialog(RejectedLoginText());
}

// --- receiving ---------------------------------------------------------------------

void MainSession::sessionParseResult(QmPParseResult result) {
    Log(5, "Main.ProcessInput=" + decimal(static_cast<int>(result)));
}

// The road looks at each coded message first and keeps the handshake answers. The rest is
// dispatched by code alone; the Process... methods check for themselves whether state_ fits the
// answer.
void MainSession::sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) {
    if (!code || road_.TakeHandshakeAnswer(fields, *code)) return;
    switch (*code) {
        case qmp::MessageCode::StreamNGNInfoResponse:
            return ProcessStreamNGNInfoResponse(
                qmp::parseMessage<qmp::StreamNGNInfoResponse>(fields));
        case qmp::MessageCode::SrcFilesResponse:
        case qmp::MessageCode::ArchFilesResponse:
            return ProcessEngineFilesResponse(fields);
        case qmp::MessageCode::ArchieveStructureResponse:
            return ProcessArchieveStructureResponse(fields);
        case qmp::MessageCode::FileFunctionResponse:
            return ProcessFileFunctionResponse(fields);
        default:
            return;  // not for the main window: dropped without a word
    }
}

void MainSession::sessionBrokenStream(QmpBrokenStream why) {
    // Logged before the log-off, which sets state_ to 200 and would hide where the stream broke.
    Log(10, ByteString("Broken stream from the server (") + brokenStreamText(why) +
                ") at State=" + decimal(sessionStateNumber(state_)));
    road_.socket().close();
    Pump();
    DoLogoff(ConnectionErrorText());
}

void MainSession::sessionLog(std::uint8_t level, ByteView text) { Log(level, text); }

// --- socket events -------------------------------------------------------------------

void MainSession::sessionConnected() {
    Log(1, "Connected.");
    // Left running, the connect's time-out would fire in state 310 and schedule a log-off.
    road_.timer().setEnabled(false);
    SendSessionRequest();
}

void MainSession::sessionClosed() {
    Log(10, "Server closed connection at State=" + decimal(sessionStateNumber(state_)));
    road_.socket().close();
    Pump();
    DoLogoff(RemoteCloseText());
}

void MainSession::sessionSocketError(int number, const std::string& description) {
    Log(10, "WinSock1.Error: Number=" + decimal(number) + ", Description=" +
                ByteString(description) + ", State=" + decimal(sessionStateNumber(state_)));
    road_.socket().close();
    Pump();
    // For number 10060 the dialog shows text 150, then "10060 - " and the description.
    DoLogoff(Translation::GetText(150) + decimalText(number) + u" - " + utf8ToUtf16(description));
}

// --- the time-out timer --------------------------------------------------------------

void MainSession::LogTimeout() {
    Log(10, "Timeout at State=" + decimal(sessionStateNumber(state_)) + ".");
}

// States 310 and 311 take two expiries: ScheduleLogoff closes the socket and arms the timer again,
// and the second one, in state 300, logs off. 301 and 312 log off at once, while 320 to 323 give
// up only the request and go back to 500.
void MainSession::sessionTimeout() {
    switch (state_) {
        case SessionState::SessionStartUp:
            return StartUpTick();
        case SessionState::SessionClosing:
            Pump();
            return DoLogoff(ConnectionErrorText());
        case SessionState::SessionConnecting:
            LogTimeout();
            Pump();
            return DoLogoff(ConnectionErrorText());
        case SessionState::SessionRequested:
        case SessionState::SessionLoginRequested:
            LogTimeout();
            return ScheduleLogoff();
        case SessionState::SessionStreamsRequested:
            // Without the stream list nothing can be shown; waiting would leave a
            // session that looks logged in and serves nothing.
            LogTimeout();
            road_.socket().close();
            Pump();
            return DoLogoff(ConnectionErrorText());
        case SessionState::SessionSourceFilesRequested:
        case SessionState::SessionArchiveStructureRequested:
        case SessionState::SessionArchiveFilesRequested:
        case SessionState::SessionFileFunctionRequested:
            return ArchiveRequestTimedOut();
        // Nothing is awaited in these states, so a late tick does nothing.
        case SessionState::SessionLoginDialog:
        case SessionState::SessionReady:
            return;
    }
}

// --- log-off and quit ------------------------------------------------------------------

void MainSession::DoLogoff(const std::u16string& message) {
    if (quitting_) return;
    if (wallBusy_) {
        // Nothing is torn down yet; RunPendingAction calls this method again with the parked
        // message.
        pendingAction_ = PendingAction::Logoff;
        pendingLogoffMessage_ = message;
        return;
    }
    host_.StopAllTracks();
    host_.ShutdownClient();
    host_.UpdateToolBar();
    Pump();
    road_.socket().close();
    Pump();
    // Has to come before ShowLogin: the dialog stores the new user and digest, and clearing
    // afterwards could wipe them.
    host_.ClearLogin();
    ShowLogin(message);
}

// Call it with the wall no longer busy, or the action only parks itself again. The slot is emptied
// before the action runs, so whatever the action parks is kept.
void MainSession::RunPendingAction() {
    const PendingAction action = pendingAction_;
    pendingAction_ = PendingAction::None;
    std::u16string message = std::move(pendingLogoffMessage_);
    // A moved-from string has an unspecified value; clear() makes it surely empty.
    pendingLogoffMessage_.clear();
    switch (action) {
        case PendingAction::CloseMainWindow:
            QueryUnload();
            return;
        case PendingAction::Logoff:
            DoLogoff(message);
            return;
        case PendingAction::None:
            return;
    }
}

// While the wall is busy, the players, the wall timer and the socket are already stopped and only
// the rest waits. The parked call repeats those first steps and then finishes.
bool MainSession::QueryUnload() {
    if (quitting_) return true;
    host_.CloseAllPlayers();
    host_.StopWallTimer();
    road_.timer().setEnabled(false);
    road_.socket().close();
    if (wallBusy_) {
        pendingAction_ = PendingAction::CloseMainWindow;
        pendingLogoffMessage_.clear();
        return false;
    }
    // Set before the teardown, so that a log-off raised by the calls below returns at once and a
    // second QueryUnload answers true without tearing down twice.
    quitting_ = true;
    host_.UnhookMouseWheel();
    host_.StopAllTracks();
    host_.SaveFiltersAndServers();
    host_.ShutdownClient();
    // Releases the debug logger as well, so it follows the steps that may still write log lines.
    host_.ReleaseOutputs();
    host_.EndProgram();
    return true;
}

}  // namespace ostrel
