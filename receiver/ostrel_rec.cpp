/*
 * Takes a receiver control from being given a source to being released, and answers its
 * container's polls in between. InitReceiver only stores the source and clears the keep-alive
 * time; Connect or the first GetDataType then opens the connection, and later GetDataType calls
 * renew that time. The picture getters run pollPictures first, so they read the picture as that
 * poll left it. Construction, release and destruction share ResetReceiver, which brings the
 * control back to its unused state.
 */
#include "receiver/ostrel_rec.h"

#include "client/foundation/pictures/cdib_section.h"

namespace ostrel {

using namespace ReceiverLimits;

OstrelRec::OstrelRec() : OstrelRec(makeQtSessionPlatform()) {}

// road_ is the first member declared, so it is built before the fields its callbacks use. The
// session may keep the owner reference but must not call it during construction.
OstrelRec::OstrelRec(SessionPlatform platform)
    : road_(std::move(platform), *this,
            QmpSessionPolicy{QmpReadMode::FrameSized, kReceiveBufferInitial, kReceiveBufferMax}) {
    ResetReceiver();
}

OstrelRec::~OstrelRec() {
    // Runs while events_ is still set, so a control in use reports state 0 to its container before
    // the callbacks are dropped.
    ResetReceiver();
    // Decodes still running finish on their own; their results find no link.
    if (decoder_) decoder_->cancel(decodeClient_);
    decodeLink_.reset();
    *alive_ = false;
    // Nothing of ours can run any more: the socket is closed, the timer off
    // and the events gone.
    road_.timer().setOnTick(nullptr);
    road_.socket().setEvents({});
    events_ = {};
    road_.pumpEvents();
}

void OstrelRec::InitReceiver(ByteView SrcName, std::int16_t SrcID, ByteView Address,
                             std::int32_t Port, ByteView UserName, ByteView PWHashDigits) {
    textAppendMode_ = 0;
    decodeJPG_ = true;
    hintWidth_ = 0;
    hintHeight_ = 0;
    playbackMode_ = PlaybackMode::Live;
    keepAliveTime_.reset();
    frameDate_ = -1;
    frameTime_ = -1;
    modeChanged_ = true;
    // A control taken over from another source must not reconnect on the old
    // source's time-out before anybody polls it.
    disableTimer();
    closeSocket();
    // An event handled by the pump may destroy this control. The local copy keeps the flag
    // readable afterwards, and on false no member may be touched.
    const auto alive = alive_;
    road_.pumpEvents();
    if (!*alive) return;
    debug(6, "Initialized.");
    userName_ = ByteString(UserName);
    // Digits that do not parse raise no error here; the control goes on with a default hash.
    pwHash_ = PWHash::fromDigits(PWHashDigits).value_or(PWHash{});
    frameCounter_ = 0;
    srcName_ = ByteString(SrcName);
    srcID_ = SrcID;
    address_ = ByteString(Address);
    port_ = Port;
    dropPendingPicture();
    hasWaitingPicture_ = false;
    waitingIsCurrent_ = false;
    pictureBytesKept_ = false;
    forgetDecodes();
    dataType_ = StreamDataType::None;
    state_ = ReceiverState::Idle;
    if (events_.stateChange) events_.stateChange(static_cast<std::int16_t>(state_));
}

void OstrelRec::ReleaseReceiver() {
    frameDate_ = -1;
    frameTime_ = -1;
    if (IsFree()) return;
    ResetReceiver();
    debug(6, "Released.");
}

void OstrelRec::ResetReceiver() {
    playbackMode_ = PlaybackMode::Live;
    // The pending picture is a view into the receive buffer, so it is dropped before clearBuffer
    // below.
    dropPendingPicture();
    hasWaitingPicture_ = false;
    waitingIsCurrent_ = false;
    pictureBytesKept_ = false;
    forgetDecodes();
    disableTimer();
    closeSocket();
    address_.clear();
    port_ = 0;
    road_.clearBuffer();
    srcName_.clear();
    srcID_ = -1;
    data_.clear();
    frameCounter_ = -1;
    dataType_ = StreamDataType::None;
    motionPerc_ = 0;
    fpsCount_ = 0;
    fps_ = 0;
    // A second reset, such as release followed by destruction, raises no second event. The state
    // is set first, so a handler that asks IsFree gets true.
    if (state_ != ReceiverState::Uninitialised) {
        state_ = ReceiverState::Uninitialised;
        if (events_.stateChange) events_.stateChange(0);
    }
}

void OstrelRec::Connect() {
    // Stamped before connecting, so the next GetDataType does not count as the first poll and
    // connect again.
    keepAliveTime_ = road_.clock().now();
    ConnectToSource();
}

void OstrelRec::GetData(ByteString& Data, std::int32_t& frameID) const {
    Data = data_;
    frameID = frameCounter_;
}

std::uint8_t OstrelRec::GetDataType() {
    pollPictures();
    const bool firstPoll = !keepAliveTime_.has_value();
    keepAliveTime_ = road_.clock().now();
    if (firstPoll) ConnectToSource();
    return static_cast<std::uint8_t>(dataType_);
}

// A mismatch returns before GetDataType, so it neither renews the keep-alive time nor opens a
// connection.
bool OstrelRec::CheckDataType(std::uint8_t NeededDataType) {
    // Only an image type can change by decoding; the sound path asks for
    // type 6 on every control and must not pay for pictures.
    if (NeededDataType == static_cast<std::uint8_t>(StreamDataType::Image) ||
        NeededDataType == static_cast<std::uint8_t>(StreamDataType::DecodeError)) {
        pollPictures();
    }
    if (static_cast<std::uint8_t>(dataType_) != NeededDataType) return false;
    GetDataType();
    return true;
}

PictureView OstrelRec::GetImage() {
    pollPictures();
    // Before the first picture an empty bitmap stands in, and the caller gets null bits with a
    // frame number.
    if (!picture_) picture_ = std::make_unique<cDIBSection>();
    PictureView view;
    view.frameID = decodesOnPool() ? shownFrameID_ : frameCounter_;
    if (picture_->empty()) return view;
    const PixelPlane plane = picture_->plane();
    view.bits = plane.topRow;
    view.stride = plane.rowStep;
    view.width = plane.width;
    view.height = plane.height;
    view.fullWidth = pictureFullWidth_;
    view.fullHeight = pictureFullHeight_;
    lentBits_ = picture_->DIBSectionBitsPtr();
    return view;
}

const cDIBSection* OstrelRec::picture() {
    pollPictures();
    if (picture_) lentBits_ = picture_->DIBSectionBitsPtr();
    return picture_.get();
}

// Relies on the numeric order of ReceiverState. With data requested and no re-request pending,
// leftover bytes give 1 and an empty buffer gives 0.
std::uint8_t OstrelRec::DataStatus() const {
    if (static_cast<int>(state_) < static_cast<int>(ReceiverState::DataRequested) ||
        reRequestPending_ != 0) {
        return 2;
    }
    return road_.bufferEmpty() ? 0 : 1;
}

void OstrelRec::GetCurrentFrameDateTime(double& FrameDate, double& FrameTime) const {
    FrameDate = frameDate_;
    FrameTime = frameTime_;
}

OstrelRec::BufferUse OstrelRec::bufferUse() const {
    BufferUse use;
    use.receiveBuffer = road_.bufferStorage();
    use.waitingPicture = static_cast<std::int64_t>(waitingPicture_.capacity());
    if (arrivedPicture_) use.waitingPicture += static_cast<std::int64_t>(arrivedPicture_->size());
    // A 640 x 480 picture with 4-byte pixels counts 2560 * 480 = 1,228,800 bytes; retired and
    // spare buffers are added below.
    if (picture_) use.picture = picture_->BytesPerScanLine() * picture_->dib_height();
    for (const auto* buffers : {&retired_, &spare_}) {
        for (const PixelBuffer& b : *buffers) use.picture += static_cast<std::int64_t>(b.capacity);
    }
    return use;
}

void OstrelRec::SetDecodeSizeHint(std::int32_t maxWidth, std::int32_t maxHeight) {
    // A hint with a side of 0 or less asks for nothing smaller: full size.
    if (maxWidth <= 0 || maxHeight <= 0) maxWidth = maxHeight = 0;
    hintWidth_ = maxWidth;
    hintHeight_ = maxHeight;
}

void OstrelRec::SetPlaybackMode(std::uint8_t value) {
    if (value == playbackMode_) return;
    // Live to Positioned sets the flag; going back from Positioned leaves it as it was.
    if (playbackMode_ != PlaybackMode::Positioned) modeChanged_ = true;
    playbackMode_ = value;
}

void OstrelRec::debug(std::uint8_t level, const ByteString& text) {
    if (events_.debugEvent) events_.debugEvent(level, text);
}

void OstrelRec::error(ReceiverErrorCode code, const ByteString& text) {
    if (events_.errorEvent) events_.errorEvent(static_cast<std::int32_t>(code), text);
}

double OstrelRec::clockSeconds() const { return toSeconds(road_.clock().now()); }

}  // namespace ostrel
