/*
 * Checks the layout that PrintMonitorBlocks produces, using a RecordingPrintSurface that keeps
 * draws as Op records with page, place and text instead of printing. The tests build blocks, run
 * one or more jobs and compare the records with values worked out from the page and cell size.
 * TextPieces and EventListText, which cut text into lines and join events, are also called
 * directly. Failures are set on the surface before the job starts, to see it aborted and not
 * ended.
 */
#include "client/session/printout/monitor_printout.h"

#include <gtest/gtest.h>

#include <string>

#include "client/session/tests/support/recording_print_surface.h"

namespace ostrel {
namespace {

using testing::RecordingPrintSurface;
using Op = RecordingPrintSurface::Op;

// On the 4800 x 6600 page with a 50 x 100 cell: blocks 4224 x 3069, 30 lines
// per block; 41 characters per line in 2 columns, 84 in 1.
constexpr double kX0 = 480;
// The upper block ends at 112.2 + 3069 = 3181.2 and the lower one starts at 3399, which leaves
// room for the lower tile's header one line above it, at 3299.
constexpr double kUpperY0 = 112.2;
constexpr double kLowerY0 = 3399;
constexpr double kTH = 100;

PrintBlock TextBlock(const char* header, ByteString text) {
    PrintBlock b;
    b.header = ByteString(header);
    b.kind = PrintBlock::Kind::Text;
    b.text = std::move(text);
    return b;
}

PrintBlock PictureBlock(const char* header, int w, int h) {
    PrintBlock b;
    if (header) b.header = ByteString(header);
    b.tileWidth = w;
    b.tileHeight = h;
    // tileWidth and tileHeight keep a negative size, while the picture is clamped to 0 and gets no
    // pixels.
    b.picture.width = std::max(0, w);
    b.picture.height = std::max(0, h);
    return b;
}

ByteString Lines(int count) {
    ByteString out;
    for (int i = 1; i <= count; ++i) out += "L" + std::to_string(i) + "\r\n";
    return out;
}

// Gives the first draw whose whole text matches, or null. The pointer goes into s.ops, so use it
// before anything more is drawn on that surface.
const Op* FindText(const RecordingPrintSurface& s, const std::u16string& text) {
    for (const Op& op : s.ops)
        if (op.kind == Op::Kind::Text && op.text == text) return &op;
    return nullptr;
}

TEST(MonitorPrintout, TwoTilesFillOnePageAndAThirdStartsTheNext) {
    RecordingPrintSurface two;
    PrintoutResult r =
        PrintMonitorBlocks(two, {TextBlock("Till 1", "a"), TextBlock("Till 2", "b")}, {});
    EXPECT_EQ(r.error, PrintError::None);
    EXPECT_EQ(r.pages, 1);
    EXPECT_TRUE(two.ended);
    ASSERT_NE(FindText(two, u"Till 2"), nullptr);
    EXPECT_DOUBLE_EQ(FindText(two, u"Till 1")->y, kUpperY0 - kTH);
    EXPECT_TRUE(FindText(two, u"Till 1")->bold);
    EXPECT_FALSE(FindText(two, u"a")->bold);
    EXPECT_DOUBLE_EQ(FindText(two, u"Till 2")->y, kLowerY0 - kTH);
    EXPECT_DOUBLE_EQ(FindText(two, u"b")->x, kX0);
    EXPECT_DOUBLE_EQ(FindText(two, u"b")->y, kLowerY0);
    EXPECT_EQ(two.fontName, "Courier New");
    // A page is started only when a block needs it: two tiles that fill page 1 leave no blank page
    // after them.
    for (const Op& op : two.ops) EXPECT_NE(op.kind, Op::Kind::NewPage);

    RecordingPrintSurface three;
    r = PrintMonitorBlocks(
        three, {TextBlock("A", "a"), PictureBlock("B", 320, 240), TextBlock("C", "c")}, {});
    EXPECT_EQ(r.pages, 2);
    const Op* c = FindText(three, u"C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->page, 2);
    EXPECT_DOUBLE_EQ(c->y, kUpperY0 - kTH);
    EXPECT_EQ(three.pagesDrawn(), 2);
}

TEST(MonitorPrintout, AnEmptyTextTilePrintsItsHeaderAndTakesABlock) {
    RecordingPrintSurface s;
    PrintMonitorBlocks(s, {TextBlock("Empty", ""), TextBlock("Next", "x")}, {});
    EXPECT_EQ(s.texts(), (std::vector<std::u16string>{u"Empty", u"Next", u"x"}));
    EXPECT_DOUBLE_EQ(FindText(s, u"Next")->y, kLowerY0 - kTH);
}

TEST(MonitorPrintout, ALongTextContinuesInTheNextBlockWithoutHeader) {
    RecordingPrintSurface s;
    PrintoutSettings one;
    one.textColumns = 1;
    PrintMonitorBlocks(s, {TextBlock("Till", Lines(31)), TextBlock("After", "z")}, one);
    // 30 lines fit, so L30 is the last in the upper block at 112.2 + 29 * 100 = 3012.2, and L31
    // opens the lower one on the same page.
    EXPECT_DOUBLE_EQ(FindText(s, u"L30")->y, kUpperY0 + 29 * kTH);
    const Op* l31 = FindText(s, u"L31");
    ASSERT_NE(l31, nullptr);
    EXPECT_DOUBLE_EQ(l31->y, kLowerY0);
    EXPECT_DOUBLE_EQ(l31->x, kX0);
    EXPECT_EQ(l31->page, 1);
    // One header only; the next tile starts page 2.
    EXPECT_EQ(s.texts().size(), 1u + 31u + 1u + 1u);
    EXPECT_EQ(FindText(s, u"After")->page, 2);

    RecordingPrintSurface two;
    PrintMonitorBlocks(two, {TextBlock("Till", Lines(61))}, {});
    // With two columns a block holds 60 lines: L31 starts the second column at 480 + 2112 = 2592,
    // and L61 starts the next block.
    EXPECT_DOUBLE_EQ(FindText(two, u"L31")->x, kX0 + 4224.0 / 2);
    EXPECT_DOUBLE_EQ(FindText(two, u"L31")->y, kUpperY0);
    EXPECT_DOUBLE_EQ(FindText(two, u"L61")->y, kLowerY0);
    EXPECT_DOUBLE_EQ(FindText(two, u"L61")->x, kX0);
}

TEST(MonitorPrintout, TextPiecesCutLinesAndEndThemAtCarriageReturns) {
    using printout::TextPieces;
    EXPECT_EQ(
        TextPieces(ByteString(100, 'a'), 41),
        (std::vector<ByteString>{ByteString(41, 'a'), ByteString(41, 'a'), ByteString(18, 'a')}));
    // A carriage return ends a line and takes a line feed right after it along. A lone line feed
    // stays inside its piece, and the second of two carriage returns ends an empty line.
    EXPECT_EQ(TextPieces("a\r\nb\nc\r\rd", 41), (std::vector<ByteString>{"a", "b\nc", "", "d"}));
    // A line end at the very end adds no empty piece.
    EXPECT_EQ(TextPieces("a\r", 41), (std::vector<ByteString>{"a"}));
    // A limit of 0 is taken as 1; with no progress per piece the cutting would not end.
    EXPECT_EQ(TextPieces("abc", 0), (std::vector<ByteString>{"a", "b", "c"}));
    EXPECT_TRUE(TextPieces("", 41).empty());
}

TEST(MonitorPrintout, ALoneLineFeedPrintsAsABlankAndAnEmptyLineTakesItsLine) {
    RecordingPrintSurface s;
    PrintMonitorBlocks(s, {TextBlock("T", "a\r\nb\nc\r\rd")}, {});
    EXPECT_EQ(s.texts(), (std::vector<std::u16string>{u"T", u"a", u"b c", u"d"}));
    // The empty third line adds no draw but keeps its height, so d stands on the fourth line
    // although it is only the third text below the header.
    EXPECT_DOUBLE_EQ(FindText(s, u"d")->y, kUpperY0 + 3 * kTH);
}

TEST(MonitorPrintout, EventSeparatorsNeverAutomaticAlways) {
    const std::vector<ByteString> events = {"void\r\nitem 1\r\n", "sale\r", "total"};
    // 0 joins the events as they are. 1 adds a carriage return only after an event that does not
    // end its own line, here total. 2 adds one after each event, which shows as a blank line after
    // an event that already had its line end.
    EXPECT_EQ(printout::EventListText(events, 0), "void\r\nitem 1\r\nsale\rtotal");
    EXPECT_EQ(printout::EventListText(events, 1), "void\r\nitem 1\r\nsale\rtotal\r");
    EXPECT_EQ(printout::EventListText(events, 2), "void\r\nitem 1\r\n\rsale\r\rtotal\r");

    PrintBlock block;
    block.header = ByteString("Events");
    block.kind = PrintBlock::Kind::Events;
    block.events = events;
    RecordingPrintSurface automatic, always;
    PrintoutSettings s;
    s.eventSeparator = 1;
    PrintMonitorBlocks(automatic, {block}, s);
    s.eventSeparator = 2;
    PrintMonitorBlocks(always, {block}, s);
    EXPECT_DOUBLE_EQ(FindText(automatic, u"sale")->y, kUpperY0 + 2 * kTH);
    EXPECT_DOUBLE_EQ(FindText(always, u"sale")->y, kUpperY0 + 3 * kTH);
    EXPECT_DOUBLE_EQ(FindText(always, u"total")->y, kUpperY0 + 5 * kTH);
}

TEST(MonitorPrintout, APictureKeepsItsShapeInsideTheBlock) {
    // 4650 x 4400: blocks 4092 x 2046, R = 2.
    RecordingPrintSurface s(4650, 4400);
    PrintMonitorBlocks(s, {PictureBlock("Cam", 400, 300), PictureBlock("Wide", 800, 100)}, {});
    ASSERT_EQ(s.ops.size(), 4u);
    const Op& cam = s.ops[1];
    EXPECT_EQ(cam.kind, Op::Kind::Picture);
    // 4:3 is narrower than the block's 2:1, so the height is the limit and the width follows as
    // 2728. Wide, at 8:1, is limited by the width and gets a height of 511.5.
    EXPECT_DOUBLE_EQ(cam.height, 2046);
    EXPECT_DOUBLE_EQ(cam.width, 2046.0 * 4 / 3);
    EXPECT_DOUBLE_EQ(cam.x, 465);
    EXPECT_EQ(cam.pictureWidth, 400);
    const Op& wide = s.ops[3];
    EXPECT_DOUBLE_EQ(wide.width, 4092);
    EXPECT_DOUBLE_EQ(wide.height, 4092.0 / 8);
}

TEST(MonitorPrintout, ATileWithoutAreaPrintsItsHeaderOnly) {
    RecordingPrintSurface s;
    PrintMonitorBlocks(s, {PictureBlock("Zero", 0, 300), PictureBlock("Negative", 300, -5)}, {});
    EXPECT_EQ(s.texts(), (std::vector<std::u16string>{u"Zero", u"Negative"}));
    for (const Op& op : s.ops) EXPECT_NE(op.kind, Op::Kind::Picture);
}

TEST(MonitorPrintout, AFontTooLargeForItsColumnStillEnds) {
    // 99 points at 600 dpi: a "W" of about 495 pixels in a column of 429.
    RecordingPrintSurface s(4800, 6600, 495, 825);
    PrintoutSettings big;
    big.fontSize = 99;
    big.textColumns = 8;
    const PrintoutResult r = PrintMonitorBlocks(s, {TextBlock("T", "hello\r\nworld")}, big);
    EXPECT_EQ(r.error, PrintError::None);
    // Not one character fits the column, so each line takes one: 10 letters and the header make 11
    // texts.
    EXPECT_EQ(s.texts().size(), 11u);
    EXPECT_EQ(s.texts()[1], u"h");
    EXPECT_TRUE(s.ended);
}

TEST(MonitorPrintout, AnErrorAbortsTheJob) {
    RecordingPrintSurface s;
    // The third draw is the header B, so only A and a are recorded before the job is aborted.
    s.failAtDraw = 3;
    const PrintoutResult r =
        PrintMonitorBlocks(s, {TextBlock("A", "a"), TextBlock("B", "b"), TextBlock("C", "c")}, {});
    EXPECT_EQ(r.error, PrintError::PageFailed);
    EXPECT_TRUE(s.aborted);
    EXPECT_FALSE(s.ended);
    EXPECT_EQ(s.texts().size(), 2u);
    EXPECT_EQ(PrintErrorMessage(r.error), u"3 - A new page could not be started");

    RecordingPrintSurface end;
    end.failEnd = true;
    EXPECT_EQ(PrintMonitorBlocks(end, {TextBlock("A", "a")}, {}).error, PrintError::EndFailed);
    EXPECT_TRUE(end.aborted);

    RecordingPrintSurface none;
    none.openError = PrintError::NoPrinter;
    EXPECT_EQ(PrintMonitorBlocks(none, {TextBlock("A", "a")}, {}).error, PrintError::NoPrinter);
    EXPECT_TRUE(none.ops.empty());
    EXPECT_EQ(PrintErrorMessage(PrintError::NoPrinter), u"1 - There is no default printer");
}

TEST(MonitorPrintout, AFontThatMeasuresNothingTakesTheErrorPath) {
    RecordingPrintSurface s(4800, 6600, 0, 0);
    const PrintoutResult r = PrintMonitorBlocks(s, {TextBlock("A", "a")}, {});
    EXPECT_EQ(r.error, PrintError::FontHasNoSize);
    EXPECT_TRUE(s.ops.empty());
    EXPECT_TRUE(s.aborted);
}

TEST(MonitorPrintout, NothingToDrawStartsNoJob) {
    RecordingPrintSurface empty;
    PrintoutResult r = PrintMonitorBlocks(empty, {}, {});
    EXPECT_EQ(r.error, PrintError::None);
    EXPECT_EQ(r.pages, 0);
    EXPECT_FALSE(empty.ended);
    EXPECT_TRUE(empty.ops.empty());

    RecordingPrintSurface nameless;
    // There is a block, but without a header and an area it has nothing to draw, and the job
    // counts as empty.
    r = PrintMonitorBlocks(nameless, {PictureBlock(nullptr, 0, 0)}, {});
    EXPECT_EQ(r.pages, 0);
    EXPECT_FALSE(nameless.ended);

    // On a 1 x 1 page no line of text fits; that is not an error, just nothing drawn.
    RecordingPrintSurface tiny(1, 1);
    r = PrintMonitorBlocks(tiny, {TextBlock("A", "a")}, {});
    EXPECT_EQ(r.error, PrintError::None);
    EXPECT_TRUE(tiny.ops.empty());
}

}  // namespace
}  // namespace ostrel
