#include "client/playback/player/player_session.h"

#include <cmath>
#include <utility>

#include "client/foundation/core/protocol_values.h"
#include "receiver/protocol/messages.h"

namespace ostrel {

namespace {

ByteString decimal(long long value) { return ByteString(std::to_string(value)); }

// The right to change the playback settings.
constexpr std::int32_t kSettingsRight = 256;

}  // namespace

Player::Player(SessionPlatform platform, PlayerHost& host, PlayerView& view,
               PlayerTimeouts timeouts, AviExportTables exportTables)
    : host_(host),
      view_(view),
      timeouts_(timeouts),
      road_(std::move(platform), *this, QmpSessionPolicy{}),
      export_(*this, std::move(exportTables), {}, timeouts.frameData) {
    // A new window plays at normal speed forward when Play is pressed, and
    // its speed frame reads the paused speed from the start.
    savedSpeed_ = playback::kNormalSpeed;
    UpdateSpeedCaption();
}

Player::~Player() { Detach(); }

void Player::Detach() {
    closing_ = true;
    export_.Abandon();
    road_.timer().setEnabled(false);
    road_.timer().setOnTick(nullptr);
    road_.socket().setEvents({});
    road_.socket().close();
    if (!unloaded_) {
        unloaded_ = true;
        CloseMyMonitors();
        ReleaseMyReceivers();
    }
}

void Player::Log(std::uint8_t level, ByteView text) {
    host_.LogDebug(level, "Player(" + decimal(playerIndex_) + ") - " + ByteString(text));
}

bool Player::Pump() {
    road_.pumpEvents();
    return !closing_;
}

// --- initialisation ------------------------------------------------------------------

void Player::InitPlayer(std::int16_t playerIndex, ByteView name, ByteView hostAddress,
                        std::int32_t hostPort, bool liveMode) {
    panel_.lockText.clear();
    lockLabelSet_ = false;
    lockedSourceName_.reset();
    textSearchLock_ = -1;
    closing_ = false;
    lastLiveRefresh_ = host_.CurrentDateValue();
    clockInterval_ = host_.PlaybackTimerInterval();
    panel_.clockInterval = clockInterval_;
    view_.SetSetupMenuEnabled(OstrelLibNew::IsFlagSet(host_.UserRights(), kSettingsRight));
    stopMark_ = -1;
    lastCallerMonitor_ = -1;
    liveMode_ = liveMode;
    receivers_.clear();
    tracks_.Clear();
    hostAddress_ = ByteString(hostAddress);
    hostPort_ = hostPort;
    range_ = playback::TimelineRange{};
    playerDate_ = std::floor(host_.CurrentDateValue());
    playerTime_ = range_.start;
    panel_.pickerDate = playerDate_;
    view_.ShowPlaybackDate(playerDate_);
    modeSwitching_ = true;
    SetSpeed(liveMode ? playback::kNormalSpeed : 0);
    panel_.liveOn = liveMode;
    modeSwitching_ = false;
    UpdateTimelineMarker();
    playerIndex_ = playerIndex;
    playerName_ = ByteString(name);
    state_ = PlayerState::PlayerIdle;
    view_.SetCaption(playerName_);
    Log(3, "INIT PLAYER");
    ShowPanel();
    view_.ShowPlayerWindow();
}

void Player::SetPlayerName(ByteView name) {
    playerName_ = ByteString(name);
    view_.SetCaption(playerName_);
}

void Player::SetPlaybackDate(double playbackDate) {
    playerDate_ = std::floor(playbackDate);
    panel_.pickerDate = playerDate_;
    view_.ShowPlaybackDate(playerDate_);
    ShowPanel();
}

// --- connecting ------------------------------------------------------------------------

void Player::ConnectToSource() {
    // A search still running ends with the session it runs on: no answer
    // will come, and the play button must not stay its Cancel.
    if (Searching()) SearchEndedWithoutAnswer();
    state_ = PlayerState::PlayerConnecting;
    road_.timer().setEnabled(false);
    road_.clearBuffer();
    Log(1, "Connecting to the source.");
    road_.Reconnect(std::string(hostAddress_), hostPort_, timeouts_.closeWait,
                    timeouts_.reconnectPause, [this] { return !closing_; });
}

void Player::Disconnect() {
    if (Searching()) SearchEndedWithoutAnswer();
    state_ = PlayerState::PlayerDisconnected;
    road_.socket().close();
    road_.clearBuffer();
    road_.timer().setEnabled(false);
    road_.timer().arm(timeouts_.reconnectPause);
}

bool Player::SendData(ByteView frame, std::chrono::milliseconds timeout) {
    if (closing_) return false;
    return road_.SendData(frame, timeout);
}

void Player::sessionSendRefused(SocketState socketState) {
    Log(10, "WinSock1.State=" + decimal(socketStateNumber(socketState)) + " at SendData().");
    // A refused export request ends the export, whose error report
    // reconnects.
    if (export_.Running()) return;
    ConnectToSource();
}

// --- the handshake and the track creation ----------------------------------------------

void Player::SendSessionRequest() {
    if (closing_) return;
    Log(3, "Sending session request.");
    state_ = PlayerState::PlayerSessionRequested;
    road_.SendSessionRequest(timeouts_.handshake);
}

void Player::SendCreateTracksRequest() {
    if (closing_) return;
    Log(3, "Sending CREATE_TRACKS request...");
    state_ = PlayerState::PlayerTracksRequested;
    const std::vector<ByteString> paths = tracks_.FilePaths();
    qmp::CreateTracksRequest request;
    request.sourceIds = tracks_.SourceIds();
    request.filePaths.assign(paths.begin(), paths.end());
    request.withFileField = true;
    SendData(qmp::buildMessage(request), timeouts_.createTracks);
}

void Player::SendCancelRequest() {
    // A cancel the server never answers would leave the window waiting on
    // its Cancel button for good: the cancel arms the simple request's
    // time-out, whose expiry while searching reconnects.
    SendData(qmp::buildMessage(qmp::CancelRequest{}), timeouts_.cancel);
}

void Player::SendFrameRequest(std::int32_t frameDate, std::int32_t frameTime,
                              std::int32_t turboPlaybackInterval) {
    qmp::FrameRequest request;
    request.position = DateTimeCodes{frameDate, frameTime};
    request.speed = turboPlaybackInterval;
    SendData(qmp::buildMessage(request), qmp::kNoTimeout);
}

void Player::ReportPlayerError(ByteView reason) {
    // The export has already closed and deleted its file (an older export
    // of that name was never touched); what is left is to refresh the
    // player, which reconnects the session, and to say why.
    const ByteString why(reason);
    Log(10, "AVI export failed (" + why + ")");
    Refresh();
    host_.ShowMessage(AviExportFailureText(why));
}

// The handshake's answers, taken by the road inside sessionMessage (so under
// its guard).
std::optional<QmpCredentials> Player::sessionLoggingIn() {
    if (closing_) return std::nullopt;
    Log(3, "Sending LOGIN request...");
    state_ = PlayerState::PlayerLoginRequested;
    return QmpCredentials{host_.UserName(), host_.PasswordHash()};
}

void Player::sessionLoggedIn(const qmp::LoginResponse&) {
    Log(3, "Login accepted.");
    SendCreateTracksRequest();
}

void Player::sessionLoginFailed(QmpLoginFailure) {
    // Only logged: the time-out of the request disconnects, and the player
    // tries again 5000 ms later.
}

void Player::sessionLog(std::uint8_t level, ByteView text) { Log(level, text); }

// --- receiving ---------------------------------------------------------------------------

void Player::sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) {
    if (!code) return;
    Guard guard(host_);
    if (road_.TakeHandshakeAnswer(fields, *code)) return;
    switch (*code) {
        case qmp::MessageCode::TrackInfo:
            return ProcessTrackInfo(fields);
        case qmp::MessageCode::GraphResponse:
            return ProcessGraphResponse(qmp::parseMessage<qmp::GraphResponse>(fields));
        case qmp::MessageCode::SearchResponse:
            return ProcessSearchResponse(fields);
        case qmp::MessageCode::ProgressIndicator:
            return ProcessProgressIndicator(fields);
        case qmp::MessageCode::FrameDataResponse:
            return export_.ProcessFrameDataResponse(
                qmp::parseMessage<qmp::FrameDataResponse>(fields));
        default:
            return;  // no handler: skipped without a word
    }
}

