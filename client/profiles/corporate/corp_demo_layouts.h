#pragma once

// The corporate layout files shipped in assets/ for common screens, one
// "Corp_<w>x<h>.dat" per size, written by
// client/profiles/corporate/tools/write_corp_layouts. Each holds four
// single-window layouts scaled to the screen's wall (the main window's
// client area right of its left bar):
//   layout 1  a 2x2 wall
//   layout 2  a 3x3 wall
//   layout 3  5+1: one tile of 2x2 cells at the top left, five single cells
//             along the right and the bottom of a 3x3 grid
//   layout 4  a 2x2 wall on the left two thirds beside a player window of
//             two source tracks (not live), whose tracks a view's cells fill
// Monitors are numbered row by row (the big tile first); every tile is
// stretched and shows the whole picture until a view's cell says otherwise.
// Layouts 5 to 17 are the empty defaults.

#include <array>
#include <cstdint>
#include <vector>

#include "client/profiles/file/profile_records.h"

namespace ostrel {

struct CorpDemoScreen {
    std::int32_t width;  // device-independent pixels
    std::int32_t height;
};

// The common screens, and 800 x 800 of the offscreen platform the tests run on.
inline constexpr std::array<CorpDemoScreen, 5> kCorpDemoScreens{{
    {800, 800},
    {1024, 768},
    {1280, 1024},
    {1366, 768},
    {1920, 1080},
}};

inline constexpr std::size_t kCorpDemoLayoutCount = 4;
inline constexpr std::uint8_t kCorpDemoPlayerTracks = 2;
// Pixels the main window's frame and menu bar take off the screen's height,
// and what the wall keeps free at the right edge.
inline constexpr std::int32_t kCorpDemoChromeHeight = 42;
inline constexpr std::int32_t kCorpDemoWallRightGap = 12;
inline constexpr std::int32_t kCorpDemoTileGap = 2;

// The 17 profiles of the file for that screen.
std::vector<ProfileRecord> CorpDemoLayouts(CorpDemoScreen screen);

}  // namespace ostrel
