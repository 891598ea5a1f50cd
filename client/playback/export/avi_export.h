#pragma once

// The export of a stretch of recording to an AVI file, as a player runs it on
// its own session: one FrameDataRequest ("0029") per step and one
// FrameDataResponse ("0030") per answer. Each answer is decoded, composed,
// stamped with the moment asked for and appended; then the moment one step
// later is asked for, until the end of the stretch or the file's size limit,
// and the file is finished (index, header, rename into the exports folder).
//
//   StartAviExport --> request(start) --answer--> frame --> request(+step) ...
//     ... --answer at or past the end, or the file at its limit--> finished
//   any failure: the file under way is dropped, an older export of that
//   name stays, and the player is told why (AviExportFailureText)
//
// The player owns one AviExport and hands it its session's events while the
// export runs (AviExport::Running): the answers, the time-out, the close and
// the error of its socket, the user's Cancel, and the unload. What the export
// needs of the player goes through AviExportSession.
//
// How a player hands its events on while its state is "exporting":
//   answer "0030"        ProcessFrameDataResponse (also in other states: it
//                        logs the answer and drops it)
//   time-out tick        FrameTimedOut
//   socket closed        SocketClosed
//   socket error         SocketError(description), instead of a reconnect
//   a refused send       nothing more: SendExportRequest returned false and
//                        the export ends by itself
//   Play/Cancel, and whatever reloads or moves the player (a day reload,
//   SetPlayerDateTime, Reload)      Cancel, then go on
//   the window unloads   Abandon
// ExportFailed is the player's error report: refresh, then the message
// window with AviExportFailureText(reason).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/byte_string.h"
#include "client/foundation/core/file_replacer.h"
#include "client/playback/export/avi_export_file.h"
#include "client/playback/export/avi_frame_composer.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/protocol_timeouts.h"

namespace ostrel {

// The last moment of a day that can be asked for: a step past the day's end
// would ask for 00:00:00 of the same day.
inline constexpr double kLastMomentOfDay = 86399.999;

// What the export needs of the player it runs in. The calls come from inside
// the export's own calls; each may pump events.
class AviExportSession {
public:
    // The player's state number, for the log line of an answer that comes
    // when no export runs.
    virtual int ExportStateNumber() const = 0;
    // Sends a built frame with the time-out (the player's SendData). False
    // when the socket did not take it: the export then ends by itself.
    virtual bool SendExportRequest(ByteView frame, std::chrono::milliseconds timeout) = 0;
    // A log line of the player (its own prefix is added there).
    virtual void LogExport(std::uint8_t level, ByteView text) = 0;
    // The play position moved to the moment asked for (seconds since midnight).
    virtual void MoveExportTime(double seconds) = 0;
    // The progress bar, 0 to 100.
    virtual void ShowExportProgress(int percent) = 0;
    // The export is over: the Play button reads "Play" again, the session's
    // time-out timer is off, the controls are enabled, the player paused with
    // normal speed forward saved, the progress frame hidden and the Live
    // button shown.
    virtual void RestoreControlsAfterExport() = 0;
    // The file is in place; the player is ready again.
    virtual void ExportCompleted(const std::filesystem::path& file) = 0;
    // The export failed and its file is gone: the player refreshes and shows
    // AviExportFailureText(reason).
    virtual void ExportFailed(ByteView reason) = 0;

protected:
    ~AviExportSession() = default;
};

// What to export: the answers of one source over part of one day.
struct AviExportJob {
    std::filesystem::path folder;  // the exports folder; empty: ExportsFolder()
    ByteString sourceName;         // as the server names the source
    std::int16_t sourceId = 0;
    double date = 0;       // the day (a date value)
    double startTime = 0;  // seconds since midnight
    double endTime = 0;
    std::uint8_t resolutionCode = 1;  // the PlaybackAVIResolution setting
    std::uint8_t rateCode = 2;        // the PlaybackAVIFPS setting
};

// The ends of a time line selection in seconds: the selection's slider
// positions scaled onto the time line's range.
struct AviSelectionTimes {
    double start = 0;
    double end = 0;
};
AviSelectionTimes AviSelectionToTimes(double timelineStart, double timelineEnd,
                                      std::int32_t selectionStart, std::int32_t selectionEnd,
                                      std::int32_t sliderMax);

// Whether "Export selection" starts anything: the player is ready, a track is
// chosen in the graph selector (`chosenItem` 0-based, -1 for none) that has
// a receiver slot (`receiverUpperBound`, the highest track position), and the
// time line has a selection.
bool AviExportCanStart(bool playerReady, int chosenItem, int receiverUpperBound, bool hasSelection);

// "AVI export failed. (<reason>)" in the current language.
std::u16string AviExportFailureText(ByteView reason);

// The stamp of a moment: "15.01.2024 8:00:00" (the day, the time without
// milliseconds).
std::string AviStampText(double date, double seconds);

class AviExport {
public:
    explicit AviExport(AviExportSession& session, AviExportTables tables = {},
                       FileReplaceOptions fileOptions = {},
                       std::chrono::milliseconds frameTimeout = qmp::kFrameDataTimeout);
    AviExport(const AviExport&) = delete;
    AviExport& operator=(const AviExport&) = delete;

    // Sets the export up, starts its file and asks for the first moment.
    // False when it failed at once (the session was told why).
    bool StartAviExport(const AviExportJob& job);
    // An answer "0030" of the player's session.
    void ProcessFrameDataResponse(const qmp::FrameDataResponse& answer);

    // The session's events while the export runs; each ends it as a failure.
    void FrameTimedOut();                              // "Frame timeout"
    void SocketClosed();                               // "Socket closed by remote side"
    void SocketError(const std::string& description);  // "Socket error - <description>"
    // The user's Cancel, and whatever reloads or moves the player meanwhile:
    // the controls come back, then "Export interrupted by user".
    void Cancel();
    // The window unloads: the file under way is dropped and a line logged;
    // the player is told nothing.
    void Abandon();

    bool Running() const { return running_; }
    // The moment asked for last, seconds since midnight.
    double Time() const { return time_; }
    double EndTime() const { return endTime_; }
    std::int32_t LastFrameId() const { return lastFrameId_; }
    std::int32_t FrameStep() const { return frameStepMs_; }
    const AviExportFile& File() const { return file_; }
    const AviFrameComposer& Composer() const { return composer_; }

private:
    bool SendFrameDataRequest(std::int32_t dateCode, std::int32_t timeCode);
    bool RequestCurrentMoment();
    void FinishAviFile();
    void Fail(ByteView reason);
    void FileFailed(const FileReplaceResult& result);

    AviExportSession& session_;
    AviExportTables tables_;
    FileReplaceOptions fileOptions_;
    std::chrono::milliseconds frameTimeout_;

    bool running_ = false;
    std::int16_t sourceId_ = 0;
    std::int32_t lastFrameId_ = -10;
    std::int32_t frameStepMs_ = 200;
    double date_ = 0;
    double startTime_ = 0;
    double endTime_ = 0;
    double time_ = 0;
    std::int64_t steps_ = 0;  // steps taken from the start
    AviExportFile file_;
    AviFrameComposer composer_;
};

}  // namespace ostrel
