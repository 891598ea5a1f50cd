#pragma once

// The session and track logic of one player window. The player runs a QmP
// session of its own on the shared session road: it logs in, asks the server
// for one playback engine per track, and points one borrowed receiver at
// each engine, so the played-back material reaches the monitors by the live
// road. Its frame requests move the engines to a moment.
//
//   0 idle --Reload--> 5 connecting --connected--> 10 session requested
//   --SessionResponse--> 11 login requested --accepted--> 100 tracks
//   requested --TrackInfo--> (graph) --> 300 ready
//   any time-out, socket error or close --> 1 disconnected --pause--> 5
//   300 ready --Export selection--> 210 exporting --last frame--> 300
//   210 --any failure--> the error report: refresh (back to 5) and a message
//
// Every handler may yield to the event loop, and the window may be unloaded
// there; `Closing` then stops the receive pass, the sends and the track
// list, and the track list finishes the close itself. The object is held
// alive (PlayerHost::EnterHandler) while any of its handlers runs.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/playback/export/avi_export.h"
#include "client/playback/player/activity_graph.h"
#include "client/playback/player/playback_clock.h"
#include "client/playback/player/player_host.h"
#include "client/playback/player/player_panel.h"
#include "client/playback/player/player_tracks.h"
#include "platform/session_platform.h"
#include "receiver/protocol/protocol_timeouts.h"
#include "receiver/protocol/qmp_session.h"

namespace ostrel {

enum class PlayerState : std::int16_t {
    PlayerIdle = 0,
    PlayerDisconnected = 1,
    PlayerConnecting = 5,
    PlayerSessionRequested = 10,
    PlayerLoginRequested = 11,
    PlayerTracksRequested = 100,
    PlayerGraphRequested = 101,
    PlayerMotionSearching = 201,
    PlayerTextSearching = 202,
    PlayerExporting = 210,
    PlayerReady = 300,
};

constexpr int playerStateNumber(PlayerState s) { return static_cast<int>(s); }

// Receiver playback modes.
inline constexpr std::uint8_t kPlaybackPositioned = 1;
inline constexpr std::uint8_t kPlaybackForward = 2;
inline constexpr std::uint8_t kPlaybackBackward = 3;

class Player final : private QmpSessionOwner, private AviExportSession {
public:
    // Tiles of a player's tracks open at this size, 15 pixels apart.
    static constexpr std::int32_t kTileWidth = 320;
    static constexpr std::int32_t kTileHeight = 240;
    static constexpr std::int32_t kTileOffset = 100;
    static constexpr std::int32_t kTileStep = 15;
    static constexpr std::int32_t kMonitorInterval = 100;

    Player(SessionPlatform platform, PlayerHost& host, PlayerView& view,
           PlayerTimeouts timeouts = {}, AviExportTables exportTables = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // --- the session ---
    void InitPlayer(std::int16_t playerIndex, ByteView name, ByteView hostAddress,
                    std::int32_t hostPort, bool liveMode);
    // The window menu's Refresh: keeps the receivers, re-initialises them
    // and reconnects.
    void Refresh();
    // The window's unload. `byUser`: closed from its close box, so the
    // player's registry slot is emptied too.
    void Unload(bool byUser);
    // The window goes without an unload (the program closed it): its
    // monitors close and its receivers go back now, without yielding, and
    // nothing reaches the host or the view afterwards.
    void Detach();
    // The frame request "0007": the engines move to that moment; a nonzero
    // interval lets them play on at that many ms a step (backward when
    // negative). Sent in any state, with no time-out.
    void SendFrameRequest(std::int32_t frameDate, std::int32_t frameTime,
                          std::int32_t turboPlaybackInterval);
    void SendCancelRequest();

    // --- tracks ---
    std::int16_t AddTrack() { return tracks_.AddTrack(); }
    void SetTrackAsSrc(std::int16_t index, std::int16_t srcID) {
        tracks_.SetTrackAsSrc(index, srcID);
    }
    void SetTrackAsFile(std::int16_t index, ByteView path) { tracks_.SetTrackAsFile(index, path); }
    std::int16_t GetTrackID(std::int16_t index) const { return tracks_.GetTrackID(index); }
    std::int16_t GetTrackSrcID(std::int16_t index) const { return tracks_.GetTrackSrcID(index); }
    ByteString GetTrackFilePath(std::int16_t index) const {
        return tracks_.GetTrackFilePath(index);
    }
    std::uint8_t GetTrackType(std::int16_t index) const { return tracks_.GetTrackType(index); }
    void DeleteTrack(std::int16_t index) { tracks_.DeleteTrack(index); }
    std::int16_t GetTrackCount() const { return tracks_.Count(); }
    const PlayerTrackTable& Tracks() const { return tracks_; }
    // Element 0 of each list is not read.
    void LoadTracks(const std::vector<std::int16_t>& sourceIds,
                    const std::vector<ByteString>& filePaths);
    void Reload(bool createMonitors);

    void SetPlayerName(ByteView name);
    const ByteString& GetMyName() const { return playerName_; }
    std::int16_t PlayerIndex() const { return playerIndex_; }

    // --- receivers ---
    std::int16_t GetMyReceiverCount() const;
    std::int16_t GetReceiver(std::int16_t index) const;
    bool IsMyReceiver(std::int16_t receiver) const;
    std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t receiver) const;
    void ReleaseMyReceivers();
    // The client state released every receiver (a new stream list): borrow
    // new ones, point the monitors that showed the old receiver of a track at
    // the new one, and reconnect.
    void ReceiversReplaced();
    void SetMyAudioTracksMute(bool mute);
    void SetReceiversPlaybackMode(std::uint8_t mode);
    // Moves this player's monitors between the live receivers of its
    // sources and its own playback receivers.
    void BindTracksToMonitors(bool toLive);

