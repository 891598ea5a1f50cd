// The report drawn through the real PDF printer and read back by the
// outside checkers.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "client/playback/text_count/text_count_report.h"
#include "pdf/system_printer.h"
#include "platform/tests/support/shell_command.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using test::runCommand;
using test::shellQuoted;

// Two sources get names of their own, other numbers get "Camera 11" upwards, so 25 sources end at
// "Camera 35".
TextCountReportData Report(int sources) {
    TextCountReportData data;
    if (sources == 2) {
        data.sourceNames = {"Till 01", "Entrance"};
    } else {
        for (int k = 1; k <= sources; ++k)
            data.sourceNames.push_back("Camera " + std::to_string(k + 10));
    }
    data.filterNames = {"TOTAL", "CASH"};
    // The outer index is the source and the inner one the filter. The table must have its rows
    // before row 0 is replaced.
    data.counts.assign(static_cast<std::size_t>(sources), {0, -3});
    data.counts[0] = {41, 17};
    // Day number and second of the day, for start and end: 36000 is 10:00:00 and 39599 is
    // 10:59:59.
    data.period = {46372, 36000, 46372, 39599};
    data.createdAt = "17.12.2026 10:00:00";
    data.userName = "anna";
    return data;
}

class TextCountReportPdf : public ::testing::TestWithParam<int> {
protected:
    // Draws the file before the test body runs. A missing tool skips the test, and a drawing error
    // fails it here, so the body does not read a file that was not made.
    void SetUp() override {
        for (const char* tool : {"qpdf", "pdfinfo", "pdftotext"}) {
            if (!test::toolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        path = folder.file("Report.pdf").string();
        auto canvas = MakeScrivelerCanvas(std::make_shared<SystemPrinter>());
        ASSERT_EQ(DrawTextCountReport(*canvas, Report(GetParam()), path), "");
    }
    // Standard error is merged into the output so that a tool's complaint appears in the failure
    // text. The exit code starts at -1, which counts as a failure unless the run replaces it.
    std::string Run(const std::string& command) {
        int exitCode = -1;
        std::string out = runCommand(command + " 2>&1", exitCode);
        EXPECT_EQ(exitCode, 0) << command << "\n" << out;
        return out;
    }

    test::TempFolder folder;
    std::string path;
};

TEST_P(TextCountReportPdf, PassesTheCheckersWithOneLandscapeLetterPage) {
    Run("qpdf --check " + shellQuoted(path));
    const std::string info = Run("pdfinfo " + shellQuoted(path));
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;

    // The final "-" sends the text to standard output instead of a file.
    const std::string text = Run("pdftotext -layout " + shellQuoted(path) + " -");
    for (const char* part : {"Ostrel 2 Report", "Created: 17.12.2026 10:00:00 by anna.",
                             "Scanned period: 16.12.2026 10:00:00", "16.12.2026 10:59:59", "Event",
                             "Source", "TOTAL", "CASH", "41", "17", "-3"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }
    if (GetParam() == 2) {
        EXPECT_NE(text.find("Till 01"), std::string::npos) << text;
        EXPECT_NE(text.find("Entrance"), std::string::npos) << text;
    } else {
        EXPECT_NE(text.find("1 - Camera 11"), std::string::npos) << text;
        EXPECT_NE(text.find("25 - Camera 35"), std::string::npos) << text;
    }

    // Searches the raw bytes for drawing operators, which works because the page content is stored
    // uncompressed.
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(content.find("1.000 0.000 0.000 rg"), std::string::npos);
    if (GetParam() == 2) {
        // The top line of the table: 5 mm to 46 + 2 w mm, at 50 mm from the top.
        EXPECT_NE(content.find("14 470 m"), std::string::npos);
        // In points, 5 mm is 14.17 and 84.48 mm is 239.47. PDF measures y from the bottom, so 50
        // mm down is 612 - 141.73 = 470.27.
        EXPECT_NE(content.find("239 470 l"), std::string::npos);
    }
}

// One value for each layout: names as column headings, and numbered columns with a legend.
INSTANTIATE_TEST_SUITE_P(Sources, TextCountReportPdf, ::testing::Values(2, 25));

}  // namespace
}  // namespace ostrel
