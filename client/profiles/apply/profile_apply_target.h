#pragma once

// Everything that applying a profile asks of the rest of the client: the
// main window's part (its rectangle, the screen, the event pump, the profile
// buttons: ProfileMainWindow), the client state's registries of players and
// monitors, the wall's tiles, the monitor windows, the player windows and
// the receiver pool. Players, monitors and tiles are named by their
// registry slots.
//
// Operations on a slot that is no longer open (the user may close a window
// while events are pumped) must do nothing, and queries on one answer as
// for none (-1, false).

#include <cstdint>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"
#include "client/profiles/apply/profile_window_controls.h"

namespace ostrel {

// Look of the profile buttons and menu items.
inline constexpr std::uint32_t kCurrentProfileButtonColour = 0xA0A0A0;
inline constexpr std::uint32_t kProfileButtonFaceColour = 0x8000000F;  // the system's button face
inline constexpr int kProfileButtonCount = 17;                         // buttons 0 to 16
inline constexpr int kProfileMenuItems = 4;                            // Profile1 to Profile4

// Player window sizes in twips given to every player a profile opens.
inline constexpr std::int32_t kProfilePlayerWidth = 4890;
inline constexpr std::int32_t kProfilePlayerHeight = 3375;
// In single-window mode a profile stores a player's place counted from a
// point that moves with the main window: the place inside the main window's
// client area plus these twips plus the factor times the main window's
// Left (or Top). Apply subtracts them and capture adds them, so a save
// followed by an apply leaves the player where it was; files written
// earlier keep their meaning.
inline constexpr double kPlayerPlaceOffsetLeft = 180;
inline constexpr double kPlayerPlaceOffsetTop = 1170;
inline constexpr double kPlayerPlaceMainLeftFactor = 3;
inline constexpr double kPlayerPlaceMainTopFactor = 2;
// Width of the main window's strip at the left edge in window mode.
inline constexpr std::int32_t kMainWindowStripWidth = 705;

// The windows a window-mode profile lays out right of the main window stay
// right of it when the window system holds the main window wider than the
// profile set it (a narrow strip keeps room for its title bar's buttons).
// `edge` is the main window's right edge as the profile has it (Left plus
// Width), `beyond` the twips it stands wider. A window's left edge at or
// right of `edge` moves right by `beyond` as the profile is applied, and
// back as the layout is saved, so a save after an apply stores what the
// profile held; a window left of it stays where it is both ways.
struct StripRoom {
    std::int32_t edge = 0;
    std::int32_t beyond = 0;

    std::int32_t Applied(std::int32_t left) const { return left >= edge ? left + beyond : left; }
    std::int32_t Stored(std::int32_t left) const {
        return left >= edge + beyond ? left - beyond : left;
    }
};
// The bar of tool and profile buttons along the main window's left edge, in
// pixels: it fits the strip of window mode (47 pixels) and lies over the
// wall's left edge in single-window mode.
inline constexpr int kMainLeftBarWidth = 45;
// The wall's left edge in single-window mode, in pixels of the main window's
// client area: a little right of the left bar, where tiles and players start.
inline constexpr int kWallLeft = kMainLeftBarWidth + 3;

class ProfileApplyTarget : public DisplayMode {
public:
    virtual ~ProfileApplyTarget() = default;

    // --- main window ---
    // Its position and size in twips (each set by itself), the screen, the
    // event pump, the focus and the profile buttons and menu items.
    virtual ProfileMainWindow& MainWindow() = 0;
    // Hides the monitor and player setup tool windows and updates the tool bar.
    virtual void HideMonitorAndPlayerTools() = 0;
    // The main window's ClearSWMonitors, the general monitor index the
    // profile has just set kept: it names one of the tiles to come.
    virtual void ClearSWMonitors() = 0;

