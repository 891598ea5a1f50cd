#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "base/memory_chunk_ptr.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/pictures/decoder_pool.h"
#include "platform/session_platform.h"
#include "receiver/protocol/qmp_session.h"
#include "receiver/receiver_types.h"

namespace ostrel {

class cDIBSection;

// A read-only loan of the newest decoded picture: 32-bit B, G, R, 0xFF pixels,
// top row first. Valid until the next poll of the control; the caller only
// copies from it.
//
// The bits may be a reduced decode (see SetDecodeSizeHint): width x height
// is the surface the bits hold, fullWidth x fullHeight the picture's own
// size from its JPEG header. Everything above the control (tiles, source
// rectangles, selections, profiles) speaks full-size pixels and scales into
// the surface only to read the bits.
struct PictureView {
    const std::uint8_t* bits = nullptr;  // top row; null while there is no picture
    std::int64_t stride = 0;             // bytes from one row to the next
    std::int32_t width = 0;              // the surface
    std::int32_t height = 0;
    std::int32_t fullWidth = 0;  // the picture at full size (0 while there is none)
    std::int32_t fullHeight = 0;
    // The frame counter; with a decoder pool, the counter of the frame the
    // picture came in (-1 before the first), so that a picture decoded after
    // its frame arrived still reads as new.
    std::int32_t frameID = -1;
};

// Events the control raises into its container, synchronously, from inside
// its own operations. All three are optional.
struct OstrelRecEvents {
    std::function<void(std::uint8_t debugLevel, const ByteString& text)> debugEvent;
    std::function<void(std::int32_t errorCode, const ByteString& errorText)> errorEvent;
    std::function<void(std::int16_t newState)> stateChange;
};

// The receiver control: serves one source of the recording server over a TCP
// session of its own (session, login, data request, time-outs, automatic
// disconnect and reconnect), keeps the newest frame of that source and hands
// it out when its container polls.
//
// Pictures are decoded lazily: the newest JPEG of the source is kept as bytes
// and decoded when someone polls (GetDataType, GetImage, CheckDataType for an
// image type), at most once per frame. A control whose monitor is not shown
// therefore costs no decoding, and a wall that refreshes slower than the
// source's frame rate decodes only the frames it shows.
//
// With a decoder pool (setPictureDecoder) pictures are decoded beside the
// user-interface thread instead, still at most one per interval of whoever
// polls: a JPEG goes to the pool as it arrives when no decoded picture waits
// unshown and the control was polled during the last second; otherwise only
// the newest bytes are kept, and the next poll, which takes the decoded
// picture, sends them. A newer JPEG takes the place of one still queued in
// the pool, unstarted; one arriving while a decode runs waits for it. At
// most one decode of the control is in the pool at a time. Finished
// pictures come back through the event loop and replace the current one
// between polls. Only a changed size hint decodes the picture shown again at
// the poll, so that it is drawn at its new size at once. A result for a
// control since closed or given another source is discarded.
//
// The connection itself (receive buffer, frame cutting, sending, the
// session request, session answer and login) runs on the shared session
// road, QmpSession; the control keeps its states, texts, time-out actions and
// what a failed login raises.
class OstrelRec final : private QmpSessionOwner {
public:
    // With the real socket, timer, clock and event pump.
    OstrelRec();
    explicit OstrelRec(SessionPlatform platform);
    ~OstrelRec();
    OstrelRec(const OstrelRec&) = delete;
    OstrelRec& operator=(const OstrelRec&) = delete;

    void setEvents(OstrelRecEvents events) { events_ = std::move(events); }

