/*
 * Tests for the ready-made wall layouts: the order of a layout's grid cells, the rectangles
 * computed from sizes and display mode, and the calls a layout makes on the client. The first two
 * are checked as pure functions, with literal numbers worked out from one set of example sizes.
 * For the third, ProfileTemplates drives a recording client that hands out slots, keeps the open
 * monitors and logs the calls as text. A test can therefore compare the order of the calls, the
 * wall they leave behind, or both. The client must get its mode and sizes before a layout is
 * applied, because the layout reads them from it.
 */
#include "client/profiles/templates/profile_templates.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace ostrel {
namespace {

// Gives for example "40,0 643x467". The same form goes into the call log and into the geometry
// comparisons, so a mismatch there shows the numbers of both rectangles.
std::string Text(const TemplateRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) +
           "x" + std::to_string(r.Height);
}

// A client of its own for the layouts: slots taken lowest first and freed by
// the close, the wall it ends with, and every call as one line.
class RecordingTemplateTarget : public ProfileTemplateTarget {
public:
    // What the layout's calls left in one slot. On the wall only name, rect and type get written,
    // so receiver, interval and shown keep their defaults there.
    struct Monitor {
        std::string name;
        TemplateRect rect;
        int type = 0;
        // Must differ from -1, which a layout passes for "no receiver"; otherwise a missing
        // SetMonitorReceiver call would look like a correct one.
        int receiver = -2;  // never set
        int interval = 0;
        bool shown = false;
        // Lets two whole walls be compared with one map comparison, field by field and slot by
        // slot.
        bool operator==(const Monitor&) const = default;
    };

    // Grows over the life of the target; closing the monitors does not clear it, so tests that
    // compare the log use a fresh target.
    std::vector<std::string> calls;
    bool singleWindow = true;
    TemplateSizes sizes;
    std::map<std::int16_t, Monitor> monitors;  // by slot, the open ones
    // -1 stands for no general monitor, both at the start and after CloseAllMonitors.
    std::int16_t general = -1;
    // Limits how many monitors are open at once, not the highest slot number. The default of 100
    // is far above the 22 monitors the largest layout needs.
    std::size_t slotLimit = 100;

    void HideMonitorAndPlayerTools() override { calls.push_back("hide tools"); }
    void CloseAllPlayers() override { calls.push_back("close players"); }
    // Emptying the map is what frees the slots: the next CreateMonitor starts again at 1. Without
    // that, a new layout would continue after the old wall's numbers.
    void CloseAllMonitors() override {
        calls.push_back("close monitors");
        monitors.clear();
        general = -1;
    }
    bool SingleWindowMode() const override { return singleWindow; }
    TemplateSizes Sizes() const override { return sizes; }
    // The refusal is logged as "create -1" and leaves the map as it was, so a test can see that a
    // layout asked and what it did afterwards.
    std::int16_t CreateMonitor() override {
        if (monitors.size() >= slotLimit) {
            calls.push_back("create -1");
            return -1;
        }
        // Searches for the lowest gap rather than counting: with slots 1, 2 and 4 open the result
        // is 3.
        std::int16_t n = 1;
        while (monitors.count(n) != 0) ++n;
        // The map's index operator inserts a default Monitor for a new key. This statement alone
        // marks the slot as taken, and a later call on it finds the entry.
        monitors[n];
        calls.push_back("create " + std::to_string(n));
        return n;
    }
    void SetGeneralMonitorIndex(std::int16_t slot) override {
        general = slot;
        calls.push_back("general " + std::to_string(slot));
    }
    // One call carries the whole tile, so the wall needs no separate position, size or type calls
    // and its log has a single "tile" line per monitor.
    void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left, std::int32_t top,
                       std::int32_t width, std::int32_t height, std::uint8_t type) override {
        Monitor& m = at(tile);
        m.name = std::string(name);
        m.rect = {left, top, width, height};
        m.type = type;
        calls.push_back("tile " + std::to_string(tile) + " '" + m.name + "' " + Text(m.rect) +
                        " type " + std::to_string(type));
    }
    void InitMonitor(std::int16_t slot, ByteView name) override {
        at(slot).name = std::string(name);
        calls.push_back("init " + std::to_string(slot) + " '" + std::string(name) + "'");
    }
    void SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) override {
        at(slot).receiver = receiver;
        calls.push_back("receiver " + std::to_string(slot) + " " + std::to_string(receiver));
    }
    void SetMonitorInterval(std::int16_t slot, std::int32_t ms) override {
        at(slot).interval = ms;
        calls.push_back("interval " + std::to_string(slot) + " " + std::to_string(ms));
    }
    void SetMonitorType(std::int16_t slot, std::uint8_t type) override {
        at(slot).type = type;
        calls.push_back("type " + std::to_string(slot) + " " + std::to_string(type));
    }
    // Changes just the corner, as SetMonitorSize changes just the extent. The final rectangle is
    // therefore the same whichever of the two comes first, and the log is what pins their order.
    void SetMonitorPosition(std::int16_t slot, std::int32_t left, std::int32_t top) override {
        at(slot).rect.Left = left;
        at(slot).rect.Top = top;
        calls.push_back("position " + std::to_string(slot) + " " + std::to_string(left) + "," +
                        std::to_string(top));
    }
    void SetMonitorSize(std::int16_t slot, std::int32_t width, std::int32_t height) override {
        at(slot).rect.Width = width;
        at(slot).rect.Height = height;
        calls.push_back("size " + std::to_string(slot) + " " + std::to_string(width) + "x" +
                        std::to_string(height));
    }
    void ShowMonitor(std::int16_t slot) override {
        at(slot).shown = true;
        calls.push_back("show " + std::to_string(slot));
    }

