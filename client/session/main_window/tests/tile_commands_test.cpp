#include "client/session/main_window/tile_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "client/foundation/core/translation.h"
#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/wall/wall_renderer.h"

namespace ostrel {
namespace {

using Rect4 = std::vector<std::int32_t>;

Rect4 src(const TSWMonitor& t) { return {t.SrcLeft, t.SrcTop, t.SrcWidth, t.SrcHeight}; }
Rect4 dst(const TSWMonitor& t) { return {t.DstLeft, t.DstTop, t.DstWidth, t.DstHeight}; }
Rect4 place(const TSWMonitor& t) { return {t.Left, t.Top, t.Width, t.Height}; }

// A 640 x 480 picture shown 1:1 in a tile at (10, 20), its destination at (1, 1).
void pictureTile(TSWMonitor& t) {
    t.Left = 10;
    t.Top = 20;
    t.Width = 642;
    t.Height = 482;
    t.DataType = kTileDataPicture;
    t.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Automatic);
    t.SrcImageWidth = 640;
    t.SrcImageHeight = 480;
    t.Resize();
}

// The selection from (75, 69) to (234, 188).
constexpr DragFrame kSelection{75, 69, 234, 188};

TEST(TileCommands, SelectionOnA640x480PictureReadsAsPercentNewTileAndZoom) {
    Translation::SelectLanguage(1);
    TSWMonitor t;
    pictureTile(t);
    ASSERT_EQ(dst(t), (Rect4{1, 1, 640, 480}));

    const SelectionRect s = NormalizedSelection(kSelection);
    EXPECT_EQ((std::vector<float>{s.Left, s.Top, s.Width, s.Height}),
              (std::vector<float>{75, 69, 160, 120}));
    const auto p = SelectionPercent(t, kSelection);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (PicturePercent{10, 10, 25, 25}));
    EXPECT_EQ(CoordinatesText(*p), u"Left=10, Top=10, Width=25, Height=25");

    TSWMonitor n;
    t.ReceiverIndex = 4;
    t.PlayerIndex = 2;
    n.Checked = true;
    ASSERT_TRUE(FillTileFromSelection(t, kSelection, 7, n));
    EXPECT_EQ(place(n), (Rect4{100, 100, 160, 120}));
    EXPECT_EQ(src(n), (Rect4{64, 48, 160, 120}));
    EXPECT_EQ(dst(n), (Rect4{0, 0, 158, 118}));
    EXPECT_EQ(n.name, "Monitor 7");
    EXPECT_EQ(n.MonitorType, static_cast<std::uint8_t>(TileSizeMode::Stretched));
    EXPECT_FALSE(n.Checked);
    EXPECT_EQ(n.ReceiverIndex, 4);
    EXPECT_EQ(n.PlayerIndex, 2);
    EXPECT_EQ(n.DataType, kTileDataPicture);
    EXPECT_EQ((Rect4{n.SrcImageWidth, n.SrcImageHeight}), (Rect4{640, 480}));
    EXPECT_EQ(n.LastFrameID, -1);
    {
        // The new tile's source belongs to the 640 x 480 picture: when the
        // source sends twice the size, the same part of the scene is shown.
        TSWMonitor copy;
        ASSERT_TRUE(FillTileFromSelection(t, kSelection, 7, copy));
        copy.SrcImageWidth = 1280;
        copy.SrcImageHeight = 960;
        copy.Resize();
        EXPECT_EQ(src(copy), (Rect4{128, 96, 320, 240}));
    }

    ASSERT_TRUE(ZoomSelected(t, kSelection));
    EXPECT_EQ(src(t), (Rect4{64, 48, 160, 120}));
    EXPECT_EQ(dst(t), (Rect4{1, 1, 640, 480}));
    EXPECT_EQ(place(t), (Rect4{10, 20, 642, 482}));
    EXPECT_EQ(t.MonitorType, static_cast<std::uint8_t>(TileSizeMode::Stretched));
    EXPECT_EQ(t.LastFrameID, -1);

    // 1:1 right after the zoom: the selection's size in picture pixels plus 2.
    ASSERT_TRUE(ResizeFromPicture(t, TileResize::OneToOne));
    EXPECT_EQ(place(t), (Rect4{10, 20, 162, 122}));
    EXPECT_EQ(dst(t), (Rect4{0, 0, 160, 120}));
    EXPECT_EQ(src(t), (Rect4{64, 48, 160, 120}));

    ZoomFull(t);
    EXPECT_EQ(src(t), (Rect4{0, 0, 640, 480}));
    EXPECT_EQ(dst(t), (Rect4{1, 1, 160, 120}));
}

TEST(TileCommands, AFixedTileWithACentredPictureMapsTheSamePart) {
    TSWMonitor t;
    t.Left = 0;
    t.Top = 0;
    t.Width = 802;
    t.Height = 602;
    t.DataType = kTileDataPicture;
    t.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Fixed);
    t.SrcImageWidth = 640;
    t.SrcImageHeight = 480;
    t.Resize();
    ASSERT_EQ(dst(t), (Rect4{81, 61, 640, 480}));
    // The same part of the picture as kSelection on the 1:1 tile.
    const DragFrame frame{81 + 64, 61 + 48, 81 + 64 + 159, 61 + 48 + 119};
    ASSERT_TRUE(ZoomSelected(t, frame));
    EXPECT_EQ(src(t), (Rect4{64, 48, 160, 120}));
}