void Player::sessionParseResult(QmPParseResult result) {
    if (result == QmPParseResult::QmPParseIncomplete) return;
    Log(5, "ProcessInput=" + decimal(static_cast<int>(result)));
}

void Player::sessionBrokenStream(QmpBrokenStream why) {
    Guard guard(host_);
    Log(10, ByteString("Broken stream from the server (") + brokenStreamText(why) +
                ") at State=" + decimal(playerStateNumber(state_)));
    Disconnect();
}

// --- socket events and the time-out -------------------------------------------------------

void Player::sessionConnected() {
    Guard guard(host_);
    Log(1, "Connected at State=" + decimal(playerStateNumber(state_)));
    if (!Pump()) return;
    if (state_ == PlayerState::PlayerConnecting) {
        SendSessionRequest();
        return;
    }
    Log(10, "Invalid state at WinSock1.Connect(). State=" + decimal(playerStateNumber(state_)));
    road_.socket().close();
}

void Player::sessionClosed() {
    Guard guard(host_);
    Log(10, "WinSock.Close at State=" + decimal(playerStateNumber(state_)));
    if (export_.Running()) {
        export_.SocketClosed();
        return;
    }
    Disconnect();
}

void Player::sessionSocketError(int number, const std::string& description) {
    Guard guard(host_);
    Log(10, "WinSock.Error - Number:" + decimal(number) + " - " + ByteString(description) +
                ", State=" + decimal(playerStateNumber(state_)));
    // An export would otherwise wait on a dead socket with its file open.
    if (export_.Running()) {
        export_.SocketError(description);
        return;
    }
    Disconnect();
}

