/*
 * Measures and places text through a Scriveler and compares the results with font widths, line
 * heights and unit conversions worked out by hand. The Scriveler holds the font, unit and
 * position, and copies font and unit to its SystemPrinter when it measures; printing then uses the
 * measured size to place the text and move the position. The last fixture test takes the printer
 * away to see which operations depend on it. Each fixture test has its own SystemPrinter, since
 * font, unit and presence are state that would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pdf/scriveler.h"

namespace ostrel {
namespace {

class TextMeasurement : public ::testing::Test {
protected:
    // This must stay declared before the Scriveler below: members are initialised in the order of
    // declaration, and the Scriveler is built from this pointer.
    std::shared_ptr<SystemPrinter> system = std::make_shared<SystemPrinter>();
    Scriveler printer{system};
};

// Each character is 0.6 em wide, so eight at 10 points make 8 * 0.6 * 10 = 48 points and four make
// 24, with the dot and the space as wide as the W.
TEST_F(TextMeasurement, CourierIsSixHundredthsOfAnEmPerCharacterInEveryStyle) {
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    printer.SetFontName("Courier");
    printer.SetFontSize(10);
    for (const bool bold : {false, true}) {
        for (const bool italic : {false, true}) {
            printer.SetFontBold(bold);
            printer.SetFontItalic(italic);
            EXPECT_FLOAT_EQ(printer.TextWidth("AAAAAAAA").value, 48.0F);
            EXPECT_FLOAT_EQ(printer.TextWidth("i.W ").value, 24.0F);
        }
    }
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kMillimetres).ok());
    printer.SetFontSize(9);
    printer.SetFontBold(false);
    printer.SetFontItalic(false);
    // At 9 points the eight characters take 43.2 points, and 43.2 * 25.4 / 72 = 15.24 mm.
    EXPECT_NEAR(printer.TextWidth("AAAAAAAA").value, 15.24F, 1e-4F);
}

TEST_F(TextMeasurement, ProportionalFontsUseTheirStyleTables) {
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    printer.SetFontSize(1000);  // widths in 1/1000 em read directly
    struct Case {
        const char* font;
        bool bold;
        bool italic;
        const char* text;
        float width;
    };
    // Font names match whatever their case, and Times New Roman shares the Times widths. The euro
    // sign is three bytes in UTF-8 but must count as one character, which is why the text has to
    // be converted before its widths are added up.
    const Case cases[] = {
        {"Arial", false, false, "A", 667},
        {"Arial", false, false, "i", 222},
        {"Arial", true, false, "i", 278},
        {"Arial", false, true, "m", 833},
        {"Helvetica", false, false, "W", 944},
        {"arial", true, true, "A", 722},
        {"Times-Roman", false, false, "A", 722},
        {"Times-Roman", true, false, "A", 722},
        {"Times New Roman", false, true, "A", 611},
        {"Times-Roman", false, false, "i", 278},
        {"Arial", false, false, "\xE2\x82\xAC", 556},  // the euro sign, 0x80
        {"Verdana", false, false, "A", 667},           // no metrics of its own: sans-serif
        {"Arial", false, false, "", 0},
    };
    for (const Case& c : cases) {
        printer.SetFontName(c.font);
        printer.SetFontBold(c.bold);
        printer.SetFontItalic(c.italic);
        EXPECT_NEAR(printer.TextWidth(c.text).value, c.width, 0.01F)
            << c.font << " " << c.bold << c.italic << " " << c.text;
    }
}

TEST_F(TextMeasurement, WidthScalesWithTheFontSize) {
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    printer.SetFontSize(10);
    const float ten = printer.TextWidth("Ostrel 2 Report").value;
    printer.SetFontSize(20);
    EXPECT_FLOAT_EQ(printer.TextWidth("Ostrel 2 Report").value, 2 * ten);
}

// A line is 1.15 times the font size. At 12 points that is 13.8 points or 276 twips, which gives
// 276 / 4.8 = 57.5 pixels and 276 / 240 = 1.15 characters; at 9 points it is 10.35 points or
// 3.65125 mm. The user mode measures as twips do.
TEST_F(TextMeasurement, HeightIsOneLineOfOnePointFifteenTimesTheSize) {
    struct Case {
        std::int16_t mode;
        float size;
        float height;
    };
    const Case cases[] = {
        {scale_mode::kMillimetres, 9, 3.65125F}, {scale_mode::kPoints, 12, 13.8F},
        {scale_mode::kTwips, 12, 276},           {scale_mode::kUser, 12, 276},
        {scale_mode::kPixels, 12, 57.5F},        {scale_mode::kCharacters, 12, 1.15F},
        {scale_mode::kInches, 72, 1.15F},        {scale_mode::kCentimetres, 9, 0.365125F},
    };
    for (const Case& c : cases) {
        Scriveler fresh{std::make_shared<SystemPrinter>()};
        ASSERT_TRUE(fresh.SetScaleMode(c.mode).ok());
        fresh.SetFontSize(c.size);
        EXPECT_NEAR(fresh.TextHeight("Any text").value, c.height, c.height * 1e-6F) << c.mode;
        // Height depends on the font size and not on the text, so an empty string is still one
        // line high although its width is 0.
        EXPECT_EQ(fresh.TextHeight("").value, fresh.TextHeight("Any text").value) << c.mode;
    }
}

TEST_F(TextMeasurement, CharactersAreTwiceAsHighAsWide) {
    ASSERT_TRUE(system->SetScaleMode(scale_mode::kTwips).ok());
    // Characters are the one unit whose size depends on the direction, so swapping ScaleX and
    // ScaleY would go unnoticed in the other units.
    EXPECT_FLOAT_EQ(system->ScaleX(1, scale_mode::kCharacters, scale_mode::kTwips).value, 120);
    EXPECT_FLOAT_EQ(system->ScaleY(1, scale_mode::kCharacters, scale_mode::kTwips).value, 240);
    EXPECT_FLOAT_EQ(system->ScaleX(1, scale_mode::kPixels, scale_mode::kTwips).value, 4.8F);
    EXPECT_FLOAT_EQ(system->ScaleY(72, scale_mode::kPoints, scale_mode::kInches).value, 1);
    EXPECT_FLOAT_EQ(system->ScaleX(25.4F, scale_mode::kMillimetres, scale_mode::kPoints).value, 72);
    EXPECT_FLOAT_EQ(system->ScaleX(2.54F, scale_mode::kCentimetres, scale_mode::kTwips).value,
                    1440);
    // An unknown unit is reported in the status that comes with the value, so callers need to look
    // at the status before using the number.
    EXPECT_EQ(system->ScaleX(1, 8, scale_mode::kTwips).status.code, ScrivelerErrc::PrinterError);
}

TEST_F(TextMeasurement, MeasuringCopiesTheObjectsFontAndUnitToThePrinter) {
    printer.SetFontName("Times-Roman");
    printer.SetFontItalic(true);
    printer.SetFontBold(true);
    printer.SetFontSize(14);
    printer.SetFontUnderline(true);
    printer.SetFontStrikethru(true);
    printer.SetFontTransparent(false);
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kMillimetres).ok());
    // Another user of the shared printer leaves it in points.
    ASSERT_TRUE(system->SetScaleMode(scale_mode::kPoints).ok());
    // One measurement has to bring over the whole font and the unit, because the printer may hold
    // whatever its last user left there.
    ASSERT_TRUE(printer.TextWidth("x").ok());
    EXPECT_EQ(system->FontName(), "Times-Roman");
    EXPECT_TRUE(system->FontBold());
    EXPECT_TRUE(system->FontItalic());
    EXPECT_EQ(system->FontSize(), 14);
    EXPECT_TRUE(system->FontUnderline());
    EXPECT_TRUE(system->FontStrikethru());
    EXPECT_FALSE(system->FontTransparent());
    EXPECT_EQ(system->ScaleMode(), scale_mode::kMillimetres);
    // This is 16.1 points turned into 5.68 mm; had the printer stayed in points, the result would
    // be 16.1.
    EXPECT_NEAR(printer.TextHeight("x").value, 14 * 1.15F * 25.4F / 72, 1e-5F);
}

TEST_F(TextMeasurement, ItalicChangesTheMeasuredWidth) {
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    printer.SetFontName("Times-Roman");
    const float upright = printer.TextWidth("Anchor").value;
    printer.SetFontItalic(true);
    // The style is changed after a first measurement, so the second one must not reuse the upright
    // widths. In Times a capital A is 722 thousandths of an em upright and 611 in italics.
    EXPECT_NE(printer.TextWidth("Anchor").value, upright);
}

TEST_F(TextMeasurement, PrintTextMovesDownOneLineAndBackToTheLeft) {
    printer.SetCurrentX(10);
    printer.SetCurrentY(10);
    const float height = printer.TextHeight("Line").value;
    ASSERT_TRUE(printer.PrintText("Line").ok());
    // The position goes back to 0 and not to the 10 where the line began. With the default 12
    // points in twips, the height is 276 and the new vertical position 286.
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), 10 + height);
}

TEST_F(TextMeasurement, AnchorsPlaceTheGivenPointOfTheText) {
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    printer.SetFontName("Courier");
    printer.SetFontSize(10);  // "Anchor" is 36 points wide, 11.5 high
    const float w = 36;
    const float h = 11.5F;
    const float x = 300;
    const float y = 400;
    struct Case {
        std::uint8_t anchor;
        float dx;
        float dy;
    };
    // The offsets move the top left corner of the text from the current position. Anchor 4 puts
    // the bottom right corner there: 300 - 36 = 264 across and 400 - 11.5 = 388.5 down. Numbers
    // outside 1 to 8, tried here with 0, 9 and 255, don't move the text.
    const Case cases[] = {
        {0, 0, 0},           {1, 0, -h},      {2, 0, -h / 2}, {3, -w, 0},
        {4, -w, -h},         {5, -w, -h / 2}, {6, -w / 2, 0}, {7, -w / 2, -h},
        {8, -w / 2, -h / 2}, {9, 0, 0},       {255, 0, 0},
    };
    for (const Case& c : cases) {
        // A new object per case puts the text at index 0 of its document and starts from an
        // unmoved position.
        Scriveler anchored{std::make_shared<SystemPrinter>()};
        ASSERT_TRUE(anchored.SetScaleMode(scale_mode::kPoints).ok());
        anchored.SetFontName("Courier");
        anchored.SetFontSize(10);
        anchored.SetCurrentX(x);
        anchored.SetCurrentY(y);
        ASSERT_TRUE(anchored.PrintAnchorText("Anchor", c.anchor).ok());
        const scrivel::TextRecord& text = anchored.Document().Texts().at(0);
        EXPECT_EQ(text.x, static_cast<std::int16_t>(std::nearbyint(x + c.dx))) << int(c.anchor);
        // The record counts upwards from the bottom of a page 792 points high and refers to the
        // lower edge of the line. For anchor 2 that is 792 - (400 - 5.75 + 11.5) = 386.25, stored
        // as 386. Halves go to the even number: anchor 0 gives 380.5 and so 380.
        EXPECT_EQ(text.y, static_cast<std::int16_t>(std::nearbyint(792 - (y + c.dy + h))))
            << int(c.anchor);
        EXPECT_EQ(anchored.CurrentX(), 0) << int(c.anchor);
        // The next line starts one height below the original position, whatever the anchor did to
        // the text itself.
        EXPECT_EQ(anchored.CurrentY(), y + h) << int(c.anchor);
    }
}

TEST_F(TextMeasurement, NewPageKeepsTheHeight) {
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kPoints).ok());
    printer.SetCurrentX(50);
    printer.SetCurrentY(100);
    ASSERT_TRUE(printer.PrintText("first").ok());
    // Printing moved the position down a line, so it is set again to give both pages the same
    // starting height.
    printer.SetCurrentY(100);
    printer.SetCurrentX(50);
    ASSERT_TRUE(printer.NewPage().ok());
    // A new page resets only the horizontal position; a caller who wants to start at the top has
    // to set the vertical one.
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), 100);
    ASSERT_TRUE(printer.PrintText("second").ok());
    const auto& texts = printer.Document().Texts();
    EXPECT_EQ(texts[1].y, texts[0].y);
    // Items belong to the page that was current when they were printed, so the second page holds
    // just its own text.
    EXPECT_EQ(printer.Document().Contents()[1].items.size(), 1U);
}

TEST_F(TextMeasurement, PrinterWithoutAPrinterFailsEveryPrinterOperation) {
    printer.SetCurrentX(10);
    printer.SetCurrentY(20);
    // The position was set to values other than 0 first, so that a failed call which resets it can
    // be told from one that leaves it alone.
    system->SetPresent(false);
    const ScrivelerErrc failed = ScrivelerErrc::PrinterError;
    EXPECT_EQ(printer.SetScaleMode(scale_mode::kMillimetres).code, failed);
    EXPECT_EQ(printer.SetDuplex(2).code, failed);
    EXPECT_EQ(printer.TextWidth("x").status.code, failed);
    EXPECT_EQ(printer.TextHeight("x").status.code, failed);
    EXPECT_EQ(printer.PrintText("x").code, failed);
    EXPECT_EQ(printer.PrintAnchorText("x", 4).code, failed);
    EXPECT_EQ(printer.DrawLine(0, 0, 10, 10).code, failed);

    EXPECT_EQ(printer.ScaleMode(), 1);
    EXPECT_EQ(printer.ScaleWidth(), 11342);
    EXPECT_EQ(printer.ScaleHeight(), 16282);
    EXPECT_EQ(printer.Duplex(), 0);
    EXPECT_EQ(printer.CurrentX(), 10);
    EXPECT_EQ(printer.CurrentY(), 20);
    EXPECT_TRUE(printer.Document().Texts().empty());
    EXPECT_TRUE(printer.Document().Lines().empty());
    EXPECT_TRUE(printer.Document().Contents()[0].items.empty());

    // What does not need the printer still works.
    EXPECT_TRUE(printer.SetDuplex(7).ok());
    printer.SetFontName("Courier");
    EXPECT_TRUE(printer.SetPageSize(100, 100).ok());
    EXPECT_TRUE(printer.NewPage().ok());
    EXPECT_TRUE(printer.GenerateFont(1).ok());
    printer.KillDoc();
    EXPECT_EQ(printer.Page(), 1);

    system->SetPresent(true);
    // Presence is looked at on each call and not remembered, so the same object works again once
    // the printer is back.
    EXPECT_TRUE(printer.PrintText("x").ok());
}

// Objects built without a printer share this one, so a font or unit set through one of them is
// still there when the next one uses it.
TEST(SystemPrinterDefault, IsSharedAndPresent) {
    EXPECT_EQ(SystemPrinter::Default(), SystemPrinter::Default());
    EXPECT_TRUE(SystemPrinter::Default()->IsPresent());
    EXPECT_TRUE(SystemPrinter::Default()->TextHeight("test").ok());
    Scriveler printer;
    EXPECT_EQ(&printer.Printer(), SystemPrinter::Default().get());
}

}  // namespace
}  // namespace ostrel
