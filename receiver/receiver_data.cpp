// The receiver's data path: socket bytes into the receive buffer without
// re-entering itself, whole messages cut off and dispatched, and what the
// control keeps of each frame.

#include <algorithm>
#include <string>

#include "base/little_endian.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/pictures/cdib_section.h"
#include "receiver/ostrel_rec.h"
#include "receiver/protocol/frame_parser.h"
#include "receiver/protocol/message_catalogue.h"
#include "receiver/protocol/protocol_timeouts.h"
#include "receiver/protocol/qmp_frame.h"

namespace ostrel {

using namespace ReceiverLimits;

namespace {

constexpr std::uint8_t kMoreDataWaiting = 2;
// Socket reads beyond the frame under way take at most this much.
constexpr std::size_t kReadChunk = 64 * 1024;
const ByteString kLineEnd = "\r\n";

std::int32_t nextFrameCounter(std::int32_t n) { return n >= kMaxFrameCounter ? 0 : n + 1; }

}  // namespace

void OstrelRec::onDataArrival() {
    if (reRequestPending_ == 0 &&
        static_cast<int>(state_) >= static_cast<int>(ReceiverState::DataRequested)) {
        SetState(ReceiverState::DataArriving);
    }
    if (receiveBusy_ != 0) {
        // The running pass fetches these bytes when it comes back here.
        receiveBusy_ = 1 | kMoreDataWaiting;
        return;
    }
    const auto alive = alive_;
    for (;;) {
        receiveBusy_ = 1;
        const std::size_t available = platform_.socket->bytesAvailable();
        if (available == 0) break;
        // Never read more than the buffer can take: a frame that fits is
        // always parsed before the bytes behind it need room.
        const std::size_t room = static_cast<std::size_t>(receiveBuffer_.getMaxBufferSize() -
                                                          receiveBuffer_.getDataLen());
        // Nor more than the frame under way needs (or a small chunk): a
        // client that fell behind finds many frames waiting, and taking them
        // in one read would grow the buffers to all of them for good.
        const std::size_t want = std::min({available, room, readLimit()});
        readScratch_.resize(want);
        const std::size_t got = want > 0 ? platform_.socket->read(readScratch_.data(), want) : 0;
        if (got == 0 ||
            receiveBuffer_.Append(readScratch_.data(), static_cast<std::int32_t>(got)) ==
                AppendResult::Refused) {
            PausedConnect();
            break;
        }
        ProcessIncoming();
        if (!*alive) return;
        if ((receiveBusy_ & kMoreDataWaiting) == 0 && platform_.socket->bytesAvailable() == 0)
            break;
    }
    receiveBusy_ = 0;
    hintNextRead();
}

std::size_t OstrelRec::restOfFrame() const {
    const std::int32_t have = receiveBuffer_.getDataLen();
    if (have < kQmPHeaderSize) return 0;
    const std::uint8_t* header = receiveBuffer_.getDataStartPtr();
    const auto payload = loadLittleEndian<std::int32_t>(header + 1);
    const std::int64_t whole = std::int64_t{payload} + kQmPHeaderSize + 1;
    if (header[0] != kQmPProtocolVersion || payload < 0 || whole <= have) return 0;
    return static_cast<std::size_t>(whole - have);
}

std::size_t OstrelRec::readLimit() const { return std::max(restOfFrame(), kReadChunk); }

void OstrelRec::hintNextRead() {
    // A picture of a few hundred kilobytes comes in many network segments;
    // with its length known from the frame header, ask to be woken once the
    // rest is there instead of once per segment.
    std::size_t rest = 1;
    if (platform_.socket->state() == SocketState::Connected)
        rest = std::max<std::size_t>(restOfFrame(), 1);
    platform_.socket->setReceiveLowWatermark(rest);
}

void OstrelRec::ProcessIncoming() {
    if (receiveBuffer_.isEmpty()) return;
    QmPManagerLDB parser;
    dropPendingPicture();
    const auto alive = alive_;
    while (!receiveBuffer_.isEmpty()) {
        parser.Reset();
        const std::int32_t before = receiveBuffer_.getDataLen();
        const QmPParseResult result = parser.ProcessMessage(receiveBuffer_);
        if (result == QmPParseResult::QmPParseIncomplete) break;
        if (isBrokenStream(result)) {
            brokenStream(result == QmPParseResult::QmPParseBadVersion ? "bad protocol version"
                                                                      : "impossible frame length");
            return;
        }
        // A bad frame was dropped: go on with the bytes behind it. (The field
        // views stay readable after a drop until the next append: the buffer
        // only moves its start.)
        if (result != QmPParseResult::QmPParseOk) {
            if (receiveBuffer_.getDataLen() >= before) break;  // nothing dropped: wait
            continue;
        }
        const QmPFieldMap& fields = parser.fields();
        reRequestPending_ = 0;
        const auto code = qmp::messageCodeFromDigits(fields.bytes(1));
        if (!code) continue;
        switch (*code) {
            case qmp::MessageCode::SessionResponse:
                ProcessSessionResponse(fields);
                break;
            case qmp::MessageCode::LoginResponse:
                ProcessLoginResponse(fields);
                break;
            case qmp::MessageCode::DataResponse:
                dropPendingPicture();
                ProcessDataResponse(fields);
                break;
            case qmp::MessageCode::FrameRepeat:
                ProcessFrameRepeat();
                break;
            default:
                break;
        }
        if (!*alive) return;
    }
    if (hasPendingPicture_) {
        // The receive buffer moves on; keep a copy of the newest picture and
        // decode it only when somebody looks.
        waitingPicture_.assign(pendingPicture_.asView());
        hasWaitingPicture_ = true;
        waitingIsCurrent_ = true;
        dropPendingPicture();
    }
}

void OstrelRec::dropPendingPicture() {
    pendingPicture_ = MemoryChunkPtr();
    hasPendingPicture_ = false;
}

int OstrelRec::scaleForHint(std::int32_t width, std::int32_t height) const {
    if (hintWidth_ <= 0 || hintHeight_ <= 0 || width <= 0 || height <= 0) return 1;
    for (const int scale : {8, 4, 2}) {
        if (scaledSide(width, scale) >= hintWidth_ && scaledSide(height, scale) >= hintHeight_)
            return scale;
    }
    return 1;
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
    const bool shrinks = !picture_->empty() &&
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

void OstrelRec::ProcessDataResponse(const QmPFieldMap& fields) {
    if (wrongState("ProcessDataResponse",
                   static_cast<int>(state_) >= static_cast<int>(ReceiverState::DataRequested))) {
        return;
    }
    armTimer(qmp::kDataTimeout);
    waitingIsCurrent_ = false;

    const std::int32_t frameID = fields.exactLong(3).value_or(-1);
    const StreamDataType previousType = dataType_;
    dataType_ = static_cast<StreamDataType>(fields.exactByte(4).value_or(0));

    const bool sameAudioAgain = previousType == StreamDataType::Audio &&
                                dataType_ == StreamDataType::Audio && frameID == lastTextFrameID_;
    if (!sameAudioAgain) {
        newFrameFlag_ = true;
        frameCounter_ = nextFrameCounter(frameCounter_);
        countFrameForRate();
    }

    motionPerc_ = fields.exactByte(6).value_or(0);

    frameDate_ = -2;
    frameTime_ = -2;
    if (const auto codes = DateTimePairFromBinary(fields.bytes(18))) {
        frameDate_ = OstrelLibNew::YmdToDate(codes->dateCode);
        frameTime_ = OstrelLibNew::HmsCodeToSeconds(codes->timeCode);
    }

    const auto frameData = fields.optionalBytes(2);
    if (!frameData) return;
    switch (dataType_) {
        case StreamDataType::Image:
            if (frameData->empty()) return;
            if (decodeJPG_) {
                data_.clear();
                pendingPicture_ = MemoryChunkPtr::overBytes(*frameData);
                hasPendingPicture_ = true;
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
    if (wrongState("ProcessFrameRepeat",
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
