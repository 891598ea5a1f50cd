#pragma once

#include <vector>

// Windows are placed by their outer frame: `Left`, `Top`, `Width` and
// `Height` of a window, as profiles store them and as the program sets
// them, are those of the frame the window manager draws around the client
// area, title bar included. Qt places a window by its client area, and
// knows the frame only once the window manager has framed the window. This
// is the one place that converts between the two.
//
// The arithmetic is plain (first part); the second part applies it to Qt
// windows and corrects a window placed before its frame was known once the
// frame is known.

class QWidget;

namespace ostrel {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const PixelRect&) const = default;
};

// The frame's pixels on each side of the client area.
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int across() const { return left + right; }
    int down() const { return top + bottom; }
    bool none() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool operator==(const FrameMargins&) const = default;
};

// A frame `across` pixels wider and `down` pixels higher than the client
// area: the same border on the left, right and bottom, the rest on top as
// the title bar.
FrameMargins FrameOfExtent(int across, int down);

// The client area inside an outer frame; never smaller than 1 x 1.
PixelRect ClientOfOuter(const PixelRect& outer, const FrameMargins& frame);
// The outer frame around a client area.
PixelRect OuterOfClient(const PixelRect& client, const FrameMargins& frame);

// How narrow a framed window can be and keep its title bar's buttons
// (window menu, minimise, maximise, close), each about as wide as the title
// bar is high, as window systems keep their windows at least that wide.
// 0 without a title bar.
int NarrowestFramedWidth(const FrameMargins& frame);

// The outer rectangle moved onto `area` where it stands out; the size stays.
// One larger than the area keeps its top left corner, and so its title bar,
// on the area. An empty area moves nothing.
PixelRect KeepOuterOnArea(const PixelRect& outer, const PixelRect& area);

// Whether a window placed before its frame was known is placed again once
// the window manager has framed it. `given` holds the client areas it was
// given since (the last one last), `placedBy` the frame they were worked
// out with, `now` the client area it has when `frame` becomes known.
// A size it was not given is a resize by other means, which stays. A size
// it was given earlier is the window manager's late answer to that earlier
// request, not a resize of its own: the last placement still holds.
bool PlaceAgainOnceFramed(const PixelRect& now, const FrameMargins& frame,
                          const std::vector<PixelRect>& given, const FrameMargins& placedBy);

// --- Qt windows -----------------------------------------------------------------

// How a window is held when it is placed.
struct WindowPlacing {
    // Frame included, on the available area of its screen (without panels
    // and docks), as KeepOuterOnArea keeps it; else where it is put, on the
    // screen or not.
    bool onAvailableScreen = false;
    // The width and height given are the client area's (the window's own
    // room, whatever its frame); the position is still the frame's.
    bool sizeIsClient = false;
};

// The frame around a top-level window: as the window manager reports it
// once it has framed the window; before that, the frame of another window
// it has framed (a window manager frames its windows alike); none without
// a window manager. A stand-in frame set on the window comes first.
FrameMargins FrameMarginsOf(const QWidget& window);

// Where no window manager frames the window (offscreen tests), this frame
// stands in for one.
void SetStandInFrame(QWidget& window, const FrameMargins& frame);

// From now on the window is placed at least as wide as its title bar's
// buttons need (NarrowestFramedWidth), whatever width it is given.
void KeepRoomForTitleButtons(QWidget& window);

// The window's outer rectangle in pixels: its client area and the frame it
// has (none while it is not framed). A window placed by SetOuterGeometry
// whose frame is not known yet reports the rectangle it was given.
PixelRect OuterGeometryOf(const QWidget& window);

// Places a top-level window by its outer rectangle (pixels): the client
// area is the rectangle less the frame, never below the window's minimum
// size (and the title buttons' room, when the window keeps it). Placed
// before its frame is known, the window is placed again by the
// real frame once the window manager has framed it.
void SetOuterGeometry(QWidget& window, const PixelRect& outer, WindowPlacing placing = {});

// The available area (without panels and docks) of the window's screen, in
// pixels; empty when there is no screen.
PixelRect AvailableAreaOf(const QWidget& window);

// Places a window of its own centred on the available area of its screen,
// or of the screen of `near` when that is given, frame included and whole
// on that area. The size stays.
void CentreOnScreen(QWidget& window, const QWidget* near = nullptr);

}  // namespace ostrel
