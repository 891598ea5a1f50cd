// A 4x4 wall of 1080p sources from the bundled recording server, its
// pictures decoded on a pool of decoder threads: every tile comes to show
// its source's newest picture, and the wall looks exactly as it does with
// the pictures decoded inline on the user-interface thread. Both renderings
// are kept as pictures for a person to look at.
//
// The server runs inside the test process, so that a thread checker sees
// it too. The sources send one still picture (a loop of one frame) twice a second;
// only the clock band the server writes into each picture's bottom rows
// changes from second to second.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "client/foundation/pictures/shared_decoder_pool.h"
#include "client/monitors/wall/wall_refresh.h"
#include "client/session/adapters/app_mod_wall_host.h"
#include "client/session/server_session/ostrel_rec_receiver.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "server/recording_server.h"
#include "server/server_config.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 4;
constexpr int kWallWidth = 1920;
constexpr int kWallHeight = 1080;
constexpr int kTileWidth = kWallWidth / kSide;
constexpr int kTileHeight = kWallHeight / kSide;
// The clock band lies in the bottom twentieth of a 1080p picture; a tile
// shows it in its bottom rows, which the comparison leaves out.
constexpr int kBandRows = kTileHeight / 10;

std::string sixteenStillSources() {
    std::ostringstream text;
    text << "[server]\nlisten = 127.0.0.1:0\nio_threads = 2\n\n[user demo]\n"
            "password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91\nrights = 367\n";
    for (int n = 1; n <= kSide * kSide; ++n) {
        text << "\n[source " << n << "]\nname = Camera " << n
             << "\ntype = image\nwidth = 1920\nheight = 1080\nfps = 2\nloop_seconds = 0.04\n";
    }
    return text.str();
}

struct WallRun {
    QImage wall;
    bool settled = false;
    std::int64_t decodes = 0;
};

