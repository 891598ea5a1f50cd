#pragma once

// A separate monitor window (window mode): it polls one receiver of the
// pool on its own timer and draws the picture, the text or a status word
// into its client surface, titles itself with source, frame rate and
// motion, and colours its status indicator after the receiver's data
// status. Its pointer selection, keys and context menu zoom, resize,
// clone, snap, print and copy, and hand searches to the owning player.
//
// Plain model: the window around it (MonitorFormView) gives the client
// size, the outer frame and the title; the client state (MonitorFormHost)
// the receivers, the other windows and the player commands. Sizes on the
// picture are full-size picture pixels, whatever size a receiver decodes.

#include <QImage>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/pictures/tbitmap.h"
#include "client/foundation/ui/window_services.h"
#include "client/monitors/wall/wall_host.h"

namespace ostrel {

class MonitorForm;

// Colours of the monitor window (0x00BBGGRR).
namespace MonitorColour {
inline constexpr ColorRef kReceiving = 0x01FF00;         // 0, 255, 1
inline constexpr ColorRef kDataWaiting = 0x01C0C0;       // 192, 192, 1
inline constexpr ColorRef kNotReceiving = 0x0000FF;      // 255, 0, 0
inline constexpr ColorRef kNoReceiver = 0x808080;        // 128, 128, 128
inline constexpr ColorRef kBackground = 0x000000;        // 0, 0, 0
inline constexpr ColorRef kStatusBackground = 0x7F0000;  // 0, 0, 127
inline constexpr ColorRef kStatusWord = 0x01FFFF;        // 255, 255, 1
inline constexpr ColorRef kTextBackground = 0x80A0A0;    // 160, 160, 128
}  // namespace MonitorColour

// Twips per device-independent pixel, for every outer frame.
inline constexpr std::int32_t kTwipsPerPixel = 15;

// The window around a form.
class MonitorFormView {
public:
    virtual ~MonitorFormView() = default;
    // The client area in pixels.
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    // The outer frame in twips.
    virtual std::int32_t Left() const = 0;
    virtual std::int32_t Top() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // Moves and sizes the outer frame; a size change comes back as
    // MonitorForm::Form_Resize.
    virtual void Move(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) = 0;
    virtual void SetTitle(const std::u16string& title) = 0;
    // The surface, check mark, indicator or outline changed.
    virtual void Repaint() = 0;
    // The poll timer: interval and running.
    virtual void SetTimer(std::int32_t milliseconds, bool enabled) = 0;
    // One poll at the next turn of the event loop; calls before it runs
    // make no second one.
    virtual void QueuePoll() = 0;
    // Whether the window is on screen (a hidden one keeps its receiver
    // alive but draws nothing).
    virtual bool Shown() const = 0;
    virtual void ShowWindow() = 0;
    virtual void BringToFront() = 0;
};

// The selection, as far as the client state hands it on (percent of the
// picture for motion searches).
struct MotionArea {
    std::uint8_t left = 0;
    std::uint8_t top = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
};

// What a form asks of the client state.
class MonitorFormHost : public DisplayMode {
public:
    virtual ~MonitorFormHost() = default;
    // --- receivers, beyond polling ---
    virtual std::uint8_t GetMotionPerc(std::int16_t receiver) const = 0;
    virtual double GetFPS(std::int16_t receiver) const = 0;
    virtual ByteString GetSrcName(std::int16_t receiver) const = 0;
    virtual std::int16_t GetSrcID(std::int16_t receiver) const = 0;
    virtual bool IsReceiverOwnedByPlayer(std::int16_t receiver) const = 0;
    // The player owning the receiver when its slot is a valid one; else -1.
    virtual std::int16_t PlayerOfReceiver(std::int16_t receiver) const = 0;
    // The user's rights allow the playback and the text report.
    virtual bool MayPlayBack() const = 0;
    virtual bool MayReport() const = 0;
    // The decimal sign of the user's locale.
    virtual char16_t DecimalSign() const { return u'.'; }

    // --- the other monitor windows ---
    virtual std::int16_t LastMonitorSlot() const = 0;
    // The form in a slot, null for an empty one.
    virtual MonitorForm* Form(std::int16_t slot) = 0;
    // A new window in a free slot (its slot, -1 when none is free).
    virtual std::int16_t CreateMonitor() = 0;
    virtual void CloseMonitor(std::int16_t slot) = 0;
    virtual std::int16_t GeneralMonitorIndex() const = 0;
    virtual void SetGeneralMonitorIndex(std::int16_t slot) = 0;
    // Twips: the main window's right edge and the screen.
    virtual std::int32_t MainWindowRight() const = 0;
    virtual std::int32_t ScreenWidth() const = 0;
    virtual std::int32_t ScreenHeight() const = 0;

