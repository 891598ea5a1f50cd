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

    // The same sources as windows of their own, beside the main window's strip.
    ProfileRecord& windows = profiles[2];
    windows.Name = "Demo windows";
    windows.SingleWindow = false;
    windows.WindowLeft = 0;
    windows.WindowTop = 0;
    windows.WindowWidth = kDemoStripWidth;
    windows.WindowHeight = kDemoScreenHeight;
    for (std::size_t i = 0; i < kDemoWallSources.size(); ++i) {
        const auto column = static_cast<std::int32_t>(i % 3);
        const auto row = static_cast<std::int32_t>(i / 3);
        ProfileMonitorRecord window;
        window.Left = kDemoStripWidth + column * kDemoWindowWidth;
        window.Top = row * kDemoWindowHeight;
        window.Width = kDemoWindowWidth;
        window.Height = kDemoWindowHeight;
        window.Source = kDemoWallSources[i].id;
        window.Name = kDemoWallSources[i].name;
        window.MonitorType = 2;
        window.SrcWidth = -1;
        window.TextAppendMode = 0;
        window.PlayerIndex = -1;
        windows.Monitors.push_back(window);
    }
    return profiles;
}

}  // namespace ostrel
