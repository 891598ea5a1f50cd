// The receiver's data path: the messages the session road cuts off its
// receive buffer, and what the control keeps of each frame.

#include <algorithm>
#include <string>

#include "client/foundation/core/protocol_values.h"
#include "client/foundation/pictures/cdib_section.h"
#include "receiver/ostrel_rec.h"
#include "receiver/protocol/message_catalogue.h"
#include "receiver/protocol/protocol_timeouts.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel {

using namespace ReceiverLimits;

namespace {

const ByteString kLineEnd = "\r\n";

std::int32_t nextFrameCounter(std::int32_t n) { return n >= kMaxFrameCounter ? 0 : n + 1; }

}  // namespace

void OstrelRec::sessionDataArriving() {
    if (reRequestPending_ == 0 &&
        static_cast<int>(state_) >= static_cast<int>(ReceiverState::DataRequested)) {
        SetState(ReceiverState::DataArriving);
    }
}

void OstrelRec::sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) {
    reRequestPending_ = 0;
    if (!code || road_.TakeHandshakeAnswer(fields, *code)) return;
    switch (*code) {
        case qmp::MessageCode::DataResponse:
            dropPendingPicture();
            ProcessDataResponse(qmp::parseMessage<qmp::DataResponse>(fields));
            break;
        case qmp::MessageCode::FrameRepeat:
            ProcessFrameRepeat();
            break;
        default:
            break;
    }
}

void OstrelRec::sessionPassEnded() {
    if (!hasPendingPicture_) return;
    if (decodesOnPool()) {
        keepArrivedPicture();
        return;
    }
    // The receive buffer moves on; keep a copy of the newest picture and
    // decode it only when somebody looks.
    waitingPicture_.assign(pendingPicture_.asView());
    hasWaitingPicture_ = true;
    waitingIsCurrent_ = true;
    dropPendingPicture();
}

void OstrelRec::dropPendingPicture() {
    pendingPicture_ = MemoryChunkPtr();
    hasPendingPicture_ = false;
}

int OstrelRec::scaleForHint(std::int32_t width, std::int32_t height) const {
    return jpegScaleForSize(width, height, hintWidth_, hintHeight_);
}

bool OstrelRec::decodeAtScale(int scale) {
    ++decodeCount_;
    const ByteView jpeg(waitingPicture_);
    if (!picture_) picture_ = std::make_unique<cDIBSection>();
    // The bitmap keeps its memory between pictures and never gives it back.
    // A picture of at most a quarter of the old one's pixels (a smaller
    // reduction was asked for) goes into a bitmap of its own, which takes
    // over only when the decode worked: a failure still keeps the old
    // picture, a success frees the larger memory.
    const std::int64_t pixels =
        std::int64_t{scaledSide(waitingWidth_, scale)} * scaledSide(waitingHeight_, scale);
    // Unknown before a full-size decode (the header was not read): no shrink.
    const bool shrinks = waitingWidth_ > 0 && !picture_->empty() &&
                         pixels * 4 <= std::int64_t{picture_->dib_width()} * picture_->dib_height();
    if (shrinks) {
        auto smaller = std::make_unique<cDIBSection>();
        if (JPG::decodeJpegToDib(*smaller, jpeg, scale) != JpegStatus::Ok) return false;
        picture_ = std::move(smaller);
    } else if (JPG::decodeJpegToDib(*picture_, jpeg, scale) != JpegStatus::Ok) {
        return false;
    }
    pictureScale_ = scale;
    if (waitingWidth_ == 0) {
        // Decoded at full size without reading the header first.
        waitingWidth_ = picture_->dib_width();
        waitingHeight_ = picture_->dib_height();
    }
    // Reported beside the (maybe reduced) surface, so that nobody above the
    // control sees the reduction in its coordinates.
    pictureFullWidth_ = waitingWidth_;
    pictureFullHeight_ = waitingHeight_;
    return true;
}

void OstrelRec::decodeWaitingPicture() {
    if (!hasWaitingPicture_) {
        // The current picture was decoded for another hint: decode its bytes
        // again, so that a poller that needs full size never keeps a reduced
        // picture of a source that has stopped sending.
        if (!pictureBytesKept_) return;
        const int scale = scaleForHint(waitingWidth_, waitingHeight_);
        if (scale == pictureScale_) return;
        // It decoded once; should it fail now (no memory), the old picture stays.
        if (!decodeAtScale(scale)) pictureBytesKept_ = false;
        return;
    }
    hasWaitingPicture_ = false;
    waitingWidth_ = 0;
    waitingHeight_ = 0;
    int scale = 1;
    if (hintWidth_ > 0) {
        // A bad header fails the same way at any scale: the decode says so.
        const JpegHeaderResult header = readJpegHeader(ByteView(waitingPicture_));
        if (header.status == JpegStatus::Ok) {
            waitingWidth_ = header.info.width;
            waitingHeight_ = header.info.height;
            scale = scaleForHint(waitingWidth_, waitingHeight_);
        }
    }
    pictureBytesKept_ = decodeAtScale(scale);
    if (pictureBytesKept_) return;
    // A newer frame of another type may have come since; it keeps its type.
    if (waitingIsCurrent_) dataType_ = StreamDataType::DecodeError;
    debug(10, "JPG Decode Failed");
}

