#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pdf/scriveler.h"
#include "support/temp_folder.h"

namespace ostrel {
namespace {

TEST(ScrivelerProperties, NewObjectHasThePrinterDefaults) {
    Scriveler printer;
    EXPECT_EQ(printer.ColorMode(), 2);
    EXPECT_EQ(printer.Copies(), 1);
    EXPECT_EQ(printer.CurrentX(), 0);
    EXPECT_EQ(printer.CurrentY(), 0);
    EXPECT_EQ(printer.DeviceName(), "Qelmo PDF Printer");
    EXPECT_EQ(printer.DrawMode(), 13);
    EXPECT_EQ(printer.DrawStyle(), 0);
    EXPECT_EQ(printer.DrawWidth(), 1);
    EXPECT_EQ(printer.DriverName(), "qmpdf");
    EXPECT_EQ(printer.Duplex(), 0);
    EXPECT_EQ(printer.FillColor(), 0);
    EXPECT_EQ(printer.FillStyle(), 1);
    EXPECT_FALSE(printer.FontBold());
    EXPECT_EQ(printer.FontCount(), 4);
    EXPECT_FALSE(printer.FontItalic());
    EXPECT_FALSE(printer.FontStrikethru());
    EXPECT_TRUE(printer.FontTransparent());
    EXPECT_FALSE(printer.FontUnderline());
    EXPECT_EQ(printer.ForeColor(), 0);
    EXPECT_EQ(printer.Height(), 16838);
    EXPECT_EQ(printer.Orientation(), 1);
    EXPECT_EQ(printer.Page(), 1);
    EXPECT_EQ(printer.PaperBin(), 15);
    EXPECT_EQ(printer.PaperSize(), 9);
    EXPECT_EQ(printer.PrintQuality(), 300);
    EXPECT_FALSE(printer.RightToLeft());
    EXPECT_EQ(printer.ScaleHeight(), 16282);
    EXPECT_EQ(printer.ScaleLeft(), 0);
    EXPECT_EQ(printer.ScaleMode(), 1);
    EXPECT_EQ(printer.ScaleTop(), 0);
    EXPECT_EQ(printer.ScaleWidth(), 11342);
    EXPECT_FALSE(printer.TrackDefault());
    EXPECT_EQ(printer.TwipsPerPixelX(), 4.8F);
    EXPECT_EQ(printer.TwipsPerPixelY(), 4.8F);
    EXPECT_EQ(printer.Width(), 11899);
    EXPECT_EQ(printer.Zoom(), 100);
    EXPECT_EQ(printer.Font(), nullptr);
    EXPECT_EQ(printer.Port(), "FILE");
    EXPECT_EQ(printer.HDC(), 0);
    EXPECT_EQ(printer.FontSize(), 12);
    EXPECT_EQ(printer.FontName(), "Arial");
}

// One row per setter and value: what the property reads afterwards, and
// what PaperSize reads (the only property another setter changes).
struct SetterCase {
    const char* what;
    std::function<void(Scriveler&)> set;
    std::function<double(const Scriveler&)> get;
    double expected;
    std::int16_t paperSize = 9;
};

TEST(ScrivelerProperties, SettersStoreIgnoreOrClampByTheirRules) {
    using S = Scriveler;
    const SetterCase cases[] = {
        {"ColorMode 1 stored", [](S& p) { p.SetColorMode(1); }, [](const S& p) { return p.ColorMode(); }, 1},
        {"ColorMode 3 ignored", [](S& p) { p.SetColorMode(3); }, [](const S& p) { return p.ColorMode(); }, 2},
        {"ColorMode 0 ignored", [](S& p) { p.SetColorMode(0); }, [](const S& p) { return p.ColorMode(); }, 2},
        {"Copies 5 reads 1", [](S& p) { p.SetCopies(5); }, [](const S& p) { return p.Copies(); }, 1},
        {"Copies -3 reads 1", [](S& p) { p.SetCopies(-3); }, [](const S& p) { return p.Copies(); }, 1},
        {"CurrentX stored", [](S& p) { p.SetCurrentX(-12.25F); }, [](const S& p) { return p.CurrentX(); }, -12.25},
        {"CurrentY stored", [](S& p) { p.SetCurrentY(1e6F); }, [](const S& p) { return p.CurrentY(); }, 1e6},
        {"DrawMode 1 stored", [](S& p) { p.SetDrawMode(1); }, [](const S& p) { return p.DrawMode(); }, 1},
        {"DrawMode 16 stored", [](S& p) { p.SetDrawMode(16); }, [](const S& p) { return p.DrawMode(); }, 16},
        {"DrawMode 17 ignored", [](S& p) { p.SetDrawMode(17); }, [](const S& p) { return p.DrawMode(); }, 13},
        {"DrawMode 0 ignored", [](S& p) { p.SetDrawMode(0); }, [](const S& p) { return p.DrawMode(); }, 13},
        {"DrawStyle 6 stored", [](S& p) { p.SetDrawStyle(6); }, [](const S& p) { return p.DrawStyle(); }, 6},
        {"DrawStyle 7 ignored", [](S& p) { p.SetDrawStyle(7); }, [](const S& p) { return p.DrawStyle(); }, 0},
        {"DrawStyle -1 ignored", [](S& p) { p.SetDrawStyle(-1); }, [](const S& p) { return p.DrawStyle(); }, 0},
        {"DrawWidth 5 stored", [](S& p) { p.SetDrawWidth(5); }, [](const S& p) { return p.DrawWidth(); }, 5},
        {"DrawWidth 0 ignored", [](S& p) { p.SetDrawWidth(0); }, [](const S& p) { return p.DrawWidth(); }, 1},
        {"FillColor stored", [](S& p) { p.SetFillColor(-7); }, [](const S& p) { return p.FillColor(); }, -7},
        {"FillStyle 0 stored", [](S& p) { p.SetFillStyle(0); }, [](const S& p) { return p.FillStyle(); }, 0},
        {"FillStyle 7 stored", [](S& p) { p.SetFillStyle(7); }, [](const S& p) { return p.FillStyle(); }, 7},
        {"FillStyle 8 ignored", [](S& p) { p.SetFillStyle(8); }, [](const S& p) { return p.FillStyle(); }, 1},
        {"FontStrikethru stored", [](S& p) { p.SetFontStrikethru(true); }, [](const S& p) { return p.FontStrikethru(); }, 1},
        {"FontTransparent stored", [](S& p) { p.SetFontTransparent(false); }, [](const S& p) { return p.FontTransparent(); }, 0},
        {"FontUnderline stored", [](S& p) { p.SetFontUnderline(true); }, [](const S& p) { return p.FontUnderline(); }, 1},
        {"ForeColor stored", [](S& p) { p.SetForeColor(0xFF0000); }, [](const S& p) { return p.ForeColor(); }, 0xFF0000},
        {"Height 15000 stored", [](S& p) { p.SetHeight(15000); }, [](const S& p) { return p.Height(); }, 15000, 256},
        {"Height 0 ignored", [](S& p) { p.SetHeight(0); }, [](const S& p) { return p.Height(); }, 16838},
        {"Width 9000 stored", [](S& p) { p.SetWidth(9000); }, [](const S& p) { return p.Width(); }, 9000, 256},
        {"Width -1 ignored", [](S& p) { p.SetWidth(-1); }, [](const S& p) { return p.Width(); }, 11899},
        {"Orientation 2 stored", [](S& p) { p.SetOrientation(2); }, [](const S& p) { return p.Orientation(); }, 2},
        {"Orientation 3 ignored", [](S& p) { p.SetOrientation(3); }, [](const S& p) { return p.Orientation(); }, 1},
        {"PaperBin 1 stored", [](S& p) { p.SetPaperBin(1); }, [](const S& p) { return p.PaperBin(); }, 1},
        {"PaperBin 14 stored", [](S& p) { p.SetPaperBin(14); }, [](const S& p) { return p.PaperBin(); }, 14},
        {"PaperBin 15 ignored", [](S& p) { p.SetPaperBin(15); }, [](const S& p) { return p.PaperBin(); }, 15},
        {"PaperBin 0 ignored", [](S& p) { p.SetPaperBin(0); }, [](const S& p) { return p.PaperBin(); }, 15},
        {"PaperSize 1 stored", [](S& p) { p.SetPaperSize(1); }, [](const S& p) { return p.PaperSize(); }, 1, 1},
        {"PaperSize 0 ignored", [](S& p) { p.SetPaperSize(0); }, [](const S& p) { return p.PaperSize(); }, 9},
        {"PrintQuality stored", [](S& p) { p.SetPrintQuality(-4); }, [](const S& p) { return p.PrintQuality(); }, -4},
        {"RightToLeft stored", [](S& p) { p.SetRightToLeft(true); }, [](const S& p) { return p.RightToLeft(); }, 1},
        {"ScaleHeight stored", [](S& p) { p.SetScaleHeight(1.5F); }, [](const S& p) { return p.ScaleHeight(); }, 1.5},
        {"ScaleLeft stored", [](S& p) { p.SetScaleLeft(-2); }, [](const S& p) { return p.ScaleLeft(); }, -2},
        {"ScaleTop stored", [](S& p) { p.SetScaleTop(3); }, [](const S& p) { return p.ScaleTop(); }, 3},
        {"ScaleWidth stored", [](S& p) { p.SetScaleWidth(4); }, [](const S& p) { return p.ScaleWidth(); }, 4},
        {"TrackDefault stored", [](S& p) { p.SetTrackDefault(true); }, [](const S& p) { return p.TrackDefault(); }, 1},
        {"Zoom 0 stored", [](S& p) { p.SetZoom(0); }, [](const S& p) { return p.Zoom(); }, 0},
        {"Zoom -1 ignored", [](S& p) { p.SetZoom(-1); }, [](const S& p) { return p.Zoom(); }, 100},
        {"Duplex 2 stored", [](S& p) { ASSERT_TRUE(p.SetDuplex(2).ok()); }, [](const S& p) { return p.Duplex(); }, 2},
        {"Duplex 4 ignored", [](S& p) { ASSERT_TRUE(p.SetDuplex(4).ok()); }, [](const S& p) { return p.Duplex(); }, 0},
        {"Duplex 0 ignored", [](S& p) { ASSERT_TRUE(p.SetDuplex(0).ok()); }, [](const S& p) { return p.Duplex(); }, 0},
        {"FontSize 10.5 stored", [](S& p) { p.SetFontSize(10.5F); }, [](const S& p) { return p.FontSize(); }, 10.5},
        {"FontSize 300 stored", [](S& p) { p.SetFontSize(300); }, [](const S& p) { return p.FontSize(); }, 300},
        {"FontSize to 7 digits", [](S& p) { p.SetFontSize(9.123456789F); }, [](const S& p) { return p.FontSize(); }, 9.123457F},
        {"FontSize 1/3 to 7 digits", [](S& p) { p.SetFontSize(1.0F / 3.0F); }, [](const S& p) { return p.FontSize(); }, 0.3333333F},
    };
    for (const SetterCase& c : cases) {
        Scriveler printer(std::make_shared<SystemPrinter>());
        c.set(printer);
        EXPECT_EQ(c.get(printer), c.expected) << c.what;
        EXPECT_EQ(printer.PaperSize(), c.paperSize) << c.what;
    }
}

TEST(ScrivelerProperties, DuplexIsSetOnThePrinterOnlyWhenValid) {
    auto system = std::make_shared<SystemPrinter>();
    Scriveler printer(system);
    ASSERT_TRUE(system->SetDuplex(1).ok());
    ASSERT_TRUE(printer.SetDuplex(4).ok());
    EXPECT_EQ(system->Duplex(), 1);
    ASSERT_TRUE(printer.SetDuplex(2).ok());
    EXPECT_EQ(printer.Duplex(), 2);
    EXPECT_EQ(system->Duplex(), 2);
}

TEST(ScrivelerProperties, FileFontAndNameAreStoredAsGiven) {
    Scriveler printer;
    printer.SetFileName("/somewhere/report.pdf");
    EXPECT_EQ(printer.FileName(), "/somewhere/report.pdf");
    auto font = std::make_shared<PrinterFont>(PrinterFont{"Courier", 9, true, false, false, false});
    printer.SetFont(font);
    EXPECT_EQ(printer.Font(), font);
    printer.SetFontName("courier new");
    EXPECT_EQ(printer.FontName(), "courier new");
}

TEST(ScrivelerProperties, ScaleModeConvertsScaleWidthAndHeight) {
    Scriveler printer;
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kMillimetres).ok());
    EXPECT_EQ(printer.ScaleMode(), 6);
    EXPECT_NEAR(printer.ScaleWidth(), 200.06F, 0.005F);
    EXPECT_NEAR(printer.ScaleHeight(), 287.20F, 0.005F);
    ASSERT_TRUE(printer.SetScaleMode(scale_mode::kTwips).ok());
    EXPECT_NEAR(printer.ScaleWidth(), 11342.0F, 0.01F);
    EXPECT_NEAR(printer.ScaleHeight(), 16282.0F, 0.01F);