private:
    // Every setter for a slot goes through here. The check is non-fatal: for an unknown slot the
    // test is marked as failed, yet the index operator below adds an entry so the caller still
    // gets a valid reference. That extra entry also shows up in the monitor count.
    Monitor& at(std::int16_t slot) {
        // A call on a slot that was never made is a fault of the layout.
        EXPECT_EQ(monitors.count(slot), 1u) << "slot " << slot;
        return monitors[slot];
    }
};

// The wall of 1006 x 700 pixels with a 40-pixel tool bar, and the screen of
// 15360 x 11520 twips beside a main window 705 twips wide.
TemplateSizes ExampleSizes() {
    // Wall values are pixels and window values are twips; at 15 twips to the pixel the screen is
    // 1024 x 768. Most expected numbers below derive from these six values, so changing one means
    // recalculating them.
    TemplateSizes s;
    s.InnerWidth = 1006;
    s.InnerHeight = 700;
    s.ToolbarWidth = 40;
    s.MainWidth = 705;
    s.ScreenWidth = 15360;
    s.ScreenHeight = 11520;
    return s;
}

// Returns a row of the static table, so the reference stays valid. If the lookup fails, the
// expectation reports it and the first row stands in, which avoids dereferencing null.
const LayoutTemplate& Layout(std::int16_t numbered) {
    const LayoutTemplate* t = FindLayoutTemplate(numbered);
    EXPECT_NE(t, nullptr);
    return t != nullptr ? *t : kLayoutTemplates[0];
}