// The percentages: the whole picture, the limits, and a 2 x 2 selection.
TEST(TileCommands, PercentagesAreKeptInsideThePicture) {
    TSWMonitor t;
    pictureTile(t);
    struct Case {
        const char* name;
        DragFrame frame;
        PicturePercent want;
    };
    const Case cases[] = {
        {"whole picture", SelectAllFrame(t), {0, 0, 100, 100}},
        // x rounds up to 100 with a width of 1: x becomes 99.
        {"rounded past the right edge", {11 + 637, 21, 11 + 637, 21 + 479}, {99, 0, 1, 100}},
        {"two by two", {300, 300, 301, 301}, {45, 58, 1, 1}},
        {"corners given backwards", {234, 188, 75, 69}, {10, 10, 25, 25}},
    };
    for (const Case& c : cases) {
        const auto p = SelectionPercent(t, c.frame);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(*p, c.want) << c.name;
    }
    EXPECT_EQ(SelectAllFrame(t), (DragFrame{11, 21, 651, 501}));
}

TEST(TileCommands, ResizeSizesTheTileFromThePicture) {
    struct Case {
        const char* name;
        TileResize how;
        std::uint8_t mode;
        Rect4 place;
        Rect4 source;
    };
    const auto automatic = static_cast<std::uint8_t>(TileSizeMode::Automatic);
    const auto stretched = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    // A tile showing the source (10, 20, 321, 200) of a 640 x 480 picture.
    const Case cases[] = {
        {"1:1", TileResize::OneToOne, stretched, {5, 6, 323, 202}, {10, 20, 321, 200}},
        {"double", TileResize::Double, stretched, {5, 6, 644, 402}, {10, 20, 321, 200}},
        // 321 / 2 + 2 = 162.5 rounds to the even 162.
        {"half", TileResize::Half, stretched, {5, 6, 162, 102}, {10, 20, 321, 200}},
        {"image size", TileResize::ImageSize, automatic, {5, 6, 642, 482}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        TSWMonitor t;
        t.Left = 5;
        t.Top = 6;
        t.Width = 300;
        t.Height = 300;
        t.DataType = kTileDataPicture;
        t.MonitorType = automatic;
        t.SrcImageWidth = 640;
        t.SrcImageHeight = 480;
        t.SrcLeft = 10;
        t.SrcTop = 20;
        t.SrcWidth = 321;
        t.SrcHeight = 200;
        ASSERT_TRUE(ResizeFromPicture(t, c.how)) << c.name;
        EXPECT_EQ(t.MonitorType, c.mode) << c.name;
        EXPECT_EQ(place(t), c.place) << c.name;
        EXPECT_EQ(src(t), c.source) << c.name;
        EXPECT_EQ(dst(t), (Rect4{0, 0, c.place[2] - 2, c.place[3] - 2})) << c.name;
        EXPECT_EQ(t.LastFrameID, -1) << c.name;
    }
    for (const std::uint8_t type : {kTileDataNone, kTileDataText, kTileDataEventList}) {
        TSWMonitor t;
        t.Width = 300;
        t.DataType = type;
        t.SrcWidth = 321;
        EXPECT_FALSE(ResizeFromPicture(t, TileResize::OneToOne)) << int(type);
        EXPECT_EQ(t.Width, 300);
    }
}

// A tile made from a 2 x 2 selection has no destination width; a tile that
// never saw a picture has no picture size. Commands that would divide by
// them do nothing, and nothing becomes a NaN.
TEST(TileCommands, ZeroSizesDoNothing) {
    TSWMonitor t;
    pictureTile(t);
    TSWMonitor small;
    ASSERT_TRUE(FillTileFromSelection(t, DragFrame{300, 300, 301, 301}, 2, small));
    ASSERT_EQ(dst(small), (Rect4{0, 0, 0, 0}));
    const DragFrame frame{100, 100, 100, 100};
    const Rect4 before = src(small);
    EXPECT_FALSE(SelectionPercent(small, frame));
    EXPECT_FALSE(ZoomSelected(small, frame));
    EXPECT_EQ(src(small), before);
    TSWMonitor third;
    EXPECT_FALSE(FillTileFromSelection(small, frame, 3, third));
    EXPECT_EQ(third.Width, 0);

    TSWMonitor unseen;
    unseen.Width = unseen.Height = 100;
    unseen.DstWidth = unseen.DstHeight = 98;
    EXPECT_FALSE(SelectionPercent(unseen, frame));
}

// The receiver decodes the 1920 x 1080 picture at half its size: the
// commands still speak full-size pixels, and a zoom shows the part chosen.
TEST(TileCommands, HalfSizeDecodeKeepsFullSizeCoordinates) {
    SWMonitorLib wall;
    test::FakeWallHost host;
    test::FakeSource& source = host.source(1);
    source.setReducedPicture(1920, 1080, 2, 0x0000FF, 1);
    // The bottom right quadrant of the decoded surface in green.
    for (int y = source.height / 2; y < source.height; ++y) {
        for (int x = source.width / 2; x < source.width; ++x) source.paint(x, y, 0x00FF00);
    }
    const std::int16_t n = wall.AppendTile();
    TSWMonitor& t = *wall.Tile(n);
    t.Left = 0;
    t.Top = 0;
    t.Width = 482;
    t.Height = 272;
    t.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    wall.SetSwMonitorReceiver(n, 1, false, -1);
    wall.ZOrder.push_back(n);
    WallRenderer renderer(wall, host);
    renderer.RenderTile(n);
    ASSERT_EQ((Rect4{t.SrcImageWidth, t.SrcImageHeight}), (Rect4{1920, 1080}));
    ASSERT_EQ(dst(t), (Rect4{1, 1, 480, 270}));

    // A selection inside the bottom right quadrant on the wall.
    ASSERT_TRUE(ZoomSelected(t, DragFrame{300, 180, 419, 239}));
    EXPECT_EQ(src(t), (Rect4{1196, 716, 480, 240}));
    renderer.RenderTile(n);
    EXPECT_EQ(t.MonBitmap.GetPixelColor(240, 135), 0x00FF00u);
    EXPECT_EQ(t.MonBitmap.GetPixelColor(5, 5), 0x00FF00u);

    ZoomFull(t);
    ASSERT_TRUE(ResizeFromPicture(t, TileResize::OneToOne));
    EXPECT_EQ((Rect4{t.Width, t.Height}), (Rect4{1922, 1082}));
}

// A 640 x 480 picture shown 1:1 in a tile at (10, 20) whose destination
// rectangle starts at (1, 1).
void OneToOne(TSWMonitor& t) {
    t.Left = 10;
    t.Top = 20;
    t.Width = 642;
    t.Height = 482;
    t.DstLeft = 1;
    t.DstTop = 1;
    t.DstWidth = 640;
    t.DstHeight = 480;
    t.SrcLeft = 0;
    t.SrcTop = 0;
    t.SrcWidth = 640;
    t.SrcHeight = 480;
    t.SrcImageWidth = 640;
    t.SrcImageHeight = 480;
}

TEST(SelectionPercent, WorkedCases) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        PicturePercent expected;
    };
    const Case cases[] = {
        {"a quarter in each direction", 75, 69, 234, 188, {10, 10, 25, 25}},
        {"corners given the other way round", 234, 188, 75, 69, {10, 10, 25, 25}},
        {"the whole picture, edges included", 11, 21, 651, 501, {0, 0, 100, 100}},
        {"2 x 2 pixels is never 0 wide", 100, 100, 101, 101, {14, 16, 1, 1}},
        {"beyond the top left", 0, 0, 20, 20, {0, 0, 3, 4}},
        // x = 99.4 rounds to 99 and w = 2; x + w > 100 moves x back to 98.
        {"past the right edge", 647, 21, 656, 30, {98, 0, 2, 2}},
    };
    TSWMonitor t;
    OneToOne(t);
    for (const Case& c : cases) {
        const std::optional<PicturePercent> area = SelectionPercent(t, {c.x1, c.y1, c.x2, c.y2});
        ASSERT_TRUE(area.has_value()) << c.what;
        EXPECT_EQ(*area, c.expected) << c.what << ": " << area->Left << "," << area->Top << ","
                                     << area->Width << "," << area->Height;
    }
}

