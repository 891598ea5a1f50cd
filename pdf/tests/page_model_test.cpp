/*
 * Checks the records that drawing calls leave in the document, before any of it becomes PDF text.
 * The tests drive a Scriveler and read its Document: pages, content lists, fonts, lines and texts.
 * Coordinates are turned from the chosen scale into whole PDF points measured from the bottom of
 * the page, and a value that does not fit is refused with Overflow and nothing recorded. Pages and
 * fonts draw their object numbers from one shared counter, so the order of calls decides the
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/scriveler.h"

namespace ostrel {
namespace {

using scrivel::ContentKind;

TEST(PageModel, NewObjectHasOnePageAndTheArialFont) {
    Scriveler printer;
    const scrivel::PdfDocument& doc = printer.Document();
    ASSERT_EQ(doc.Pages().size(), 1U);
    // Numbers below 8 are taken from the start: the page tree is 3, the first font 4, the page 6
    // and its contents 7, so the next free number is 8.
    EXPECT_EQ(doc.Pages()[0].object, 6);
    EXPECT_EQ(doc.Pages()[0].parent, 3);
    EXPECT_EQ(doc.Pages()[0].width, 612);
    EXPECT_EQ(doc.Pages()[0].height, 792);
    EXPECT_EQ(doc.Pages()[0].contents, 7);
    ASSERT_EQ(doc.Contents().size(), 1U);
    EXPECT_EQ(doc.Contents()[0].object, 7);
    EXPECT_TRUE(doc.Contents()[0].items.empty());
    ASSERT_EQ(doc.Fonts().size(), 1U);
    EXPECT_EQ(doc.Fonts()[0].name, "F1");
    EXPECT_EQ(doc.Fonts()[0].baseFont, "Arial");
    EXPECT_EQ(doc.Fonts()[0].encoding, "WinAnsiEncoding");
    EXPECT_EQ(doc.Fonts()[0].object, 4);
    EXPECT_EQ(doc.NextObject(), 8);
}

TEST(PageModel, SetPageSizeChangesOnlyTheLastPage) {
    Scriveler printer;
    ASSERT_TRUE(printer.SetPageSize(792, 612).ok());
    ASSERT_TRUE(printer.NewPage().ok());
    const auto& pages = printer.Document().Pages();
    ASSERT_EQ(pages.size(), 2U);
    EXPECT_EQ(pages[0].width, 792);
    EXPECT_EQ(pages[0].height, 612);
    // The size set on the first page is not inherited; the new page has the starting size.
    EXPECT_EQ(pages[1].width, 612);
    EXPECT_EQ(pages[1].height, 792);
    EXPECT_EQ(pages[1].object, 8);
    EXPECT_EQ(pages[1].contents, 9);
}

// The limits are those of a signed 16-bit number, -32768 to 32767. A refused call leaves the page
// size as it was, and a negative size within the range is accepted.
TEST(PageModel, SetPageSizeOutsideSixteenBitsIsAnOverflow) {
    Scriveler printer;
    EXPECT_EQ(printer.SetPageSize(40000, 612).code, ScrivelerErrc::Overflow);
    EXPECT_EQ(printer.SetPageSize(612, -40000).code, ScrivelerErrc::Overflow);
    EXPECT_EQ(printer.Document().LastPage().width, 612);
    EXPECT_EQ(printer.Document().LastPage().height, 792);
    EXPECT_TRUE(printer.SetPageSize(32767, -32768).ok());
}

TEST(PageModel, FontsAreRegisteredWhenFirstSelected) {
    Scriveler printer;
    printer.SetFontName("Courier");
    printer.SetFontBold(true);
    // Turning bold off selects Courier again, which is already F2, so no fourth font appears.
    printer.SetFontBold(false);
    const auto& fonts = printer.Document().Fonts();
    ASSERT_EQ(fonts.size(), 3U);
    EXPECT_EQ(fonts[1].name, "F2");
    EXPECT_EQ(fonts[1].baseFont, "Courier");
    EXPECT_EQ(fonts[1].object, 8);
    EXPECT_EQ(fonts[2].name, "F3");
    EXPECT_EQ(fonts[2].baseFont, "Courier-Bold");
    EXPECT_EQ(fonts[2].object, 9);

    ASSERT_TRUE(printer.NewPage().ok());
    // The fonts took 8 and 9, so the page gets 10 and its contents 11.
    EXPECT_EQ(printer.Document().Pages()[1].object, 10);
    EXPECT_EQ(printer.Document().Pages()[1].contents, 11);

    printer.SetFontSize(20);       // a size registers nothing
    printer.SetFontName("ARIAL");  // same base font as F1, whatever the case
    EXPECT_EQ(printer.Document().Fonts().size(), 3U);
    EXPECT_EQ(printer.Document().NextObject(), 12);
}

TEST(PageModel, BaseFontNamesFollowNameAndStyle) {
    struct Case {
        const char* name;
        bool bold;
        bool italic;
        const char* baseFont;
    };
    // Courier and Helvetica get a suffix after the name as typed, while Times-Roman and Arial,
    // matched in any case, change to the fixed spellings of the table. Other names, such as
    // Verdana, drop the style. Cleaning removes blanks, tabs and PDF delimiters, and writes # and
    // bytes outside ASCII as # with two hex digits, so the two UTF-8 bytes of an accented e become
    // #C3#A9.
    const Case cases[] = {
        {"Courier", false, false, "Courier"},
        {"Courier", true, false, "Courier-Bold"},
        {"courier", true, false, "courier-Bold"},
        {"Helvetica", false, true, "Helvetica-Oblique"},
        {"Helvetica", true, true, "Helvetica-BoldOblique"},
        {"Times-Roman", false, false, "Times-Roman"},
        {"TIMES-ROMAN", false, false, "TIMES-ROMAN"},
        {"times-roman", true, false, "Times-Bold"},
        {"Times-Roman", false, true, "Times-Italic"},
        {"Times-Roman", true, true, "Times-BoldItalic"},
        {"Arial", true, false, "Arial,Bold"},
        {"Arial", false, true, "Arial,Italic"},
        {"arial", true, true, "Arial,BoldItalic"},
        {"Verdana", true, true, "Verdana"},
        // Names are made valid PDF names; the table's own names are not touched.
        {"Times New Roman", false, false, "TimesNewRoman"},
        {"Times New Roman", true, true, "TimesNewRoman"},
        {"Odd (Font) <x> [y] {z} /a %b", false, false, "OddFontxyzab"},
        {"Num#ber\tTab", false, false, "Num#23berTab"},
        {"Caf\xC3\xA9", false, false, "Caf#C3#A9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scrivel::pdfBaseFontName(c.name, c.bold, c.italic), c.baseFont)
            << c.name << " bold " << c.bold << " italic " << c.italic;
    }
}

// The index starts at 1; anything outside 1 to 4 gives an empty string and no error.
TEST(PageModel, FontsNamesTheFourBuiltInFonts) {
    Scriveler printer;
    EXPECT_EQ(printer.FontCount(), 4);
    EXPECT_EQ(printer.Fonts(0), "");
    EXPECT_EQ(printer.Fonts(1), "Arial");
    EXPECT_EQ(printer.Fonts(2), "Times-Roman");
    EXPECT_EQ(printer.Fonts(3), "Courier");
    EXPECT_EQ(printer.Fonts(4), "Helvetica");
    EXPECT_EQ(printer.Fonts(5), "");
    EXPECT_EQ(printer.Fonts(-1), "");
}

TEST(PageModel, LineInMillimetresOnALandscapePage) {
    Scriveler printer;
    ASSERT_TRUE(printer.SetPageSize(792, 612).ok());
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kMillimetres).ok());
    ASSERT_TRUE(printer.DrawLine(10, 40, 200, 40).ok());
    ASSERT_EQ(printer.Document().Lines().size(), 1U);
    const scrivel::LineRecord& line = printer.Document().Lines()[0];
    // One millimetre is 72/25.4 points, so 10 becomes 28.35 and is stored as 28, and 200 becomes
    // 566.93, stored as 567. The y axis is turned over: 612 - 113.39 = 498.61, stored as 499.
    EXPECT_EQ(line.x1, 28);
    EXPECT_EQ(line.y1, 499);
    EXPECT_EQ(line.x2, 567);
    EXPECT_EQ(line.y2, 499);
    const auto& items = printer.Document().Contents()[0].items;
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0].kind, ContentKind::Line);
    EXPECT_EQ(items[0].index, 0U);
}

TEST(PageModel, TextInMillimetresHangsFromItsTopLeft) {
    Scriveler printer;
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kMillimetres).ok());
    printer.SetFontSize(9);
    // 3.65125 mm is 10.35 points, which is 1.15 times the font size of 9.
    EXPECT_NEAR(printer.TextHeight("Report").value, 3.65125F, 1e-5F);
    printer.SetCurrentX(100);
    printer.SetCurrentY(100);
    printer.SetForeColor(0x123456);
    ASSERT_TRUE(printer.PrintText("Report").ok());
    ASSERT_EQ(printer.Document().Texts().size(), 1U);
    const scrivel::TextRecord& text = printer.Document().Texts()[0];
    // 100 mm is 283.46 points. The stored y is the baseline, the page height less the top edge and
    // the text height: 792 - 283.46 - 10.35 = 498.19, stored as 498.
    EXPECT_EQ(text.x, 283);
    EXPECT_EQ(text.y, 498);
    EXPECT_EQ(text.size, 9);
    EXPECT_EQ(text.text, "Report");
    EXPECT_EQ(text.colour, 0x123456);
    EXPECT_EQ(text.font, 0U);
}

// Points need no scaling, so the x values reach the rounding unchanged. A half goes to the even
// neighbour: 10.5 gives 10, but 11.5 gives 12.
TEST(PageModel, PointsRoundHalvesToEven) {
    Scriveler printer;
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    const std::pair<float, std::int16_t> cases[] = {
        {10.5F, 10}, {11.5F, 12}, {12.5F, 12}, {-0.5F, 0}, {-1.5F, -2}, {0.49F, 0}, {0.51F, 1}};
    for (const auto& [x, expected] : cases) {
        ASSERT_TRUE(printer.DrawLine(x, 0, x, 0).ok());
        EXPECT_EQ(printer.Document().Lines().back().x1, expected) << x;
    }
}

TEST(PageModel, TextRecordsItsFontIndexAndRoundedSize) {
    Scriveler printer;
    printer.SetFontName("Courier");
    printer.SetFontBold(true);
    printer.SetFontSize(10.5F);
    ASSERT_TRUE(printer.PrintText("bold").ok());
    printer.SetFontSize(11.5F);
    printer.SetFontBold(false);
    ASSERT_TRUE(printer.PrintText("plain").ok());
    const auto& texts = printer.Document().Texts();
    ASSERT_EQ(texts.size(), 2U);
    // The size follows the same rounding as coordinates, 10.5 to 10 and 11.5 to 12. The font index
    // counts from 0 in order of registration: Arial 0, Courier 1, Courier-Bold 2.
    EXPECT_EQ(texts[0].size, 10);
    EXPECT_EQ(texts[0].font, 2U);
    EXPECT_EQ(texts[1].size, 12);
    EXPECT_EQ(texts[1].font, 1U);
}

// The size is rounded first and must then fit 0 to 255: 255.5 becomes 256 and -0.6 becomes -1, so
// both fail, while 255.4 becomes 255 and passes. A refused text does not move the current position
// either.
TEST(PageModel, FontSizeOutsideAByteRecordsNothing) {
    for (const float size : {300.0F, 255.5F, -0.6F}) {
        Scriveler printer;
        printer.SetFontSize(size);
        printer.SetCurrentX(5);
        printer.SetCurrentY(7);
        EXPECT_EQ(printer.PrintText("too big").code, ScrivelerErrc::Overflow) << size;
        EXPECT_TRUE(printer.Document().Texts().empty()) << size;
        EXPECT_TRUE(printer.Document().Contents()[0].items.empty()) << size;
        EXPECT_EQ(printer.CurrentX(), 5) << size;
        EXPECT_EQ(printer.CurrentY(), 7) << size;
    }
    Scriveler printer;
    printer.SetFontSize(255.4F);
    EXPECT_TRUE(printer.PrintText("largest").ok());
    EXPECT_EQ(printer.Document().Texts()[0].size, 255);
}

TEST(PageModel, CoordinatesOutsideSixteenBitsRecordNothing) {
    struct Case {
        float x1, y1, x2, y2;
    };
    // In each case one coordinate alone is bad, in varying places, so a line must be checked as a
    // whole before it is stored. The y values are tested after turning over: -40000 becomes 792 +
    // 40000. NaN and infinity are refused the same way.
    const Case cases[] = {
        {40000, 0, 0, 0},         {0, 0, -40000, 0},
        {0, -40000, 0, 0},        {0, 0, 0, 1e30F},
        {std::nanf(""), 0, 0, 0}, {0, 0, 0, std::numeric_limits<float>::infinity()},
    };
    Scriveler printer;
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    for (const Case& c : cases) {
        EXPECT_EQ(printer.DrawLine(c.x1, c.y1, c.x2, c.y2).code, ScrivelerErrc::Overflow);
    }
    // The setter takes any position; the range is checked only when something is printed there,
    // and the position then stays as set.
    printer.SetCurrentX(40000);
    EXPECT_EQ(printer.PrintText("far right").code, ScrivelerErrc::Overflow);
    EXPECT_EQ(printer.CurrentX(), 40000);
    EXPECT_TRUE(printer.Document().Lines().empty());
    EXPECT_TRUE(printer.Document().Texts().empty());
    EXPECT_TRUE(printer.Document().Contents()[0].items.empty());
    // The edge of the range still fits.
    EXPECT_TRUE(printer.DrawLine(32767, 792 + 32768, -32768, 792 - 32767).ok());
}

// An item holds a kind and an index into a list that covers the whole document, not the page. The
// line on the second page therefore has index 1, although it is the first item there.
TEST(PageModel, ItemsKeepDrawingOrderPerPage) {
    Scriveler printer;
    ASSERT_TRUE(printer.PrintText("a").ok());
    ASSERT_TRUE(printer.DrawLine(0, 0, 10, 10).ok());
    ASSERT_TRUE(printer.NewPage().ok());
    ASSERT_TRUE(printer.DrawLine(0, 0, 10, 10).ok());
    ASSERT_TRUE(printer.PrintText("b").ok());
    const auto& contents = printer.Document().Contents();
    ASSERT_EQ(contents.size(), 2U);
    ASSERT_EQ(contents[0].items.size(), 2U);
    EXPECT_EQ(contents[0].items[0].kind, ContentKind::Text);
    EXPECT_EQ(contents[0].items[0].index, 0U);
    EXPECT_EQ(contents[0].items[1].kind, ContentKind::Line);
    EXPECT_EQ(contents[0].items[1].index, 0U);
    ASSERT_EQ(contents[1].items.size(), 2U);
    EXPECT_EQ(contents[1].items[0].kind, ContentKind::Line);
    EXPECT_EQ(contents[1].items[0].index, 1U);
    EXPECT_EQ(contents[1].items[1].kind, ContentKind::Text);
    EXPECT_EQ(contents[1].items[1].index, 1U);
}

TEST(PageModel, TextIsKeptInWindows1252) {
    Scriveler printer;
    ASSERT_TRUE(printer.PrintText("caf\xC3\xA9 \xC5\xA1 \xE2\x82\xAC \xE4\xB8\xAD").ok());
    // The accented letters and the euro sign become one byte each; the last character has no place
    // in Windows-1252, and its three UTF-8 bytes become a single question mark.
    EXPECT_EQ(printer.Document().Texts()[0].text, "caf\xE9 \x9A \x80 ?");
}

TEST(PageModel, NewPageStopsAtThePageLimit) {
    Scriveler printer;
    // Page 1 exists from the start, so the loop begins at 2 and ends on 32767, the largest signed
    // 16-bit number.
    for (int page = 2; page <= 32767; ++page) ASSERT_TRUE(printer.NewPage().ok());
    EXPECT_EQ(printer.Page(), 32767);
    const std::size_t pages = printer.Document().Pages().size();
    printer.SetCurrentX(50);
    printer.SetCurrentY(60);
    EXPECT_EQ(printer.NewPage().code, ScrivelerErrc::Overflow);
    EXPECT_EQ(printer.Page(), 32767);
    // The refused call has already moved x back to 0, but y, the page number and the page list are
    // unchanged.
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), 60);
    EXPECT_EQ(printer.Document().Pages().size(), pages);
    printer.KillDoc();
    EXPECT_EQ(printer.Page(), 1);
}

}  // namespace
}  // namespace ostrel
