/*
 * Builds, for a given screen size, a list of profiles whose first four hold monitors tiled over
 * the wall. CorpDemoLayouts resets the list to its defaults, measures the wall and fills those
 * four in place: addGrid and direct calls to tile append the monitors, and nameCells names them
 * last. The reset has to come first, because the profiles are reached by index.
 */
#include "client/profiles/corporate/corp_demo_layouts.h"

#include <string>

#include "client/profiles/apply/profile_apply_target.h"

namespace ostrel {

namespace {

constexpr std::int32_t kTwipsPerPixel = 15;

// A rectangle of the wall in client pixels.
struct Area {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
};

ProfileMonitorRecord tile(const Area& area, std::int32_t columns, std::int32_t rows,
                          std::int32_t column, std::int32_t row, std::int32_t spanColumns = 1,
                          std::int32_t spanRows = 1) {
    // Integer division drops the remainder, so a grid may end a few pixels short of its area but
    // not beyond it. For 800 x 800 the wall is 758 high: three rows give (758 - 4) / 3 = 251,
    // start at 0, 253 and 506, and end at 757.
    const std::int32_t cellWidth = (area.width - (columns - 1) * kCorpDemoTileGap) / columns;
    const std::int32_t cellHeight = (area.height - (rows - 1) * kCorpDemoTileGap) / rows;
    ProfileMonitorRecord monitor;
    monitor.Left = area.left + column * (cellWidth + kCorpDemoTileGap);
    monitor.Top = area.top + row * (cellHeight + kCorpDemoTileGap);
    // A spanning tile also covers the gaps inside its span: two rows of 251 make 504, one gap
    // above the third row at 506.
    monitor.Width = spanColumns * cellWidth + (spanColumns - 1) * kCorpDemoTileGap;
    monitor.Height = spanRows * cellHeight + (spanRows - 1) * kCorpDemoTileGap;
    monitor.MonitorType = 2;  // stretched into the tile
    monitor.SrcWidth = -1;    // the whole picture
    monitor.PlayerIndex = -1;
    return monitor;
}

void addGrid(ProfileRecord& profile, const Area& area, std::int32_t size) {
    for (std::int32_t row = 0; row < size; ++row)
        for (std::int32_t column = 0; column < size; ++column)
            profile.Monitors.push_back(tile(area, size, size, column, row));
}

void nameCells(ProfileRecord& profile) {
    // Element 0 is no monitor, so the number in a name is the monitor's index.
    for (std::size_t i = 1; i < profile.Monitors.size(); ++i)
        profile.Monitors[i].Name = "Cell " + std::to_string(i);
}

}  // namespace

std::vector<ProfileRecord> CorpDemoLayouts(CorpDemoScreen screen) {
    std::vector<ProfileRecord> layouts;
    ProfileRecord temp;
    ResetProfiles(layouts, temp);
    const std::int32_t left = kWallLeft;
    const Area wall{left, 0, screen.width - left - kCorpDemoWallRightGap,
                    screen.height - kCorpDemoChromeHeight};

    // Full screen in single-window mode: no main-window rectangle is stored.
    ProfileRecord& twoByTwo = layouts[0];
    twoByTwo.Name = "2x2";
    addGrid(twoByTwo, wall, 2);

    ProfileRecord& threeByThree = layouts[1];
    threeByThree.Name = "3x3";
    addGrid(threeByThree, wall, 3);

    ProfileRecord& fivePlusOne = layouts[2];
    fivePlusOne.Name = "5+1";
    fivePlusOne.Monitors.push_back(tile(wall, 3, 3, 0, 0, 2, 2));
    fivePlusOne.Monitors.push_back(tile(wall, 3, 3, 2, 0));
    fivePlusOne.Monitors.push_back(tile(wall, 3, 3, 2, 1));
    for (std::int32_t column = 0; column < 3; ++column)
        fivePlusOne.Monitors.push_back(tile(wall, 3, 3, column, 2));

    ProfileRecord& withPlayer = layouts[3];
    withPlayer.Name = "2x2 with player";
    // Multiplied before it is divided: 2 / 3 alone would be 0 in integers.
    const Area tiles{wall.left, wall.top, wall.width * 2 / 3, wall.height};
    addGrid(withPlayer, tiles, 2);
    ProfilePlayerRecord player;
    player.Name = "Corporate player";
    // Where the player reports itself inside the full-screen main window:
    // applying a profile takes (180, 1170) twips off a child window's place.
    player.Left = (tiles.left + tiles.width + kCorpDemoTileGap) * kTwipsPerPixel + 180;
    player.Top = 1170;
    player.TrackCount = kCorpDemoPlayerTracks;
    ProfileTrackRecord track;
    track.TrackType = kProfileSourceTrack;
    // One element more than there are tracks, since they count from 1; element 0 then goes back to
    // its defaults.
    player.Tracks.assign(kCorpDemoPlayerTracks + 1u, track);
    player.Tracks[0] = ProfileTrackRecord{};
    withPlayer.Players.push_back(player);

    for (std::size_t n = 0; n < kCorpDemoLayoutCount; ++n) nameCells(layouts[n]);
    return layouts;
}

}  // namespace ostrel
