// The wall's pointer and tile commands in the logged-in main window against
// the bundled server, whose two sources send still test cards (640 x 480
// and 1920 x 1080: four flat quadrants under a 32-pixel grid). Mouse events
// go to the wall widget as Qt delivers them; the tile commands run as the
// context menu's handlers run them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/monitors/wall/wall_widget.h"
#include "client/session/main_window/main_form.h"
#include "client/session/main_window/main_form_wall.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

constexpr std::int16_t kCard = 1;    // 640 x 480
constexpr std::int16_t kCardHd = 2;  // 1920 x 1080

// The test card's quadrants (server/README.md) as 0x00BBGGRR.
constexpr ColorRef kRed = 0x2828DC;
constexpr ColorRef kGreen = 0x3CB428;
constexpr ColorRef kYellow = 0x28D2E6;

const char* const kConfig =
    "[server]\n"
    "listen = 127.0.0.1:8765\n"
    "[user demo]\n"
    "password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91\n"
    "rights = 367\n"
    "[source 1]\n"
    "name = Card\n"
    "type = image\n"
    "width = 640\n"
    "height = 480\n"
    "fps = 5\n"
    "quality = 90\n"
    "pattern = test-card\n"
    "[source 2]\n"
    "name = Card HD\n"
    "type = image\n"
    "width = 1920\n"
    "height = 1080\n"
    "fps = 2\n"
    "quality = 90\n"
    "pattern = test-card\n";

bool near(ColorRef a, ColorRef b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                     static_cast<int>((b >> shift) & 0xFF)) > 16) {
            return false;
        }
    }
    return true;
}

// The share of the tile's picture (its destination rectangle) in the colour.
double shareOf(const TSWMonitor& t, ColorRef colour) {
    int hits = 0;
    int all = 0;
    for (int y = t.DstTop + 1; y < t.DstTop + t.DstHeight - 1; y += 3) {
        for (int x = t.DstLeft + 1; x < t.DstLeft + t.DstWidth - 1; x += 3) {
            ++all;
            hits += near(t.MonBitmap.GetPixelColor(x, y), colour) ? 1 : 0;
        }
    }
    return all > 0 ? static_cast<double>(hits) / all : 0;
}

class WallPointerEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.startWithConfig(kConfig)) GTEST_SKIP() << "recording-server not built";
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) / "wall_pointer";
        fs::remove_all(folder);
        fs::create_directories(folder);
        bool ready = false;
        form = test::loadMainForm(
            test::testClientProgramOptions(test::loginArguments(server.port(), "demo:demo"),
                                           folder / "Ostrel2.conf"),
            &ready);
        ASSERT_TRUE(ready);
        form->resize(1400, 900);
        ASSERT_TRUE(runEventsUntil([&] {
            return app().receivers().FindReceiverOfSource(kCard, "", 0) > 0 &&
                   app().receivers().FindReceiverOfSource(kCardHd, "", 0) > 0;
        }));
    }
    void TearDown() override {
        if (form) form->Quit_Click();
    }

    AppMod& app() { return form->app(); }
    WallWidget& widget() { return form->wallWidget(); }
    TSWMonitor& tile(std::int16_t n) { return *app().monitors().wall().Tile(n); }

    // A tile at (left, top) on the source's receiver, shown once it has a picture.
    std::int16_t showSource(std::int16_t source, int left, int top, int width, int height,
                            TileSizeMode mode) {
        const std::int16_t n = app().monitors().CreateMonitor();
        EXPECT_GT(n, 0);
        TSWMonitor& t = tile(n);
        t.Left = left;
        t.Top = top;
        t.Width = width;
        t.Height = height;
        t.MonitorType = static_cast<std::uint8_t>(mode);
        app().monitors().wall().SetSwMonitorReceiver(
            n, app().receivers().FindReceiverOfSource(source, "", 0), false, -1);
        EXPECT_TRUE(runEventsUntil([&] { return t.DataType == 1 && t.LastFrameID > 0; }, 30000));
        return n;
    }

    void mouse(QEvent::Type type, float x, float y, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, widget().mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(&widget(), &event);
    }
    void select(float x1, float y1, float x2, float y2) {
        mouse(QEvent::MouseButtonPress, x1, y1, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, x2, y2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, x2, y2, Qt::LeftButton, Qt::NoButton);
    }
    // Lets the refresh draw the tile anew from the next picture.
    void redrawn(std::int16_t n) {
        TSWMonitor& t = tile(n);
        ASSERT_EQ(t.LastFrameID, -1);
        ASSERT_TRUE(runEventsUntil([&] { return t.LastFrameID > 0; }, 20000));
    }

    test::BundledServer server;
    fs::path folder;
    test::ClientUnderTest form;
};

