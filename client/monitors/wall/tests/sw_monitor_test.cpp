/*
 * Exercises a monitor-wall tile through its public fields and methods: hit testing, fitting
 * picture rectangles, scrolling, drawing and copying. The geometry tests set fields on a bare tile
 * and read the fields back. The drawing tests first give the tile real bitmaps through a shared
 * helper, call one draw method and then probe single pixels on both sides of each expected edge.
 * Event-list tests also serialise a list, let the tile parse it while drawing, and read the
 * computed line offsets back from the tile. Expected coordinates are exact, so a change to a
 * margin, font or colour in the drawing code shows up here.
 */
#include "client/monitors/wall/sw_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/foundation/core/ostrel_event.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// Colours hold red in the lowest byte, then green, then blue. The comparisons below are exact, so
// the blue value of 1 inside the green and yellow constants has to match as well.
constexpr ColorRef kTileColour = 0x7F7F7F;
constexpr ColorRef kGreen = 0x1FF00;
constexpr ColorRef kYellow = 0x1C0C0;
constexpr ColorRef kRed = 0xFF;
constexpr ColorRef kDarkGrey = 0x3F3F3F;

// A tile as the client state sets one up, with its surfaces painted in one
// colour so that drawing shows against it.
void prepareTile(TSWMonitor& tile, int width, int height) {
    // The tile's size fields and its bitmap size are separate state that the draw methods both
    // depend on, so they are set together here. The degenerate-tile test deliberately makes them
    // disagree afterwards.
    tile.Width = width;
    tile.Height = height;
    tile.MonBitmap.InitBitmap(width, height, 24);
    tile.MonBitmap.SetFont("Fixedsys", 9, false, false, false, false);
    tile.MonBitmap.HDC()->fillRect({0, 0, width, height}, kTileColour);
    // The caption surface starts at one pixel, so any larger size seen later comes from
    // DrawCaption having resized it.
    tile.CaptionBitmap.InitBitmap(1, 1, 24);
    tile.CaptionBitmap.SetFont("Fixedsys", 9, false, false, false, false);
}

// Reads the surface row by row into one vector, so two snapshots compare equal only if no pixel
// changed. Tests use it to prove that a call drew nothing at all, which probing a few points could
// not.
std::vector<ColorRef> pixelsOf(const TBitmap& bmp) {
    std::vector<ColorRef> out;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) out.push_back(bmp.GetPixelColor(x, y));
    return out;
}

// --- Hit test ---

TEST(TilePointIsInside, LeftAndTopEdgesCountRightAndBottomDoNot) {
    // The tile covers x from 10 up to but not including 110, and y from 20 up to but not including
    // 70. Coordinates stay fractional: 109.5 is still inside and 9.9 is outside, so rounding to
    // whole pixels before the comparison would break both cases.
    TSWMonitor tile;
    tile.Left = 10;
    tile.Top = 20;
    tile.Width = 100;
    tile.Height = 50;
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {10, 20, true},    {109.5f, 69.5f, true}, {110, 20, false}, {10, 70, false},
        {9.9f, 30, false}, {50, 19.9f, false},    {60, 40, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tile.PointIsInside(c.x, c.y), c.inside) << c.x << "," << c.y;
    // A free tile is never hit, even at (60, 40), which was inside a moment ago.
    tile.IsFree = true;
    EXPECT_FALSE(tile.PointIsInside(60, 40));
}

// --- Rectangles ---

struct RectCase {
    const char* what;
    // Mode 0 sizes the tile to the picture, 1 shows the picture unscaled and centred, and 2
    // stretches the source area over the tile. The value goes straight into MonitorType.
    std::uint8_t mode;
    int width, height;            // tile
    int imageWidth, imageHeight;  // picture
    // Left, top, width, height, as in the two expected rectangles below. Only the stretched mode
    // takes this as a zoom area; the other two modes overwrite it.
    int srcIn[4];                 // source before Resize
    // Differs from the input size only in the automatic case, where a 352 x 288 picture gives a
    // 354 x 290 tile: one border pixel on each side.
    int tileOut[2];               // tile size after
    int dst[4];
    int src[4];
};

class TileResize : public ::testing::TestWithParam<RectCase> {};

