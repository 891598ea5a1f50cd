#pragma once

// What the player window's playback controls show, kept by the player and
// drawn by the window: the window only paints this state and hands the
// user's input back to the player, so the clock, the searches and the graph
// are tested without widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel {

// The time line's picture (the activity graph), one colour per pixel, rows
// from the top.
struct TimelinePicture {
    // Counts the pictures the player made, so a widget redraws its copy only
    // when a new one came.
    std::uint32_t serial = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<ColorRef> pixels;
    ColorRef pixel(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return kInvalidColor;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The time line: a scale from 0 to kMaximum, whatever the widget's width.
struct TimelineModel {
    static constexpr std::int32_t kMaximum = 10000;
    std::int32_t value = 0;  // the marker; may lie outside the scale for a moment
    bool hasSelection = false;
    std::int32_t selectionStart = 0;
    std::int32_t selectionEnd = 0;
    bool held = false;          // the user holds the marker
    std::int32_t pointer = -1;  // the pointer's place on the scale; -1 outside
    TimelinePicture picture;
};

struct PlayerPanel {
    // The clock's repeating timer.
    bool clockRunning = false;
    std::int32_t clockInterval = 100;

    // The speed slider (-12..12, 0 paused) and its frame's caption.
    std::int32_t speed = 0;
    std::u16string speedCaption;
    // Play / Pause / Cancel.
    std::u16string playCaption;
    bool playEnabled = false;
    // The other playback controls (jumps, days, speed, graph track, day
    // picker, menu); the time line is shown exactly when they are enabled.
    bool controlsEnabled = false;
    bool liveOn = false;  // the live button is red
    // The progress frame of a server operation; the live button is shown
    // exactly when it is hidden.
    bool progressShown = false;
    std::int32_t progress = 0;
    double pickerDate = 0;  // the day picker, a whole date value

    TimelineModel timeline;
    // The time under the pointer or of the selection.
    std::u16string positionText;
    bool positionTextVisible = false;

    // The track selectors: names in track order, the selected entry (from
    // 0; -1 none) of the graph track and of the search track.
    std::vector<std::u16string> trackNames;
    std::int32_t graphTrack = -1;
    std::int32_t searchTrack = -1;

    // The text search's filter box, its case switch and the lock label.
    std::u16string filterText;
    bool filterEnabled = true;
    bool caseSensitive = false;
    std::u16string lockText;
};

// The time line's pop-up menu: which of its commands are enabled.
struct ZoomMenuState {
    bool zoomSelect = false;
    bool zoomOut = false;
    bool exportSelection = false;
};

}  // namespace ostrel