void OstrelRec::countFrameForRate() {
    if (++fpsCount_ < kFpsWindow) return;
    const double now = clockSeconds();
    const double elapsed = now - fpsStart_;
    // A window that took no measurable time keeps the last rate.
    if (elapsed > 0) fps_ = fpsCount_ / elapsed;
    fpsStart_ = now;
    fpsCount_ = 0;
}

void OstrelRec::ProcessDataResponse(const qmp::DataResponse& answer) {
    if (road_.wrongState(
            "ProcessDataResponse",
            static_cast<int>(state_) >= static_cast<int>(ReceiverState::DataRequested))) {
        return;
    }
    armTimer(qmp::kDataTimeout);
    waitingIsCurrent_ = false;

    const std::int32_t frameID = answer.frameId;
    const StreamDataType previousType = dataType_;
    dataType_ = static_cast<StreamDataType>(answer.dataType);

    const bool sameAudioAgain = previousType == StreamDataType::Audio &&
                                dataType_ == StreamDataType::Audio && frameID == lastTextFrameID_;
    if (!sameAudioAgain) {
        newFrameFlag_ = true;
        frameCounter_ = nextFrameCounter(frameCounter_);
        countFrameForRate();
    }

    motionPerc_ = answer.motionPercent;

    frameDate_ = -2;
    frameTime_ = -2;
    if (const auto& codes = answer.frameDateTime) {
        frameDate_ = OstrelLibNew::YmdToDate(codes->dateCode);
        frameTime_ = OstrelLibNew::HmsCodeToSeconds(codes->timeCode);
    }

    const auto& frameData = answer.frameData;
    if (!frameData) return;
    switch (dataType_) {
        case StreamDataType::Image:
            if (frameData->empty()) return;
            if (decodeJPG_) {
                data_.clear();
                pendingPicture_ = MemoryChunkPtr::overBytes(*frameData);
                hasPendingPicture_ = true;
                pendingFrameID_ = frameCounter_;
            } else {
                data_.assign(*frameData);
            }
            break;
        case StreamDataType::Text:
            takeText(*frameData, frameID, previousType);
            break;
        case StreamDataType::Audio:
            lastTextFrameID_ = frameID;
            data_.assign(*frameData);
            break;
        default:
            data_.assign(*frameData);
            break;
    }
    SetState(ReceiverState::DataReady, true);
    AutoDisconnectCheck();
}

void OstrelRec::takeText(ByteView frameText, std::int32_t frameID, StreamDataType previousType) {
    lastTextChunk_.assign(frameText);
    ByteView text = frameText;
    if (playbackMode_ == PlaybackMode::Positioned || modeChanged_) {
        if (textAppendMode_ != static_cast<std::uint8_t>(TextAppendMode::Append)) data_.clear();
        modeChanged_ = false;
    }
    if (previousType != StreamDataType::Text) {
        data_.clear();
        lastTextFrameID_ = -1;
    }
    if (frameID == -1) {
        lastTextFrameID_ = -1;
        data_.clear();
    } else {
        if (frameID == lastTextFrameID_) text = {};  // the same text again
        lastTextFrameID_ = frameID;
    }
    if (!text.empty()) {
        if (textAppendMode_ == static_cast<std::uint8_t>(TextAppendMode::Replace)) {
            data_.assign(text);
        } else if (playbackMode_ == PlaybackMode::Backward) {
            ByteString front;
            front.reserve(text.size() + kLineEnd.size() + data_.size());
            front.append(text).append(kLineEnd).append(data_);
            data_.swap(front);
        } else {
            data_.append(text).append(kLineEnd);
        }
    }
    if (data_.size() > kMaxTextLength) {
        // Keep the newest text: at the front in playback mode 3, else at the end.
        if (playbackMode_ == PlaybackMode::Backward) {
            data_.resize(kMaxTextLength);
        } else {
            data_.erase(0, data_.size() - kMaxTextLength);
        }
    }
}

void OstrelRec::ProcessFrameRepeat() {
    if (road_.wrongState(
            "ProcessFrameRepeat",
            static_cast<int>(state_) >= static_cast<int>(ReceiverState::DataRequested))) {
        return;
    }
    reRequestPending_ = 0;
    if (modeChanged_) {
        modeChanged_ = false;
        if (dataType_ == StreamDataType::Text) {
            frameCounter_ = nextFrameCounter(frameCounter_);
            if (textAppendMode_ != static_cast<std::uint8_t>(TextAppendMode::Append)) {
                data_ = lastTextChunk_ + kLineEnd;
            }
        }
    }
    armTimer(qmp::kDataTimeout);
    SetState(ReceiverState::DataReady, true);
    AutoDisconnectCheck();
    countFrameForRate();
}

}  // namespace ostrel
