#include "client/profiles/demo_profiles.h"

namespace ostrel {

std::vector<ProfileRecord> DemoWallProfiles() {
    std::vector<ProfileRecord> profiles;
    ProfileRecord temp;
    ResetProfiles(profiles, temp);

    ProfileRecord& wall = profiles[0];
    wall.Name = "Demo wall";
    wall.SingleWindow = true;  // full screen: no rectangle stored
    for (std::size_t i = 0; i < kDemoWallSources.size(); ++i) {
        const auto column = static_cast<std::int32_t>(i % 3);
        const auto row = static_cast<std::int32_t>(i / 3);
        ProfileMonitorRecord tile;
        tile.Left = kDemoWallLeft + column * (kDemoTileWidth + kDemoTileGap);
        tile.Top = row * (kDemoTileHeight + kDemoTileGap);
        tile.Width = kDemoTileWidth;
        tile.Height = kDemoTileHeight;
        tile.Source = kDemoWallSources[i].id;
        tile.Name = kDemoWallSources[i].name;
        tile.MonitorType = 2;  // stretched into the tile
        tile.SrcWidth = -1;    // the whole picture
        tile.TextAppendMode = 0;
        tile.PlayerIndex = -1;
        wall.Monitors.push_back(tile);
    }
    return profiles;
}

}  // namespace ostrel
