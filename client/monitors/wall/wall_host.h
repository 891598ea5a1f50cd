#pragma once

// What the wall refresh and the tile rendering ask of the rest of the
// client: the receiver controls of the pool (by index), the client state,
// the sound output and the main window. The client's own implementation is
// AppModWallHost (app_mod_wall_host.h); tests use doubles.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"
#include "client/monitors/wall/sw_monitor.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {

class TBitmap;

// The receiver controls as the wall polls them. Every call names the pool
// index; an index that is not loaded counts as free and empty.
class WallReceivers {
public:
    virtual ~WallReceivers() = default;
    // The highest index loaded (0 when none).
    virtual std::int16_t LastReceiverIndex() const = 0;
    // Loaded and not free.
    virtual bool IsReceiverInUse(std::int16_t n) const = 0;
    // Polling also keeps the connection alive (and may let events run).
    virtual std::uint8_t GetDataType(std::int16_t n) = 0;
    virtual std::uint8_t DataStatus(std::int16_t n) const = 0;
    // The decoded picture, lent until the control's next poll; its surface
    // may be reduced, its full size comes beside it.
    virtual PictureView GetImage(std::int16_t n) = 0;
    virtual void GetData(std::int16_t n, ByteString& data, std::int32_t& frameID) const = 0;
    virtual std::uint8_t GetPlaybackMode(std::int16_t n) const = 0;
    virtual bool GotNewFrame(std::int16_t n) const = 0;
    // Keeps the connection alive only when the newest frame is of that type.
    virtual bool CheckDataType(std::int16_t n, std::uint8_t type) = 0;
    virtual void ClearNewFrameFlag(std::int16_t n) = 0;
    // The smallest picture the wall needs of receiver n, in full-size
    // pixels (0, 0 = full size); the control may then decode its pictures
    // smaller. Controls that cannot (test doubles) ignore it.
    virtual void SetDecodeSizeHint(std::int16_t n, std::int32_t maxWidth, std::int32_t maxHeight) {
        (void)n;
        (void)maxWidth;
        (void)maxHeight;
    }
};

// What a monitor window (window mode) shows of its receiver's picture, for
// the decoding size: all sizes in pixels, the picture's at full size.
struct MonitorWindowPicture {
    std::int16_t receiver = -1;
    // A picture stretched from a source rectangle; otherwise shown 1:1.
    bool stretched = false;
    std::int32_t shownWidth = 0;
    std::int32_t shownHeight = 0;
    std::int32_t imageWidth = 0;  // 0 before the first picture
    std::int32_t imageHeight = 0;
    std::int32_t sourceWidth = 0;  // below 1: the whole picture
    std::int32_t sourceHeight = 0;
};

// The client state and the main window as the wall sees them.
class WallRefreshHost : public WallReceivers, public DisplayMode {
public:
    // Window mode: every open monitor window's picture.
    virtual std::vector<MonitorWindowPicture> MonitorWindowPictures() const { return {}; }
    // --- the client state ---
    virtual bool IsMonitorSlotInUse(std::int16_t n) const = 0;
    virtual bool IsPlayerSlotInUse(std::int16_t n) const = 0;
    // The monitor (tile or window) that shows the receiver; -1 when none.
    virtual std::int16_t FindMonitorOfReceiver(std::int16_t receiver) const = 0;
    // The volume of monitor window n (window mode), hundredths of a decibel.
    virtual std::int32_t MonitorWindowVolume(std::int16_t n) const = 0;
    // The caption settings, SettingsChanged included.
    virtual CaptionStyle Caption() const = 0;
    virtual void ClearCaptionSettingsChanged() = 0;
    // The offset of a text or event-list drag in progress.
    virtual std::int32_t DragOffset() const = 0;
    // Sound output: queues samples on receiver n's track (see AudioOutput).
    virtual void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                              std::int32_t volume) = 0;

    // --- the main window ---
    virtual bool IsMinimised() const = 0;
    virtual bool WallBusy() const = 0;
    virtual void SetWallBusy(bool busy) = 0;
    // -2 when no profile change is parked.
    virtual std::int16_t PendingProfile() const = 0;
    virtual void LoadProfileX(std::int16_t n) = 0;
    // A quit or log-off is parked.
    virtual bool HasPendingAction() const = 0;
    virtual void RunPendingAction() = 0;
};

// The outline of a move, resize or selection in progress, as a rectangle
// drawn with a one-pixel pen: Left and Top included, Right and Bottom not.
struct WallOutline {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const WallOutline&) const = default;
};

// The pointer on the wall, in the main window's terms: Button 1 left,
// 2 right, 4 middle (for a move, the buttons held); Shift the key state as
// one value, 1 Shift, 2 Ctrl, 4 Alt; X and Y client pixels.
class WallPointerInput {
public:
    virtual ~WallPointerInput() = default;
    virtual void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) = 0;
    virtual void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) = 0;
    virtual void Form_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) = 0;
    // A double click comes in place of the second press (press, release,
    // double click, release) and is not a press itself.
    virtual void Form_DblClick(std::int16_t Button, std::int16_t Shift, float X, float Y) = 0;
    // The outline to show now; none in states that draw no frame.
    virtual std::optional<WallOutline> DragOutline() const = 0;
};

}  // namespace ostrel
