/*
 * Drives the connection to the server as a state machine, from start-up and login to the stream
 * list. Socket events and a single timer, hooked up in the constructor, move it on, and state_
 * decides what a tick means. Received bytes pass from OnDataArrival() through ProcessInput() to
 * Dispatch(), which picks the handler. A lost connection ends in DoLogoff(), which brings back the
 * login dialog, while QueryUnload() ends the program; during a wall refresh both are parked for
 * RunPendingAction(). Pump() can run other events in the middle of a method, so the state may have
 * changed when it returns.
 */
#include "client/session/main_session.h"

#include <string>
#include <utility>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "receiver/protocol/message_builder.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

using namespace std::chrono_literals;

// Start() only arms the timer with this delay, so the skin load and the login dialog come from a
// timer tick, not from inside the Start() call.
constexpr std::chrono::milliseconds kStartUpTick = 100ms;

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

// Widening char by char is enough here: the digits and a leading minus are plain ASCII, so -5
// becomes u"-5".
std::u16string decimalText(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// The callbacks are hooked through platform_, since the parameter has already been moved from.
// They capture this, which is why the destructor has to take them off again.
MainSession::MainSession(SessionPlatform platform, MainSessionHost& host)
    : platform_(std::move(platform)), host_(host) {
    platform_.socket->setEvents(TcpClient::Events{
        [this] { OnConnected(); },
        [this] { OnDataArrival(); },
        [this] { OnClosed(); },
        [this](int number, const std::string& description) { OnError(number, description); },
    });
    platform_.timer->setOnTick([this] { OnTimeoutTick(); });
}

// The callbacks come off before the socket is closed, so an event raised by that close cannot call
// into a session that is being destroyed.
MainSession::~MainSession() {
    platform_.timer->setEnabled(false);
    platform_.timer->setOnTick(nullptr);
    platform_.socket->setEvents({});
    platform_.socket->close();
}

std::u16string MainSession::ConnectionErrorText() {
    return Translation::GetText(150) + Translation::GetText(152);
}

std::u16string MainSession::RemoteCloseText() { return Translation::GetText(153); }

std::u16string MainSession::RejectedLoginText() {
    return Translation::GetText(151) + Translation::GetText(154);
}

void MainSession::Log(std::uint8_t level, ByteView text) { host_.LogDebug(level, text); }

// Without a pump this does nothing. With one, handlers of this class may run before it returns, so
// a caller that goes on with an attempt has to check state_ again, as ConnectToServer() does.
void MainSession::Pump() {
    if (platform_.pump != nullptr) platform_.pump->processPending();
}

// The new generation tells a ProcessInput() further up the call stack that its offset belongs to
// contents that are gone. Emptying the buffer without the count would make it skip bytes of the
// next connection.
void MainSession::ClearReceiveBuffer() {
    receiveBuffer_.clear();
    ++bufferGeneration_;
}

// --- start-up and login ----------------------------------------------------------

void MainSession::Start() {
    state_ = SessionState::SessionStartUp;
    receiveBusy_ = 0;
    pendingAction_ = PendingAction::None;
    platform_.timer->arm(kStartUpTick);
}

// Without a skin the user gets a message and the program quits; QueryUnload() stops the timer
// itself on that path.
void MainSession::StartUpTick() {
    if (!host_.LoadSkin()) {
        host_.ShowModalMessage(Translation::GetText(155));
        QueryUnload();
        return;
    }
    platform_.timer->setEnabled(false);
    ShowLogin({});
}

void MainSession::ShowLogin(const std::u16string& message) {
    // Set before the pump: a late timer tick then finds SessionLoginDialog and is ignored.
    state_ = SessionState::SessionLoginDialog;
    host_.HideMainWindow();
    Pump();
    host_.OpenLoginDialog(message);
}

void MainSession::LoginComplete() { ConnectToServer(); }

void MainSession::ConnectToServer() {
    state_ = SessionState::SessionConnecting;
    // Bytes left from an earlier connection must not be parsed as the start of this one.
    ClearReceiveBuffer();
    platform_.timer->arm(qmp::kHandshakeTimeout);
    Log(1, "Connecting...");
    if (platform_.socket->state() != SocketState::Closed) platform_.socket->close();
    Pump();
    // Anything that ran in the pump may have moved the session on (a log-off,
    // a quit); the connect belongs only to this attempt.
    if (state_ != SessionState::SessionConnecting) return;
    // A socket that is still not closed after the pump is left alone; the time-out armed above
    // then ends the attempt.
    if (platform_.socket->state() == SocketState::Closed) {
        platform_.socket->connectToHost(std::string(host_.ServerAddress()), host_.ServerPort());
    }
}

// Restarts the shared timer with the time limit of this request; a limit of zero or less leaves it
// off. On false the log-off has already been run or parked, so the caller must not go on as if an
// answer were due.
bool MainSession::SendData(const ByteString& data, std::chrono::milliseconds timeout) {
    TcpClient& socket = *platform_.socket;
    // Kept from before the send, so the log line below shows the state the send was tried in, not
    // the one a failed send left behind.
    const SocketState socketState = socket.state();
    if (socketState == SocketState::Connected) {
        OneShotTimer& timer = *platform_.timer;
        timer.setEnabled(false);
        timer.setInterval(timeout);
        if (timeout.count() > 0) timer.setEnabled(true);
        if (socket.send(data)) return true;
    }
    Log(10, "WinSock1.State=" + decimal(socketStateNumber(socketState)) + " at SendData().");
    // A request that cannot go out leaves nothing to wait for: end the
    // session rather than sit in a state that looks alive.
    socket.close();
    DoLogoff(ConnectionErrorText());
    return false;
}

// Closes the connection at once but leaves the log-off to the next tick, which OnTimeoutTick()
// handles under SessionClosing.
void MainSession::ScheduleLogoff() {
    state_ = SessionState::SessionClosing;
    platform_.socket->close();
    platform_.timer->arm(qmp::kHandshakeTimeout);
}

void MainSession::SendSessionRequest() {
    Log(6, "Sending session request.");
    // The state is set before the send because a failed send logs off inside SendData(); set
    // afterwards, it would overwrite SessionLoginDialog.
    state_ = SessionState::SessionRequested;
    SendData(qmp::buildMessage(qmp::SessionRequest{}), qmp::kHandshakeTimeout);
}

void MainSession::SendLoginRequest() {
    state_ = SessionState::SessionLoginRequested;
    const ByteString user = host_.UserName();
    // The digest is made from the server's session ID and the password hash, so this may run only
    // after ProcessSessionResponse() has stored the ID.
    const ByteString digest = LoginDigest(sessionId_, host_.PasswordHash());
    SendData(qmp::buildMessage(qmp::LoginRequest{user, digest}), qmp::kHandshakeTimeout);
}

void MainSession::ProcessSessionResponse(const QmPFieldMap& fields) {
    if (state_ != SessionState::SessionRequested) return WrongState("ProcessSessionResponse");
    Log(3, "SessionResponse received.");
    const ByteView id = fields.bytes(2);
    if (id.empty()) {
        // The time-out of the request, still running, ends the session.
        Log(10, "Invalid SessionID received.");
        return;
    }
    // The view is copied because the ID has to outlive the message it came in.
    sessionId_ = ByteString(id);
    SendLoginRequest();
}

void MainSession::ProcessLoginResponse(const QmPFieldMap& fields) {
    if (state_ != SessionState::SessionLoginRequested) return WrongState("ProcessLoginResponse");
    host_.RecordLoginAnswer();
    platform_.timer->setEnabled(false);
    Log(3, "LoginResponse received.");
    const std::optional<std::uint8_t> status = fields.exactByte(4);
    if (!status) {
        // Nothing else would end this session: the time-out is off and the
        // login dialog closed. Taken as a refusal.
        Log(10, "Invalid LoginResponse received.");
        RejectLogin();
        return;
    }
    // Only status 1 lets the user in; 0, 2 or any other value is a refusal.
    if (*status != 1) {
        RejectLogin();
        return;
    }
    // A missing or malformed rights field gives 0, the same value a rejected login sets. The
    // rights are in place before the main window appears.
    host_.SetUserRights(fields.exactLong(17).value_or(0));
    Log(5, "Login accepted.");
    host_.ShowMainWindow();
    SendStreamNGNInfoRequest();
}

// Opens the dialog directly instead of going through DoLogoff(), as the main window has not been
// shown for this login. state_ stays at SessionLoginRequested, so the timer must be off by now;
// ProcessLoginResponse() stops it before calling here.
void MainSession::RejectLogin() {
    host_.SetUserRights(0);
    Log(10, "Login rejected.");
    platform_.socket->close();
    Pump();
    host_.OpenLoginDialog(RejectedLoginText());
}

// --- receiving ---------------------------------------------------------------------

void MainSession::OnDataArrival() {
    ByteString data = platform_.socket->receiveAll();
    if (data.empty()) return;
    // Checked before appending, so the buffer never grows past the limit; filling it exactly is
    // still accepted.
    if (receiveBuffer_.size() + data.size() > kMaxReceiveBuffer) {
        BrokenStream("receive buffer full");
        return;
    }
    receiveBuffer_ += data;
    // A handler that pumps events can bring a second arrival in here while the first is still
    // being processed. That call only appends its bytes and sets 3; the outer loop sees bit 2,
    // sets 1 and runs ProcessInput() once more. With no further arrival 1 & 2 is 0 and the loop
    // ends.
    if (receiveBusy_ != 0) {
        receiveBusy_ = 3;
        return;
    }
    do {
        receiveBusy_ = 1;
        ProcessInput();
    } while ((receiveBusy_ & 2) != 0);
    receiveBusy_ = 0;
}

void MainSession::ProcessInput() {
    if (receiveBuffer_.empty()) return;
    QmPManager parser(static_cast<std::int64_t>(kMaxReceiveBuffer));
    // Whole frames are taken from an offset and the front cut once at the
    // end, so a buffer of many small frames costs one move, not one each.
    std::size_t offset = 0;
    while (offset < receiveBuffer_.size()) {
        parser.Reset();
        const ByteView view = ByteView(receiveBuffer_).substr(offset);
        ByteView rest;
        const QmPParseResult r = parser.ProcessMessage(view, rest);
        // The rest is the tail behind the frame: with 50 bytes buffered and 30 left over, the next
        // frame starts at 20. This is worked out before Dispatch(), because a nested arrival may
        // lengthen the buffer; the view is taken anew on each turn for the same reason.
        offset = receiveBuffer_.size() - rest.size();
        if (r != QmPParseResult::QmPParseOk) {
            Log(5, "Main.ProcessInput=" + decimal(static_cast<int>(r)));
            if (isBrokenStream(r)) {
                BrokenStream(r == QmPParseResult::QmPParseBadVersion ? "bad protocol version"
                                                                     : "impossible frame length");
                return;
            }
            break;
        }
        const std::uint64_t generation = bufferGeneration_;
        Dispatch(parser.fields());
        // A new connection or a broken stream emptied the buffer meanwhile.
        if (generation != bufferGeneration_) offset = 0;
    }
    // Bytes behind the offset stay, and OnDataArrival() appends the next ones to them.
    receiveBuffer_.erase(0, std::min(offset, receiveBuffer_.size()));
}

// Each message is handled before the next frame is parsed, which keeps the order of arrival. One
// whose code cannot be read is dropped just like one with a code not listed here.
void MainSession::Dispatch(const QmPFieldMap& fields) {
    const std::optional<qmp::MessageCode> code = qmp::messageCodeOf(fields);
    if (!code) return;
    switch (*code) {
        case qmp::MessageCode::SessionResponse:
            return ProcessSessionResponse(fields);
        case qmp::MessageCode::LoginResponse:
            return ProcessLoginResponse(fields);
        case qmp::MessageCode::StreamNGNInfoResponse:
            return ProcessStreamNGNInfoResponse(fields);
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

// After a framing fault there is no telling where the next frame begins, so the whole buffer goes
// and the connection with it.
void MainSession::BrokenStream(ByteView why) {
    Log(10, "Broken stream from the server (" + ByteString(why) +
                ") at State=" + decimal(sessionStateNumber(state_)));
    ClearReceiveBuffer();
    platform_.socket->close();
    Pump();
    DoLogoff(ConnectionErrorText());
}

// --- socket events -------------------------------------------------------------------

void MainSession::OnConnected() {
    Log(1, "Connected.");
    platform_.timer->setEnabled(false);
    SendSessionRequest();
}

void MainSession::OnClosed() {
    // Logged first, since DoLogoff() changes the state.
    Log(10, "Server closed connection at State=" + decimal(sessionStateNumber(state_)));
    platform_.socket->close();
    Pump();
    DoLogoff(RemoteCloseText());
}

void MainSession::OnError(int number, const std::string& description) {
    Log(10, "WinSock1.Error: Number=" + decimal(number) + ", Description=" +
                ByteString(description) + ", State=" + decimal(sessionStateNumber(state_)));
    platform_.socket->close();
    Pump();
    // For number 61 and description "refused" the dialog shows text 150 followed by "61 -
    // refused".
    DoLogoff(Translation::GetText(150) + decimalText(number) + u" - " + utf8ToUtf16(description));
}

// --- the time-out timer --------------------------------------------------------------

void MainSession::LogTimeout() {
    Log(10, "Timeout at State=" + decimal(sessionStateNumber(state_)) + ".");
}

void MainSession::OnTimeoutTick() {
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
            // The log-off takes two ticks here: this one closes the socket and enters
            // SessionClosing, the next one calls DoLogoff().
            return ScheduleLogoff();
        case SessionState::SessionStreamsRequested:
            // Without the stream list nothing can be shown; waiting would leave a
            // session that looks logged in and serves nothing.
            LogTimeout();
            platform_.socket->close();
            Pump();
            return DoLogoff(ConnectionErrorText());
        case SessionState::SessionSourceFilesRequested:
        case SessionState::SessionArchiveStructureRequested:
        case SessionState::SessionArchiveFilesRequested:
        case SessionState::SessionFileFunctionRequested:
            return ArchiveRequestTimedOut();
        case SessionState::SessionLoginDialog:
        case SessionState::SessionReady:
            return;
    }
}

// --- log-off and quit ------------------------------------------------------------------

void MainSession::DoLogoff(const std::u16string& message) {
    // Once the quit has begun, a late socket event must not bring the login dialog back.
    if (quitting_) return;
    if (wallBusy_) {
        pendingAction_ = PendingAction::Logoff;
        pendingLogoffMessage_ = message;
        return;
    }
    host_.StopAllTracks();
    host_.ShutdownClient();
    host_.UpdateToolBar();
    Pump();
    // Several failure paths arrive with the socket already closed; for the Logoff command this is
    // the close that ends the connection.
    platform_.socket->close();
    Pump();
    host_.ClearLogin();
    ShowLogin(message);
}

void MainSession::RunPendingAction() {
    // The action and its message are taken out before anything runs, because DoLogoff() and
    // QueryUnload() park themselves again if the wall is still busy, and a reset afterwards would
    // lose that.
    const PendingAction action = pendingAction_;
    pendingAction_ = PendingAction::None;
    std::u16string message = std::move(pendingLogoffMessage_);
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

// True means the program is ending, also on a repeated call; false means the quit is parked until
// the wall refresh is over. The steps before the wallBusy_ test run again when a parked quit is
// resumed, so they have to bear being repeated.
bool MainSession::QueryUnload() {
    if (quitting_) return true;
    host_.CloseAllPlayers();
    host_.StopWallTimer();
    platform_.timer->setEnabled(false);
    platform_.socket->close();
    if (wallBusy_) {
        // The quit replaces a log-off parked earlier, and the message of that log-off goes with
        // it.
        pendingAction_ = PendingAction::CloseMainWindow;
        pendingLogoffMessage_.clear();
        return false;
    }
    // Set before the shut-down steps, so a log-off or second quit they trigger returns at once.
    quitting_ = true;
    host_.UnhookMouseWheel();
    host_.StopAllTracks();
    host_.SaveFiltersAndServers();
    host_.ShutdownClient();
    host_.ReleaseOutputs();
    host_.EndProgram();
    return true;
}

}  // namespace ostrel
