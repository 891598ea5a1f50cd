#pragma once

// The wall's view of the real client: the client state (AppMod) with its
// receiver pool of OstrelRec controls and its sound output, and the few
// things only the main window knows, handed in as functions.

#include <cstdint>
#include <functional>

#include "client/monitors/wall/wall_host.h"

namespace ostrel {

class AppMod;

struct WallMainWindowServices {
    std::function<bool()> isMinimised;
    // The busy flag shared with the log-off and quit (the session's); empty:
    // the host keeps its own.
    std::function<bool()> wallBusy;
    std::function<void(bool)> setWallBusy;
    // The parked profile (-2 none) and its application.
    std::function<std::int16_t()> pendingProfile;
    std::function<void(std::int16_t)> loadProfileX;
    // The parked quit or log-off.
    std::function<bool()> hasPendingAction;
    std::function<void()> runPendingAction;
    // Monitor window n's volume in window mode; empty: full volume.
    std::function<std::int32_t(std::int16_t)> monitorWindowVolume;
};

class AppModWallHost final : public WallRefreshHost {
public:
    AppModWallHost(AppMod& app, WallMainWindowServices mainServices);

    std::int16_t LastReceiverIndex() const override;
    bool IsReceiverInUse(std::int16_t n) const override;
    std::uint8_t GetDataType(std::int16_t n) override;
    std::uint8_t DataStatus(std::int16_t n) const override;
    PictureView GetImage(std::int16_t n) override;
    void GetData(std::int16_t n, ByteString& data, std::int32_t& frameID) const override;
    std::uint8_t GetPlaybackMode(std::int16_t n) const override;
    bool GotNewFrame(std::int16_t n) const override;
    bool CheckDataType(std::int16_t n, std::uint8_t type) override;
    void ClearNewFrameFlag(std::int16_t n) override;
    void SetDecodeSizeHint(std::int16_t n, std::int32_t maxWidth, std::int32_t maxHeight) override;

    bool SingleWindowMode() const override;
    bool IsMonitorSlotInUse(std::int16_t n) const override;
    bool IsPlayerSlotInUse(std::int16_t n) const override;
    std::int16_t FindMonitorOfReceiver(std::int16_t receiver) const override;
    std::int32_t MonitorWindowVolume(std::int16_t n) const override;
    std::vector<MonitorWindowPicture> MonitorWindowPictures() const override;
    CaptionStyle Caption() const override;
    void ClearCaptionSettingsChanged() override;
    std::int32_t DragOffset() const override;
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume) override;

    bool IsMinimised() const override;
    bool WallBusy() const override;
    void SetWallBusy(bool busy) override;
    std::int16_t PendingProfile() const override;
    void LoadProfileX(std::int16_t n) override;
    bool HasPendingAction() const override;
    void RunPendingAction() override;

private:
    OstrelRec* control(std::int16_t n) const;

    AppMod& app_;
    WallMainWindowServices mainServices_;
    bool busy_ = false;
};

}  // namespace ostrel