TEST(LayoutTemplateTable, CellsFollowTheOneOrderRule) {
    using C = TemplateCell;
    // Here k is 2 in a 3 x 3 grid: column 3 gives three cells from the top down, then row 3 gives
    // columns 1 and 2.
    EXPECT_EQ(TemplateCells(Layout(5)), (std::vector<C>{{3, 1}, {3, 2}, {3, 3}, {1, 3}, {2, 3}}));
    EXPECT_EQ(TemplateCells(Layout(7)),
              (std::vector<C>{{4, 1}, {4, 2}, {4, 3}, {4, 4}, {1, 4}, {2, 4}, {3, 4}}));
    // With k = 2 in a 4 x 4 grid there are two columns to the right, 4 before 3, and two rows
    // below, 4 before 3: 2 * 4 + 2 * 2 = 12 cells.
    EXPECT_EQ(TemplateCells(Layout(12)), (std::vector<C>{{4, 1},
                                                         {4, 2},
                                                         {4, 3},
                                                         {4, 4},
                                                         {3, 1},
                                                         {3, 2},
                                                         {3, 3},
                                                         {3, 4},
                                                         {1, 4},
                                                         {2, 4},
                                                         {1, 3},
                                                         {2, 3}}));
    // The wide ones: three columns of cells, then two short rows.
    const std::vector<C> sixteen = TemplateCells(Layout(16));
    // Fatal on purpose: the checks after it index up to element 15, which would be out of bounds
    // in a shorter list.
    ASSERT_EQ(sixteen.size(), 16u);
    // Grid 5 x 4 with k = 2: indices 0 to 11 are columns 5, 4 and 3 with four cells each, so index
    // 4 opens column 4 and 11 closes column 3. Indices 12 and 13 are row 4, 14 and 15 row 3.
    EXPECT_EQ(sixteen[0], (C{5, 1}));
    EXPECT_EQ(sixteen[4], (C{4, 1}));
    EXPECT_EQ(sixteen[11], (C{3, 4}));
    EXPECT_EQ(sixteen[12], (C{1, 4}));
    EXPECT_EQ(sixteen[15], (C{2, 3}));
    const std::vector<C> twentyOne = TemplateCells(Layout(21));
    ASSERT_EQ(twentyOne.size(), 21u);
    // Grid 6 x 5 with k = 3: columns 6, 5 and 4 take five cells each, so index 5 opens column 5
    // and 14 closes column 4. Rows 5 and 4 follow with three cells each, starting at 15 and 18.
    EXPECT_EQ(twentyOne[5], (C{5, 1}));
    EXPECT_EQ(twentyOne[14], (C{4, 5}));
    EXPECT_EQ(twentyOne[15], (C{1, 5}));
    EXPECT_EQ(twentyOne[17], (C{3, 5}));
    EXPECT_EQ(twentyOne[18], (C{1, 4}));
    EXPECT_EQ(twentyOne[20], (C{3, 4}));
}

TEST(LayoutTemplateTable, OnlyTheFiveNumbersNameALayout) {
    for (const std::int16_t n : {5, 7, 12, 16, 21}) {
        ASSERT_NE(FindLayoutTemplate(n), nullptr) << n;
        EXPECT_EQ(FindLayoutTemplate(n)->Numbered, n);
    }
    // Besides zero and a negative number, these include near misses such as 6, 13 and 22: the
    // lookup must match exactly and not pick the nearest layout.
    for (const std::int16_t n : {-1, 0, 1, 6, 13, 22})
        EXPECT_EQ(FindLayoutTemplate(n), nullptr) << n;
}

// --- the geometry: five layouts in both modes ---

struct GeometryCase {
    std::int16_t numbered;
    TemplateMode mode;
    // The cell size is expected of all numbered monitors of the case, while numberedAt lists
    // positions for some of them; the neighbour checks in the test cover the rest.
    std::int32_t cellWidth;
    std::int32_t cellHeight;
    TemplateRect general;
    // Numbered monitors (1-based, creation order) and where they go.
    std::map<int, TemplateRect> numberedAt;
};

