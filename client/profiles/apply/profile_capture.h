#pragma once

// Filling a profile from the screen: the display mode, the general monitor,
// the main window's rectangle, the open players with their tracks and the
// open monitors with their sources. What the capture reads of the client
// stands behind ProfileCaptureSource, beside what applying writes
// (profile_apply_target.h); the capture itself is a plain function.
//
// Players and monitors are stored by their positions among the open ones
// (ordinals), so the record names the same windows after the next apply,
// which recreates them in slots 1 to P and 1 to M.

#include <cstdint>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"
#include "client/profiles/file/profile_records.h"

namespace ostrel {

// One monitor as the capture reads it: a tile of the wall in pixels of the
// main window's client area, or a monitor window's outer frame in twips (read
// by the rule that applying a profile sets it with); the source rectangle in
// full-size picture pixels.
struct ProfileCaptureMonitor {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    std::int16_t ReceiverIndex = -1;
    ByteString name;
    std::uint8_t MonitorType = 0;
    std::int32_t SrcLeft = 0;
    std::int32_t SrcTop = 0;
    std::int32_t SrcWidth = 0;
    std::int32_t SrcHeight = 0;
    std::uint8_t TextAppendMode = 0;
    std::int16_t PlayerIndex = -1;  // the linked player slot; -1 none
};

// Everything the capture reads. Players, tiles and monitor windows are
// named by their registry slots; a slot that holds nothing answers as for
// none (0, -1, empty).
class ProfileCaptureSource : public DisplayMode {
public:
    virtual ~ProfileCaptureSource() = default;

    // --- main window and client state ---
    // The wall's general monitor slot (0 or -1 when none was chosen).
    virtual std::int16_t GeneralMonitorIndex() const = 0;
    // The main window's outer frame in twips, read by the same rule that
    // applying a profile sets it with.
    virtual double WindowLeft() const = 0;
    virtual double WindowTop() const = 0;
    virtual double WindowWidth() const = 0;
    virtual double WindowHeight() const = 0;
    // The twips the main window stands wider than WindowWidth()
    // (ProfileMainWindow::WidthBeyondSet).
    virtual std::int32_t WindowWidthBeyondSet() const { return 0; }

    // --- registries ---
    virtual std::int16_t CountPlayers() const = 0;
    // The slot of the k-th open player (-1 none) and the position of a
    // slot among the open players (-1 when it holds none).
    virtual std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const = 0;
    virtual std::int16_t PlayerOrdinal(std::int16_t slot) const = 0;
    // Tiles in single-window mode, monitor windows otherwise.
    virtual std::int16_t CountMonitors() const = 0;
    virtual std::int16_t MonitorIndexAtOrdinal(std::int16_t k) const = 0;
    virtual std::int16_t MonitorOrdinal(std::int16_t slot) const = 0;
    // The player slot that owns the receiver; -1 none.
    virtual std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const = 0;
    // The source id of a receiver control.
    virtual std::int16_t ReceiverSrcID(std::int16_t receiver) const = 0;

    // --- player windows ---
    virtual std::int16_t GetTrackCount(std::int16_t slot) const = 0;
    virtual std::int16_t GetTrackSrcID(std::int16_t slot, std::int16_t position) const = 0;
    virtual std::uint8_t GetTrackType(std::int16_t slot, std::int16_t position) const = 0;
    virtual ByteString GetTrackFilePath(std::int16_t slot, std::int16_t position) const = 0;
    virtual ByteString GetMyName(std::int16_t slot) const = 0;
    // The track position of a receiver of that player; -1 none.
    virtual std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t slot,
                                                        std::int16_t receiver) const = 0;
    virtual std::int16_t GetTSLock(std::int16_t slot) const = 0;
    virtual bool GetLiveMode(std::int16_t slot) const = 0;
    virtual bool IsExtendedView(std::int16_t slot) const = 0;
    // Twips as the window reports its place: in the main window's client
    // area in single-window mode, on the screen otherwise.
    virtual double PlayerLeft(std::int16_t slot) const = 0;
    virtual double PlayerTop(std::int16_t slot) const = 0;

    // --- monitors: tiles in single-window mode, monitor windows otherwise ---
    virtual ProfileCaptureMonitor Tile(std::int16_t slot) const = 0;
    virtual ProfileCaptureMonitor MonitorWindow(std::int16_t slot) const = 0;
};

// Why a capture was refused: the record keeps these in single bytes.
enum class ProfileCaptureRefusal {
    None,
    TooManyPlayers,         // more than 255 open players
    TooManyMonitors,        // more than 255 open monitors
    TooManyTracks,          // a player with more than 255 tracks
    PlayerPositionTooHigh,  // a monitor owned by a player at a position above 255
};

struct ProfileCaptureResult {
    ProfileCaptureRefusal refusal = ProfileCaptureRefusal::None;
    // The player or monitor concerned (its position among the open ones);
    // -1 when none.
    int item = -1;
    // A sentence for the user and the debug log; empty on success.
    ByteString reason;

    bool ok() const { return refusal == ProfileCaptureRefusal::None; }
};

// Fills `target` from the screen; its Id and Name stay. A screen the record
// cannot hold is refused and `target` is left exactly as it was.
ProfileCaptureResult CaptureProfile(const ProfileCaptureSource& source, ProfileRecord& target);

}  // namespace ostrel