TEST_F(WallPointerEndToEndTest, ASelectionGivesItsCoordinatesAndZoomsToItsQuadrant) {
    const std::int16_t n = showSource(kCard, 10, 20, 100, 100, TileSizeMode::Automatic);
    ASSERT_EQ(
        (std::vector<std::int32_t>{tile(n).Width, tile(n).Height, tile(n).DstLeft, tile(n).DstTop}),
        (std::vector<std::int32_t>{642, 482, 1, 1}));

    select(75, 69, 234, 188);
    EXPECT_EQ(app().monitors().wall().ActiveMonitorIndex, n);
    EXPECT_EQ(form->wallPointer().Mode(), WallPointerMode::SelectionMade);
    EXPECT_EQ(widget().ShownOutline(), (WallOutline{75, 69, 234, 188}));
    std::vector<std::u16string> messages;
    wall_commands::ShowCoordinates(app(), form->wallPointer(), [&](const std::u16string& m) {
        messages.push_back(m);
        form->ShowMessage(m);
    });
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"Left=10, Top=10, Width=25, Height=25"}));

    // A selection inside the bottom right quadrant, zoomed: the tile shows
    // that quadrant's colour (and the grid, magnified).
    select(400, 300, 600, 450);
    wall_commands::ZoomSelected(app(), form->wallPointer());
    EXPECT_EQ(form->wallPointer().Mode(), WallPointerMode::Idle);
    EXPECT_FALSE(widget().ShownOutline());
    EXPECT_EQ((std::vector<std::int32_t>{tile(n).SrcLeft, tile(n).SrcTop, tile(n).SrcWidth,
                                         tile(n).SrcHeight}),
              (std::vector<std::int32_t>{389, 279, 201, 151}));
    redrawn(n);
    EXPECT_GT(shareOf(tile(n), kYellow), 0.6);
}

TEST_F(WallPointerEndToEndTest, ToNewMonitorMakesATileOfTheSelectedPart) {
    const std::int16_t n = showSource(kCard, 10, 20, 100, 100, TileSizeMode::Automatic);
    // Inside the top right quadrant.
    select(400, 50, 559, 169);
    const std::int16_t before = app().monitors().CountMonitors();
    wall_commands::SelectionToNewMonitor(app(), form->wallPointer());
    ASSERT_EQ(app().monitors().CountMonitors(), before + 1);
    const std::int16_t added = app().monitors().wall().ZOrder.back();
    ASSERT_NE(added, n);
    const TSWMonitor& t = tile(added);
    EXPECT_EQ((std::vector<std::int32_t>{t.Left, t.Top, t.Width, t.Height}),
              (std::vector<std::int32_t>{100, 100, 160, 120}));
    EXPECT_EQ((std::vector<std::int32_t>{t.SrcLeft, t.SrcTop, t.SrcWidth, t.SrcHeight}),
              (std::vector<std::int32_t>{389, 29, 160, 120}));
    EXPECT_EQ(t.name, "Monitor " + std::to_string(added));
    EXPECT_EQ(t.ReceiverIndex, tile(n).ReceiverIndex);
    // The selection stays on its tile.
    EXPECT_EQ(form->wallPointer().Mode(), WallPointerMode::SelectionMade);
    EXPECT_EQ(app().monitors().wall().ActiveMonitorIndex, n);
    ASSERT_TRUE(runEventsUntil([&] { return t.LastFrameID > 0; }, 20000));
    EXPECT_GT(shareOf(t, kGreen), 0.6);
    EXPECT_LT(shareOf(t, kRed), 0.05);
}