    // --- the clock (player_clock.cpp) ---
    // One step of the clock's repeating timer.
    void ClockTick();
    void SetPlaybackDate(double playbackDate);
    void GetPlayerDateTime(double& date, double& seconds) const {
        date = playerDate_;
        seconds = playerTime_;
    }
    // Ends paused at that moment: within the shown range of the same day the
    // position only moves; otherwise that day is loaded.
    void SetPlayerDateTime(double date, double seconds);
    bool GetLiveMode() const { return liveMode_; }
    // Leaves live mode when it is on (every user action on the position,
    // speed, day or zoom does this first).
    void SwitchToPlaybackMode();
    // The speed slider: the user drags it / its value changes (by the user
    // or by the player itself).
    void SpeedSliderScrolled(std::int32_t v);
    void SpeedSliderChanged(std::int32_t v);
    // Play / Pause, or Cancel while a search runs.
    void PlayButtonClick();
    // Pauses, or resumes at the speed before the pause (the window's Space).
    void TogglePause();
    // Keys on the play button: numpad + and - change the day, O, P and M
    // repeat the last search. Returns whether the key was taken.
    bool PlayButtonKey(std::int32_t keyCode);
    void JumpBack();
    void JumpForward();
    void PreviousDay();
    void NextDay();
    // The user picked a day in the day picker.
    void DayPicked(double date);
    void LiveButtonClick();
    // The time line's events.
    void TimelineHoldStart();
    void TimelineHoldEnd();
    void TimelineValueChosen(std::int32_t value);
    void TimelinePointerMoved(std::int32_t position);
    void TimelineSelectionChanged(bool hasSelection, std::int32_t start, std::int32_t end);
    void TimelineRightButton();
    // The pointer moves over the window outside the time line: the time
    // label stays shown only for a selection.
    void PointerOverWindow();
    void ZoomNormal();
    void ZoomOut();
    void ZoomSelect();
    // The time line shows start..end seconds of the day (kept inside the
    // day); a position outside moves to the middle, and the graph follows.
    void ZoomTo(double start, double end);