TEST(SelectionPercent, ZoomedAndReducedTilesMapThroughTheirSourceRectangle) {
    TSWMonitor t;
    OneToOne(t);
    // Zoomed: the source rectangle (64, 48, 160, 120) stretched over 640 x 480.
    t.SrcLeft = 64;
    t.SrcTop = 48;
    t.SrcWidth = 160;
    t.SrcHeight = 120;
    EXPECT_EQ(SelectionPercent(t, {11, 21, 650, 500}), (PicturePercent{10, 10, 25, 25}));
    // A 1080p picture on a 480 x 270 tile: the same fractions of the picture.
    OneToOne(t);
    t.DstWidth = 480;
    t.DstHeight = 270;
    t.SrcWidth = 1920;
    t.SrcHeight = 1080;
    t.SrcImageWidth = 1920;
    t.SrcImageHeight = 1080;
    EXPECT_EQ(SelectionPercent(t, {11 + 48, 21 + 27, 11 + 48 + 119, 21 + 27 + 67}),
              (PicturePercent{10, 10, 25, 25}));
}

TEST(SelectionPercent, NothingToDivideByDoesNothing) {
    for (int which = 0; which < 4; ++which) {
        TSWMonitor t;
        OneToOne(t);
        (which == 0   ? t.DstWidth
         : which == 1 ? t.DstHeight
         : which == 2 ? t.SrcImageWidth
                      : t.SrcImageHeight) = 0;
        EXPECT_FALSE(SelectionPercent(t, {75, 69, 234, 188}).has_value()) << which;
    }
}

}  // namespace
}  // namespace ostrel
