#pragma once

// One monitor tile of the single-window wall: a rectangle of the main
// window's client area that shows the newest picture, text, event list or
// status of one receiver control. The tile keeps its placement, its binding,
// the source and destination rectangles of its picture and its own drawing
// surfaces; the wall refresh decides what to draw and calls the drawing
// operations here for the parts that do not depend on the receiver.
//
// Coordinates are pixels: Left and Top relative to the main window's client
// area, everything drawn on MonBitmap relative to the tile's top-left corner.
// Picture coordinates (SrcImageWidth/Height, the source rectangle, and
// whatever is derived from them) are pixels of the picture at its full size,
// also while the receiver decodes it reduced: only the drawing scales them
// into the decoded surface. Colours are 0x00BBGGRR.

#include <cstdint>

#include "base/byte_string.h"
#include "client/foundation/core/ostrel_event.h"
#include "client/foundation/pictures/pixel_plane.h"
#include "client/foundation/pictures/tbitmap.h"

namespace ostrel {

// What the caption of a tile looks like: the client settings ShowSWMCaption,
// SWMCaptionFontColor and SWMCaptionBackground, and the client state's
// CaptionSettingsChanged flag (set when the settings changed since the last
// wall refresh, so that every caption picture is built again).
struct CaptionStyle {
    bool Show = true;
    ColorRef FontColor = 0xC0C0C0;
    ColorRef Background = 0x707070;
    bool SettingsChanged = false;
};

// The size modes of a tile (MonitorType).
enum class TileSizeMode : std::uint8_t {
    Automatic = 0,  // the tile takes the picture's size
    Fixed = 1,      // the picture is centred or cropped around its centre
    Stretched = 2,  // the source rectangle is stretched over the tile
};

// The receiver's data types as far as the tile itself tells them apart.
inline constexpr std::uint8_t kTileDataNone = 0;
inline constexpr std::uint8_t kTileDataPicture = 1;
inline constexpr std::uint8_t kTileDataText = 2;
inline constexpr std::uint8_t kTileDataEventList = 7;

class TSWMonitor {
public:
    // The status square's colours.
    static constexpr ColorRef kIndicatorBorder = 0x3F3F3F;
    static constexpr ColorRef kIndicatorNoData = 0x3F3F3F;
    static constexpr ColorRef kIndicatorReceiving = 0x1FF00;
    static constexpr ColorRef kIndicatorWaiting = 0x1C0C0;
    static constexpr ColorRef kIndicatorNotReceiving = 0xFF;
    // How far one wheel step scrolls a text or event-list tile, in pixels.
    static constexpr std::int32_t kScrollStep = 15;
    // The caption is one line of 8-pixel characters, at most this high.
    static constexpr int kCaptionCharWidth = 8;
    static constexpr int kCaptionMaxHeight = 14;

    TSWMonitor() = default;
    TSWMonitor(const TSWMonitor&) = delete;
    TSWMonitor& operator=(const TSWMonitor&) = delete;

    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int16_t ReceiverIndex = 0;  // -1 = none
    ByteString name;                 // the caption, in the client's code page
    std::uint8_t MonitorType = 0;    // TileSizeMode
    std::uint8_t DataType = 0;       // the receiver's data type last shown
    bool Checked = false;            // picked with Ctrl+click for a joint Player
    // The picture's full size when the rectangles were computed (never the
    // size of a reduced decode).
    std::int32_t SrcImageWidth = 0;
    std::int32_t SrcImageHeight = 0;
    std::int32_t SrcLeft = 0;  // source rectangle in full-size picture pixels;
    std::int32_t SrcTop = 0;   // a width or height of 0 or less means unset
    std::int32_t SrcWidth = 0;
    std::int32_t SrcHeight = 0;
    std::int32_t DstLeft = 0;  // destination rectangle in the tile
    std::int32_t DstTop = 0;
    std::int32_t DstWidth = 0;
    std::int32_t DstHeight = 0;
    TBitmap MonBitmap;             // the tile's own picture, as large as the tile once drawn
    TBitmap CaptionBitmap;         // the caption's picture
    ByteString CurrentCaption;     // the text CaptionBitmap was last built for
    bool IsFree = false;           // the slot was closed and may be reused
    std::int32_t LastFrameID = 0;  // -1 forces a full redraw at the next refresh
    std::uint8_t DataStatus = 0;   // 0 receiving, 1 data waiting, 2 not receiving
    std::int16_t Volume = 0;       // hundredths of a decibel, -10000 to 0
    std::int16_t PlayerIndex = 0;  // -1 = none
    std::uint8_t RefreshTextAppendMode = 0;
    std::uint8_t TextAppendMode = 0;
    std::int32_t TextScrollPos = 0;  // scroll offset of text and event-list tiles
    bool RefreshNeeded = false;      // redraw at the next refresh even when the data did not change
    OstrelEventListMonitor EventData;
    std::int32_t CurrentEventIndex = 0;  // the event drawn highlighted; -1 = none
    bool SwitchedFromLive = false;
    // Skin strip state from the wall refresh: 0 hidden; 16 shown, plus the
    // button under the pointer (2 to 5) with 32 while hovered or 64 while held.
    std::int32_t Buttons = 0;

    // Inside the tile (left and top edges included, right and bottom not)
    // and the tile is not free.
    bool PointIsInside(float x, float y) const;
    // The 7 x 7 status square at the top right, coloured by DataType and DataStatus.
    void DrawIndicator();
    // The caption in the top-left corner, when captions are shown.
    void DrawCaption(const CaptionStyle& style);
    // A wheel step on a text or event-list tile; a positive step shows what lies above.
    void ScrollText(bool up);
    // The vertical scroll bar along the right edge; nothing on a small tile
    // or with a position outside Min..Max.
    void DrawScrollBar(std::int32_t Min, std::int32_t Max, std::int32_t position);
    // Makes the rectangles fit the tile and forces a redraw.
    void Resize();
    // A source rectangle set from outside (a zoom, a new tile from a
    // selection) belongs to the picture size the tile has now: a picture of
    // another size later moves it in proportion.
    void SourceSetOnCurrentPicture() {
        sourceImageWidth_ = SrcImageWidth;
        sourceImageHeight_ = SrcImageHeight;
    }
    // Draws the whole event-list tile from the list's string form, with the
    // event at the given moment highlighted. dragOffset is the offset of a
    // content drag in progress (the client state's DragOffset).
    void DrawEventList(ColorRef BorderColor, ByteView dataString, bool ActiveEventAutoScroll,
                       double CurrentDateValue, double CurrentTimeValue,
                       const CaptionStyle& caption, std::int32_t dragOffset);
    // Ends a move: only the position changes, the caller redraws.
    void Drop(std::int32_t x, std::int32_t y);
    // Takes over placement, binding, rectangles and scroll position of
    // another tile; surfaces, event list and refresh state stay its own.
    void copy(const TSWMonitor& other);

private:
    struct EventListExtent {
        std::int32_t total = 0;
        std::int32_t activeTop = -1;
        std::int32_t activeBottom = 0;
    };

    void BuildCaptionBitmap(const CaptionStyle& style);
    EventListExtent MeasureEventList(std::int32_t activeEvent);
    void FitStretchedSource();

    // The picture size that the source rectangle belongs to; 0 when not known
    // (the rectangle was set from outside before any Resize).
    std::int32_t sourceImageWidth_ = 0;
    std::int32_t sourceImageHeight_ = 0;
};

}  // namespace ostrel
