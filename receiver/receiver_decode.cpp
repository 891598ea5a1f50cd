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
    decodeInFlight_ = false;
    decodeOwed_ = false;
    unshownPicture_ = false;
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
    // Bytes that only waited (nobody else holds them) make room for the newer.
    if (arrivedPicture_ && arrivedPicture_.use_count() == 1) {
        arrivedPicture_->assign(pendingPicture_.asView());
    } else {
        arrivedPicture_ = std::make_shared<ByteString>(pendingPicture_.asView());
    }
    arrivedFrameID_ = pendingFrameID_;
    hasWaitingPicture_ = true;
    waitingIsCurrent_ = true;
    dropPendingPicture();
    // A source nobody looks at costs no decoding until somebody does.
    if (!polledRecently()) return;
    offerWaitingPicture(false);
}

void OstrelRec::offerWaitingPicture(bool atPoll) {
    if (!hasWaitingPicture_) return;
    if (decodeInFlight_) {
        // A picture still queued gives its place to the newer one unstarted;
        // one being decoded finishes first, and a poll that found it running
        // has the newer one sent as soon as it is back.
        if (replaceWaitingDecode()) return;
        if (atPoll) decodeOwed_ = true;
        return;
    }
    // A decoded picture nobody has taken yet: the newest bytes wait for the
    // poll that takes it, so that no more is decoded than is shown.
    if (unshownPicture_ && !atPoll) return;
    submitPicture();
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
    // This poll takes whatever was decoded since the last one.
    unshownPicture_ = false;
    if (hasWaitingPicture_) {
        offerWaitingPicture(true);
        return;
    }
    // The picture shown was decoded for another hint (a tile resized or
    // zoomed): decode its bytes again here and now, so that the drawing
    // that follows shows it at the new size, as it would without a pool.
    // Not while a newer picture is on its way: it comes at the new size.
    if (!shownJpeg_ || decodeInFlight_) return;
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

DecodeJob OstrelRec::jobForWaitingPicture() const {
    DecodeJob job;
    job.jpeg = arrivedPicture_;
    job.minWidth = hintWidth_;
    job.minHeight = hintHeight_;
    return job;
}

DecodeDone OstrelRec::resultCall(std::uint64_t seq) const {
    std::weak_ptr<DecodeLink> link = decodeLink_;
    return
        [link, seq, frameID = arrivedFrameID_, jpeg = arrivedPicture_](DecodedPicture&& decoded) {
            if (const auto l = link.lock()) {
                l->owner->takeDecoded(seq, true, frameID, jpeg, std::move(decoded));
            }
        };
}

void OstrelRec::sentWaitingPicture(std::uint64_t seq) {
    lastSeq_ = seq;
    newestSeq_ = seq;
    decodeInFlight_ = true;
    decodeOwed_ = false;
    hasWaitingPicture_ = false;
    // The job and its result call hold the bytes from here.
    arrivedPicture_.reset();
}

void OstrelRec::submitPicture() {
    const std::uint64_t seq = lastSeq_ + 1;
    DecodeJob job = jobForWaitingPicture();
    if (!spare_.empty()) {
        job.buffer = std::move(spare_.back());
        spare_.pop_back();
    }
    DecodeDone done = resultCall(seq);
    sentWaitingPicture(seq);
    // A pool that has shut down decodes at once, calling back from in here.
    decoder_->submit(decodeClient_, std::move(job), std::move(done));
}

bool OstrelRec::replaceWaitingDecode() {
    const std::uint64_t seq = lastSeq_ + 1;
    // The waiting job's memory goes on with its replacement.
    if (!decoder_->replaceWaiting(decodeClient_, jobForWaitingPicture(), resultCall(seq))) {
        return false;
    }
    sentWaitingPicture(seq);
    return true;
}

void OstrelRec::takeDecoded(std::uint64_t seq, bool newest, std::int32_t frameID,
                            std::shared_ptr<const ByteString> jpeg, DecodedPicture&& decoded) {
    ++decodeCount_;
    if (newest && seq == newestSeq_ && decodeInFlight_) {
        decodeInFlight_ = false;
        // A failure raises a debug event, whose handler may close the control.
        const auto alive = alive_;
        applyDecoded(seq, newest, frameID, std::move(jpeg), std::move(decoded));
        if (!*alive) return;
        // Bytes that came while it ran go now when a poll asked for them or
        // nothing was decoded to show.
        if (hasWaitingPicture_ && (decodeOwed_ || !unshownPicture_) && polledRecently()) {
            submitPicture();
        }
        return;
    }
    applyDecoded(seq, newest, frameID, std::move(jpeg), std::move(decoded));
}

void OstrelRec::applyDecoded(std::uint64_t seq, bool newest, std::int32_t frameID,
                             std::shared_ptr<const ByteString> jpeg, DecodedPicture&& decoded) {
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
        // A newer frame, of another type or a picture still waiting, keeps
        // its type.
        if (seq == newestSeq_ && waitingIsCurrent_ && !hasWaitingPicture_) {
            dataType_ = StreamDataType::DecodeError;
        }
        debug(10, "JPG Decode Failed");
        return;
    }
    // Shown at the next poll; a decode for the poll running now is shown by it.
    if (newest) unshownPicture_ = true;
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