// Resize works from the tile's fields alone, so no bitmap is needed. All inputs, including the
// picture size and the old source area, must be in place before the call.
TEST_P(TileResize, FitsTheRectanglesToTheTile) {
    const RectCase& c = GetParam();
    TSWMonitor tile;
    tile.DataType = kTileDataPicture;
    tile.MonitorType = c.mode;
    tile.Width = c.width;
    tile.Height = c.height;
    tile.SrcImageWidth = c.imageWidth;
    tile.SrcImageHeight = c.imageHeight;
    tile.SrcLeft = c.srcIn[0];
    tile.SrcTop = c.srcIn[1];
    tile.SrcWidth = c.srcIn[2];
    tile.SrcHeight = c.srcIn[3];
    // Starts from a value other than -1, so the check after Resize proves that the call itself
    // reset the frame number.
    tile.LastFrameID = 12;

    tile.Resize();

    EXPECT_EQ(tile.LastFrameID, -1);
    EXPECT_TRUE(tile.RefreshNeeded);
    EXPECT_EQ(tile.Width, c.tileOut[0]);
    EXPECT_EQ(tile.Height, c.tileOut[1]);
    // Comparing the four values as one vector prints the whole rectangle when a case fails,
    // instead of a single field.
    EXPECT_EQ((std::vector<int>{tile.DstLeft, tile.DstTop, tile.DstWidth, tile.DstHeight}),
              (std::vector<int>(c.dst, c.dst + 4)));
    EXPECT_EQ((std::vector<int>{tile.SrcLeft, tile.SrcTop, tile.SrcWidth, tile.SrcHeight}),
              (std::vector<int>(c.src, c.src + 4)));
}

