// The player's side of the AVI export: the time line menu's command that
// starts it, and what the export asks of the player while it runs (sends,
// the play position, the progress bar, the controls, the error report).

#include <string>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/playback/player/player_session.h"

namespace ostrel {

namespace {

constexpr int kTextCancel = 70;
constexpr int kTextPlay = 73;

}  // namespace

void Player::SelectionExport() {
    Guard guard(host_);
    if (closing_) return;
    const auto canStart = [this] {
        return AviExportCanStart(state_ == PlayerState::PlayerReady, panel_.graphTrack,
                                 static_cast<int>(receivers_.size()) - 1,
                                 panel_.timeline.hasSelection);
    };
    if (!canStart()) return;
    SwitchToPlaybackMode();
    SetControlsEnabled(false);
    if (closing_) return;
    // The controls' switch lets events run: the session may have dropped or
    // the tracks changed meanwhile.
    if (!canStart()) {
        if (state_ == PlayerState::PlayerReady) SetControlsEnabled(true);
        return;
    }
    SetPlayCaption(kTextCancel);
    panel_.playEnabled = true;
    SetProgressShown(true);

    const std::int16_t receiver = receivers_[static_cast<std::size_t>(panel_.graphTrack + 1)];
    AviExportJob job;
    job.sourceId = host_.ReceiverSrcID(receiver);
    job.sourceName = host_.ReceiverSrcName(receiver);
    job.date = playerDate_;
    const PlayerOptions options = host_.Options();
    job.resolutionCode = options.aviResolution;
    job.rateCode = options.aviFrameRate;

    state_ = PlayerState::PlayerExporting;
    TimelineModel& line = panel_.timeline;
    const AviSelectionTimes times = AviSelectionToTimes(
        range_.start, range_.end, line.selectionStart, line.selectionEnd, TimelineModel::kMaximum);
    job.startTime = times.start;
    job.endTime = times.end;
    line.hasSelection = false;
    line.selectionStart = line.selectionEnd = 0;
    panel_.positionTextVisible = false;
    playerTime_ = times.start;
    UpdateTimelineMarker();
    SetReceiversPlaybackMode(kPlaybackPositioned);
    SetReceiversPlaybackMode(kPlaybackForward);
    ShowPanel();
    Log(3, "AVI export of " + job.sourceName + " started.");
    export_.StartAviExport(job);
}

void Player::CancelExport() {
    if (export_.Running()) export_.Cancel();
}

bool Player::SendExportRequest(ByteView frame, std::chrono::milliseconds timeout) {
    return SendData(frame, timeout);
}

void Player::MoveExportTime(double seconds) {
    playerTime_ = seconds;
    UpdateTimelineMarker();
    ShowPanel();
}

void Player::ShowExportProgress(int percent) {
    panel_.progress = percent;
    ShowPanel();
}

void Player::RestoreControlsAfterExport() {
    SetPlayCaption(kTextPlay);
    road_.timer().setEnabled(false);
    SetControlsEnabled(true);
    if (closing_) return;
    SetSpeed(0);
    savedSpeed_ = playback::kNormalSpeed;
    SetProgressShown(false);
    ShowPanel();
}

void Player::ExportCompleted(const std::filesystem::path& file) {
    state_ = PlayerState::PlayerReady;
    Log(3, "AVI export written to " + ByteString(file.string()));
    ShowPanel();
    // The export opens nothing: the message window says where the file is.
    host_.ShowMessage(u"AVI export written to " + utf8ToUtf16(file.string()));
}

}  // namespace ostrel