    struct Case {
        std::int16_t mode;
        float width;
        float height;
    };
    const Case cases[] = {
        {scale_mode::kUser, 11342, 16282},       {scale_mode::kPoints, 567.1F, 814.1F},
        {scale_mode::kPixels, 2362.9167F, 3392.0833F}, {scale_mode::kCharacters, 94.516667F, 67.841667F},
        {scale_mode::kInches, 7.8763889F, 11.306944F}, {scale_mode::kCentimetres, 20.006028F, 28.719639F},
    };
    for (const Case& c : cases) {
        Scriveler fresh;
        ASSERT_TRUE(fresh.SetScaleMode(c.mode).ok()) << c.mode;
        EXPECT_NEAR(fresh.ScaleWidth(), c.width, c.width * 1e-6F) << c.mode;
        EXPECT_NEAR(fresh.ScaleHeight(), c.height, c.height * 1e-6F) << c.mode;
    }
}

TEST(ScrivelerProperties, ScaleModeOutsideItsRangeFailsAndChangesNothing) {
    for (const std::int16_t mode : {std::int16_t{-1}, std::int16_t{8}, std::int16_t{300}}) {
        Scriveler printer;
        const ScrivelerStatus status = printer.SetScaleMode(mode);
        EXPECT_EQ(status.code, ScrivelerErrc::PrinterError) << mode;
        EXPECT_EQ(printer.ScaleMode(), 1) << mode;
        EXPECT_EQ(printer.ScaleWidth(), 11342) << mode;
        EXPECT_EQ(printer.ScaleHeight(), 16282) << mode;
    }
}

TEST(ScrivelerProperties, DefaultFileNameIsInTheDataFolder) {
    const char* home = std::getenv("OSTREL2_HOME");
    Scriveler printer;
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(printer.FileName(), std::string(home) + "/qmpdf.pdf");
    } else {
        EXPECT_NE(printer.FileName().find("Ostrel2/qmpdf.pdf"), std::string::npos);
    }
}

TEST(ScrivelerProperties, StatusTextJoinsNumberAndDescription) {
    EXPECT_EQ(ScrivelerStatus{}.text(), "");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::PathNotFound}.text(), "76 - Path not found");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::Overflow}.text(), "6 - Overflow");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::SubscriptOutOfRange}.text(), "9 - Subscript out of range");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::PrinterError}.text(), "482 - Printer error");
}

}  // namespace
}  // namespace ostrel
