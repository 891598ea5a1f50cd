// The main window's commands against the bundled server, logged in with the
// demo wall: what a user without rights may reach, a Player opened on the
// marked tiles, and the print of a tile that another tile covers.
//
// The server runs as its own program (built beside this test) on a free port.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "client/foundation/ui/qt_print_surface.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/printout/monitor_printout_wall.h"
#include "client/session/tests/support/recording_player.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/shell_command.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

class MainWindowCommandsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) / "commands";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    test::ClientUnderTest started(const char* user) {
        const fs::path demoWall =
            fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "assets" / kDemoProfileFileName;
        std::vector<ByteString> arguments = test::loginArguments(server.port(), user);
        arguments.push_back("-f" + demoWall.string());
        ClientProgramOptions options =
            test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf");
        options.playerWindow = [] { return std::make_unique<test::RecordingPlayer>(); };
        options.printSurface = [this]() -> std::unique_ptr<PrintSurface> {
            return QtPrintSurface::Pdf(pdfFile);
        };
        bool ready = false;
        auto form = test::loadMainForm(std::move(options), &ready);
        EXPECT_TRUE(ready);
        EXPECT_TRUE(
            test::runEventsUntil([&] { return form->app().monitors().CountMonitors() == 9; }));
        form->resize(1100, 800);
        return form;
    }

    static void key(MainForm& form, int qtKey, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QCoreApplication::sendEvent(&form, &press);
    }

    // A left click with Ctrl held, through the wall widget.
    static void ctrlClick(MainForm& form, int x, int y) {
        const QPointF at(x, y);
        WallWidget& wall = form.wallWidget();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, wall.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::ControlModifier);
            QCoreApplication::sendEvent(&wall, &event);
        }
    }

    test::BundledServer server;
    fs::path folder;
    fs::path pdfFile;
};

TEST_F(MainWindowCommandsEndToEndTest, AViewerSeesTheRightBoundCommandsDisabled) {
    auto form = started("viewer:viewer");
    AppMod& app = form->app();
    EXPECT_EQ(app.login().Rights().word(), 0);
    for (const char* name :
         {"PlayerM", "Statistics", "FilterTool", "Arch", "Cleanup", "Settings", "SaveProfile"}) {
        EXPECT_FALSE(form->Item(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(form->ToolButton(2)->isEnabled());
    EXPECT_TRUE(form->Item("MonitorM")->isEnabled());
    // The demo wall is profile 0: its button is marked.
    EXPECT_TRUE(form->profileButtons().IsMarked(0));

    key(*form, Qt::Key_P, Qt::ControlModifier);
    key(*form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::PlayerTool), nullptr);
    EXPECT_EQ(app.tools().ExistingTool(ToolWindowKind::SettingsTool), nullptr);

    // No Player for a viewer, even from the context menu's entry.
    app.monitors().wall().ActiveMonitorIndex = 1;
    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "Playback"));
    EXPECT_EQ(app.players().CountPlayers(), 0);
}

TEST_F(MainWindowCommandsEndToEndTest, PlaybackOnMarkedTilesPassesTheirSourcesInTileOrder) {
    auto form = started("demo:demo");
    AppMod& app = form->app();
    SWMonitorLib& wall = app.monitors().wall();
    ASSERT_TRUE(test::runEventsUntil([&] {
        return app.receivers().IsReceiverInUse(wall.Tile(5)->ReceiverIndex) &&
               app.receivers().IsReceiverInUse(wall.Tile(2)->ReceiverIndex);
    }));
    // Marked with Ctrl+clicks on the wall: Loading Bay (tile 5) before
    // Parking (tile 2); the last click leaves tile 2 active.
    for (const std::int16_t n : {5, 2}) {
        const TSWMonitor& t = *wall.Tile(n);
        ctrlClick(*form, t.Left + t.Width / 2, t.Top + t.Height / 2);
        EXPECT_TRUE(t.Checked) << n;
    }
    ASSERT_EQ(wall.ActiveMonitorIndex, 2);
    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "Playback"));

    ASSERT_EQ(app.players().CountPlayers(), 1);
    auto& player = dynamic_cast<test::RecordingPlayer&>(*app.players().Player(1));
    EXPECT_EQ(player.sources,
              (std::vector<std::int16_t>{0, kDemoWallSources[1].id, kDemoWallSources[4].id}));
    EXPECT_EQ(player.calls.front(), "init 1 'Player 1' 127.0.0.1:" + std::to_string(server.port()));
    for (std::int16_t n = 1; n <= wall.LastTileIndex(); ++n)
        EXPECT_FALSE(wall.Tile(n)->Checked) << n;
}

