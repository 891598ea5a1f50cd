#include "client/playback/export/avi_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <utility>

#include "base/date_time_lib.h"
#include "client/foundation/core/code_page.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/core/translation.h"
#include "client/playback/export/avi_file_name.h"

namespace ostrel {

namespace {

constexpr int kFailureTextId = 147;  // "AVI export failed."
constexpr double kHalfMillisecond = 0.0005;

}  // namespace

AviSelectionTimes AviSelectionToTimes(double timelineStart, double timelineEnd,
                                      std::int32_t selectionStart, std::int32_t selectionEnd,
                                      std::int32_t sliderMax) {
    if (sliderMax == 0) return {timelineStart, timelineStart};
    const double span = timelineEnd - timelineStart;
    return {timelineStart + selectionStart * span / sliderMax,
            timelineStart + selectionEnd * span / sliderMax};
}

bool AviExportCanStart(bool playerReady, int chosenItem, int receiverUpperBound,
                       bool hasSelection) {
    return playerReady && chosenItem >= 0 && chosenItem + 1 <= receiverUpperBound && hasSelection;
}

std::u16string AviExportFailureText(ByteView reason) {
    return Translation::GetText(kFailureTextId) + u" (" + bytesToText(reason) + u")";
}

std::string AviStampText(double date, double seconds) {
    return DateTimeLib::FormatDateDmy(date) + " " + DateTimeLib::SecondsToTimeText(seconds, false);
}

AviExport::AviExport(AviExportSession& session, AviExportTables tables,
                     FileReplaceOptions fileOptions, std::chrono::milliseconds frameTimeout)
    : session_(session),
      tables_(std::move(tables)),
      fileOptions_(std::move(fileOptions)),
      frameTimeout_(frameTimeout) {}

bool AviExport::StartAviExport(const AviExportJob& job) {
    running_ = true;
    sourceId_ = job.sourceId;
    date_ = job.date;
    // Moments are asked for within the day: a stretch reaching its end
    // stops at its last millisecond.
    startTime_ = std::clamp(job.startTime, 0.0, kLastMomentOfDay);
    endTime_ = std::clamp(job.endTime, 0.0, kLastMomentOfDay);
    time_ = startTime_;
    steps_ = 0;
    lastFrameId_ = -10;
    frameStepMs_ = tables_.FrameStep(job.rateCode);
    const AviPictureSize size = tables_.FrameSize(job.resolutionCode);

    // Never a name relative to wherever the program runs.
    const std::filesystem::path folder = job.folder.empty() ? ExportsFolder() : job.folder;
    const std::filesystem::path target = AviExportPath(folder, job.sourceName);
    if (FileReplaceResult result = file_.Create(target, size, frameStepMs_, fileOptions_);
        !result) {
        FileFailed(result);
        return false;
    }
    if (!composer_.Begin(size)) {
        FileFailed(FileReplaceResult{FileReplaceStep::Write, ENOMEM});
        return false;
    }
    session_.MoveExportTime(time_);
    if (!running_) return false;  // ended meanwhile
    return RequestCurrentMoment();
}

bool AviExport::SendFrameDataRequest(std::int32_t dateCode, std::int32_t timeCode) {
    qmp::FrameDataRequest request;
    request.position = DateTimeCodes{dateCode, timeCode};
    request.lastFrameId = lastFrameId_;
    request.sourceId = sourceId_;
    if (session_.SendExportRequest(qmp::buildMessage(request), frameTimeout_)) return true;
    if (running_) Fail("Socket not connected");
    return false;
}

bool AviExport::RequestCurrentMoment() {
    return SendFrameDataRequest(OstrelLibNew::DateToYmd(date_),
                                OstrelLibNew::SecondsToHmsCode(time_));
}

void AviExport::ProcessFrameDataResponse(const qmp::FrameDataResponse& answer) {
    if (!running_) {
        session_.LogExport(10, "ProcessFrameDataResponse at invalid State=" +
                                   std::to_string(session_.ExportStateNumber()));
        return;
    }
    session_.LogExport(3, "Frame Data Response received.");

    // The same frame as last time: one more step showing the chunk written
    // last. Not before the first chunk, whatever the id (a first answer
    // carrying the initial -10 is a new frame).
    if (answer.frameNumber == lastFrameId_ && file_.FrameCount() > 0) {
        file_.RepeatFrame();
    } else {
        lastFrameId_ = answer.frameNumber;
        if (answer.dataType != 1) {
            Fail("Invalid data type - " + std::to_string(answer.dataType));
            return;
        }
        composer_.Compose(answer.jpeg, AviStampText(date_, time_));
        if (FileReplaceResult result = file_.WriteFrame(composer_.Bits()); !result) {
            FileFailed(result);
            return;
        }
    }

    // The moments are start + n steps, counted in whole steps rather than
    // summed: a sum drifts below the end (36000 + ten times 0.2 is less than
    // 36002) and would ask for one moment past it. A moment within half a
    // millisecond of the end (the requests carry milliseconds) reaches it.
    if (time_ < endTime_ - kHalfMillisecond && file_.WritePos() < tables_.sizeLimit) {
        const double span = endTime_ - startTime_;
        session_.ShowExportProgress(
            static_cast<int>(std::nearbyint((time_ - startTime_) * 100 / span)));
        if (!running_) return;  // the session's calls may run events that end the export
        ++steps_;
        time_ = std::min(startTime_ + static_cast<double>(steps_) * frameStepMs_ / 1000.0,
                         kLastMomentOfDay);
        session_.MoveExportTime(time_);
        if (!running_) return;
        RequestCurrentMoment();
        return;
    }
    FinishAviFile();
}

void AviExport::FinishAviFile() {
    if (FileReplaceResult result = file_.Finish(); !result) {
        FileFailed(result);
        return;
    }
    running_ = false;
    session_.RestoreControlsAfterExport();
    session_.ExportCompleted(file_.Target());
}

void AviExport::FileFailed(const FileReplaceResult& result) {
    Fail("File error - " + result.errorText());
}

void AviExport::Fail(ByteView reason) {
    if (!running_) return;
    running_ = false;
    file_.Discard();
    const ByteString why(reason);  // the caller's text may not outlive the calls below
    session_.RestoreControlsAfterExport();
    session_.ExportFailed(why);
}

void AviExport::FrameTimedOut() { Fail("Frame timeout"); }

void AviExport::SocketClosed() { Fail("Socket closed by remote side"); }

void AviExport::SocketError(const std::string& description) {
    Fail("Socket error - " + description);
}

void AviExport::Cancel() { Fail("Export interrupted by user"); }

void AviExport::Abandon() {
    if (!running_) return;
    running_ = false;
    file_.Discard();
    session_.LogExport(6, "AVI export abandoned: the window was closed.");
}

}  // namespace ostrel
