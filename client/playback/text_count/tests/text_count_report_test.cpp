/*
 * Checks the report drawing through the calls it makes on a recording canvas, without producing a
 * PDF. A small table is compared call by call, and a wide one at chosen landmarks found by
 * searching the recorded list. The remaining tests cover label length, missing counts, the error
 * text from EndDoc and the printer check.
 */
#include "client/playback/text_count/text_count_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/playback/tests/support/recording_canvas.h"
#include "pdf/system_printer.h"

namespace ostrel {
namespace {

using test::RecordingCanvas;

// Counts are stored by source and then by filter, but printed by filter: the TOTAL row shows 3 and
// 0, the CASH row -12 and 1.
TextCountReportData TwoSources() {
    TextCountReportData data;
    data.sourceNames = {"Till 01", "Entrance"};
    data.filterNames = {"TOTAL", "CASH"};
    data.counts = {{3, -12}, {0, 1}};
    data.period = {46372, 36000, 46372, 39599};
    data.createdAt = "17.12.2026 10:00:00";
    data.userName = "anna";
    return data;
}

// The position of `call` in `calls` at or after `from`; fails when absent.
std::size_t Find(const std::vector<std::string>& calls, const std::string& call,
                 std::size_t from = 0) {
    // `from` may be at most calls.size(), as it is added to begin() unchecked.
    const auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(), call);
    EXPECT_NE(it, calls.end()) << call;
    // Counts from the start of `calls`, not from `from`, so result + 1 is the next call.
    return static_cast<std::size_t>(it - calls.begin());
}

// Cell text is centred. The first column runs from 46 to 65.24 with its middle at 55.62, so "3"
// starts half a character to the left, at 54.67, and "-12" at 52.76. Rows are 5 mm high, which
// puts the bottom line at 50 + 5 x 3 = 65.
TEST(TextCountReport, TwoSourcesWithNamedColumnsInCallOrder) {
    RecordingCanvas canvas;
    canvas.endDocResult = "";
    EXPECT_EQ(DrawTextCountReport(canvas, TwoSources(), "/data/Report.pdf"), "");
    // Longest name: 8 characters, w = 8 x 1.905 + 4 = 19.24; xR = 84.48.
    const std::vector<std::string> expected = {
        "FileName /data/Report.pdf", "PageSize 792 612", "ScaleMode 6", "X 100", "Y 20",
        "FontSize 24", "FontName Courier", "Bold 1", "Print Ostrel 2 Report", "FontSize 9",
        "Bold 0", "X 10", "Y 30", "Print Created: 17.12.2026 10:00:00 by anna.", "X 10",
        "Print Scanned period: 16.12.2026 10:00:00  -  16.12.2026 10:59:59", "ForeColor 0",
        "Line 5 50 84.48 50",
        // Row 1.
        "Line 5 55 84.48 55", "X 6", "Y 55", "Bold 0", "Print TOTAL", "Y 55", "X 54.67", "Print 3",
        "Line 46 50 46 65", "Y 55", "X 73.91", "Print 0", "Line 65.24 50 65.24 65",
        // Row 2.
        "Line 5 60 84.48 60", "X 6", "Y 60", "Bold 0", "Print CASH", "Y 60", "X 52.76", "Print -12",
        "Line 46 50 46 65", "Y 60", "X 73.91", "Print 1", "Line 65.24 50 65.24 65",
        "Line 5 65 84.48 65", "Line 5 50 46 55", "X 6", "Y 51", "Print Event", "X 34", "Y 50",
        "Print Source", "Line 46 50 46 65", "Line 5 50 5 65",
        // Headings: the names, 9 point, not bold, in the heading colour.
        "ForeColor 16711680", "Y 50", "X 48.95", "Print Till 01", "Y 50", "X 67.24",
        "Print Entrance", "EndDoc"};
    // Compares the whole list, so a call that is added, dropped or moved fails the test.
    EXPECT_EQ(canvas.calls, expected);
}

TEST(TextCountReport, TwentyFiveSourcesGetNumberedColumnsAndALegend) {
    TextCountReportData data = TwoSources();
    data.sourceNames.clear();
    for (int k = 1; k <= 25; ++k) data.sourceNames.push_back("Camera " + std::to_string(k + 10));
    data.counts.assign(25, {7, 0});
    RecordingCanvas canvas;
    DrawTextCountReport(canvas, data, "r.pdf");
    const auto& calls = canvas.calls;
    // w = 12: the table ends at 46 + 12 x 25 = 346, past the page edge (kept).
    EXPECT_EQ(calls[Find(calls, "ForeColor 0") + 1], "Line 5 50 346 50");
    // The last column starts at 46 + 12 x 24 = 334.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Line 334 50 334 65"), calls.end());
    // Two border lines follow this print, so the heading font begins three calls later.
    const std::size_t bold = Find(calls, "Print Source");
    EXPECT_EQ(calls[bold + 3], "Bold 1");
    EXPECT_EQ(calls[bold + 4], "FontSize 12");
    EXPECT_EQ(calls[bold + 5], "ForeColor 16711680");
    // Headings are the numbers, centred with 12-point widths (2.54 mm a digit).
    EXPECT_EQ(calls[bold + 6], "Y 50");
    EXPECT_EQ(calls[bold + 7], "X 50.73");
    EXPECT_EQ(calls[bold + 8], "Print 1");
    // Column 10 spans 154 to 166. Its two digits are 5.08 mm wide, so they start at 160 - 2.54 =
    // 157.46.
    const std::size_t tenth = Find(calls, "Print 10", bold);
    EXPECT_EQ(calls[tenth - 1], "X 157.46");
    // The legend from y = 60 + 5 x nF, in the bold 12-point font, black.
    const std::size_t legend = Find(calls, "Print 25", bold) + 1;
    EXPECT_EQ(calls[legend], "ForeColor 0");
    EXPECT_EQ(calls[legend + 1], "Y 70");
    EXPECT_EQ(calls[legend + 2], "X 6");
    EXPECT_EQ(calls[legend + 3], "Print 1 - Camera 11");
    // A legend line adds two calls, X and Print. Y is set once, before the first line, so line k
    // prints at legend + 1 + 2k.
    EXPECT_EQ(calls[legend + 2 * 25 + 1], "Print 25 - Camera 35");
    EXPECT_EQ(calls.back(), "EndDoc");
    // With numbered columns a name appears in the legend alone, with its number in front.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Print Camera 11"), 0);
}

TEST(TextCountReport, LabelsAreCutTo20CharactersAndMissingCountsPrintZero) {
    TextCountReportData data = TwoSources();
    data.filterNames = {"A filter name longer than twenty", "x"};
    // Just one of the four cells has a count, so three zeros are expected, and neither the short
    // row nor the absent one may be read past its end.
    data.counts = {{-5}};  // the rest of the table was never counted
    RecordingCanvas canvas;
    DrawTextCountReport(canvas, data, "r.pdf");
    const auto& calls = canvas.calls;
    Find(calls, "Print A filter name longer");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Print -5"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Print 0"), 3);
}

// The canvas's error text comes back unchanged, which lets the caller show it.
TEST(TextCountReport, AFailedEndDocIsHandedBack) {
    RecordingCanvas canvas;
    canvas.endDocResult = "76 - Path not found";
    EXPECT_EQ(DrawTextCountReport(canvas, TwoSources(), "r.pdf"), "76 - Path not found");
}

TEST(TextCountReport, PrinterCheckFailsWithoutAPrinter) {
    SystemPrinter printer;
    EXPECT_TRUE(CheckPrinter(printer));
    printer.SetPresent(false);
    EXPECT_FALSE(CheckPrinter(printer));
}

}  // namespace
}  // namespace ostrel
