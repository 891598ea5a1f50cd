// The wall against the bundled recording server on loopback: receivers of
// the real pool bound to picture, text, event-list, sound and status
// sources, the refresh ticking until every tile shows its data, and one
// rendered wall kept as a picture for a person to look at.
//
// The server runs as its own program (built beside this test) on a free port.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "client/monitors/wall/wall_refresh.h"
#include "client/playback/sound/audio_track_pool.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

using test::BundledServer;
using test::envOrEmpty;

struct Source {
    std::int16_t id;
    const char* name;
    std::uint8_t type;
    int left, top;
};

// The sources of the shipped server configuration.
constexpr Source kSources[] = {
    {1, "Entrance", 1, 0, 0},        {3, "Till 1", 2, 330, 0},     {7, "Alarm Panel", 7, 660, 0},
    {6, "Counter Audio", 6, 0, 250}, {9, "Camera 9", 3, 330, 250}, {5, "Loading Bay", 1, 660, 250},
};
constexpr int kTileWidth = 322;
constexpr int kTileHeight = 242;

int distinctColours(const TBitmap& b, int left, int top, int width, int height) {
    std::set<ColorRef> colours;
    for (int y = top; y < top + height; y += 2) {
        for (int x = left; x < left + width; x += 2) colours.insert(b.GetPixelColor(x, y));
    }
    return static_cast<int>(colours.size());
}