// On the wall, column c starts at the tool bar width plus (c - 1) * (w - 1), and the general tile
// is k * w - (k - 1) wide: 2 * 322 - 1 = 643. In windows nothing is shared: column c starts at the
// main window's width plus (c - 1) * w, and columns beyond k move right by the layout's extra
// width: 705 + 2 * 4885 + 15 = 10490.
const GeometryCase kGeometryCases[] = {
    // w = (1006 - 40 + 2) \ 3, h = (700 + 2) \ 3; 682 is the general tile's
    // last column, shared by both.
    {5,
     TemplateMode::Wall,
     322,
     234,
     {40, 0, 643, 467},
     {{1, {682, 0, 322, 234}},
      {2, {682, 233, 322, 234}},
      {3, {682, 466, 322, 234}},
      {4, {40, 466, 322, 234}},
      {5, {361, 466, 322, 234}}}},
    {7,
     TemplateMode::Wall,
     242,
     175,
     {40, 0, 724, 523},
     // 3: column 4, row 3 at TW + 3w - 3, 2h - 2; 6: row 4, column 2.
     {{1, {763, 0, 242, 175}}, {3, {763, 348, 242, 175}}, {6, {281, 522, 242, 175}}}},
    {12,
     TemplateMode::Wall,
     242,
     175,
     {40, 0, 483, 349},
     {{5, {522, 0, 242, 175}}, {9, {40, 522, 242, 175}}, {12, {281, 348, 242, 175}}}},
    // The wide ones add 5 to the width and nothing to the height.
    {16,
     TemplateMode::Wall,
     194,
     175,
     {40, 0, 387, 349},
     {{1, {812, 0, 194, 175}}, {12, {426, 522, 194, 175}}, {16, {233, 348, 194, 175}}}},
    {21,
     TemplateMode::Wall,
     161,
     140,
     {40, 0, 481, 418},
     {{1, {840, 0, 161, 140}}, {15, {520, 556, 161, 140}}, {21, {360, 417, 161, 140}}}},

    // w = (15360 - 705) \ 3, h = 11520 \ 3; the general window is 15 twips
    // wider and column 3 starts where it ends.
    {5,
     TemplateMode::Windows,
     4885,
     3840,
     {705, 0, 9785, 7680},
     {{1, {10490, 0, 4885, 3840}},
      {2, {10490, 3840, 4885, 3840}},
      {3, {10490, 7680, 4885, 3840}},
      {4, {705, 7680, 4885, 3840}},
      {5, {5590, 7680, 4885, 3840}}}},
    {7,
     TemplateMode::Windows,
     3663,
     2880,
     {705, 0, 10989, 8640},
     // 3 at MW + 3w, 2h; 6 at MW + w, 3h.
     {{3, {11694, 5760, 3663, 2880}}, {6, {4368, 8640, 3663, 2880}}}},
    {12,
     TemplateMode::Windows,
     3663,
     2880,
     {705, 0, 7326, 5760},
     {{5, {8031, 0, 3663, 2880}}, {12, {4368, 5760, 3663, 2880}}}},
    {16,
     TemplateMode::Windows,
     2931,
     2880,
     {705, 0, 5862, 5760},
     {{1, {12429, 0, 2931, 2880}}, {16, {3636, 5760, 2931, 2880}}}},
    {21,
     TemplateMode::Windows,
     2442,
     2304,
     {705, 0, 7326, 6912},
     {{1, {12915, 0, 2442, 2304}}, {21, {5589, 6912, 2442, 2304}}}},
};

TEST(LayoutTemplateGeometry, FiveLayoutsInBothModes) {
    for (const GeometryCase& c : kGeometryCases) {
        const bool wall = c.mode == TemplateMode::Wall;
        SCOPED_TRACE(std::to_string(c.numbered) + (wall ? " on the wall" : " in windows"));
        const TemplateGeometry g = LayTemplate(Layout(c.numbered), c.mode, ExampleSizes());
        EXPECT_EQ(g.CellWidth, c.cellWidth);
        EXPECT_EQ(g.CellHeight, c.cellHeight);
        EXPECT_EQ(Text(g.General), Text(c.general));
        // Stops this test when the count is off, since the listed monitors are then read by index,
        // with the 1-based number less one.
        ASSERT_EQ(g.Numbered.size(), static_cast<std::size_t>(c.numbered));
        for (const auto& [i, rect] : c.numberedAt)
            EXPECT_EQ(Text(g.Numbered[i - 1]), Text(rect)) << "monitor " << i;
        const LayoutTemplate& t = Layout(c.numbered);
        // Cells and rectangles share the creation order, so cells[i] tells which grid cell
        // g.Numbered[i] was laid into. The neighbour checks depend on that pairing.
        const std::vector<TemplateCell> cells = TemplateCells(t);
        for (std::size_t i = 0; i < g.Numbered.size(); ++i) {
            const TemplateRect& r = g.Numbered[i];
            EXPECT_EQ(r.Width, c.cellWidth) << i;
            EXPECT_EQ(r.Height, c.cellHeight) << i;
            // Every cell starts at or after the general monitor's last line
            // on the wall, and after it in windows.
            const TemplateRect& gm = c.general;
            const std::int32_t overlap = wall ? 1 : 0;
            // One of the two conditions is enough: the monitor lies to the right of the general
            // one or below it. The height serves as the bottom edge because the general monitor's
            // top is 0 in all cases. Monitor 4 of layout 5 on the wall has left 40, short of 682,
            // but its top 466 reaches 467 - 1.
            EXPECT_TRUE(r.Left >= gm.Left + gm.Width - overlap || r.Top >= gm.Height - overlap)
                << "monitor " << i + 1 << " lies on the general monitor: " << Text(r);
            // Monitors of neighbouring cells meet (sharing one line on the wall).
            for (std::size_t j = 0; j < g.Numbered.size(); ++j) {
                const TemplateRect& o = g.Numbered[j];
                if (cells[j].Row == cells[i].Row && cells[j].Column == cells[i].Column + 1) {
                    // In windows the columns right of the general monitor
                    // keep its extra width (5+1: 15 twips).
                    const std::int32_t gap =
                        !wall && cells[i].Column == t.GeneralCells ? t.ExtraWidth : 0;
                    // For layout 5 in windows, monitor 5 in column 2 ends at 5590 + 4885 = 10475,
                    // and monitor 3 beside it starts 15 twips later at 10490. Such a gap can occur
                    // only in the rows below the general monitor, where column k holds numbered
                    // monitors.
                    EXPECT_EQ(o.Left, r.Left + r.Width - overlap + gap) << i << " " << j;
                }
                if (cells[j].Column == cells[i].Column && cells[j].Row == cells[i].Row + 1) {
                    // No gap term here, as a layout has an extra width but no extra height. On the
                    // wall, monitor 2 of layout 5 starts at 0 + 234 - 1 = 233.
                    EXPECT_EQ(o.Top, r.Top + r.Height - overlap) << i << " " << j;
                }
            }
        }
    }
}

TEST(LayoutTemplateGeometry, WallSizesRoundHalvesToEvenBeforeTheDivision) {
    const struct {
        std::int16_t numbered;
        double innerWidth;
        double innerHeight;
        std::int32_t cellWidth;
        std::int32_t cellHeight;
    } cases[] = {
        // 1006.5 - 40 + 2 = 968.5 -> 968 (a half upwards: 969, w 323).
        {5, 1006.5, 700, 322, 234},
        // 1003.5 - 40 + 2 = 965.5 -> 966 (dropping the fraction: 965, w 321).
        {5, 1003.5, 700, 322, 234},
        // 700.5 + 3 = 703.5 -> 704 \ 4 = 176 (dropping the fraction: 175).
        {7, 1006, 700.5, 242, 176},
    };
    for (const auto& c : cases) {
        TemplateSizes s = ExampleSizes();
        s.InnerWidth = c.innerWidth;
        s.InnerHeight = c.innerHeight;
        const TemplateGeometry g = LayTemplate(Layout(c.numbered), TemplateMode::Wall, s);
        EXPECT_EQ(g.CellWidth, c.cellWidth) << c.innerWidth;
        EXPECT_EQ(g.CellHeight, c.cellHeight) << c.innerHeight;
    }

    // A tool bar of 40.5 pixels: the general tile at 40, the cells at the
    // rounded sums (361.5 -> 362, 682.5 -> 682).
    TemplateSizes s = ExampleSizes();
    // A half pixel in the tool bar enters both the cell width and the left edges, so it shows
    // whether each sum is rounded once, as a whole.
    s.ToolbarWidth = 40.5;
    const TemplateGeometry g = LayTemplate(Layout(5), TemplateMode::Wall, s);
    EXPECT_EQ(g.CellWidth, 322);  // 967.5 -> 968
    EXPECT_EQ(g.General.Left, 40);
    // Column 3 starts at 40.5 + 2 * 322 - 2 = 682.5, which goes to the even 682.
    EXPECT_EQ(g.Numbered[0].Left, 682);
    EXPECT_EQ(g.Numbered[3].Left, 40);
    // The sum is 40.5 + 322 - 1 = 361.5. Rounding the tool bar to 40 first would give 361, so the
    // fraction has to survive until the final sum.
    EXPECT_EQ(g.Numbered[4].Left, 362);
}

TEST(LayoutTemplateGeometry, WideLayoutsLeaveTheRemainderOfTheHeightBelow) {
    TemplateSizes s = ExampleSizes();
    s.InnerHeight = 703;
    const TemplateGeometry g = LayTemplate(Layout(16), TemplateMode::Wall, s);
    EXPECT_EQ(g.CellHeight, 175);
    // Four rows sharing three lines: the bottom row ends at 4h - 3, six
    // pixels above the wall's bottom edge.
    EXPECT_EQ(g.Numbered[12].Top + g.Numbered[12].Height, 697);
}

// Covers values outside the 32-bit range, a NaN and a screen less main window width that itself
// exceeds 32 bits. Just the number of rectangles is checked, as no particular position is promised
// for such input.
TEST(LayoutTemplateGeometry, NonsenseSizesGiveNumbersNotAFault) {
    TemplateSizes s;
    s.InnerWidth = 1e300;
    s.InnerHeight = -1e300;
    s.ToolbarWidth = std::numeric_limits<double>::quiet_NaN();
    s.MainWidth = std::numeric_limits<std::int32_t>::min();
    s.ScreenWidth = std::numeric_limits<std::int32_t>::max();
    s.ScreenHeight = std::numeric_limits<std::int32_t>::max();
    for (const LayoutTemplate& t : kLayoutTemplates) {
        for (const TemplateMode mode : {TemplateMode::Wall, TemplateMode::Windows}) {
            const TemplateGeometry g = LayTemplate(t, mode, s);
            EXPECT_EQ(g.Numbered.size(), static_cast<std::size_t>(t.Numbered));
        }
    }
}

// --- applying a layout ---

TEST(ProfileTemplates, OnTheWallTilesAreMadeInTheCallOrderGiven) {
    RecordingTemplateTarget target;
    target.sizes = ExampleSizes();
    ProfileTemplates(target).ApplyTemplate5();
    // The whole log is compared, so an additional call fails as well. Closing comes before the
    // first create, which lets the general tile take slot 1. The numbered tiles then begin at slot
    // 2, so the fifth of them is called "Monitor 6".
    EXPECT_EQ(target.calls, (std::vector<std::string>{
                                "hide tools",
                                "close players",
                                "close monitors",
                                "create 1",
                                "tile 1 'General Monitor' 40,0 643x467 type 2",
                                "general 1",
                                "create 2",
                                "tile 2 'Monitor 2' 682,0 322x234 type 2",
                                "create 3",
                                "tile 3 'Monitor 3' 682,233 322x234 type 2",
                                "create 4",
                                "tile 4 'Monitor 4' 682,466 322x234 type 2",
                                "create 5",
                                "tile 5 'Monitor 5' 40,466 322x234 type 2",
                                "create 6",
                                "tile 6 'Monitor 6' 361,466 322x234 type 2",
                            }));
}

TEST(ProfileTemplates, InWindowModeWindowsAreMadeInTheCallOrderGiven) {
    RecordingTemplateTarget target;
    target.singleWindow = false;
    target.sizes = ExampleSizes();
    ProfileTemplates(target).ApplyTemplate5();
    // The general window is positioned before its type and size are set, the numbered ones after.
    // Both orders are part of what is checked. In both, showing comes last, once the window has
    // its final place and size.
    const std::vector<std::string> expected = {
        "hide tools",
        "close players",
        "close monitors",
        "create 1",
        "init 1 'General Monitor'",
        "receiver 1 -1",
        "interval 1 100",
        "position 1 705,0",
        "type 1 2",
        "size 1 9785x7680",
        "general 1",
        "show 1",
        "create 2",
        "init 2 'Monitor 2'",
        "receiver 2 -1",
        "interval 2 100",
        "type 2 2",
        "size 2 4885x3840",
        "position 2 10490,0",
        "show 2",
    };
    // Has to be fatal: the next statement takes the first 20 calls by iterator, which would run
    // past the end of a shorter log.
    ASSERT_GE(target.calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(target.calls.begin(), target.calls.begin() + 20), expected);
    // Three closing calls and nine for the general window make 12; the five numbered windows take
    // eight each, for 52 in all.
    EXPECT_EQ(target.calls.size(), 12u + 5 * 8);
    EXPECT_EQ(target.calls.back(), "show 6");
    // Slot 6 holds the fifth numbered monitor, in column 2 of row 3: left 705 + 4885 = 5590, top 2
    // * 3840 = 7680.
    EXPECT_EQ(target.monitors.at(6).rect, (TemplateRect{5590, 7680, 4885, 3840}));
    for (const auto& [slot, m] : target.monitors) {
        EXPECT_EQ(m.receiver, -1) << slot;
        EXPECT_EQ(m.interval, 100) << slot;
        EXPECT_EQ(m.type, 2) << slot;
        EXPECT_TRUE(m.shown) << slot;
    }
}

