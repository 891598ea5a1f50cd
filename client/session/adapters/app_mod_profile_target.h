#pragma once

// Applying a profile to the real client: the client state's registries, the
// wall's tiles, the receiver pool, the player and monitor windows; the main
// window's part is handed on as it is.
//
// Player and monitor windows take part through the interfaces of
// profile_window_controls.h. A window that does not offer them (the
// stand-ins of the client state) is driven through what every window has: a player gets its tracks
// through LoadTracks at its reload and answers "live, no receivers"; a monitor window is only
// shown.

#include <cstdint>
#include <map>
#include <vector>

#include "base/byte_string.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/apply/profile_window_controls.h"

namespace ostrel {

class AppMod;

class AppModProfileTarget : public ProfileApplyTarget {
public:
    // Neither is owned.
    AppModProfileTarget(AppMod& app, ProfileMainWindow& mainWindow)
        : app_(app), main_(mainWindow) {}

    ProfileMainWindow& MainWindow() override { return main_; }
    void HideMonitorAndPlayerTools() override;
    void ClearSWMonitors() override;

    bool SingleWindowMode() const override;
    void SetSingleWindowMode(bool on) override;
    void SetGeneralMonitorIndex(std::int16_t index) override;
    void SetGeneralMonitorByDoubleClick(bool on) override;
    bool MayPlayBack() const override;
    ByteString SessionServerAddress() const override;
    std::int32_t SessionServerPort() const override;
    void CloseAllPlayers() override;
    void CloseAllMonitors() override;
    std::int16_t CreatePlayer() override;
    std::int16_t CreateMonitor() override;
    bool IsPlayerOpen(std::int16_t slot) const override;
    std::int16_t FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                      std::int32_t port) const override;
    bool IsReceiverInUse(std::int16_t receiver) const override;
    void SetReceiverTextAppendMode(std::int16_t receiver, std::uint8_t mode) override;

    void SetPlayerRect(std::int16_t slot, double left, double top, double width,
                       double height) override;
    void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                    bool live) override;
    std::int16_t AddTrack(std::int16_t slot) override;
    void SetTrackAsSrc(std::int16_t slot, std::int16_t position, std::int16_t sourceId) override;
    void SetTrackAsFile(std::int16_t slot, std::int16_t position, ByteView path) override;
    void Reload(std::int16_t slot, bool closeMonitors) override;
    std::int16_t PlayerReceiver(std::int16_t slot, std::int16_t position) const override;
    void SetTSLock(std::int16_t slot, std::int16_t lock) override;
    void SetExtendedView(std::int16_t slot, bool on) override;
    bool GetLiveMode(std::int16_t slot) const override;
    void GetPlayerDateTime(std::int16_t slot, double& date, double& seconds) const override;
    void SetPlayerDateTime(std::int16_t slot, double date, double seconds) override;

    void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left, std::int32_t top,
                       std::int32_t width, std::int32_t height, std::uint8_t monitorType) override;
    void SetSwMonitorReceiver(std::int16_t tile, std::int16_t receiver, bool switchedFromLive,
                              std::int16_t playerIndex) override;
    void SetTilePlayerIndex(std::int16_t tile, std::int16_t playerIndex) override;
    void SetTileSourceRect(std::int16_t tile, std::int32_t left, std::int32_t top,
                           std::int32_t width, std::int32_t height) override;
    void SetTileTextAppendMode(std::int16_t tile, std::uint8_t mode) override;
    std::int16_t TileReceiver(std::int16_t tile) const override;

    void SetMonitorRect(std::int16_t slot, std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height) override;
    void InitMonitor(std::int16_t slot, ByteView name) override;
    void SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) override;
    void SetMonitorPlayerIndex(std::int16_t slot, std::int16_t playerIndex) override;
    void ShowMonitor(std::int16_t slot) override;
    void SetMonitorType(std::int16_t slot, std::uint8_t type) override;
    void SetMonitorSrcRect(std::int16_t slot, std::int32_t left, std::int32_t top,
                           std::int32_t width, std::int32_t height) override;
    void SetMonitorLastWidthHeight(std::int16_t slot, std::int32_t width,
                                   std::int32_t height) override;
    void SetMonitorTextAppendMode(std::int16_t slot, std::uint8_t mode) override;
    std::int16_t MonitorReceiver(std::int16_t slot) const override;

private:
    // Tracks kept for a player window that takes them only as whole lists.
    struct PendingTracks {
        std::vector<std::int16_t> sourceIds = std::vector<std::int16_t>(1);
        std::vector<ByteString> filePaths = std::vector<ByteString>(1);
        std::int16_t count = 0;
    };

    ProfilePlayerControl* playerControl(std::int16_t slot) const;
    ProfileMonitorControl* monitorControl(std::int16_t slot) const;

    AppMod& app_;
    ProfileMainWindow& main_;
    std::map<std::int16_t, PendingTracks> pendingTracks_;
};

}  // namespace ostrel