void Player::sessionTimeout() {
    Guard guard(host_);
    switch (state_) {
        case PlayerState::PlayerDisconnected:
            ConnectToSource();
            return;
        case PlayerState::PlayerConnecting:
        case PlayerState::PlayerSessionRequested:
        case PlayerState::PlayerLoginRequested:
        case PlayerState::PlayerTracksRequested:
        case PlayerState::PlayerGraphRequested:
        case PlayerState::PlayerMotionSearching:
        case PlayerState::PlayerTextSearching:  // only a cancel arms it
        case PlayerState::PlayerReady:
            Disconnect();
            return;
        case PlayerState::PlayerExporting:
            if (export_.Running()) {
                export_.FrameTimedOut();
            } else {
                Disconnect();
            }
            return;
        case PlayerState::PlayerIdle:
            return;
    }
}

// --- the window's refresh and unload ------------------------------------------------------

void Player::Refresh() {
    Guard guard(host_);
    if (closing_) return;
    if (export_.Running()) {
        // Ended as its Cancel ends it: the file under way goes, the controls
        // come back, and the export's error report refreshes the player.
        CancelExport();
        return;
    }
    SwitchToPlaybackMode();
    host_.HideTextSearchFor(playerIndex_);
    stopMark_ = -1;
    SetControlsEnabled(false);
    if (closing_) return;
    createMonitors_ = false;
    for (std::int16_t i = 1; i < static_cast<std::int16_t>(receivers_.size()); ++i) {
        const std::int16_t r = receivers_[static_cast<std::size_t>(i)];
        if (!host_.IsReceiverInUse(r)) continue;
        host_.InitReceiver(r, "Track" + decimal(i), -1, hostAddress_, hostPort_);
    }
    ConnectToSource();
}

void Player::Unload(bool byUser) {
    Guard guard(host_);
    if (unloaded_) return;
    closing_ = true;
    // The file under way is dropped and logged; nobody is told.
    export_.Abandon();
    controlsEnabled_ = false;
    turboRequestSent_ = false;
    SetClockRunning(false);
    ShowPanel();
    road_.timer().setEnabled(false);
    road_.socket().close();
    Log(3, "PLAYER UNLOAD START");
    audioMuted_ = true;
    SetMyAudioTracksMute(true);
    road_.pumpEvents();
    CloseMyMonitors();
    ReleaseMyReceivers();
    host_.SwitchMonitorToolToNone();
    unloaded_ = true;
    Log(3, "PLAYER UNLOAD DONE");
    if (byUser) host_.ClosePlayer(playerIndex_);
}

}  // namespace ostrel