// Pixels that differ between two walls, the tiles' clock bands left out
// (the server's clock moves on between runs).
int DifferingOutsideBands(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int row = 0; row < kSide; ++row) {
        for (int y = row * kTileHeight; y < (row + 1) * kTileHeight - kBandRows; ++y) {
            for (int x = 0; x < kSide * kTileWidth; ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return differing;
}

// Runs the wall until every tile shows its source's newest picture at the
// reduction the tile asks for, and returns what it drew. The first picture
// of a source is decoded at full size (the tile does not know its size
// yet), and a picture decoded again at another size is drawn with the
// next frame: the third frame is the first surely drawn from the reduction.
WallRun runWall(int port, std::function<std::shared_ptr<PictureDecoder>()> decoder) {
    WallRun run;
    AppMod app(MakeOstrelRecFactory(makeQtSessionPlatform, {}, std::move(decoder)),
               test::WithStandIns({}, app), test::TestAppParts());
    app.login().SetUserName("demo");
    app.login().SetPasswordHash(PWHash::fromPassword("demo"));
    app.monitors().SetSingleWindowMode(true);
    ClientSettings changed = app.settings().Values();
    changed.ShowSWMCaption = false;
    app.settings().SetValues(changed);
    SWMonitorLib& wall = app.monitors().wall();
    std::vector<std::int16_t> receivers;
    for (int n = 1; n <= kSide * kSide; ++n) {
        const std::int16_t r = app.receivers().TakeReceiverFor(
            "Camera " + std::to_string(n), static_cast<std::int16_t>(n), "127.0.0.1", port);
        EXPECT_GT(r, 0);
        receivers.push_back(r);
        const std::int16_t t = wall.AppendTile();
        TSWMonitor& tile = *wall.Tile(t);
        tile.Left = ((n - 1) % kSide) * kTileWidth;
        tile.Top = ((n - 1) / kSide) * kTileHeight;
        tile.Width = kTileWidth;
        tile.Height = kTileHeight;
        tile.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
        tile.name = "Camera " + std::to_string(n);
        wall.SetSwMonitorReceiver(t, r, false, -1);
        wall.ZOrder.push_back(t);
    }
    AppModWallHost host(app, {});
    WallRefresh refresh(wall, host);
    refresh.SizeBackBuffer(kWallWidth, kWallHeight);

    const auto newestEverywhere = [&] {
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            OstrelRec* control = app.receivers().Receiver(receivers[i])->control();
            const TSWMonitor& tile = *wall.Tile(static_cast<std::int16_t>(i + 1));
            if (control == nullptr || tile.DataType != 1 || control->decodeScale() < 2 ||
                tile.LastFrameID < 3 || tile.LastFrameID != control->GetCurrentFrameID()) {
                return false;
            }
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        refresh.MonitorTimer_Timer();
        if (newestEverywhere()) {
            run.settled = true;
            break;
        }
        test::runEventsFor(20);
    }
    // The sources are stills: once every tile shows its newest picture,
    // further ticks change nothing outside the clock bands, except a picture
    // decoded again at another size after a late hint. Tick until the wall
    // has stayed the same for longer than a frame interval (a decode still
    // under way on a loaded machine lands within it), so both runs are
    // compared at rest.
    run.wall = refresh.BackBuffer.image().copy();
    constexpr int kTickMs = 50;
    constexpr int kRestTicks = 700 / kTickMs;  // the sources send 2 frames a second
    int unchanged = 0;
    for (int settle = 0; run.settled && settle < 400 && unchanged < kRestTicks; ++settle) {
        test::runEventsFor(kTickMs);
        refresh.MonitorTimer_Timer();
        QImage now = refresh.BackBuffer.image().copy();
        unchanged = DifferingOutsideBands(now, run.wall) == 0 ? unchanged + 1 : 0;
        run.wall = std::move(now);
    }
    for (const std::int16_t r : receivers)
        run.decodes += app.receivers().Receiver(r)->control()->decodeCount();
    app.receivers().ReleaseAllReceivers();
    return run;
}

void keep(const QImage& image, const char* name) {
    const fs::path artefacts =
        fs::path(test::envOrEmpty("OSTREL_BIN_DIR")).parent_path() / "artefacts";
    std::error_code ec;
    fs::create_directories(artefacts, ec);
    const fs::path png = artefacts / name;
    EXPECT_TRUE(image.save(QString::fromStdString(png.string()), "PNG")) << png;
}

TEST(WallDecoderPoolEndToEnd, ASixteenTileWallOf1080pShowsEveryNewestPictureAsInlineDecodingDoes) {
    auto parsed = server::parseServerConfig(sixteenStillSources());
    ASSERT_TRUE(parsed.config) << parsed.error;
    server::ServerOptions options;
    options.config = *parsed.config;
    options.listen = "127.0.0.1:0";
    options.encoderThreads = 2;
    server::RecordingServer server(std::move(options));
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    auto pool = std::make_shared<DecoderPool>(3, postToMainThread);
    const WallRun pooled = runWall(server.port(), [pool] { return pool; });
    ASSERT_TRUE(pooled.settled) << "not every tile showed its newest picture";
    EXPECT_GT(pool->decodedCount(), 0);  // the pictures came from the threads
    const WallRun inline_ = runWall(server.port(), {});
    ASSERT_TRUE(inline_.settled);
    pool->shutdown();

    keep(pooled.wall, "wall-4x4-1080p-pool.png");
    keep(inline_.wall, "wall-4x4-1080p-inline.png");
    ASSERT_EQ(pooled.wall.size(), inline_.wall.size());
    int differing = 0;
    int tilesWithDetail = 0;
    for (int row = 0; row < kSide; ++row) {
        for (int col = 0; col < kSide; ++col) {
            std::set<QRgb> colours;
            for (int y = row * kTileHeight; y < (row + 1) * kTileHeight - kBandRows; ++y) {
                for (int x = col * kTileWidth; x < (col + 1) * kTileWidth; ++x) {
                    const QRgb p = pooled.wall.pixel(x, y);
                    differing += p != inline_.wall.pixel(x, y);
                    if (colours.size() < 100) colours.insert(p);
                }
            }
            tilesWithDetail += colours.size() >= 50;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(tilesWithDetail, kSide * kSide);  // pictures, not empty tiles
}

}  // namespace
}  // namespace ostrel