TEST_F(MainWindowCommandsEndToEndTest, ACoveredTilePrintsWithItsCoverOnOnePage) {
    if (!test::toolAvailable("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
    auto form = started("demo:demo");
    AppMod& app = form->app();
    SWMonitorLib& wall = app.monitors().wall();
    // Tile 2 lies over the right half of tile 1.
    TSWMonitor& covered = *wall.Tile(1);
    wall.Tile(2)->Left = covered.Left + covered.Width / 2;
    wall.Tile(2)->LastFrameID = -1;
    const TBitmap& back = form->wallWidget().refresh().BackBuffer;
    ASSERT_TRUE(test::runEventsUntil([&] {
        return back.Width() > covered.Left + covered.Width && wall.Tile(1)->DataType == 1 &&
               wall.Tile(2)->DataType == 1;
    }));
    // Two more ticks draw both pictures; then the wall stands still.
    const std::int32_t before = wall.Tile(2)->LastFrameID;
    ASSERT_TRUE(test::runEventsUntil([&] { return wall.Tile(2)->LastFrameID != before; }));
    form->wallWidget().StopTimer();
    const PrintPicture expected =
        CopyTilePicture(back.image(), covered.Left, covered.Top, covered.Width, covered.Height);

    pdfFile = folder / "tile.pdf";
    wall.ActiveMonitorIndex = 1;
    form->commands().RunAction(*FindActionByName(ActionPlace::ContextMenu, "mPrint"));
    ASSERT_TRUE(fs::exists(pdfFile));

    int code = -1;
    const std::string list =
        test::runCommand("pdfimages -list " + test::shellQuoted(pdfFile.string()), code);
    ASSERT_EQ(code, 0) << list;
    // One picture, on page 1, of the tile's size.
    static const std::regex row(R"(^\s*(\d+)\s+\d+\s+image\s+(\d+)\s+(\d+))");
    int images = 0;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        ++images;
        EXPECT_EQ(m[1], "1");
        EXPECT_EQ(std::stoi(m[2]), covered.Width);
        EXPECT_EQ(std::stoi(m[3]), covered.Height);
    }
    EXPECT_EQ(images, 1) << list;

    // The picture is the wall as drawn there: the cover's half included.
    const fs::path prefix = folder / "tile";
    test::runCommand("pdfimages -png " + test::shellQuoted(pdfFile.string()) + " " +
                         test::shellQuoted(prefix.string()),
                     code);
    ASSERT_EQ(code, 0);
    const QImage printed(QString::fromStdString((folder / "tile-000.png").string()));
    ASSERT_EQ(printed.size(), QSize(expected.width, expected.height));
    // The PDF keeps the picture as a JPEG: compared by the mean difference
    // of the channels over the tile's right half (the cover) and left half.
    const auto meanDifference = [&](const QImage& other, int fromX, int toX) {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < expected.height; ++y) {
            for (int x = fromX; x < toX; ++x) {
                const QRgb want = expected.pixels[static_cast<std::size_t>(y) * expected.width + x];
                const QRgb got = other.pixel(x, y);
                sum += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                       std::abs(qBlue(want) - qBlue(got));
                count += 3;
            }
        }
        return sum / count;
    };
    const int half = expected.width / 2;
    EXPECT_LT(meanDifference(printed, 0, half), 6);
    EXPECT_LT(meanDifference(printed, half, expected.width), 6);
    // The right half is the covering tile, not the covered tile's own picture.
    const QImage own = covered.MonBitmap.image();
    ASSERT_EQ(own.size(), printed.size());
    EXPECT_GT(meanDifference(own, half + 2, expected.width - 2), 20);
}

}  // namespace
}  // namespace ostrel
