#pragma once

// Reading a profile back from the real client: the client state's
// registries, the wall's tiles, the receiver pool, the player and monitor
// windows, and the main window's part (the rectangle by the rule that
// applying a profile sets it with).
//
// Player and monitor windows answer through the interfaces of
// profile_window_controls.h; a window that does not offer them (the
// windowless stand-ins of the client state) answers as an empty one.

#include <cstdint>

#include "client/profiles/apply/profile_capture.h"
#include "client/profiles/apply/profile_window_controls.h"

namespace ostrel {

class AppMod;

class AppModProfileCapture : public ProfileCaptureSource {
public:
    // Neither is owned.
    AppModProfileCapture(const AppMod& app, const ProfileMainWindow& mainWindow)
        : app_(app), main_(mainWindow) {}

    bool SingleWindowMode() const override;
    std::int16_t GeneralMonitorIndex() const override;
    double WindowLeft() const override;
    double WindowTop() const override;
    double WindowWidth() const override;
    std::int32_t WindowWidthBeyondSet() const override { return main_.WidthBeyondSet(); }
    double WindowHeight() const override;

    std::int16_t CountPlayers() const override;
    std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const override;
    std::int16_t PlayerOrdinal(std::int16_t slot) const override;
    std::int16_t CountMonitors() const override;
    std::int16_t MonitorIndexAtOrdinal(std::int16_t k) const override;
    std::int16_t MonitorOrdinal(std::int16_t slot) const override;
    std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const override;
    std::int16_t ReceiverSrcID(std::int16_t receiver) const override;

    std::int16_t GetTrackCount(std::int16_t slot) const override;
    std::int16_t GetTrackSrcID(std::int16_t slot, std::int16_t position) const override;
    std::uint8_t GetTrackType(std::int16_t slot, std::int16_t position) const override;
    ByteString GetTrackFilePath(std::int16_t slot, std::int16_t position) const override;
    ByteString GetMyName(std::int16_t slot) const override;
    std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t slot,
                                                std::int16_t receiver) const override;
    std::int16_t GetTSLock(std::int16_t slot) const override;
    bool GetLiveMode(std::int16_t slot) const override;
    bool IsExtendedView(std::int16_t slot) const override;
    double PlayerLeft(std::int16_t slot) const override;
    double PlayerTop(std::int16_t slot) const override;

    ProfileCaptureMonitor Tile(std::int16_t slot) const override;
    ProfileCaptureMonitor MonitorWindow(std::int16_t slot) const override;

private:
    const ProfilePlayerControl* player(std::int16_t slot) const;

    const AppMod& app_;
    const ProfileMainWindow& main_;
};

}  // namespace ostrel