    // --- searches (player_searches.cpp) ---
    void SearchText(std::int16_t callerMonitor, std::int16_t ngnid, ByteView searchFilter,
                    bool caseSensitive, bool reverse);
    void SearchNextFrame(std::int16_t callerMonitor, std::int16_t ngnid, std::uint8_t mdType);
    // The area in whole percent of the picture; kept inside the picture.
    void SearchMotion(std::int16_t callerMonitor, std::int16_t ngnid, std::int32_t areaLeft,
                      std::int32_t areaTop, std::int32_t areaWidth, std::int32_t areaHeight);
    void SearchButtonClick(std::uint8_t mdType);
    void SearchTextButtonClick(bool reverseSearch, bool useTSLock);
    void SetTextSearchFilter(ByteView filterDescription, ByteView filterDefinition,
                             bool predefinedFilter, bool caseSensitive);
    void SetActiveReceiver(std::int16_t receiver);
    void SetTSLock(std::int16_t lock) { textSearchLock_ = lock; }
    std::int16_t GetTSLock() const { return textSearchLock_; }
    void TSLockSet();
    void TSLockClear();
    void RepeatNextFrameSearch(std::uint8_t mdType);
    void RepeatMDSearch();
    void SendMDRequest(std::int32_t startDate, std::int32_t startTime, std::int32_t endDate,
                       std::int32_t endTime, std::int16_t ngnid, std::uint8_t areaLeft,
                       std::uint8_t areaTop, std::uint8_t areaWidth, std::uint8_t areaHeight,
                       std::uint8_t mdType);
    void SendTextSearchRequest(std::int32_t startDate, std::int32_t startTime, std::int32_t endDate,
                               std::int32_t endTime, std::int16_t ngnid, ByteView searchFilter,
                               bool caseSensitive);
    // The user's input in the search controls.
    void SelectSearchTrack(std::int32_t entry);
    void SetFilterText(std::u16string text);
    void SetCaseSensitive(bool on);

    // --- the activity graph (player_graph.cpp) ---
    void SendGraphRequest(std::int16_t ngnid, double startTime, double endTime);
    // The user picked a graph track.
    void SelectGraphTrack(std::int32_t entry);
    // Asks for the graph of the shown range again (only when ready).
    void GraphRefresh();

    const PlayerPanel& Panel() const { return panel_; }
    double PlayerTime() const { return playerTime_; }
    double PlayerDate() const { return playerDate_; }
    playback::TimelineRange Range() const { return range_; }
    std::int32_t SavedSpeed() const { return savedSpeed_; }
    bool TurboRequestSent() const { return turboRequestSent_; }
    std::int16_t LastCallerMonitor() const { return lastCallerMonitor_; }

    // --- the AVI export (player_export.cpp) ---
    // The time line menu's "Export selection": the selection of the graph
    // track's source goes to a file in the exports folder. Nothing happens
    // unless the player is ready, a graph track is chosen and the time line
    // has a selection.
    void SelectionExport();
    const AviExport& Export() const { return export_; }

    // The language changed: the captions that join a text with a value (the
    // speed frame, the play button, the search lock label) are made again in
    // the new language, with the same values, and shown.
    void LoadLanguage();

