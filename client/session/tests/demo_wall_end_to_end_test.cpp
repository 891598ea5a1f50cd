// The client started with the demo profile file against the bundled server:
// after the login, profile 0 has built a 3x3 wall whose tiles sit on the
// receivers of their sources and show what those sources send.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/monitors/wall/sw_monitor.h"
#include "client/playback/player/player_form.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

// What a tile records of its receiver's data (the wall's data types).
constexpr std::uint8_t kShowsPicture = 1;
constexpr std::uint8_t kShowsText = 2;
constexpr std::uint8_t kShowsEvents = 7;

// What the bundled server's default sources send, by source id; 0 for the
// sources without signal or data, whose state the receiver only reports
// after its time-outs.
std::uint8_t expectedData(std::int16_t sourceId) {
    switch (sourceId) {
        case 1:
        case 2:
        case 4:
        case 5:
            return kShowsPicture;
        case 3:
        case 8:
            return kShowsText;
        case 7:
            return kShowsEvents;
        default:
            return 0;
    }
}

class DemoWallEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) / "demo_wall";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    test::BundledServer server;
    fs::path folder;
};

TEST_F(DemoWallEndToEndTest, ProfileZeroShowsEveryDemoSourceOnItsTile) {
    const fs::path demoWall =
        fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "assets" / kDemoProfileFileName;
    ASSERT_TRUE(fs::exists(demoWall)) << demoWall;

    bool ready = false;
    std::vector<ByteString> arguments = test::loginArguments(server.port(), "demo:demo");
    arguments.push_back("-f" + demoWall.string());
    auto form = test::loadMainForm(
        test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf"), &ready);
    ASSERT_TRUE(ready);
    AppMod& app = form->app();
    // Applied at once or, when the wall was drawing, at the end of its tick.
    ASSERT_TRUE(runEventsUntil([&] { return app.monitors().CountMonitors() == 9; }));
    EXPECT_EQ(form.program().profileStore().applier()->CurrentProfile, 0);
    EXPECT_TRUE(app.monitors().SingleWindowMode());
    ASSERT_EQ(app.monitors().wall().LastTileIndex(), 9);

    for (std::int16_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE("tile " + std::to_string(n));
        const DemoWallSource& source = kDemoWallSources[static_cast<std::size_t>(n - 1)];
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        EXPECT_EQ(tile.name, source.name);
        EXPECT_EQ(tile.Left, kWallLeft + ((n - 1) % 3) * (kDemoTileWidth + kDemoTileGap));
        EXPECT_EQ(tile.Top, ((n - 1) / 3) * (kDemoTileHeight + kDemoTileGap));
        ASSERT_TRUE(app.receivers().IsReceiverInUse(tile.ReceiverIndex)) << tile.ReceiverIndex;
        EXPECT_EQ(app.receivers().Receiver(tile.ReceiverIndex)->GetSrcID(), source.id);
    }

    // The wall refresh polls the tiles' receivers: each source's data reaches its tile.
    for (std::int16_t n = 1; n <= 9; ++n) {
        const std::uint8_t expected =
            expectedData(kDemoWallSources[static_cast<std::size_t>(n - 1)].id);
        if (expected == 0) continue;
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        EXPECT_TRUE(runEventsUntil([&] { return tile.DataType == expected; }))
            << "tile " << n << " shows data type " << int{tile.DataType};
    }
    form->Quit_Click();
}

TEST_F(DemoWallEndToEndTest, ProfileOnePlaysThreeSourcesBackBesideTheirLiveTiles) {
    const fs::path demoWall =
        fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "assets" / kDemoProfileFileName;
    bool ready = false;
    std::vector<ByteString> arguments = test::loginArguments(server.port(), "demo:demo");
    arguments.push_back("-f" + demoWall.string());
    auto form = test::loadMainForm(
        test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf"), &ready);
    ASSERT_TRUE(ready);
    AppMod& app = form->app();
    ASSERT_TRUE(runEventsUntil([&] { return app.monitors().CountMonitors() == 9; }));
    form->LoadProfileX(1);
    ASSERT_TRUE(runEventsUntil([&] { return app.players().CountPlayers() == 1; }));
    const std::int16_t slot = app.players().PlayerIndexAtOrdinal(1);
    auto* control = dynamic_cast<ProfilePlayerControl*>(app.players().Player(slot));
    ASSERT_NE(control, nullptr);
    // Each track's receiver is pointed at an engine of the server, and its
    // tile shows what the engine plays back.
    const auto pointed = [&] {
        for (std::int16_t i = 1; i <= 3; ++i) {
            const std::int16_t r = control->GetReceiver(i);
            if (r < 1 || app.receivers().Receiver(r) == nullptr ||
                app.receivers().Receiver(r)->GetSrcID() <= 10)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(runEventsUntil(pointed));
    ASSERT_TRUE(runEventsUntil([&] { return app.monitors().CountMonitors() == 6; }));
    std::int16_t liveTiles = 0;
    std::int16_t trackTiles = 0;
    for (std::int16_t n = 1; n <= app.monitors().wall().LastTileIndex(); ++n) {
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        if (tile.IsFree) continue;
        if (tile.PlayerIndex == slot) {
            ++trackTiles;
            EXPECT_TRUE(app.players().Player(slot)->IsMyReceiver(tile.ReceiverIndex));
        } else {
            ++liveTiles;
        }
    }
    EXPECT_EQ(liveTiles, 3);
    EXPECT_EQ(trackTiles, 3);
    // The player window lies beside the tiles, right of the left bar.
    const PlayerForm* player = PlayerFormOf(*app.players().Player(slot));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->isVisible());
    const QRect playerRect =
        player->geometry().translated(-form->centralWidget()->geometry().topLeft());
    EXPECT_GE(playerRect.left(), kMainLeftBarWidth);
    EXPECT_EQ(playerRect.topLeft(), QPoint(kDemoPlayerRoomLeft, 0)) << "the top left of its room";
    for (std::int16_t n = 1; n <= app.monitors().wall().LastTileIndex(); ++n) {
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        if (tile.IsFree) continue;
        EXPECT_FALSE(playerRect.intersects(QRect(tile.Left, tile.Top, tile.Width, tile.Height)))
            << "tile " << n;
    }
    // Entrance's track tile shows the picture its engine plays back.
    const TSWMonitor* entrance = nullptr;
    for (std::int16_t n = 1; n <= app.monitors().wall().LastTileIndex(); ++n) {
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        if (!tile.IsFree && tile.PlayerIndex == slot &&
            tile.ReceiverIndex == control->GetReceiver(1))
            entrance = &tile;
    }
    ASSERT_NE(entrance, nullptr);
    EXPECT_TRUE(runEventsUntil([&] { return entrance->DataType == kShowsPicture; }));
    form->Quit_Click();
}

}  // namespace
}  // namespace ostrel