    // --- commands handed on ---
    // A new player on these sources (element 0 empty), then every check
    // mark cleared.
    virtual void OpenPlayer(const std::vector<std::int16_t>& sources) = 0;
    virtual void SearchMotion(std::int16_t player, std::int16_t monitor, std::int16_t sourceId,
                              const MotionArea& area) = 0;
    virtual void SearchNextFrame(std::int16_t player, std::int16_t monitor, std::int16_t sourceId,
                                 std::uint8_t code) = 0;
    virtual void TextSearch(std::int16_t monitor, std::int16_t player, std::int16_t sourceId,
                            ByteView sourceName) = 0;
    virtual void TextReport(std::int16_t monitor, std::int16_t player, std::int16_t sourceId) = 0;
    virtual void ShowProperties(std::int16_t monitor) = 0;
    // The window became active (the properties dialog follows it).
    virtual void Activated(std::int16_t monitor) = 0;
    // The client picture printed whole, or a rectangle of it (client
    // pixels) put on the clipboard.
    virtual void Print(const QImage& client) = 0;
    // The window's own copy: the rectangle goes on the system clipboard, or
    // "The clipboard cannot be reached." is shown.
    virtual void ToClipboard(const QImage& client, int left, int top, int width, int height);
    virtual void ShowMessage(const std::u16string& text) = 0;
    // Any key the window does not take itself (Ctrl+Tab included).
    virtual void OtherKey(std::uint16_t keyCode, std::uint16_t shift, std::int16_t monitor) = 0;
    // Around every window event: a window closed inside one is destroyed
    // after it, not under its own feet.
    virtual void EnterHandler() {}
    virtual void LeaveHandler() {}
};

// The context menu, one row per item.
enum class MonitorCommand : std::uint8_t {
    Playback,
    TxtMenu,
    TxtSrch,
    TxtCnt,
    SelectAll,
    MSelection,
    NewMonSelect,
    SearchM,
    Clipbrd,
    CoordinateCopy,
    Zoom,
    ZNorm,
    ZSelection,
    MonResize,
    ZoomeOne,
    ZoomTwo,
    ZoomHalf,
    ImageFit,
    mPrint,
    Clone,
    Props,
};
inline constexpr std::size_t kMonitorCommandCount = 21;

struct MonitorMenuItem {
    MonitorCommand command;
    std::string_view caption;
    // Nested under the nearest item above it with depth 0.
    std::uint8_t depth;
    // A separator after the last entry of a submenu follows the submenu.
    bool separatorAfter;
};

// The menu, in order.
const std::array<MonitorMenuItem, kMonitorCommandCount>& MonitorMenuTable();

// What the menu's enabling depends on.
struct MonitorMenuInput {
    std::uint8_t DataType = 0;
    std::uint8_t SelectionState = 0;
    bool ReceiverInUse = false;
    bool OwnedByPlayer = false;
    bool PlaybackRight = false;  // UserRights bit 32
    bool ReportRight = false;    // UserRights bit 4
};

// Enabled items, indexed by MonitorCommand.
using MonitorMenuState = std::array<bool, kMonitorCommandCount>;
MonitorMenuState PrepareMenu(const MonitorMenuInput& input);

class MonitorForm {
public:
    MonitorForm(MonitorFormHost& host, WallReceivers& receivers, MonitorFormView& view);

    // --- fields ---
    float SrcLeft = 0;
    float SrcTop = 0;
    float SrcWidth = -1;
    float SrcHeight = 0;
    float SelStartX = 0;
    float SelStartY = 0;
    float SelEndX = 0;
    float SelEndY = 0;
    std::uint8_t SelectionState = 0;
    bool FitPending = false;
    ByteString name;
    std::int16_t MonitorIndex = 0;
    std::int16_t ReceiverIndex = -1;
    std::uint8_t MonitorType = 0;
    std::int32_t LastFrameID = -1;
    bool RefreshNeeded = true;
    std::int32_t SrcImageWidth = 0;
    std::int32_t SrcImageHeight = 0;
    std::uint8_t DataType = 0;
    std::int16_t Volume = 0;
    std::int16_t PlayerIndex = -1;
    std::uint8_t TextAppendMode = 0;