    // --- for the window and tests ---
    PlayerState State() const { return state_; }
    bool Closing() const { return closing_; }
    const ByteString& SessionID() const { return road_.sessionId(); }
    std::size_t ReceiveBufferSize() const { return road_.bufferedBytes(); }
    std::int32_t ClockInterval() const { return clockInterval_; }
    double StopMark() const { return stopMark_; }
    bool AudioMuted() const { return audioMuted_; }

private:
    // Keeps the player alive while one of its handlers is on the stack: a
    // close that happens in a yield destroys it only after the outermost
    // handler returns.
    class Guard {
    public:
        explicit Guard(PlayerHost& host) : host_(host) { host_.EnterHandler(); }
        ~Guard() { host_.LeaveHandler(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        PlayerHost& host_;
    };

    void Log(std::uint8_t level, ByteView text);
    bool Pump();  // false when the player started to close meanwhile
    void ConnectToSource();
    void Disconnect();
    bool SendData(ByteView frame, std::chrono::milliseconds timeout);
    void SendSessionRequest();
    void SendCreateTracksRequest();
    void ReportPlayerError(ByteView reason);
    void ProcessTrackInfo(const QmPFieldMap& fields);
    void OpenTrackMonitor(std::int16_t position);
    void SetControlsEnabled(bool enabled);
    void AllocateTrackReceivers();
    void CloseMyMonitors();
    void ReloadSteps(bool createMonitors, const std::vector<std::int16_t>* rebindFrom);

    // clock
    double Timer() const;  // seconds since midnight, from the host's clock
    void ShowPanel() {
        if (!unloaded_) view_.ShowPanel(panel_);
    }
    void SetClockRunning(bool running);
    void SetSpeed(std::int32_t v);  // as the program sets the slider: its change runs
    void UpdateSpeedCaption();
    std::u16string SpeedCaption() const;
    // The play button's caption by its text id, kept so that a language
    // change can read it again.
    void SetPlayCaption(int textId);
    void MoveToNextRange();
    void MoveToPreviousRange();
    void ChangeDay(double pickerDate, double position);
    void ReloadDay();
    void UpdateTimelineMarker();
    void UpdateWindowCaption();
    void Jump(double by);
    void SendClockFrameRequest(double speed);
    void SetProgressShown(bool shown);
    std::int16_t GraphTrackSourceId(bool& found) const;
    void SendWholeDayGraphRequest();

    // the export: its user's Cancel runs before whatever reloads or moves
    // the player while it runs
    void CancelExport();
    int ExportStateNumber() const override { return playerStateNumber(state_); }
    bool SendExportRequest(ByteView frame, std::chrono::milliseconds timeout) override;
    void LogExport(std::uint8_t level, ByteView text) override { Log(level, text); }
    void MoveExportTime(double seconds) override;
    void ShowExportProgress(int percent) override;
    void RestoreControlsAfterExport() override;
    void ExportCompleted(const std::filesystem::path& file) override;
    void ExportFailed(ByteView reason) override { ReportPlayerError(reason); }

    // searches
    std::int16_t GetSearchReceiver(bool useLock) const;
    bool StartSearch(std::int16_t callerMonitor, bool backward, DateTimeCodes& farEnd);
    void UpdateTSLockLabel();
    std::u16string LockLabel() const;
    void ProcessProgressIndicator(const QmPFieldMap& fields);
    void ProcessSearchResponse(const QmPFieldMap& fields);
    void SearchEndedWithoutAnswer();
    bool Searching() const {
        return state_ == PlayerState::PlayerMotionSearching ||
               state_ == PlayerState::PlayerTextSearching;
    }
    // A day reload meets a running search: it is cancelled and ended here.
    void EndSearchBeforeReload();
    bool RepeatThroughMonitor(bool motion, std::uint8_t mdType);

    // graph
    void ProcessGraphResponse(const qmp::GraphResponse& answer);

    // the session road's calls
    int ownerStateNumber() const override { return playerStateNumber(state_); }
    void sessionConnected() override;
    void sessionClosed() override;
    void sessionSocketError(int number, const std::string& description) override;
    void sessionTimeout() override;
    void sessionSendRefused(SocketState socketState) override;
    void sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) override;
    void sessionParseResult(QmPParseResult result) override;
    void sessionBrokenStream(QmpBrokenStream why) override;
    bool sessionPassHeld() const override { return closing_; }
    void sessionLog(std::uint8_t level, ByteView text) override;
    std::optional<QmpCredentials> sessionLoggingIn() override;
    void sessionLoggedIn(const qmp::LoginResponse& answer) override;
    void sessionLoginFailed(QmpLoginFailure why) override;

    PlayerHost& host_;
    PlayerView& view_;
    PlayerTimeouts timeouts_;
    QmpSession road_;

    std::int16_t playerIndex_ = -1;
    ByteString playerName_;
    ByteString hostAddress_;
    std::int32_t hostPort_ = 0;
    PlayerState state_ = PlayerState::PlayerIdle;
    bool closing_ = false;
    bool unloaded_ = false;

    PlayerTrackTable tracks_;
    std::vector<std::int16_t> receivers_;  // element 0 unused; -1: none borrowed
    bool createMonitors_ = false;
    // Positions 1..this already have the monitor a Reload asked for: a track
    // list after a reconnect points the receivers again but opens no second one.
    std::int16_t monitorsOpened_ = 0;
    bool audioMuted_ = false;

    // the clock
    PlayerPanel panel_;
    int playCaptionText_ = 0;  // 0: the button keeps the caption of its window
    // The search lock label, once set: the locked track's source, or none.
    bool lockLabelSet_ = false;
    std::optional<ByteString> lockedSourceName_;
    std::int32_t clockInterval_ = 100;
    bool liveMode_ = false;
    bool modeSwitching_ = false;
    bool turboRequestSent_ = false;
    bool controlsEnabled_ = false;
    double playerDate_ = 0;
    double playerTime_ = 0;
    playback::TimelineRange range_;
    std::int32_t savedSpeed_ = 0;
    double stopMark_ = -1;
    double lastTick_ = 0;
    double lastLiveRefresh_ = 0;

    // searches
    std::int16_t lastCallerMonitor_ = -1;
    std::int16_t textSearchLock_ = -1;
    ByteString searchFilterDefinition_;

    // Last: it calls back into the player's members above.
    AviExport export_;
};

}  // namespace ostrel