    // --- the control's interface ---
    bool IsFree() const { return state_ == ReceiverState::Uninitialised; }
    ByteString GetSrcName() const { return srcName_; }
    std::int16_t GetSrcID() const { return srcID_; }
    std::uint8_t GetMotionPerc() const { return motionPerc_; }
    // Takes the control into use for a source; connects at the first poll.
    void InitReceiver(ByteView SrcName, std::int16_t SrcID, ByteView Address, std::int32_t Port,
                      ByteView UserName, ByteView PWHashDigits);
    void ReleaseReceiver();
    void PausedConnect();
    void Connect();
    void GetData(ByteString& Data, std::int32_t& frameID) const;
    // Keeps the connection alive (and opens it at the first call).
    std::uint8_t GetDataType();
    PictureView GetImage();
    double GetFPS() const { return fps_; }
    void SetSrcName(ByteView value) { srcName_ = ByteString(value); }
    void SetSrcID(std::int16_t value) { srcID_ = value; }
    // 2 not receiving, 1 unparsed bytes waiting, 0 up to date.
    std::uint8_t DataStatus() const;
    void SetAutoReconnect(bool value) { autoReconnect_ = value; }
    void GetCurrentFrameDateTime(double& FrameDate, double& FrameTime) const;
    void SetAutoDisconnect(bool value) { autoDisconnect_ = value; }
    void SetPlaybackMode(std::uint8_t value);
    std::uint8_t GetPlaybackMode() const { return playbackMode_; }
    std::int32_t GetCurrentFrameID() const { return frameCounter_; }
    bool GotNewFrame() const { return newFrameFlag_; }
    void ClearNewFrameFlag() { newFrameFlag_ = false; }
    void SetDecodeJPG(bool value) { decodeJPG_ = value; }
    // Decodes pictures on the given pool from the next frame on; null, or a
    // pool of no threads, decodes inline at the poll.
    void setPictureDecoder(std::shared_ptr<PictureDecoder> decoder);
    // A poller that only ever shows the picture scaled down asks for a
    // smaller decode: pictures are then decoded at the largest JPEG
    // reduction (1/2, 1/4, 1/8) that is still at least maxWidth x maxHeight,
    // or at full size when none is. 0, 0 (the default, and after
    // InitReceiver) means full size. Takes effect at the next poll; a
    // picture already decoded at another reduction is decoded again from
    // its kept bytes. Whoever sets a hint speaks for every poller of the
    // control: the surface GetImage lends follows it, the picture's full
    // size it reports beside it does not.
    void SetDecodeSizeHint(std::int32_t maxWidth, std::int32_t maxHeight);
    std::int32_t decodeHintWidth() const { return hintWidth_; }
    std::int32_t decodeHintHeight() const { return hintHeight_; }
    bool CheckDataType(std::uint8_t NeededDataType);
    ByteString GetSrcAddress() const { return address_; }
    std::int32_t GetSrcPort() const { return port_; }
    void SetTextAppendMode(std::uint8_t value) { textAppendMode_ = value; }
    std::uint8_t GetTextAppendMode() const { return textAppendMode_; }

    // --- for the program's drawing code and for tests ---
    ReceiverState state() const { return state_; }
    // The decoded picture itself (null before the first one); decodes a
    // waiting picture first. Valid until the next decode, like a
    // PictureView: a decode at a smaller size gets a bitmap of its own.
    const cDIBSection* picture();
    // How many JPEG decodes this control ran (with a pool: the results that
    // came back, discarded ones included).
    std::int64_t decodeCount() const { return decodeCount_; }
    // What the control holds in buffers that grow with the source's frames,
    // in bytes (for tests and benchmarks).
    struct BufferUse {
        std::int64_t receiveBuffer = 0;   // storage of the receive buffer
        std::int64_t waitingPicture = 0;  // the kept JPEG
        std::int64_t picture = 0;         // the current decoded picture
    };
    BufferUse bufferUse() const;
    // The reduction of the current picture (1, 2, 4 or 8; 0 before the first).
    int decodeScale() const { return pictureScale_; }
    // The current picture's full size, whatever its reduction (0 before the first).
    std::int32_t pictureFullWidth() const { return pictureFullWidth_; }
    std::int32_t pictureFullHeight() const { return pictureFullHeight_; }

private:
    // lifecycle and session (receiver_session.cpp)
    void SetState(ReceiverState newState, bool force = false);
    void ResetReceiver();
    void ConnectToSource();
    void AutoDisconnectCheck();
    void SendSessionRequest();
    void SendDataRequest();
    void brokenStream(const char* why);
    void armTimer(std::chrono::milliseconds interval);
    void disableTimer();
    void closeSocket();

    // the session road's calls (receiver_session.cpp, receiver_data.cpp)
    int ownerStateNumber() const override { return static_cast<int>(state_); }
    void sessionConnected() override;
    void sessionClosed() override;
    void sessionSocketError(int number, const std::string& description) override;
    void sessionTimeout() override;
    void sessionSendRefused(SocketState state) override;
    void sessionDataArriving() override;
    void sessionMessage(const QmPFieldMap& fields, std::optional<qmp::MessageCode> code) override;
    void sessionBrokenStream(QmpBrokenStream why) override;
    void sessionPassEnded() override;
    void sessionWrongState(const ByteString& line) override;
    void sessionLog(std::uint8_t level, ByteView text) override;
    std::optional<QmpCredentials> sessionLoggingIn() override;
    void sessionLoggedIn(const qmp::LoginResponse& answer) override;
    void sessionLoginFailed(QmpLoginFailure why) override;

    // data handling (receiver_data.cpp)
    void ProcessDataResponse(const qmp::DataResponse& answer);
    void ProcessFrameRepeat();
    void takeText(ByteView text, std::int32_t frameID, StreamDataType previousType);
    void countFrameForRate();
    void dropPendingPicture();
    void decodeWaitingPicture();
    int scaleForHint(std::int32_t width, std::int32_t height) const;
    bool decodeAtScale(int scale);
    // with a decoder pool (receiver_decode.cpp)
    bool decodesOnPool() const { return decoder_ && decoder_->threadCount() > 0; }
    void pollPictures();
    void keepArrivedPicture();
    void offerWaitingPicture(bool atPoll);
    DecodeJob jobForWaitingPicture() const;
    DecodeDone resultCall(std::uint64_t seq) const;
    void sentWaitingPicture(std::uint64_t seq);
    void submitPicture();
    bool replaceWaitingDecode();
    void takeDecoded(std::uint64_t seq, bool newest, std::int32_t frameID,
                     std::shared_ptr<const ByteString> jpeg, DecodedPicture&& decoded);
    void applyDecoded(std::uint64_t seq, bool newest, std::int32_t frameID,
                      std::shared_ptr<const ByteString> jpeg, DecodedPicture&& decoded);
    void forgetDecodes();
    void recycle(PixelBuffer buffer);
    bool polledRecently() const;

