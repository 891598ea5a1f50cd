/*
 * Writes one varied document and lets separate PDF tools judge it. SetUp draws the pages and saves
 * them through EndDoc before each test, and each test then runs one command on that file and
 * searches its output. The tools are qpdf for the structure, pdftotext for the letters and
 * pdffonts for the font entries. When one of them is missing, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/scriveler.h"
#include "platform/tests/support/shell_command.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using test::runCommand;
using test::shellQuoted;
using test::TempFolder;
using test::toolAvailable;

// A report-like document: three pages, six fonts, colours, dotted and solid
// lines, Windows-1252 letters, characters that need escaping.
class OutsideCheckers : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then not run, so no test can meet a
        // file that was never written.
        for (const char* tool : {"qpdf", "pdftotext", "pdffonts"}) {
            if (!toolAvailable(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        // The blanks in the name make the shell commands depend on proper quoting.
        path = folder.file("Report with blanks.pdf").string();
        printer.SetFileName(path);
        ASSERT_TRUE(printer.SetPageSize(792, 612).ok());
        ASSERT_TRUE(printer.SetScaleMode(scale_mode::kMillimetres).ok());

        Print(100, 20, "Courier", true, false, 24, 0, "Ostrel 2 Report");
        Print(10, 30, "Arial", false, false, 9, 0x000000, "Created: caf\xC3\xA9 by \xC5\xA1imon.");
        Print(10, 40, "Times-Roman", false, true, 11, 0x0000FF, "Scanned (period) \\ 01.02.2026");
        printer.SetForeColor(0x808080);
        // Style 2 draws the dotted line and style 0 the solid one.
        printer.SetDrawStyle(2);
        ASSERT_TRUE(printer.DrawLine(5, 50, 200, 50).ok());
        printer.SetDrawStyle(0);
        printer.SetForeColor(0xFF0000);
        ASSERT_TRUE(printer.DrawLine(5, 55, 200, 55).ok());

        // A new page starts at 612 by 792 again, so only the first page is landscape.
        ASSERT_TRUE(printer.NewPage().ok());
        Print(10, 20, "Helvetica", true, true, 14, 0x00FF00, "Second page Helvetica");
        Print(10, 40, "Times New Roman", false, false, 12, 0x123456, "Euro \xE2\x82\xAC sign");

        ASSERT_TRUE(printer.NewPage().ok());
        Print(10, 20, "Arial", true, false, 10, 0, "Third page \xC3\xA9t\xC3\xA9");
        ASSERT_TRUE(printer.DrawLine(10, 30, 100, 130).ok());

        ASSERT_EQ(printer.EndDoc(), "");
    }

    // The setters run one by one, and each change of name or style can register a font. Asking for
    // bold Courier thus first registers Courier and then Courier-Bold. A failed assertion leaves
    // only this helper, not SetUp.
    void Print(float x, float y, const char* font, bool bold, bool italic, float size,
               std::int32_t colour, const std::string& text) {
        printer.SetFontName(font);
        printer.SetFontBold(bold);
        printer.SetFontItalic(italic);
        printer.SetFontSize(size);
        printer.SetForeColor(colour);
        printer.SetCurrentX(x);
        printer.SetCurrentY(y);
        ASSERT_TRUE(printer.PrintText(text).ok()) << text;
    }

    // Puts the quoted path last and joins the error stream to the output, so that warnings can be
    // searched and show up in failure messages.
    std::string Run(const std::string& command, int& exitCode) {
        return runCommand(command + " " + shellQuoted(path) + " 2>&1", exitCode);
    }

    TempFolder folder;
    Scriveler printer;
    std::string path;
};

TEST_F(OutsideCheckers, StructureChecksClean) {
    int exitCode = -1;
    const std::string output = Run("qpdf --check", exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_NE(output.find("No syntax or stream encoding errors found"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
}

TEST_F(OutsideCheckers, TextExtractsWithItsLetters) {
    int exitCode = -1;
    // Run can't be used here: pdftotext wants the dash for standard output after the file name.
    const std::string output =
        runCommand("pdftotext -enc UTF-8 " + shellQuoted(path) + " - 2>&1", exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    // These are the same UTF-8 strings that were printed, so they must survive the change to
    // Windows-1252 and the escaping on the way.
    for (const char* expected : {"Ostrel 2 Report", "Created: caf\xC3\xA9 by \xC5\xA1imon.",
                                 "Scanned (period) \\ 01.02.2026", "Second page Helvetica",
                                 "Euro \xE2\x82\xAC sign", "Third page \xC3\xA9t\xC3\xA9"}) {
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    }
    // One form feed after each of the three pages.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\f'), 3) << output;
}

TEST_F(OutsideCheckers, FontsAreListedByTheirBaseNames) {
    int exitCode = -1;
    const std::string output = Run("pdffonts", exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    // The plain Courier entry comes from the step before bold was set; no text uses it. The
    // trailing blank keeps Courier from matching Courier-Bold.
    for (const char* expected : {"Arial ", "Courier ", "Courier-Bold ", "Times-Italic ",
                                 "Helvetica-BoldOblique ", "TimesNewRoman ", "Arial,Bold "}) {
        // The line break in front ties the name to the start of a table row.
        EXPECT_NE(output.find(std::string("\n") + expected), std::string::npos) << expected << "\n"
                                                                                << output;
    }
    EXPECT_NE(output.find("TrueType"), std::string::npos) << output;
    EXPECT_NE(output.find("WinAnsi"), std::string::npos) << output;
}

}  // namespace
}  // namespace ostrel