    // --- client state ---
    virtual void SetSingleWindowMode(bool on) = 0;
    virtual void SetGeneralMonitorIndex(std::int16_t index) = 0;
    virtual void SetGeneralMonitorByDoubleClick(bool on) = 0;
    // The user's playback right.
    virtual bool MayPlayBack() const = 0;
    virtual ByteString SessionServerAddress() const = 0;
    virtual std::int32_t SessionServerPort() const = 0;
    virtual void CloseAllPlayers() = 0;
    virtual void CloseAllMonitors() = 0;
    // The new slot; -1 when none could be made.
    virtual std::int16_t CreatePlayer() = 0;
    virtual std::int16_t CreateMonitor() = 0;
    virtual bool IsPlayerOpen(std::int16_t slot) const = 0;
    // A port below 1 means the session's server; -1 when none.
    virtual std::int16_t FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                              std::int32_t port) const = 0;
    virtual bool IsReceiverInUse(std::int16_t receiver) const = 0;
    virtual void SetReceiverTextAppendMode(std::int16_t receiver, std::uint8_t mode) = 0;

    // --- player windows ---
    // Position and size in twips, set in this order.
    virtual void SetPlayerRect(std::int16_t slot, double left, double top, double width,
                               double height) = 0;
    virtual void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                            bool live) = 0;
    // A new track at the end; its position.
    virtual std::int16_t AddTrack(std::int16_t slot) = 0;
    virtual void SetTrackAsSrc(std::int16_t slot, std::int16_t position, std::int16_t sourceId) = 0;
    virtual void SetTrackAsFile(std::int16_t slot, std::int16_t position, ByteView path) = 0;
    // Borrows the track receivers and connects the player's session; with
    // `closeMonitors` false the monitors stay.
    virtual void Reload(std::int16_t slot, bool closeMonitors) = 0;
    // The receiver of a track position; -1 none.
    virtual std::int16_t PlayerReceiver(std::int16_t slot, std::int16_t position) const = 0;
    virtual void SetTSLock(std::int16_t slot, std::int16_t lock) = 0;
    virtual void SetExtendedView(std::int16_t slot, bool on) = 0;
    virtual bool GetLiveMode(std::int16_t slot) const = 0;
    virtual void GetPlayerDateTime(std::int16_t slot, double& date, double& seconds) const = 0;
    virtual void SetPlayerDateTime(std::int16_t slot, double date, double seconds) = 0;

    // --- tiles (single-window mode) ---
    virtual void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left,
                               std::int32_t top, std::int32_t width, std::int32_t height,
                               std::uint8_t monitorType) = 0;
    // Binds the tile to a receiver (-1 none) and a player (-1: the one that
    // owns the receiver); recomputes the source rectangle.
    virtual void SetSwMonitorReceiver(std::int16_t tile, std::int16_t receiver,
                                      bool switchedFromLive, std::int16_t playerIndex) = 0;
    virtual void SetTilePlayerIndex(std::int16_t tile, std::int16_t playerIndex) = 0;
    virtual void SetTileSourceRect(std::int16_t tile, std::int32_t left, std::int32_t top,
                                   std::int32_t width, std::int32_t height) = 0;
    virtual void SetTileTextAppendMode(std::int16_t tile, std::uint8_t mode) = 0;
    virtual std::int16_t TileReceiver(std::int16_t tile) const = 0;

    // --- monitor windows (window mode) ---
    virtual void SetMonitorRect(std::int16_t slot, std::int32_t left, std::int32_t top,
                                std::int32_t width, std::int32_t height) = 0;
    virtual void InitMonitor(std::int16_t slot, ByteView name) = 0;
    virtual void SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) = 0;
    virtual void SetMonitorPlayerIndex(std::int16_t slot, std::int16_t playerIndex) = 0;
    virtual void ShowMonitor(std::int16_t slot) = 0;
    // Resets the source width to -1 when the type changes.
    virtual void SetMonitorType(std::int16_t slot, std::uint8_t type) = 0;
    virtual void SetMonitorSrcRect(std::int16_t slot, std::int32_t left, std::int32_t top,
                                   std::int32_t width, std::int32_t height) = 0;
    virtual void SetMonitorLastWidthHeight(std::int16_t slot, std::int32_t width,
                                           std::int32_t height) = 0;
    virtual void SetMonitorTextAppendMode(std::int16_t slot, std::uint8_t mode) = 0;
    virtual std::int16_t MonitorReceiver(std::int16_t slot) const = 0;
};

}  // namespace ostrel
