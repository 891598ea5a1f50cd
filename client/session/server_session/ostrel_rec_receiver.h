#pragma once

#include <functional>
#include <memory>

#include "client/session/state/pooled_receiver.h"
#include "platform/session_platform.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {

// The program's shared decoder pool, as a PictureDecoder.
std::shared_ptr<PictureDecoder> sharedPictureDecoder();

// A receiver control of the pool: an OstrelRec, as the client state sees it.
class OstrelRecReceiver : public PooledReceiver {
public:
    explicit OstrelRecReceiver(std::unique_ptr<OstrelRec> control) : control_(std::move(control)) {}

    bool IsFree() const override { return control_->IsFree(); }
    void InitReceiver(ByteView srcName, std::int16_t srcID, ByteView address, std::int32_t port,
                      ByteView userName, ByteView pwHashDigits) override {
        control_->InitReceiver(srcName, srcID, address, port, userName, pwHashDigits);
    }
    void ReleaseReceiver() override { control_->ReleaseReceiver(); }
    ByteString GetSrcName() const override { return control_->GetSrcName(); }
    std::int16_t GetSrcID() const override { return control_->GetSrcID(); }
    ByteString GetSrcAddress() const override { return control_->GetSrcAddress(); }
    std::int32_t GetSrcPort() const override { return control_->GetSrcPort(); }
    void SetSrcID(std::int16_t srcID) override { control_->SetSrcID(srcID); }
    void SetSrcName(ByteView srcName) override { control_->SetSrcName(srcName); }
    void Connect() override { control_->Connect(); }
    void SetPlaybackMode(std::uint8_t mode) override { control_->SetPlaybackMode(mode); }
    void SetTextAppendMode(std::uint8_t mode) override { control_->SetTextAppendMode(mode); }
    OstrelRec* control() override { return control_.get(); }

private:
    std::unique_ptr<OstrelRec> control_;
};

// Makes pool controls, each over a platform of its own (by default the real
// socket, timer, clock and event pump). `setUp`, when given, sees each new
// control first, to connect its events to the container. `decoder` names
// the decoder pool each new control decodes its pictures on: by default the
// program's shared pool; none (an empty function) decodes inline when polled.
ReceiverFactory MakeOstrelRecFactory(
    std::function<SessionPlatform()> platform = makeQtSessionPlatform,
    std::function<void(OstrelRec&)> setUp = {},
    std::function<std::shared_ptr<PictureDecoder>()> decoder = sharedPictureDecoder);

}  // namespace ostrel