TEST(WallEndToEnd, TilesShowTheirSourcesFromTheBundledServer) {
    BundledServer server;
    if (!server.start()) GTEST_SKIP() << "recording-server not built beside the tests";

    auto sound = MakeSoundOutput();
    AudioTrackPool* tracks = sound.get();
    AppMod app(MakeOstrelRecFactory(), test::WithStandIns({}, app),
               test::TestAppParts(std::move(sound)));
    app.sound().SetAudioAvailable(app.sound().audio().Available());
    app.login().SetUserName("demo");
    app.login().SetPasswordHash(PWHash::fromPassword("demo"));
    app.monitors().SetSingleWindowMode(true);
    ClientSettings changed = app.settings().Values();
    changed.ShowSWMCaption = true;
    app.settings().SetValues(changed);

    SWMonitorLib& wall = app.monitors().wall();
    std::vector<std::int16_t> receivers;
    for (const Source& s : kSources) {
        const std::int16_t r =
            app.receivers().TakeReceiverFor(s.name, s.id, "127.0.0.1", server.port());
        ASSERT_GT(r, 0);
        receivers.push_back(r);
        const std::int16_t n = wall.AppendTile();
        TSWMonitor& t = *wall.Tile(n);
        t.Left = 40 + s.left;
        t.Top = 10 + s.top;
        t.Width = kTileWidth;
        t.Height = kTileHeight;
        t.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
        t.name = s.name;
        wall.SetSwMonitorReceiver(n, r, false, -1);
        wall.ZOrder.push_back(n);
    }
    wall.ActiveMonitorIndex = 1;

    AppModWallHost host(app, {});
    WallRefresh refresh(wall, host);
    refresh.SizeBackBuffer(1040, 520);

    const auto allShown = [&] {
        for (std::size_t i = 0; i < std::size(kSources); ++i) {
            const TSWMonitor& t = *wall.Tile(static_cast<std::int16_t>(i + 1));
            if (t.DataType != kSources[i].type) return false;
            if (kSources[i].type == 1 && t.LastFrameID < 2) return false;
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    bool soundFed = false;
    while (clock.elapsed() < 60000) {
        refresh.MonitorTimer_Timer();
        if (tracks->Track(receivers[3]) != nullptr) soundFed = true;
        if (allShown() && soundFed) break;
        test::runEventsFor(100);
    }
    for (int extra = 0; extra < 3; ++extra) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        refresh.MonitorTimer_Timer();
    }

    for (std::size_t i = 0; i < std::size(kSources); ++i) {
        EXPECT_EQ(wall.Tile(static_cast<std::int16_t>(i + 1))->DataType, kSources[i].type)
            << kSources[i].name;
    }
    const TBitmap& b = refresh.BackBuffer;
    const auto tileAt = [&](std::size_t i) {
        return std::pair<int, int>(40 + kSources[i].left, 10 + kSources[i].top);
    };

    // A camera picture has many colours; text on its own background; the
    // status word and "AUDIO DATA" in yellow on dark blue.
    auto [px, py] = tileAt(0);
    EXPECT_GT(distinctColours(b, px + 5, py + 20, kTileWidth - 10, kTileHeight - 25), 50);
    auto [tx, ty] = tileAt(1);
    EXPECT_EQ(b.GetPixelColor(tx + kTileWidth - 20, ty + 20), TileColour::kTextBackground);
    EXPECT_GT(distinctColours(b, tx + 3, ty + 20, kTileWidth - 20, kTileHeight - 25), 1);
    auto [ex, ey] = tileAt(2);
    EXPECT_GT(distinctColours(b, ex + 3, ey + 20, kTileWidth - 20, kTileHeight - 25), 2);
    for (std::size_t i : {3u, 4u}) {
        auto [sx, sy] = tileAt(i);
        EXPECT_EQ(b.GetPixelColor(sx + 3, sy + kTileHeight - 3), TileColour::kStatusBackground)
            << i;
        int yellow = 0;
        for (int y = sy; y < sy + kTileHeight; ++y) {
            for (int x = sx; x < sx + kTileWidth; ++x)
                yellow += b.GetPixelColor(x, y) == TileColour::kStatusWord;
        }
        EXPECT_GT(yellow, 100) << i;
    }
    // The active tile's red frame.
    EXPECT_EQ(b.GetPixelColor(px, py + 100), WallRefresh::kActiveFrame);

    // The stretched camera tile shows the picture smaller than the source
    // sends it: its control decodes at a reduction that still covers the
    // tile, while the tile keeps the picture's full size and shows the
    // whole of it.
    OstrelRec* camera = app.receivers().Receiver(receivers[0])->control();
    ASSERT_NE(camera, nullptr);
    const TSWMonitor& cameraTile = *wall.Tile(1);
    // A new hint re-decodes the kept picture at the next poll.
    test::runEventsUntil(
        [&] {
            refresh.MonitorTimer_Timer();
            return camera->decodeScale() > 1;
        },
        20000);
    refresh.MonitorTimer_Timer();
    EXPECT_GT(camera->decodeScale(), 1);
    const PictureView view = camera->GetImage();
    EXPECT_LT(view.width, view.fullWidth);
    EXPECT_GE(view.width, kTileWidth - 2);
    EXPECT_GE(view.height, kTileHeight - 2);
    EXPECT_EQ((std::vector<std::int32_t>{cameraTile.SrcImageWidth, cameraTile.SrcImageHeight}),
              (std::vector<std::int32_t>{view.fullWidth, view.fullHeight}));
    EXPECT_EQ((std::vector<std::int32_t>{cameraTile.SrcLeft, cameraTile.SrcTop, cameraTile.SrcWidth,
                                         cameraTile.SrcHeight}),
              (std::vector<std::int32_t>{0, 0, view.fullWidth, view.fullHeight}));

    // Sound reached its own track only: picture and text receivers have none.
    if (app.sound().AudioAvailable()) {
        EXPECT_TRUE(soundFed);
        EXPECT_EQ(tracks->Track(receivers[0]), nullptr);
        EXPECT_EQ(tracks->Track(receivers[1]), nullptr);
    }

    const fs::path artefacts = fs::path(envOrEmpty("OSTREL_BIN_DIR")).parent_path() / "artefacts";
    std::error_code ec;
    fs::create_directories(artefacts, ec);
    const fs::path png = artefacts / "wall.png";
    EXPECT_TRUE(b.image().save(QString::fromStdString(png.string()), "PNG")) << png;

    app.receivers().ReleaseAllReceivers();
}

}  // namespace
}  // namespace ostrel