    // --- what the window paints over the surface ---
    bool Checked = false;
    ColorRef Indicator = MonitorColour::kNoReceiver;
    std::int32_t Interval = 0;
    bool TimerEnabled = false;
    // The client picture (the surface the painters draw into).
    TBitmap& Surface() { return surface_; }
    const TBitmap& Surface() const { return surface_; }
    // The selection outline in client pixels (shown while SelectionState is 2 or 3).
    bool OutlineShown() const { return outlineShown_; }
    Rect Outline() const;

    // --- public operations ---
    void SetTextAppendMode(std::uint8_t mode) { TextAppendMode = mode; }
    std::uint8_t GetTextAppendMode() const { return TextAppendMode; }
    std::int16_t GetPlayerIndex() const { return PlayerIndex; }
    void SetPlayerIndex(std::int16_t index) { PlayerIndex = index; }
    std::int32_t GetSrcLeft() const;
    std::int32_t GetSrcTop() const;
    std::int32_t GetSrcWidth() const;
    std::int32_t GetSrcHeight() const;
    void SetVolume(std::int16_t volume);
    std::int16_t GetVolume() const { return Volume; }
    bool IsChecked() const { return Checked; }
    void Uncheck();
    void SetMonitorType(std::uint8_t type);
    void SetMonitorName(ByteView newName);
    const ByteString& GetMonitorName() const { return name; }
    std::uint8_t GetMonitorType() const { return MonitorType; }
    std::int16_t GetReceiver() const { return ReceiverIndex; }
    void InitMonitor(std::int16_t index, ByteView monitorName);
    void SetReceiver(std::int16_t receiver);
    void SetNextReceiver();
    void SetInterval(std::int32_t milliseconds);
    void SetSrcRect(float left, float top, float width, float height);
    void RepeatMDSearch() { SearchMotion(); }
    void RepeatNextFrameSearch(std::uint8_t code) { SearchFrame(code); }
    float SelectionLeft() const;
    float SelectionTop() const;
    float SelectionWidth() const;
    float SelectionHeight() const;
    void Timer1_Timer();
    void SetLastWidthHeight(std::int32_t width, std::int32_t height);

    // --- window events ---
    // Buttons: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt.
    void Form_MouseDown(std::int16_t button, std::int16_t shift, float x, float y);
    void Form_MouseMove(std::int16_t button, std::int16_t shift, float x, float y);
    void Form_MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void Form_DblClick();
    void Form_KeyDown(std::uint16_t keyCode, std::uint16_t shift);
    // The client area changed size.
    void Form_Resize();
    void Form_Activate();
    // The enabling of the menu for the window's state now.
    MonitorMenuState MenuState() const;
    void RunCommand(MonitorCommand command);

    // --- commands ---
    void Playback_Click();
    void TxtSrch_Click();
    void TxtCnt_Click();
    void SelectAll_Click();
    void NewMonSelect_Click();
    void SearchMotion();
    void SearchFrame(std::uint8_t code);
    void Clipbrd_Click();
    void CoordinateCopy_Click();
    void ZNorm_Click();
    void ZSelection_Click();
    void ZoomeOne_Click();
    void ZoomTwo_Click();
    void ZoomHalf_Click();
    void ImageFit_Click();
    void mPrint_Click();
    void Clone_Click();
    void Props_Click();
    void SnapMonitor();

    // Outer size in twips for a wanted client size, keeping the frame.
    std::int32_t ClientToOuterWidth(double clientWidth) const;
    std::int32_t ClientToOuterHeight(double clientHeight) const;

    const MonitorFormView& View() const { return view_; }
    // How many times the picture, text or a status word was drawn so far.
    std::int64_t Draws() const { return draws_; }

private:
    void DrawImage();
    void DrawTextData();
    void DrawStatusText(std::string_view word);
    void clearClient(ColorRef colour);
    void setClientSize(int width, int height);
    void hideSelection();
    void showSelectionRect();
    void KeepWindowAspect();
    void keepOnPicture(float& x, float& y) const;
    void keepInClient(float& x, float& y) const;
    void zoomTo(double width, double height);
    bool receiverInUse() const;
    ByteString sourceName() const;
    std::u16string titleHead() const;
    // The player owning the receiver (in use, in range), else -1.
    std::int16_t owningPlayer() const;

    MonitorFormHost& host_;
    WallReceivers& receivers_;
    MonitorFormView& view_;
    TBitmap surface_;
    bool outlineShown_ = false;
    // Inside DrawImage: a resize it makes is drawn by that same drawing.
    bool drawing_ = false;
    std::int64_t draws_ = 0;
};

// The frame rate as the title writes it: to two decimals, no trailing zeros.
std::u16string FormatFrameRate(double fps, char16_t decimalSign);

}  // namespace ostrel