    // events
    void debug(std::uint8_t level, const ByteString& text);
    void error(ReceiverErrorCode code, const ByteString& text);

    double clockSeconds() const;
    bool keepAliveExpired() const;

    QmpSession road_;
    OstrelRecEvents events_;

    ReceiverState state_ = ReceiverState::Uninitialised;
    ByteString srcName_;
    std::int16_t srcID_ = -1;
    ByteString address_;
    std::int32_t port_ = 0;
    ByteString userName_;
    PWHash pwHash_;
    ByteString data_;
    std::int32_t frameCounter_ = 0;
    StreamDataType dataType_ = StreamDataType::None;
    std::uint8_t motionPerc_ = 0;
    double frameDate_ = 0;
    double frameTime_ = 0;
    double fpsStart_ = 0;
    std::int32_t fpsCount_ = 0;
    double fps_ = 0;
    // Monotonic time of the last poll; none = connect at the next poll.
    std::optional<MonotonicClock::Duration> keepAliveTime_;
    std::uint8_t reRequestPending_ = 0;
    bool autoReconnect_ = true;
    bool autoDisconnect_ = true;
    bool decodeJPG_ = true;
    std::uint8_t textAppendMode_ = 0;
    std::uint8_t playbackMode_ = 0;
    bool modeChanged_ = false;
    std::int32_t lastTextFrameID_ = 0;
    ByteString lastTextChunk_;
    bool newFrameFlag_ = false;

    // The last picture of the running parse pass: a view into the road's
    // receive buffer, valid until the pass ends.
    MemoryChunkPtr pendingPicture_;
    bool hasPendingPicture_ = false;
    // The newest picture not yet decoded, copied out of the receive buffer at
    // the end of its pass. `waitingIsCurrent_` stays true while it is the
    // newest data frame: only then does a failed decode make the type 5.
    ByteString waitingPicture_;
    bool hasWaitingPicture_ = false;
    bool waitingIsCurrent_ = false;
    std::unique_ptr<cDIBSection> picture_;
    std::int64_t decodeCount_ = 0;
    // The decode size hint (0 = full size).
    std::int32_t hintWidth_ = 0;
    std::int32_t hintHeight_ = 0;
    // The reduction picture_ was decoded at, and whether waitingPicture_
    // still holds its bytes (so a changed hint can decode it again).
    int pictureScale_ = 0;
    bool pictureBytesKept_ = false;
    // The full size of the picture in waitingPicture_, once read (0 before).
    std::int32_t waitingWidth_ = 0;
    std::int32_t waitingHeight_ = 0;
    // The full size of the picture in picture_ (0 before the first).
    std::int32_t pictureFullWidth_ = 0;
    std::int32_t pictureFullHeight_ = 0;

    // The decoder pool, when pictures are decoded beside this thread. Its
    // results reach the control through `decodeLink_`, which goes with it.
    struct DecodeLink {
        OstrelRec* owner = nullptr;
    };
    std::shared_ptr<PictureDecoder> decoder_;
    std::uint64_t decodeClient_ = 0;
    std::shared_ptr<DecodeLink> decodeLink_;
    // The newest arrived JPEG, not yet sent to the pool while hasWaitingPicture_.
    std::shared_ptr<ByteString> arrivedPicture_;
    std::int32_t arrivedFrameID_ = -1;
    std::int32_t pendingFrameID_ = -1;
    // Submissions are numbered; a result applies only when it is newer than
    // the last one applied.
    std::uint64_t lastSeq_ = 0;
    std::uint64_t appliedSeq_ = 0;
    // The number of the submission of the newest arrived JPEG: only its
    // failure can make the type 5.
    std::uint64_t newestSeq_ = 0;
    // At most one decode of the control is in the pool at a time (queued or
    // running): the one numbered newestSeq_. A picture decoded since the
    // last poll is unshown until the next; meanwhile newer bytes only wait.
    // A poll that finds the bytes waiting behind a running decode has them
    // sent as soon as that decode is back (owed).
    bool decodeInFlight_ = false;
    bool unshownPicture_ = false;
    bool decodeOwed_ = false;
    // The bytes of the picture shown, for a decode at another reduction.
    std::shared_ptr<const ByteString> shownJpeg_;
    std::int32_t shownFrameID_ = -1;
    // Pixel memory of replaced pictures: the one lent at the last poll
    // (`lentBits_`) is kept until the next poll (`retired_`); one buffer is
    // kept for the next decode (`spare_`).
    const std::uint8_t* lentBits_ = nullptr;
    std::vector<PixelBuffer> retired_;
    std::vector<PixelBuffer> spare_;
    std::optional<MonotonicClock::Duration> lastPicturePoll_;

    // Set while the object is being destroyed; lets re-entrant calls out.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel
