#pragma once

// The profile file shipped for trying the client against the bundled
// recording server with its default configuration: profile 0 fills a 3x3
// wall with the server's live sources, so the first stream list after a
// login shows them all; profile 1 plays three of them back beside their
// live tiles; profile 2 shows them all as separate windows. The other
// profiles keep their defaults.

#include <array>
#include <cstdint>
#include <vector>

#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/file/profile_records.h"

namespace ostrel {

// Kept in assets/ beside the program.
inline constexpr char kDemoProfileFileName[] = "DemoWall.dat";

struct DemoWallSource {
    std::int16_t id;
    const char* name;
};

// Sources of the bundled server's default configuration, one per tile, row by
// row: pictures, till texts, the alarm events and the two sources without
// signal or data. The sound source has no picture and needs no tile: the
// wall plays every receiver's sound.
inline constexpr std::array<DemoWallSource, 9> kDemoWallSources{{
    {1, "Entrance"},
    {2, "Parking"},
    {3, "Till 1"},
    {4, "Back Office"},
    {5, "Loading Bay"},
    {7, "Alarm Panel"},
    {8, "Till 2"},
    {9, "Camera 9"},
    {10, "Camera 10"},
}};

// Tile size and gap in pixels of the main window's client area; the wall
// (964 x 726) starts at its left edge (kWallLeft), right of the main
// window's left bar, and fits a 1024 x 768 screen.
inline constexpr std::int32_t kDemoTileWidth = 320;
inline constexpr std::int32_t kDemoTileHeight = 240;
inline constexpr std::int32_t kDemoTileGap = 2;

// Profile 1: a player of these sources beside their live tiles.
inline constexpr std::array<DemoWallSource, 3> kDemoPlaybackSources{{
    {1, "Entrance"},
    {3, "Till 1"},
    {6, "Counter Audio"},
}};
// The player window (caption strip included) keeps this room at the wall's
// top, in pixels of the main window's client area, right of the left bar;
// its track tiles and then their live tiles follow in two columns right of
// it, smaller than the wall's so that the three columns fit a 1024 x 768
// screen.
inline constexpr std::int32_t kDemoPlayerRoomLeft = kMainLeftBarWidth + 15;
inline constexpr std::int32_t kDemoPlayerRoomWidth = 420;
inline constexpr std::int32_t kDemoPlayerRoomHeight = 350;
inline constexpr std::int32_t kDemoPlaybackTilesLeft = kDemoPlayerRoomLeft + kDemoPlayerRoomWidth;
inline constexpr std::int32_t kDemoPlaybackTileWidth = 264;
inline constexpr std::int32_t kDemoPlaybackTileHeight = 198;
// The player's place as the profile stores it (twips, 15 to the pixel at 96
// dpi): the top left of its room, counted from the point a single-window
// profile counts players from (kPlayerPlaceOffsetLeft), the main window
// filling the screen from its top left corner.
inline constexpr std::int32_t kDemoPlayerLeft =
    kDemoPlayerRoomLeft * 15 + static_cast<std::int32_t>(kPlayerPlaceOffsetLeft);
inline constexpr std::int32_t kDemoPlayerTop = static_cast<std::int32_t>(kPlayerPlaceOffsetTop);

// Profile 2 shows the same sources as monitor windows in a 3x3 grid right of
// the main window's strip, outer frames in twips (a 1024 x 768 screen, with
// room for a strip a window manager holds wider for its title buttons).
inline constexpr std::int32_t kDemoStripWidth = kMainWindowStripWidth;
inline constexpr std::int32_t kDemoScreenHeight = 768 * 15;
inline constexpr std::int32_t kDemoWindowWidth = 310 * 15;
inline constexpr std::int32_t kDemoWindowHeight = 232 * 15;

// The 17 profiles of the demo file.
std::vector<ProfileRecord> DemoWallProfiles();

}  // namespace ostrel