// The usable area is the tile less a one-pixel border, so 102 x 82 leaves 100 x 80. A 160 x 120
// picture is cropped equally on both sides: source left (160 - 100) / 2 = 30, top (120 - 80) / 2 =
// 20. A 40 x 30 picture is centred instead: 1 + (100 - 40) / 2 = 31 and 1 + (80 - 30) / 2 = 26.
// Each axis decides on its own. When stretching, a zero source height selects the whole picture,
// 100 + 100 is trimmed at 160 to a width of 60, and an area wholly outside ends as the last pixel,
// (159, 119).
INSTANTIATE_TEST_SUITE_P(SizeModes, TileResize,
                         ::testing::Values(RectCase{"fixed, cropped",
                                                    1,
                                                    102,
                                                    82,
                                                    160,
                                                    120,
                                                    {0, 0, 0, 0},
                                                    {102, 82},
                                                    {1, 1, 100, 80},
                                                    {30, 20, 100, 80}},
                                           RectCase{"fixed, centred",
                                                    1,
                                                    102,
                                                    82,
                                                    40,
                                                    30,
                                                    {0, 0, 0, 0},
                                                    {102, 82},
                                                    {31, 26, 40, 30},
                                                    {0, 0, 40, 30}},
                                           RectCase{"fixed, one axis each way",
                                                    1,
                                                    102,
                                                    82,
                                                    40,
                                                    120,
                                                    {5, 5, 5, 5},
                                                    {102, 82},
                                                    {31, 1, 40, 80},
                                                    {0, 20, 40, 80}},
                                           RectCase{"automatic",
                                                    0,
                                                    10,
                                                    10,
                                                    352,
                                                    288,
                                                    {7, 7, 7, 7},
                                                    {354, 290},
                                                    {1, 1, 352, 288},
                                                    {0, 0, 352, 288}},
                                           RectCase{"stretched, unset source",
                                                    2,
                                                    202,
                                                    152,
                                                    320,
                                                    240,
                                                    {0, 0, 0, 0},
                                                    {202, 152},
                                                    {1, 1, 200, 150},
                                                    {0, 0, 320, 240}},
                                           RectCase{"stretched, zero height",
                                                    2,
                                                    202,
                                                    152,
                                                    320,
                                                    240,
                                                    {10, 10, 50, 0},
                                                    {202, 152},
                                                    {1, 1, 200, 150},
                                                    {0, 0, 320, 240}},
                                           RectCase{"stretched, zoom kept",
                                                    2,
                                                    202,
                                                    152,
                                                    320,
                                                    240,
                                                    {40, 30, 100, 80},
                                                    {202, 152},
                                                    {1, 1, 200, 150},
                                                    {40, 30, 100, 80}},
                                           RectCase{"stretched, zoom past the picture",
                                                    2,
                                                    202,
                                                    152,
                                                    160,
                                                    120,
                                                    {100, 90, 100, 80},
                                                    {202, 152},
                                                    {1, 1, 200, 150},
                                                    {100, 90, 60, 30}},
                                           RectCase{"stretched, zoom wholly outside",
                                                    2,
                                                    202,
                                                    152,
                                                    160,
                                                    120,
                                                    {400, 300, 10, 10},
                                                    {202, 152},
                                                    {1, 1, 200, 150},
                                                    {159, 119, 1, 1}}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "fixed, cropped" becomes "fixed__cropped". Names
                             // must still be unique after the replacement.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Resize depends on what an earlier call left behind: the source area is kept relative to the
// picture size it was set for, so the order of the calls below matters.
TEST(TileResizeStretched, SourceFollowsAPictureOfAnotherSize) {
    TSWMonitor tile;
    tile.DataType = kTileDataPicture;
    tile.MonitorType = 2;
    tile.Width = 202;
    tile.Height = 152;
    tile.SrcImageWidth = 640;
    tile.SrcImageHeight = 480;
    tile.Resize();
    ASSERT_EQ(tile.SrcWidth, 640);

    // A smaller picture follows: the whole-picture source shrinks with it
    // rather than reading past the new picture.
    tile.SrcImageWidth = 320;
    // Both picture dimensions are changed before the next Resize; calling it in between would fit
    // the source to a picture of 320 x 480.
    tile.SrcImageHeight = 240;
    tile.Resize();
    EXPECT_EQ((std::vector<int>{tile.SrcLeft, tile.SrcTop, tile.SrcWidth, tile.SrcHeight}),
              (std::vector<int>{0, 0, 320, 240}));

    // A zoomed area keeps its place on the picture when the size changes.
    tile.SrcLeft = 80;
    tile.SrcTop = 60;
    tile.SrcWidth = 160;
    tile.SrcHeight = 120;
    // Resizes once while the picture is still 320 x 240, so the zoom area is established for that
    // size. After the change to 160 x 120 each value is scaled by 160 / 320, giving 40, 30, 80 and
    // 60.
    tile.Resize();
    tile.SrcImageWidth = 160;
    tile.SrcImageHeight = 120;
    tile.Resize();
    EXPECT_EQ((std::vector<int>{tile.SrcLeft, tile.SrcTop, tile.SrcWidth, tile.SrcHeight}),
              (std::vector<int>{40, 30, 80, 60}));
}

TEST(TileResizeOthers, TextTileOnlyResetsTheTopAndForcesARedraw) {
    TSWMonitor tile;
    tile.DataType = kTileDataText;
    // Mode 0 would resize a picture tile to the picture plus its border. Here the width must stay
    // 50, which shows that the data type is considered before the size mode.
    tile.MonitorType = 0;
    tile.Width = 50;
    tile.Height = 40;
    tile.SrcImageWidth = 352;
    tile.SrcTop = 9;
    tile.SrcLeft = 4;
    tile.DstWidth = 3;
    tile.Resize();
    EXPECT_EQ(tile.SrcTop, 0);
    EXPECT_EQ(tile.SrcLeft, 4);
    EXPECT_EQ(tile.DstWidth, 3);
    EXPECT_EQ(tile.Width, 50);
    EXPECT_EQ(tile.LastFrameID, -1);
    EXPECT_TRUE(tile.RefreshNeeded);
}

TEST(TileResizeOthers, UnknownSizeModeChangesNoRectangle) {
    TSWMonitor tile;
    tile.DataType = kTileDataPicture;
    // Mode 3 matches none of the handled modes. The rectangles stay as they were, yet a redraw is
    // still requested, so that step does not depend on the mode.
    tile.MonitorType = 3;
    tile.Width = 50;
    tile.SrcImageWidth = 352;
    tile.SrcLeft = 4;
    tile.DstLeft = 6;
    tile.Resize();
    EXPECT_EQ(tile.Width, 50);
    EXPECT_EQ(tile.SrcLeft, 4);
    EXPECT_EQ(tile.DstLeft, 6);
    EXPECT_TRUE(tile.RefreshNeeded);
}

// --- Scrolling ---

TEST(TileScrollText, StepsOnlyTextAndEventListTiles) {
    // One step is 15 and its direction follows the flag: 0, 15, 0, -15. ScrollText sets no lower
    // limit itself; the event-list tests show the position being brought back into range when the
    // list is drawn.
    for (std::uint8_t type : {kTileDataText, kTileDataEventList}) {
        TSWMonitor tile;
        tile.DataType = type;
        tile.ScrollText(true);
        EXPECT_EQ(tile.TextScrollPos, 15);
        tile.ScrollText(false);
        tile.ScrollText(false);
        EXPECT_EQ(tile.TextScrollPos, -15);
        EXPECT_TRUE(tile.RefreshNeeded);
    }
    // A picture tile has no text to move, so neither the position nor the redraw flag may change.
    TSWMonitor picture;
    picture.DataType = kTileDataPicture;
    picture.ScrollText(true);
    EXPECT_EQ(picture.TextScrollPos, 0);
    EXPECT_FALSE(picture.RefreshNeeded);
}

// --- Status square ---

struct IndicatorCase {
    std::uint8_t dataType;
    std::uint8_t status;
    // Expected fill of the square; the outline is dark grey whatever the status.
    ColorRef inside;
};

// Each case pairs a data type with a status, because the type can override the status colour.
class TileIndicator : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(TileIndicator, SquareAtTheTopRightInTheStatusColour) {
    const IndicatorCase& c = GetParam();
    TSWMonitor tile;
    prepareTile(tile, 20, 20);
    // The brush is set before the call since DrawIndicator picks a new one only for a status it
    // knows. With status 9 this colour therefore shows inside the square.
    tile.MonBitmap.setBrushColor(0x123456);  // what an unknown status keeps
    tile.DataType = c.dataType;
    tile.DataStatus = c.status;
    tile.DrawIndicator();
    const TBitmap& b = tile.MonBitmap;
    // The square covers x 10 to 16 and y 5 to 11, its outline dark grey.
    EXPECT_EQ(b.GetPixelColor(10, 5), kDarkGrey);
    EXPECT_EQ(b.GetPixelColor(16, 11), kDarkGrey);
    EXPECT_EQ(b.GetPixelColor(13, 8), c.inside);
    // The first pixel inside the outline, which shows that the border is one pixel thick. The four
    // probes after it lie just outside each side and catch a square that is shifted or too large.
    EXPECT_EQ(b.GetPixelColor(11, 6), c.inside);
    EXPECT_EQ(b.GetPixelColor(9, 8), kTileColour);
    EXPECT_EQ(b.GetPixelColor(17, 8), kTileColour);
    EXPECT_EQ(b.GetPixelColor(13, 4), kTileColour);
    EXPECT_EQ(b.GetPixelColor(13, 12), kTileColour);
}

// Data type 0 gives dark grey even with status 2. For the other types, 0 is green, 1 is yellow and
// 2 is red, and the type itself makes no difference, as type 7 shows.
INSTANTIATE_TEST_SUITE_P(Statuses, TileIndicator,
                         ::testing::Values(IndicatorCase{0, 0, kDarkGrey},
                                           IndicatorCase{0, 2, kDarkGrey},
                                           IndicatorCase{1, 0, kGreen},
                                           IndicatorCase{2, 1, kYellow}, IndicatorCase{7, 2, kRed},
                                           IndicatorCase{1, 9, 0x123456}));

// --- Caption ---

class TileCaption : public ::testing::Test {
protected:
    // Shown, with the changed-settings flag off, so a rebuild in these tests comes from the text
    // or size unless a test sets the flag itself.
    CaptionStyle style_{true, 0xFFFFFF, 0x00FF00, false};
};

TEST_F(TileCaption, OneLineInTheCaptionColoursAtTheTopLeft) {
    TSWMonitor tile;
    prepareTile(tile, 200, 100);
    tile.name = "Monitor 3";
    tile.DrawCaption(style_);

    // The widths in these tests fit 8 pixels per character plus 2: nine characters give 74, and
    // "Cam 2" gives 42. A different font or padding would move all the probe positions below.
    EXPECT_EQ(tile.CaptionBitmap.Width(), 74);
    EXPECT_EQ(tile.CaptionBitmap.Height(), 14);
    EXPECT_EQ(tile.CurrentCaption, "Monitor 3");
    const TBitmap& b = tile.MonBitmap;
    // The caption is copied to (1, 1): its last columns are background, the
    // tile is untouched around it.
    EXPECT_EQ(b.GetPixelColor(1 + 73, 1), style_.Background);
    EXPECT_EQ(b.GetPixelColor(1 + 73, 14), style_.Background);
    EXPECT_EQ(b.GetPixelColor(0, 0), kTileColour);
    EXPECT_EQ(b.GetPixelColor(1 + 74, 5), kTileColour);
    EXPECT_EQ(b.GetPixelColor(5, 15), kTileColour);
    // The text itself is drawn in the font colour.
    int textPixels = 0;
    // Counts every pixel in the caption's area that is not background. Only "more than none" is
    // required, so the check does not depend on exact glyph shapes.
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 75; ++x) textPixels += b.GetPixelColor(x, y) != style_.Background;
    EXPECT_GT(textPixels, 0);
}

TEST_F(TileCaption, CutAtTheTileAndNeverNegative) {
    struct Case {
        int width, height;
        int captionWidth, captionHeight;
    };
    // The width is limited to the tile's width less 2, so 50 gives 48, and it stops at 0 when the
    // tile is 1 wide, where the subtraction would give -1. The height is limited to the tile's
    // full height: 10 gives 10, not 8.
    const Case cases[] = {{50, 100, 48, 14}, {200, 10, 74, 10}, {2, 100, 0, 14}, {1, 100, 0, 14}};
    for (const Case& c : cases) {
        TSWMonitor tile;
        prepareTile(tile, c.width, c.height);
        tile.name = "Monitor 3";
        tile.DrawCaption(style_);
        EXPECT_EQ(tile.CaptionBitmap.Width(), c.captionWidth) << c.width << "x" << c.height;
        EXPECT_EQ(tile.CaptionBitmap.Height(), c.captionHeight) << c.width << "x" << c.height;
    }
}

TEST_F(TileCaption, HiddenCaptionDrawsNothing) {
    TSWMonitor tile;
    prepareTile(tile, 200, 100);
    tile.name = "Monitor 3";
    // Taken after the surface is prepared, so the comparison covers only what DrawCaption does.
    const auto before = pixelsOf(tile.MonBitmap);
    CaptionStyle hidden = style_;
    hidden.Show = false;
    tile.DrawCaption(hidden);
    EXPECT_EQ(pixelsOf(tile.MonBitmap), before);
    // The remembered text stays empty too, so a hidden caption is not recorded as already drawn.
    EXPECT_TRUE(tile.CurrentCaption.empty());
}

TEST_F(TileCaption, PictureIsReusedUntilTextSizeOrSettingsChange) {
    TSWMonitor tile;
    prepareTile(tile, 200, 100);
    tile.name = "Cam";
    tile.DrawCaption(style_);
    // "Cam" gives a caption 26 pixels wide, so column 25 is its last one and lies clear of the
    // text. Probing there reads the background colour the cached picture was built with.
    ASSERT_EQ(tile.CaptionBitmap.GetPixelColor(25, 2), style_.Background);

    // New colours alone do not rebuild the picture...
    CaptionStyle blue = style_;
    blue.Background = 0xFF0000;
    tile.DrawCaption(blue);
    EXPECT_EQ(tile.CaptionBitmap.GetPixelColor(25, 2), style_.Background);
    // ...the changed-settings flag does.
    blue.SettingsChanged = true;
    tile.DrawCaption(blue);
    EXPECT_EQ(tile.CaptionBitmap.GetPixelColor(25, 2), blue.Background);
    // The rebuilt picture must also reach the tile, where it sits one pixel in from the left and
    // top.
    EXPECT_EQ(tile.MonBitmap.GetPixelColor(1 + 25, 1 + 2), blue.Background);

    // So does a new name.
    tile.name = "Cam 2";
    // The flag is off again in this style, so the changed name alone has to trigger the rebuild.
    // The new picture takes the colours passed with this call, not the blue ones from before.
    tile.DrawCaption(style_);
    EXPECT_EQ(tile.CaptionBitmap.Width(), 42);
    EXPECT_EQ(tile.CaptionBitmap.GetPixelColor(41, 2), style_.Background);
}

// --- Scroll bar ---

TEST(TileScrollBar, TrackAlongTheRightEdgeAndThumbByPosition) {
    TSWMonitor tile;
    prepareTile(tile, 200, 120);
    // The arguments are minimum, maximum and position. A larger position moves the thumb up,
    // matching an event list that rests at its bottom at position 0.
    tile.DrawScrollBar(0, 100, 0);
    const TBitmap& b = tile.MonBitmap;
    constexpr ColorRef kTrack = 0xC0C0C0, kThumbEdge = 0x404040, kThumb = 0xE0E0E0;
    // Track at (193, 1), 6 x 118.
    EXPECT_EQ(b.GetPixelColor(193, 1), kTrack);
    EXPECT_EQ(b.GetPixelColor(198, 118), kTrack);
    EXPECT_EQ(b.GetPixelColor(199, 50), kTileColour);
    EXPECT_EQ(b.GetPixelColor(192, 50), kTileColour);
    EXPECT_EQ(b.GetPixelColor(195, 0), kTileColour);
    EXPECT_EQ(b.GetPixelColor(195, 119), kTileColour);
    // Thumb: length 63 at y 55 (position at the minimum sits at the bottom).
    EXPECT_EQ(b.GetPixelColor(194, 55), kThumbEdge);
    EXPECT_EQ(b.GetPixelColor(197, 117), kThumbEdge);
    EXPECT_EQ(b.GetPixelColor(195, 56), kThumb);
    EXPECT_EQ(b.GetPixelColor(195, 54), kTrack);
    EXPECT_EQ(b.GetPixelColor(195, 118), kTrack);

    TSWMonitor top;
    prepareTile(top, 200, 120);
    // At the maximum the thumb starts at y 2, again one pixel inside the track, so its travel over
    // the whole range is 55 - 2 = 53 pixels.
    top.DrawScrollBar(0, 100, 100);
    EXPECT_EQ(top.MonBitmap.GetPixelColor(194, 2), kThumbEdge);
    EXPECT_EQ(top.MonBitmap.GetPixelColor(195, 1), kTrack);
}

// A side of 19 pixels is too small for a bar, whichever side it is. An empty or reversed range and
// a position one step outside it are ignored rather than clamped; positions exactly on the limits
// are drawn, as the previous test shows.
TEST(TileScrollBar, NothingOnSmallTilesOrBadRanges) {
    struct Case {
        int width, height, min, max, position;
    };
    const Case cases[] = {{19, 100, 0, 10, 5},  {100, 19, 0, 10, 5},   {100, 100, 10, 10, 10},
                          {100, 100, 10, 0, 5}, {100, 100, 0, 10, 11}, {100, 100, 0, 10, -1}};
    for (const Case& c : cases) {
        TSWMonitor tile;
        prepareTile(tile, c.width, c.height);
        const auto before = pixelsOf(tile.MonBitmap);
        tile.DrawScrollBar(c.min, c.max, c.position);
        EXPECT_EQ(pixelsOf(tile.MonBitmap), before)
            << c.width << "x" << c.height << " " << c.min << ".." << c.max << " @" << c.position;
    }
}

// --- Event list ---

ByteString eventList(int count, double firstTime) {
    // Builds the serialised form that DrawEventList takes. All events fall on day 45000, one every
    // 60 seconds from the given time, with texts numbered from 1 to match the 1-based event
    // indices used in the tests.
    OstrelEventList list;
    for (int i = 0; i < count; ++i) {
        OstrelEvent event;
        const std::string text = "Event " + std::to_string(i + 1);
        event.SetData(45000, firstTime + 60 * i, text);
        list.AddEventObject(event);
    }
    return list.toString();
}

// Hides the caption so that the list position does not depend on it, and shortens the long
// DrawEventList call to the arguments that vary.
class TileEventList : public ::testing::Test {
protected:
    void draw(TSWMonitor& tile, const ByteString& data, bool autoScroll, double time,
              std::int32_t dragOffset = 0) {
        // A time of 0 also passes day 0, which stands for having no current moment, so no event
        // becomes active. Any positive time is placed on the same day as the generated events.
        tile.DrawEventList(0xFFFFFF, data, autoScroll, time > 0 ? 45000 : 0, time, caption_,
                           dragOffset);
    }
    CaptionStyle caption_{false, 0, 0, false};
};

TEST_F(TileEventList, ShortListStartsBelowTheCaptionWithoutScrolling) {
    TSWMonitor tile;
    prepareTile(tile, 200, 300);
    // A leftover position from a longer list. Three lines fit into 300 pixels, so drawing has to
    // bring it back to 0.
    tile.TextScrollPos = 40;
    draw(tile, eventList(3, 3600), false, 0);
    ASSERT_EQ(tile.EventData.GetEventCount(), 3);
    EXPECT_EQ(tile.TextScrollPos, 0);
    EXPECT_EQ(tile.CurrentEventIndex, -1);
    // The offset is the bottom of an event's text, where its separator line is drawn. The first
    // event starts at y 13, so subtracting 13 leaves the line height. Each further event adds that
    // height and a gap of 3.
    const int first = tile.EventData.getVerticalOffset(1);
    const int lineHeight = first - 13;
    EXPECT_GT(lineHeight, 0);
    EXPECT_EQ(tile.EventData.getVerticalOffset(2), first + 3 + lineHeight);
    // Background, separator lines and the white border.
    const TBitmap& b = tile.MonBitmap;
    EXPECT_EQ(b.GetPixelColor(3, first), 0x808080u);
    EXPECT_EQ(b.GetPixelColor(194, first), 0x808080u);
    EXPECT_EQ(b.GetPixelColor(150, 250), 0xBBDDDDu);
    EXPECT_EQ(b.GetPixelColor(0, 150), 0xFFFFFFu);
    EXPECT_EQ(b.GetPixelColor(199, 299), 0xFFFFFFu);
}

TEST_F(TileEventList, LongListStartsAtTheBottomUnlessAutoScrollMovesIt) {
    TSWMonitor atBottom;
    prepareTile(atBottom, 120, 60);
    draw(atBottom, eventList(10, 3600), false, 0);
    EXPECT_EQ(atBottom.TextScrollPos, 0);
    // Position 0 puts the end of the list at the bottom of the tile, with the last event's offset
    // at 60 - 16 = 44. Larger positions push the content down and bring earlier events into view.
    EXPECT_EQ(atBottom.EventData.getVerticalOffset(10), 60 - 16);

    // Without an event at the moment, auto-scroll goes to the top: the first
    // event starts at 13.
    TSWMonitor atTop;
    prepareTile(atTop, 120, 60);
    draw(atTop, eventList(10, 3600), true, 0);
    // Auto-scroll writes the position it chose back to the tile, here the largest one. The same
    // amount must appear in the last event's offset.
    const int maxScroll = atTop.TextScrollPos;
    EXPECT_GT(maxScroll, 0);
    EXPECT_EQ(atTop.EventData.getVerticalOffset(10), maxScroll + 60 - 16);
    // Taken from the distance between two neighbouring events less the gap of 3. The difference is
    // the same at any scroll position, so the tile drawn at the bottom can supply it.
    const int lineHeight =
        atBottom.EventData.getVerticalOffset(2) - atBottom.EventData.getVerticalOffset(1) - 3;
    EXPECT_EQ(atTop.EventData.getVerticalOffset(1), 13 + lineHeight);
}

TEST_F(TileEventList, ActiveEventIsScrolledIntoView) {
    TSWMonitor tile;
    prepareTile(tile, 120, 60);
    // The moment of event 4 (the list starts at 3600 s, one event a minute).
    draw(tile, eventList(10, 3600), true, 3600 + 3 * 60 + 5);
    EXPECT_EQ(tile.CurrentEventIndex, 4);
    // Event 4 starts at 3780 s and event 5 at 3840 s, so 3785 s falls in event 4. The checks
    // require its whole line to lie between y 13 and y 47 and leave the exact position open.
    const int bottom = tile.EventData.getVerticalOffset(4);
    const int lineHeight = tile.EventData.getVerticalOffset(5) - bottom - 3;
    EXPECT_GE(bottom - lineHeight, 13);
    EXPECT_LE(bottom, 60 - 13);
}

TEST_F(TileEventList, DragInProgressKeepsTheStoredPosition) {
    TSWMonitor tile;
    prepareTile(tile, 120, 60);
    tile.TextScrollPos = 5;
    // The drag offset is added for drawing only: 5 + 20 = 25 moves the last event's offset to 25 +
    // 44 = 69, while the stored position stays at 5. Storing the sum would add the offset again on
    // each redraw during the drag.
    draw(tile, eventList(10, 3600), false, 0, 20);
    EXPECT_EQ(tile.TextScrollPos, 5);
    EXPECT_EQ(tile.EventData.getVerticalOffset(10), 25 + 60 - 16);
}

TEST_F(TileEventList, BrokenListDrawsAnEmptyTile) {
    TSWMonitor tile;
    prepareTile(tile, 120, 60);
    // Loads three events first, so the count of 0 afterwards proves that unreadable data clears
    // the old list instead of leaving it on show.
    draw(tile, eventList(3, 3600), false, 0);
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    draw(tile, ByteString("\x50\x00\x00\x00zz", 6), false, 0);
    EXPECT_EQ(tile.EventData.GetEventCount(), 0);
    EXPECT_EQ(tile.MonBitmap.GetPixelColor(60, 40), 0xBBDDDDu);
}

// --- Degenerate tiles ---

TEST(TileDrawing, ClosedTinyOrNegativeTilesDrawWithoutHarm) {
    // The changed-settings flag is on, so every DrawCaption call has to rebuild its picture, even
    // at sizes where nothing fits.
    const CaptionStyle caption{true, 0xFFFFFF, 0, true};
    const ByteString events = eventList(3, 3600);
    for (const auto& size :
         {std::pair{0, 0}, std::pair{1, 1}, std::pair{3, 30}, std::pair{-5, -5}}) {
        for (const bool closed : {false, true}) {
            TSWMonitor tile;
            // The bitmaps are created with sizes of at least 0, then the tile's fields get the raw
            // values. That way -5 reaches the size calculations inside the draw methods.
            prepareTile(tile, std::max(size.first, 0), std::max(size.second, 0));
            tile.Width = size.first;
            tile.Height = size.second;
            tile.name = "General Monitor";
            tile.DataType = kTileDataEventList;
            if (closed) {
                // Frees both surfaces to cover a tile that is drawn after its bitmaps have been
                // released.
                tile.MonBitmap.free();
                tile.CaptionBitmap.free();
            }
            tile.DrawIndicator();
            tile.DrawCaption(caption);
            tile.DrawScrollBar(0, 10, 5);
            tile.DrawEventList(0xFFFFFF, events, true, 45000, 3700, caption, 0);
            // The list is parsed even when there is nothing to draw on, so the event data stays
            // current on a closed or tiny tile.
            EXPECT_EQ(tile.EventData.GetEventCount(), 3);
            EXPECT_GE(tile.CaptionBitmap.Width(), 0);
        }
    }
}

// --- Move and copy ---

TEST(TileCopy, TakesPlacementAndBindingButKeepsItsOwnState) {
    TSWMonitor from;
    prepareTile(from, 80, 60);
    from.Left = 5;
    from.Top = 6;
    from.ReceiverIndex = 3;
    from.name = "Cam";
    from.MonitorType = 2;
    from.Checked = true;
    from.DataType = 1;
    // The eight rectangle values all differ, so a copy that swaps two fields or mixes source with
    // destination fails the comparison.
    from.SrcLeft = 1;
    from.SrcTop = 2;
    from.SrcWidth = 3;
    from.SrcHeight = 4;
    from.DstLeft = 5;
    from.DstTop = 6;
    from.DstWidth = 7;
    from.DstHeight = 8;
    from.SrcImageWidth = 320;
    from.SrcImageHeight = 240;
    from.PlayerIndex = 2;
    from.TextScrollPos = 30;
    from.Volume = -500;
    from.LastFrameID = 77;
    from.IsFree = false;
    from.Buttons = 18;

    TSWMonitor to;
    prepareTile(to, 10, 10);
    // These three differ from the source tile's values, so the checks at the end can tell a kept
    // value from a copied one.
    to.Volume = -100;
    to.LastFrameID = -1;
    to.Buttons = 0;
    to.copy(from);

    EXPECT_EQ(to.Width, 80);
    EXPECT_EQ(to.Height, 60);
    EXPECT_EQ(to.Left, 5);
    EXPECT_EQ(to.Top, 6);
    EXPECT_EQ(to.ReceiverIndex, 3);
    EXPECT_EQ(to.name, "Cam");
    EXPECT_EQ(to.MonitorType, 2);
    EXPECT_TRUE(to.Checked);
    EXPECT_EQ(to.DataType, 1);
    EXPECT_EQ(
        (std::vector<int>{to.SrcLeft, to.SrcTop, to.SrcWidth, to.SrcHeight, to.DstLeft, to.DstTop,
                          to.DstWidth, to.DstHeight, to.SrcImageWidth, to.SrcImageHeight}),
        (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 320, 240}));
    EXPECT_EQ(to.PlayerIndex, 2);
    EXPECT_EQ(to.TextScrollPos, 30);
    // Its own surfaces and refresh state.
    EXPECT_EQ(to.MonBitmap.Width(), 10);
    EXPECT_NE(to.MonBitmap.handle(), from.MonBitmap.handle());
    EXPECT_EQ(to.Volume, -100);
    EXPECT_EQ(to.LastFrameID, -1);
    EXPECT_EQ(to.Buttons, 0);
}

// A negative position is stored as given, without clamping to the wall. The frame number is kept
// as well, unlike in Resize, which resets it to -1.
TEST(TileDrop, MovesOnlyThePosition) {
    TSWMonitor tile;
    tile.Width = 30;
    tile.LastFrameID = 4;
    tile.Drop(-7, 12);
    EXPECT_EQ(tile.Left, -7);
    EXPECT_EQ(tile.Top, 12);
    EXPECT_EQ(tile.Width, 30);
    EXPECT_EQ(tile.LastFrameID, 4);
}

}  // namespace
}  // namespace ostrel
