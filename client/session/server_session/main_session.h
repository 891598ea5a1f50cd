#pragma once

// The main window's session with the recording server: the connection, the
// handshake, the stream list, the archive browser's requests, and the
// log-off and quit that end it. One state, one socket, one time-out timer:
//
//   100 start-up --tick--> 200 login dialog --OK--> 301 connecting
//   --connected--> 310 session requested --SessionResponse--> 311 login
//   requested --accepted--> 312 streams requested --stream list--> 500 ready
//   500 --browser request--> 320..323 --answer or time-out--> 500
//
// A failed step logs off back to 200 with a message for the login dialog.
// Every "let pending window messages run" goes through the event pump, so
// socket events, timer ticks and user commands can run inside those steps.
// The connection (receive buffer, frame cutting, sending, the session
// request, session answer and login) runs on the shared session road,
// QmpSession; the session keeps its states, log lines, time-out actions and
// what an accepted or failed login does.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/session/server_session/main_session_host.h"
#include "platform/session_platform.h"
#include "receiver/protocol/qmp_frame.h"
#include "receiver/protocol/qmp_session.h"

namespace ostrel {

enum class SessionState : std::int16_t {
    SessionStartUp = 100,
    SessionLoginDialog = 200,
    SessionClosing = 300,
    SessionConnecting = 301,
    SessionRequested = 310,
    SessionLoginRequested = 311,
    SessionStreamsRequested = 312,
    SessionSourceFilesRequested = 320,
    SessionArchiveStructureRequested = 321,
    SessionArchiveFilesRequested = 322,
    SessionFileFunctionRequested = 323,
    SessionReady = 500,
};

constexpr int sessionStateNumber(SessionState s) { return static_cast<int>(s); }

// What a wall refresh parked to run when its tick ends.
enum class PendingAction : std::uint8_t { None = 0, CloseMainWindow = 1, Logoff = 2 };

class MainSession final : private QmpSessionOwner {
public:
    // The received bytes a session keeps before it gives up on the server:
    // the receiver control's buffer maximum.
    static constexpr std::size_t kMaxReceiveBuffer = static_cast<std::size_t>(kDefaultMaxFrameSize);

    // `platform` gives the session its own socket and timer and the shared
    // event pump; `host` must outlive the session.
    MainSession(SessionPlatform platform, MainSessionHost& host);
    ~MainSession();
    MainSession(const MainSession&) = delete;
    MainSession& operator=(const MainSession&) = delete;

    // --- start-up ---
    // State 100 with the start-up tick armed at 100 ms.
    void Start();

    // --- the login ---
    // The login dialog's OK, after it stored server, user and digest.
    void LoginComplete();
    // State 200, main window hidden, then the login dialog (with the message
    // when it is not empty).
    void ShowLogin(const std::u16string& message);

    // --- the archive browser's requests; sent only in state 500 ---
    // Each returns whether it sent: a request in another state gets no answer.
    bool BrowserSrcFileRequest(std::int16_t source, bool flag);
    bool BrowserArchStructure();
    bool BrowserArchFileRequest(ByteView folder);
    bool BrowserFileFunction(ByteView fileName, std::uint8_t function);
    // Sends the stream list back in state 500; nothing in the client calls it.
    void SendsStreamNGNInfo(const std::vector<StreamInfoRecord>& streams);

    // --- log-off and quit ---
    // Log-off; parked (with its message) while the wall is being refreshed.
    void DoLogoff(const std::u16string& message);
    // The main window is about to close. False: the close is cancelled and
    // parked until the running wall refresh ends.
    bool QueryUnload();
    // The wall refresh sets this for the length of one tick.
    void SetWallBusy(bool busy) { wallBusy_ = busy; }
    bool WallBusy() const { return wallBusy_; }
    // Called by the wall refresh at the end of a tick that parked an action.
    void RunPendingAction();
    PendingAction Pending() const { return pendingAction_; }
    bool Quitting() const { return quitting_; }

    // --- for the main window and tests ---
    SessionState State() const { return state_; }
    const ByteString& SessionID() const { return road_.sessionId(); }
    std::size_t ReceiveBufferSize() const { return road_.bufferedBytes(); }
    TcpClient& socket() { return road_.socket(); }
    OneShotTimer& timer() { return road_.timer(); }

    // The texts the session shows in the login dialog.
    static std::u16string ConnectionErrorText();  // texts 150 and 152
    static std::u16string RemoteCloseText();      // text 153
    static std::u16string RejectedLoginText();    // texts 151 and 154

private:
    // handshake and plumbing (main_session.cpp)
    void ConnectToServer();
    void ScheduleLogoff();
    void SendSessionRequest();
    void Log(std::uint8_t level, ByteView text);
    void LogTimeout();
    void Pump();
    void StartUpTick();

    // the session road's calls (main_session.cpp)
    int ownerStateNumber() const override { return sessionStateNumber(state_); }
    void sessionConnected() override;
    void sessionClosed() override;
    void sessionSocketError(int number, const std::string& description) override;
    void sessionTimeout() override;
    void sessionSendRefused(SocketState socketState) override;
    void sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) override;
    void sessionParseResult(QmPParseResult result) override;
    void sessionBrokenStream(QmpBrokenStream why) override;
    void sessionLog(std::uint8_t level, ByteView text) override;
    std::optional<QmpCredentials> sessionLoggingIn() override;
    void sessionLoginAnswered() override;
    void sessionLoggedIn(const qmp::LoginResponse& answer) override;
    void sessionLoginFailed(QmpLoginFailure why) override;

    // stream list and archive (main_session_streams.cpp)
    void SendStreamNGNInfoRequest();
    void ProcessStreamNGNInfoResponse(const qmp::StreamNGNInfoResponse& answer);
    // False when a log-off or quit ran in one of its pumps.
    bool StartReceivers(bool corporate, const std::vector<StreamInfoRecord>& streams);
    void ProcessEngineFilesResponse(const QmPFieldMap& fields);
    void ProcessArchieveStructureResponse(const QmPFieldMap& fields);
    void ProcessFileFunctionResponse(const QmPFieldMap& fields);
    void ShowFileFunctionResult(std::uint8_t result, ByteView message);
    void ArchiveRequestTimedOut();

    QmpSession road_;
    MainSessionHost& host_;
    SessionState state_ = SessionState::SessionStartUp;
    // Set once the quit has run: nothing of the session acts any more.
    bool quitting_ = false;
    bool wallBusy_ = false;
    PendingAction pendingAction_ = PendingAction::None;
    std::u16string pendingLogoffMessage_;
};

}  // namespace ostrel