TEST(ProfileTemplates, AfterAnyEarlierWallTheNamesAreTheSlots) {
    for (const bool singleWindow : {true, false}) {
        RecordingTemplateTarget target;
        target.singleWindow = singleWindow;
        target.sizes = ExampleSizes();
        // An earlier wall with slots 1 to 9 and a general monitor in 4.
        for (int k = 0; k < 9; ++k) target.CreateMonitor();
        // Set directly on the field so that the earlier wall has its general monitor somewhere
        // other than slot 1, where the layout will put its own.
        target.general = 4;
        ProfileTemplates templates(target);
        templates.ApplyTemplate7();
        // Seven numbered monitors and the general one. Had the nine old monitors stayed open, the
        // new ones would have taken slots from 10 on and the count would be 17.
        ASSERT_EQ(target.monitors.size(), 8u);
        EXPECT_EQ(target.general, 1);
        EXPECT_EQ(target.monitors.at(1).name, "General Monitor");
        for (std::int16_t n = 2; n <= 8; ++n)
            EXPECT_EQ(target.monitors.at(n).name, "Monitor " + std::to_string(n));
    }
}

TEST(ProfileTemplates, ApplyingTwiceGivesTheSameWall) {
    for (const bool singleWindow : {true, false}) {
        for (const LayoutTemplate& t : kLayoutTemplates) {
            RecordingTemplateTarget target;
            target.singleWindow = singleWindow;
            target.sizes = ExampleSizes();
            ProfileTemplates templates(target);
            templates.ApplyTemplate(t.Numbered);
            // A copy, not a reference: the two layouts applied next empty and refill the target's
            // map.
            const auto once = target.monitors;
            const std::int16_t general = target.general;
            // Another layout in between: nothing of it is left either.
            templates.ApplyTemplate21();
            templates.ApplyTemplate(t.Numbered);
            // Compares slots, names, rectangles and the remaining fields together. After the 22
            // monitors of the layout in between, a leftover slot or a shifted number would show
            // here.
            EXPECT_EQ(target.monitors, once) << t.Numbered;
            EXPECT_EQ(target.general, general);
            EXPECT_EQ(target.monitors.size(), static_cast<std::size_t>(t.Numbered + 1));
        }
    }
}

TEST(ProfileTemplates, AnotherNumberDoesNothing) {
    RecordingTemplateTarget target;
    ProfileTemplates(target).ApplyTemplate(std::int16_t{6});
    // Not even the hiding or closing calls may appear: the number has to be looked up before the
    // current wall is touched.
    EXPECT_TRUE(target.calls.empty());
}

// Layout 12 needs 13 slots. With limit 0 the general monitor itself cannot be made; with limit 3
// it and two numbered ones are made and the fourth request fails. The monitors opened up to then
// stay.
TEST(ProfileTemplates, NoFreeSlotEndsTheLayoutWithoutTouchingSlotMinusOne) {
    for (const bool singleWindow : {true, false}) {
        for (const std::size_t limit : {std::size_t{0}, std::size_t{3}}) {
            RecordingTemplateTarget target;
            target.singleWindow = singleWindow;
            target.sizes = ExampleSizes();
            target.slotLimit = limit;
            ProfileTemplates(target).ApplyTemplate12();
            // As the last entry in the log, the failed request shows that the layout neither
            // retries nor makes a further call, on slot -1 or on another slot.
            EXPECT_EQ(target.calls.back(), "create -1");
            EXPECT_EQ(target.monitors.size(), limit);
            // With no slot at all the index keeps the -1 from the closing call; otherwise the
            // general monitor was made first and holds slot 1, although the layout remained
            // incomplete.
            EXPECT_EQ(target.general, limit == 0 ? -1 : 1);
        }
    }
}

}  // namespace
}  // namespace ostrel
