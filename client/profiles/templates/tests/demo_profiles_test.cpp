// The demo profile file's layouts as geometry: in every profile the tiles or
// windows, the player windows' room and the main window's left bar or strip
// lie side by side, none over another, on a 1024 x 768 screen.

#include "client/profiles/templates/demo_profiles.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/foundation/ui/window_frame.h"
#include "client/profiles/apply/profile_apply_target.h"

namespace ostrel {
namespace {

// A rectangle of the layout, half open: [left, left + width).
struct Area {
    std::string what;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t right() const { return left + width; }
    std::int32_t bottom() const { return top + height; }
};

bool Overlap(const Area& a, const Area& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

constexpr std::int32_t kTwipsPerPixel = 15;
constexpr std::int32_t kScreenWidth = 1024;
constexpr std::int32_t kScreenHeight = 768;

// Where a player of the profile lands: in single-window mode pixels of the
// main window's client area, its stored twips less the offset the applier
// takes off (the main window at the screen's top left corner); twips of the
// screen otherwise.
std::pair<std::int32_t, std::int32_t> PlayerPlace(const ProfileRecord& profile,
                                                  const ProfilePlayerRecord& player) {
    if (!profile.SingleWindow) return {player.Left, player.Top};
    return {(player.Left - static_cast<std::int32_t>(kPlayerPlaceOffsetLeft)) / kTwipsPerPixel,
            (player.Top - static_cast<std::int32_t>(kPlayerPlaceOffsetTop)) / kTwipsPerPixel};
}

// What a profile puts where: pixels of the main window's client area in
// single-window mode (the left bar over its left edge), twips of the screen
// otherwise (the main window as the strip).
std::vector<Area> AreasOf(const ProfileRecord& profile) {
    std::vector<Area> areas;
    const std::int32_t unit = profile.SingleWindow ? 1 : kTwipsPerPixel;
    if (profile.SingleWindow) {
        areas.push_back({"left bar", 0, 0, kMainLeftBarWidth, kScreenHeight});
    } else {
        areas.push_back({"strip", profile.WindowLeft, profile.WindowTop, profile.WindowWidth,
                         profile.WindowHeight});
    }
    for (std::size_t m = 1; m < profile.Monitors.size(); ++m) {
        const ProfileMonitorRecord& r = profile.Monitors[m];
        areas.push_back({"monitor " + std::to_string(m) + " (" + r.Name + ")", r.Left, r.Top,
                         r.Width, r.Height});
    }
    for (std::size_t p = 1; p < profile.Players.size(); ++p) {
        // Its size is the room the layout leaves it.
        const auto [left, top] = PlayerPlace(profile, profile.Players[p]);
        areas.push_back({"player " + std::to_string(p), left, top, kDemoPlayerRoomWidth * unit,
                         kDemoPlayerRoomHeight * unit});
    }
    return areas;
}

TEST(DemoProfiles, NothingInALayoutLiesOverAnotherThingOrTheLeftBar) {
    const std::vector<ProfileRecord> profiles = DemoWallProfiles();
    struct Case {
        std::size_t profile;
        std::size_t areas;  // the bar or strip, the monitors and the players
    };
    const Case cases[] = {{0, 1 + 9}, {1, 1 + 6 + 1}, {2, 1 + 9}};
    for (const Case& c : cases) {
        const ProfileRecord& profile = profiles[c.profile];
        SCOPED_TRACE(profile.Name);
        const std::vector<Area> areas = AreasOf(profile);
        ASSERT_EQ(areas.size(), c.areas);
        const std::int32_t unit = profile.SingleWindow ? 1 : kTwipsPerPixel;
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const Area& a = areas[i];
            EXPECT_GT(a.width, 0) << a.what;
            EXPECT_GT(a.height, 0) << a.what;
            EXPECT_GE(a.left, 0) << a.what;
            EXPECT_GE(a.top, 0) << a.what;
            EXPECT_LE(a.right(), kScreenWidth * unit) << a.what;
            EXPECT_LE(a.bottom(), kScreenHeight * unit) << a.what;
            for (std::size_t j = i + 1; j < areas.size(); ++j)
                EXPECT_FALSE(Overlap(a, areas[j])) << a.what << " and " << areas[j].what;
        }
    }
}

// Under a window manager the strip stands wider (room for its title bar's
// buttons; here the frame openbox draws: a 1-pixel border, a 5-pixel
// bottom edge, 20 pixels on top) and the windows right of it move right as
// much: the grid still fits the screen.
TEST(DemoProfiles, TheWindowsProfileFitsBesideAStripHeldWiderForItsTitleButtons) {
    const std::vector<ProfileRecord> profiles = DemoWallProfiles();
    const ProfileRecord& windows = profiles[2];
    ASSERT_FALSE(windows.SingleWindow);
    const std::int32_t held = NarrowestFramedWidth(FrameMargins{1, 20, 1, 5}) * kTwipsPerPixel;
    ASSERT_GT(held, windows.WindowWidth);
    const StripRoom strip{windows.WindowLeft + windows.WindowWidth, held - windows.WindowWidth};
    for (std::size_t m = 1; m < windows.Monitors.size(); ++m) {
        const ProfileMonitorRecord& r = windows.Monitors[m];
        SCOPED_TRACE(r.Name);
        const std::int32_t left = strip.Applied(r.Left);
        EXPECT_GE(left, held) << "clear of the strip";
        EXPECT_LE(left + r.Width, kScreenWidth * kTwipsPerPixel);
    }
}

TEST(DemoProfiles, ThePlaybackProfileShowsEachTrackBetweenThePlayerAndItsLiveTile) {
    const std::vector<ProfileRecord> profiles = DemoWallProfiles();
    const ProfileRecord& playback = profiles[1];
    ASSERT_EQ(playback.Players.size(), 2u);
    const std::int32_t playerRight =
        PlayerPlace(playback, playback.Players[1]).first + kDemoPlayerRoomWidth;
    ASSERT_EQ(playback.Monitors.size(), 1 + 2 * kDemoPlaybackSources.size());
    for (std::size_t t = 1; t <= kDemoPlaybackSources.size(); ++t) {
        SCOPED_TRACE(t);
        const ProfileMonitorRecord& live = playback.Monitors[2 * t - 1];
        const ProfileMonitorRecord& track = playback.Monitors[2 * t];
        EXPECT_EQ(track.Player, 1);
        EXPECT_EQ(live.Player, 0);
        EXPECT_EQ(track.Top, live.Top) << "side by side";
        EXPECT_GE(track.Left, playerRight);
        EXPECT_GE(live.Left, track.Left + track.Width);
    }
}

}  // namespace
}  // namespace ostrel