// The 1080p card on a small stretched tile is decoded reduced; 1:1 still
// gives the picture's full size plus the border.
TEST_F(WallPointerEndToEndTest, OneToOneOnAStretchedFullHdTileGivesItsFullSize) {
    const std::int16_t n = showSource(kCardHd, 700, 20, 482, 272, TileSizeMode::Stretched);
    OstrelRec* control = app().receivers().Receiver(tile(n).ReceiverIndex)->control();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(runEventsUntil([&] { return control->decodeScale() > 1; }, 20000));
    // A click makes it the active tile.
    mouse(QEvent::MouseButtonPress, 900, 100, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 900, 100, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(app().monitors().wall().ActiveMonitorIndex, n);
    wall_commands::Resize(app(), form->wallPointer(), TileResize::OneToOne);
    EXPECT_EQ((std::vector<std::int32_t>{tile(n).Width, tile(n).Height}),
              (std::vector<std::int32_t>{1922, 1082}));
    redrawn(n);
    EXPECT_EQ((std::vector<std::int32_t>{tile(n).SrcImageWidth, tile(n).SrcImageHeight}),
              (std::vector<std::int32_t>{1920, 1080}));
}

// Alt+drag and a right click through the widget: the tile moves by the
// pointer's distance, and the right release over a tile asks for the menu
// with the items of that tile.
TEST_F(WallPointerEndToEndTest, AltDragMovesATileAndTheOutlineFollows) {
    const std::int16_t n = showSource(kCard, 10, 20, 100, 100, TileSizeMode::Automatic);
    mouse(QEvent::MouseButtonPress, 100, 100, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    mouse(QEvent::MouseMove, 130, 80, Qt::NoButton, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(widget().ShownOutline(), (WallOutline{40, 0, 682, 482}));
    mouse(QEvent::MouseButtonRelease, 130, 80, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
    EXPECT_EQ((std::vector<std::int32_t>{tile(n).Left, tile(n).Top}),
              (std::vector<std::int32_t>{40, 0}));
    EXPECT_FALSE(widget().ShownOutline());
}

// The right button over a tile opens the window's context menu with the
// items that tile allows, and its items run the tile commands.
TEST_F(WallPointerEndToEndTest, TheContextMenuFollowsTheSelectionAndRunsItsItems) {
    const std::int16_t n = showSource(kCard, 10, 20, 100, 100, TileSizeMode::Automatic);
    QAction* selection = form->Item("SelectionMenu");
    QAction* zoomSelected = form->Item("ZoomSelected");
    QAction* showCoordinates = form->Item("ShowCoordinates");
    ASSERT_NE(selection, nullptr);
    ASSERT_NE(zoomSelected, nullptr);
    ASSERT_NE(showCoordinates, nullptr);

    // No selection yet: the selection items are off.
    mouse(QEvent::MouseButtonPress, 300, 300, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, 300, 300, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(selection->isEnabled());
    EXPECT_FALSE(zoomSelected->isEnabled());
    QMenu* menu = qobject_cast<QMenu*>(selection->parent());
    ASSERT_NE(menu, nullptr);
    runEventsUntil([] { return false; }, 50);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    popup->close();

    // A selection on the tile: the right click keeps it and enables them.
    select(400, 300, 600, 450);
    mouse(QEvent::MouseButtonPress, 500, 400, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, 500, 400, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(form->wallPointer().Mode(), WallPointerMode::SelectionMade);
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_TRUE(zoomSelected->isEnabled());
    EXPECT_TRUE(showCoordinates->isEnabled());
    if (QWidget* open = QApplication::activePopupWidget()) open->close();

    zoomSelected->trigger();
    EXPECT_EQ((std::vector<std::int32_t>{tile(n).SrcLeft, tile(n).SrcTop, tile(n).SrcWidth,
                                         tile(n).SrcHeight}),
              (std::vector<std::int32_t>{389, 279, 201, 151}));
}

// "To clipboard" through the context menu copies the selected part of the
// wall: a selection across the card's middle holds all four quadrant colours.
TEST_F(WallPointerEndToEndTest, TheClipboardHoldsTheSelectedQuadrants) {
    showSource(kCard, 10, 20, 100, 100, TileSizeMode::Automatic);
    // The card's centre (320, 240) lies at wall (331, 261).
    select(291, 221, 370, 300);
    QAction* copy = form->Item("ToClipboard");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(80, 80));
    // Away from the grid lines and the JPEG's blur at the edges.
    const auto at = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return static_cast<ColorRef>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
    };
    EXPECT_TRUE(near(at(20, 20), kRed));
    EXPECT_TRUE(near(at(60, 20), kGreen));
    EXPECT_TRUE(near(at(60, 60), kYellow));
    EXPECT_FALSE(near(at(20, 60), kRed) || near(at(20, 60), kGreen) || near(at(20, 60), kYellow));
}

}  // namespace
}  // namespace ostrel
