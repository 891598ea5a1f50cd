/*
 * Answers the wall's questions from the client state and carries its commands back. Receiver calls
 * take an index, find the OstrelRec through control() and give a fixed fallback when there is
 * none. Questions for the main window go to the functions in WallMainWindowServices, which are
 * tested before use because they may be empty. The one piece of changing state kept here is the
 * busy flag, which counts when no wallBusy function was given.
 */
#include "client/session/adapters/app_mod_wall_host.h"

#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

AppModWallHost::AppModWallHost(AppMod& app, WallMainWindowServices mainServices)
    : app_(app), mainServices_(std::move(mainServices)) {}

// Null in two cases: the pool has no receiver at this index, or the receiver has no control.
// Callers look it up anew for each call instead of keeping the pointer, so a receiver replaced in
// between is not missed.
OstrelRec* AppModWallHost::control(std::int16_t n) const {
    PooledReceiver* receiver = app_.receivers().Receiver(n);
    return receiver != nullptr ? receiver->control() : nullptr;
}

std::int16_t AppModWallHost::LastReceiverIndex() const { return app_.receivers().LastIndex(); }
bool AppModWallHost::IsReceiverInUse(std::int16_t n) const {
    return app_.receivers().IsReceiverInUse(n);
}

std::uint8_t AppModWallHost::GetDataType(std::int16_t n) {
    OstrelRec* c = control(n);
    return c != nullptr ? c->GetDataType() : 0;
}

std::uint8_t AppModWallHost::DataStatus(std::int16_t n) const {
    OstrelRec* c = control(n);
    // The fallback is 2 here, unlike the 0 of GetDataType and GetPlaybackMode.
    return c != nullptr ? c->DataStatus() : 2;
}

PictureView AppModWallHost::GetImage(std::int16_t n) {
    OstrelRec* c = control(n);
    return c != nullptr ? c->GetImage() : PictureView{};
}

void AppModWallHost::GetData(std::int16_t n, ByteString& data, std::int32_t& frameID) const {
    // Both outputs are reset first, so a caller that reuses its buffer for several receivers does
    // not take the previous one's data for this one's.
    data.clear();
    frameID = 0;
    if (OstrelRec* c = control(n)) c->GetData(data, frameID);
}

void AppModWallHost::SetDecodeSizeHint(std::int16_t n, std::int32_t maxWidth,
                                       std::int32_t maxHeight) {
    if (OstrelRec* c = control(n)) c->SetDecodeSizeHint(maxWidth, maxHeight);
}

std::uint8_t AppModWallHost::GetPlaybackMode(std::int16_t n) const {
    OstrelRec* c = control(n);
    return c != nullptr ? c->GetPlaybackMode() : 0;
}

bool AppModWallHost::GotNewFrame(std::int16_t n) const {
    OstrelRec* c = control(n);
    return c != nullptr && c->GotNewFrame();
}

bool AppModWallHost::CheckDataType(std::int16_t n, std::uint8_t type) {
    OstrelRec* c = control(n);
    return c != nullptr && c->CheckDataType(type);
}

void AppModWallHost::ClearNewFrameFlag(std::int16_t n) {
    if (OstrelRec* c = control(n)) c->ClearNewFrameFlag();
}

bool AppModWallHost::SingleWindowMode() const { return app_.monitors().SingleWindowMode(); }
bool AppModWallHost::IsMonitorSlotInUse(std::int16_t n) const {
    return app_.monitors().IsMonitorSlotInUse(n);
}
bool AppModWallHost::IsPlayerSlotInUse(std::int16_t n) const {
    return app_.players().IsPlayerSlotInUse(n);
}
std::int16_t AppModWallHost::FindMonitorOfReceiver(std::int16_t receiver) const {
    return app_.monitors().FindMonitorOfReceiver(receiver);
}

std::int32_t AppModWallHost::MonitorWindowVolume(std::int16_t n) const {
    // The main window's function wins when given. Otherwise the monitor window is asked, and a
    // slot without a window counts as volume 0.
    if (mainServices_.monitorWindowVolume) return mainServices_.monitorWindowVolume(n);
    const MonitorWindow* window = app_.monitors().Monitor(n);
    return window != nullptr ? window->GetVolume() : 0;
}

std::vector<MonitorWindowPicture> AppModWallHost::MonitorWindowPictures() const {
    std::vector<MonitorWindowPicture> pictures;
    // Slots start at 1 and the last one is included. Slots without a monitor form leave no gap in
    // the result: with forms in slots 1 and 3 only, entry 1 of the vector belongs to slot 3.
    // Entries are therefore to be told apart by their receiver, not by position.
    for (std::int16_t n = 1; n <= app_.monitors().LastMonitorSlot(); ++n) {
        const MonitorForm* f = MonitorFormOf(app_.monitors().Monitor(n));
        if (f == nullptr) continue;
        MonitorWindowPicture p;
        p.receiver = f->ReceiverIndex;
        // Both conditions must hold: MonitorType 2 with any DataType other than 1 is not
        // stretched.
        p.stretched = f->MonitorType == 2 && f->DataType == 1;
        p.shownWidth = f->View().ClientWidth();
        p.shownHeight = f->View().ClientHeight();
        p.imageWidth = f->SrcImageWidth;
        p.imageHeight = f->SrcImageHeight;
        p.sourceWidth = f->GetSrcWidth();
        p.sourceHeight = f->GetSrcHeight();
        pictures.push_back(p);
    }
    return pictures;
}

CaptionStyle AppModWallHost::Caption() const {
    CaptionStyle style;
    style.Show = app_.settings().Values().ShowSWMCaption;
    style.FontColor = app_.settings().Values().SWMCaptionFontColor;
    style.Background = app_.settings().Values().SWMCaptionBackground;
    // Reading does not lower the flag, so each call reports the change until
    // ClearCaptionSettingsChanged() is called.
    style.SettingsChanged = app_.settings().CaptionSettingsChanged();
    return style;
}

void AppModWallHost::ClearCaptionSettingsChanged() {
    app_.settings().SetCaptionSettingsChanged(false);
}
std::int32_t AppModWallHost::DragOffset() const { return app_.monitors().DragOffset(); }

void AppModWallHost::PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                                  std::int32_t volume) {
    app_.sound().PlayTrackPcm(receiver, samples, volume);
}

bool AppModWallHost::IsMinimised() const {
    return mainServices_.isMinimised && mainServices_.isMinimised();
}
bool AppModWallHost::WallBusy() const {
    // With a wallBusy function the local flag is ignored, so wallBusy and setWallBusy belong
    // together: given the first alone, a SetWallBusy(true) would not show up here.
    return mainServices_.wallBusy ? mainServices_.wallBusy() : busy_;
}

void AppModWallHost::SetWallBusy(bool busy) {
    busy_ = busy;
    if (mainServices_.setWallBusy) mainServices_.setWallBusy(busy);
}

std::int16_t AppModWallHost::PendingProfile() const {
    // -2 means no parked profile, so without the function the wall sees nothing to apply.
    return mainServices_.pendingProfile ? mainServices_.pendingProfile() : -2;
}

void AppModWallHost::LoadProfileX(std::int16_t n) {
    if (mainServices_.loadProfileX) mainServices_.loadProfileX(n);
}

bool AppModWallHost::HasPendingAction() const {
    return mainServices_.hasPendingAction && mainServices_.hasPendingAction();
}

void AppModWallHost::RunPendingAction() {
    if (mainServices_.runPendingAction) mainServices_.runPendingAction();
}

}  // namespace ostrel
