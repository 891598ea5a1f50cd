// The receiver's pictures when a decoder pool decodes them: what goes to the
// pool and when, and which of the pictures coming back are shown.

#include <utility>

#include "client/foundation/pictures/cdib_section.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {

using namespace ReceiverTiming;

void OstrelRec::setPictureDecoder(std::shared_ptr<PictureDecoder> decoder) {
    if (decoder_) decoder_->cancel(decodeClient_);
    forgetDecodes();
    decoder_ = std::move(decoder);
    decodeClient_ = decoder_ ? decoder_->newClient() : 0;
    // Results of the old pool find no link any more.
    decodeLink_ = std::make_shared<DecodeLink>(DecodeLink{this});
}

void OstrelRec::forgetDecodes() {
    if (decoder_) decoder_->cancel(decodeClient_);
    // Whatever is still running is older than anything submitted from now on.
    appliedSeq_ = lastSeq_;
    newestSeq_ = 0;
    arrivedPicture_.reset();
    arrivedFrameID_ = -1;
    // The picture shown stays until a new one replaces it, but is not
    // decoded again, and reads as new to whoever draws it next.
    shownJpeg_.reset();
    shownFrameID_ = -1;
}

bool OstrelRec::polledRecently() const {
    return lastPicturePoll_ && road_.clock().now() - *lastPicturePoll_ <= kDecodeIdleLimit;
}

void OstrelRec::keepArrivedPicture() {
    // The receive buffer moves on: the bytes are copied once, and shared
    // from here with the pool and, once shown, with a decode at another size.
    arrivedPicture_ = std::make_shared<const ByteString>(pendingPicture_.asView());
    arrivedFrameID_ = pendingFrameID_;
    hasWaitingPicture_ = true;
    waitingIsCurrent_ = true;
    dropPendingPicture();
    // A source nobody looks at costs no decoding until somebody does.
    if (!polledRecently()) return;
    hasWaitingPicture_ = false;
    submitPicture(arrivedPicture_, arrivedFrameID_);
}

void OstrelRec::pollPictures() {
    if (!decodesOnPool()) {
        decodeWaitingPicture();
        return;
    }
    // The picture lent at the last poll may be read until now.
    lentBits_ = nullptr;
    std::vector<PixelBuffer> retired;
    retired.swap(retired_);
    for (PixelBuffer& b : retired) recycle(std::move(b));
    lastPicturePoll_ = road_.clock().now();
    if (hasWaitingPicture_) {
        hasWaitingPicture_ = false;
        submitPicture(arrivedPicture_, arrivedFrameID_);
        return;
    }
    // The picture shown was decoded for another hint (a tile resized or
    // zoomed): decode its bytes again here and now, so that the drawing
    // that follows shows it at the new size, as it would without a pool.
    // Not while a newer picture is on its way: it comes at the new size.
    if (!shownJpeg_ || appliedSeq_ != lastSeq_) return;
    const int scale = scaleForHint(pictureFullWidth_, pictureFullHeight_);
    if (scale == pictureScale_) return;
    DecodeJob job;
    job.jpeg = shownJpeg_;
    job.scale = scale;
    if (!spare_.empty()) {
        job.buffer = std::move(spare_.back());
        spare_.pop_back();
    }
    JpegDecoder decoder;
    takeDecoded(++lastSeq_, false, shownFrameID_, shownJpeg_, decodeJob(decoder, std::move(job)));
}

void OstrelRec::submitPicture(std::shared_ptr<const ByteString> jpeg, std::int32_t frameID) {
    const std::uint64_t seq = ++lastSeq_;
    newestSeq_ = seq;
    DecodeJob job;
    job.jpeg = jpeg;
    job.minWidth = hintWidth_;
    job.minHeight = hintHeight_;
    if (!spare_.empty()) {
        job.buffer = std::move(spare_.back());
        spare_.pop_back();
    }
    std::weak_ptr<DecodeLink> link = decodeLink_;
    decoder_->submit(decodeClient_, std::move(job),
                     [link, seq, frameID, jpeg](DecodedPicture&& decoded) {
                         if (const auto l = link.lock()) {
                             l->owner->takeDecoded(seq, true, frameID, jpeg, std::move(decoded));
                         }
                     });
}

void OstrelRec::takeDecoded(std::uint64_t seq, bool newest, std::int32_t frameID,
                            std::shared_ptr<const ByteString> jpeg, DecodedPicture&& decoded) {
    ++decodeCount_;
    if (seq <= appliedSeq_) {
        // Older than what is shown, or from before the source changed.
        recycle(std::move(decoded.buffer));
        return;
    }
    appliedSeq_ = seq;
    if (!decoded.ok()) {
        recycle(std::move(decoded.buffer));
        // A picture that decoded once and fails at another size (no memory)
        // keeps the one shown, as it is.
        if (!newest) {
            shownJpeg_.reset();
            return;
        }
        // A newer frame of another type may have come since; it keeps its type.
        if (seq == newestSeq_ && waitingIsCurrent_) dataType_ = StreamDataType::DecodeError;
        debug(10, "JPG Decode Failed");
        return;
    }
    if (!picture_) picture_ = std::make_unique<cDIBSection>();
    PixelBuffer old = picture_->takePicture(std::move(decoded.buffer), decoded.width,
                                            decoded.height, PixelLayout::Bgrx32TopDown);
    // Memory nobody was lent is free at once; the lent picture's waits for
    // the next poll.
    if (old.memory != nullptr && old.memory.get() == lentBits_) {
        retired_.push_back(std::move(old));
    } else {
        recycle(std::move(old));
    }
    pictureScale_ = decoded.scale;
    pictureFullWidth_ = decoded.fullWidth;
    pictureFullHeight_ = decoded.fullHeight;
    shownFrameID_ = frameID;
    shownJpeg_ = std::move(jpeg);
}

void OstrelRec::recycle(PixelBuffer buffer) {
    // One spare covers a picture on its way while the next one arrives;
    // more would only hold memory.
    if (buffer.memory == nullptr || !spare_.empty()) return;
    // Memory far larger than the picture shown (the reduction changed) is
    // given back rather than kept.
    const std::int64_t shown =
        picture_ ? picture_->BytesPerScanLine() * picture_->dib_height() : std::int64_t{0};
    if (shown > 0 && static_cast<std::int64_t>(buffer.capacity) > 2 * shown) return;
    spare_.push_back(std::move(buffer));
}

}  // namespace ostrel
