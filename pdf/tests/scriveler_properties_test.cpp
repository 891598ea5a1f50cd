/*
 * Pins down how the properties of a Scriveler behave: their values on a new object, which values
 * the setters store, ignore or clamp, and which setters reach further than their own property.
 * Most plain setters go through one table of rules, while paper size, duplex, scale mode, file
 * name and status text have tests of their own because they touch a second value or the
 * environment. An object built without an argument works on the shared default SystemPrinter, so
 * tests that write to the printer or look at it pass in their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/scriveler.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// These defaults are also what the later tests expect to read after an ignored value, so changing
// one here means changing the matching rows below, for example 13 for DrawMode or 16838 for
// Height. The scale size is smaller than the paper size: 11342 against 11899 across and 16282
// against 16838 down.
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
    // An inch has 1440 twips, and at the default PrintQuality of 300 dots per inch that gives 1440
    // / 300 = 4.8. The F suffix matters, because 4.8 as a float and 4.8 as a double are different
    // numbers and would not compare equal.
    EXPECT_EQ(printer.TwipsPerPixelX(), 4.8F);
    EXPECT_EQ(printer.TwipsPerPixelY(), 4.8F);
    EXPECT_EQ(printer.Width(), 11899);
    EXPECT_EQ(printer.Zoom(), 100);
    // There is no font object until SetFont is called, yet FontName and FontSize already have
    // values of their own.
    EXPECT_EQ(printer.Font(), nullptr);
    EXPECT_EQ(printer.Port(), "FILE");
    EXPECT_EQ(printer.HDC(), 0);
    EXPECT_EQ(printer.FontSize(), 12);
    EXPECT_EQ(printer.FontName(), "Arial");
}

// One row per property: each value set on a fresh object, and what the
// property reads afterwards (the value itself when stored, the default when
// ignored, something else when the setter clamps it).
struct PropertyRule {
    const char* name;
    // Values travel as double so that one table can serve 16-bit, 32-bit, float and bool
    // properties; a double holds all of these exactly, and each lambda narrows back to the
    // setter's own type.
    std::function<void(Scriveler&, double)> set;
    std::function<double(const Scriveler&)> get;
    // Each pair is tried on its own object, so the order of pairs has no effect and a pair can't
    // rely on the one before it.
    std::vector<std::pair<double, double>> setThenRead;
};

// The value must fit T once its fraction is dropped, since converting an out-of-range double to an
// integer type is undefined: 0xFFFFFF fits the 32-bit colours but would not fit a 16-bit property.
template <class T>
T as(double value) {
    return static_cast<T>(value);
}

// The rows sit on the edges of each range: DrawMode keeps 1 and 16, while 0 and 17 read back as
// 13. Copies reads 1 even after 5, and Zoom stores 0 but not -1. FontSize keeps seven significant
// digits, so 123456789, which as a float is 123456792, reads 123456800. The ASSERT in the Duplex
// row leaves only its lambda, so the loop carries on after a failure there.
TEST(ScrivelerProperties, SettersStoreIgnoreOrClampByTheirRules) {
    using S = Scriveler;
    using I = std::int16_t;
    using L = std::int32_t;
    // clang-format off
    const PropertyRule rules[] = {
        {"ColorMode", [](S& p, double v) { p.SetColorMode(as<I>(v)); }, [](const S& p) { return p.ColorMode(); }, {{1, 1}, {2, 2}, {3, 2}, {0, 2}}},
        {"Copies", [](S& p, double v) { p.SetCopies(as<I>(v)); }, [](const S& p) { return p.Copies(); }, {{5, 1}, {-3, 1}, {1, 1}}},
        {"CurrentX", [](S& p, double v) { p.SetCurrentX(as<float>(v)); }, [](const S& p) { return p.CurrentX(); }, {{-12.25, -12.25}, {1e6, 1e6}}},
        {"CurrentY", [](S& p, double v) { p.SetCurrentY(as<float>(v)); }, [](const S& p) { return p.CurrentY(); }, {{-12.25, -12.25}, {1e6, 1e6}}},
        {"DrawMode", [](S& p, double v) { p.SetDrawMode(as<I>(v)); }, [](const S& p) { return p.DrawMode(); }, {{1, 1}, {16, 16}, {17, 13}, {0, 13}}},
        {"DrawStyle", [](S& p, double v) { p.SetDrawStyle(as<I>(v)); }, [](const S& p) { return p.DrawStyle(); }, {{6, 6}, {2, 2}, {7, 0}, {-1, 0}}},
        {"DrawWidth", [](S& p, double v) { p.SetDrawWidth(as<I>(v)); }, [](const S& p) { return p.DrawWidth(); }, {{5, 5}, {0, 1}, {-2, 1}}},
        {"Duplex", [](S& p, double v) { ASSERT_TRUE(p.SetDuplex(as<I>(v)).ok()); }, [](const S& p) { return p.Duplex(); }, {{1, 1}, {3, 3}, {4, 0}, {0, 0}}},
        {"FillColor", [](S& p, double v) { p.SetFillColor(as<L>(v)); }, [](const S& p) { return p.FillColor(); }, {{-7, -7}, {0xFFFFFF, 0xFFFFFF}}},
        {"FillStyle", [](S& p, double v) { p.SetFillStyle(as<I>(v)); }, [](const S& p) { return p.FillStyle(); }, {{0, 0}, {7, 7}, {8, 1}, {-1, 1}}},
        {"FontStrikethru", [](S& p, double v) { p.SetFontStrikethru(v != 0); }, [](const S& p) { return p.FontStrikethru(); }, {{1, 1}}},
        {"FontTransparent", [](S& p, double v) { p.SetFontTransparent(v != 0); }, [](const S& p) { return p.FontTransparent(); }, {{0, 0}}},
        {"FontUnderline", [](S& p, double v) { p.SetFontUnderline(v != 0); }, [](const S& p) { return p.FontUnderline(); }, {{1, 1}}},
        {"ForeColor", [](S& p, double v) { p.SetForeColor(as<L>(v)); }, [](const S& p) { return p.ForeColor(); }, {{0xFF0000, 0xFF0000}, {-1, -1}}},
        {"Height", [](S& p, double v) { p.SetHeight(as<L>(v)); }, [](const S& p) { return p.Height(); }, {{15000, 15000}, {0, 16838}, {-5, 16838}}},
        {"Orientation", [](S& p, double v) { p.SetOrientation(as<I>(v)); }, [](const S& p) { return p.Orientation(); }, {{2, 2}, {3, 1}, {0, 1}}},
        {"PaperBin", [](S& p, double v) { p.SetPaperBin(as<I>(v)); }, [](const S& p) { return p.PaperBin(); }, {{1, 1}, {14, 14}, {15, 15}, {0, 15}}},
        {"PaperSize", [](S& p, double v) { p.SetPaperSize(as<I>(v)); }, [](const S& p) { return p.PaperSize(); }, {{1, 1}, {256, 256}, {0, 9}, {-1, 9}}},
        {"PrintQuality", [](S& p, double v) { p.SetPrintQuality(as<I>(v)); }, [](const S& p) { return p.PrintQuality(); }, {{-4, -4}, {600, 600}}},
        {"RightToLeft", [](S& p, double v) { p.SetRightToLeft(v != 0); }, [](const S& p) { return p.RightToLeft(); }, {{1, 1}}},
        {"ScaleHeight", [](S& p, double v) { p.SetScaleHeight(as<float>(v)); }, [](const S& p) { return p.ScaleHeight(); }, {{1.5, 1.5}, {-3, -3}}},
        {"ScaleLeft", [](S& p, double v) { p.SetScaleLeft(as<float>(v)); }, [](const S& p) { return p.ScaleLeft(); }, {{-2, -2}}},
        {"ScaleTop", [](S& p, double v) { p.SetScaleTop(as<float>(v)); }, [](const S& p) { return p.ScaleTop(); }, {{3, 3}}},
        {"ScaleWidth", [](S& p, double v) { p.SetScaleWidth(as<float>(v)); }, [](const S& p) { return p.ScaleWidth(); }, {{4, 4}}},
        {"TrackDefault", [](S& p, double v) { p.SetTrackDefault(v != 0); }, [](const S& p) { return p.TrackDefault(); }, {{1, 1}}},
        {"Width", [](S& p, double v) { p.SetWidth(as<L>(v)); }, [](const S& p) { return p.Width(); }, {{9000, 9000}, {0, 11899}, {-1, 11899}}},
        {"Zoom", [](S& p, double v) { p.SetZoom(as<L>(v)); }, [](const S& p) { return p.Zoom(); }, {{0, 0}, {250, 250}, {-1, 100}}},
        {"FontSize", [](S& p, double v) { p.SetFontSize(as<float>(v)); }, [](const S& p) { return p.FontSize(); },
         {{10.5, 10.5}, {300, 300}, {9.123456789, 9.123457F}, {1.0 / 3.0, 0.3333333F}, {123456789, 123456800}}},
    };
    // clang-format on
    for (const PropertyRule& rule : rules) {
        for (const auto& [given, read] : rule.setThenRead) {
            // A new printer for each pair keeps an earlier value from posing as the default when a
            // setter ignores its input. It also keeps the Duplex row from changing the shared
            // default printer.
            Scriveler printer(std::make_shared<SystemPrinter>());
            rule.set(printer, given);
            // The comparison is exact and made in double. Float getters widen without loss, so an
            // expected value that is not exact in binary needs the F suffix in the table, as in
            // 9.123457F.
            EXPECT_EQ(rule.get(printer), read) << rule.name << " set to " << given;
        }
    }
}

// An accepted height or width also switches PaperSize from 9 to 256. An ignored one, zero or
// negative, must leave the paper size alone as well as the measure itself.
TEST(ScrivelerProperties, WidthOrHeightAboveZeroMakesThePaperSizeCustom) {
    struct Case {
        const char* what;
        std::function<void(Scriveler&)> set;
        std::int16_t paperSize;
    };
    const Case cases[] = {
        {"Height 15000", [](Scriveler& p) { p.SetHeight(15000); }, 256},
        {"Height 0", [](Scriveler& p) { p.SetHeight(0); }, 9},
        {"Width 9000", [](Scriveler& p) { p.SetWidth(9000); }, 256},
        {"Width -1", [](Scriveler& p) { p.SetWidth(-1); }, 9},
    };
    for (const Case& c : cases) {
        Scriveler printer;
        c.set(printer);
        EXPECT_EQ(printer.PaperSize(), c.paperSize) << c.what;
    }
}

TEST(ScrivelerProperties, DuplexIsSetOnThePrinterOnlyWhenValid) {
    auto system = std::make_shared<SystemPrinter>();
    Scriveler printer(system);
    // The printer starts at 1, which is neither the rejected 4 nor the object's default 0, so a
    // wrong write of either value would show.
    ASSERT_TRUE(system->SetDuplex(1).ok());
    // An invalid value is ignored but still reported as success; callers can't tell from the
    // status that nothing was set.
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
    // This compares the pointers, so the object must hand back the very font it was given and not
    // an equal copy.
    EXPECT_EQ(printer.Font(), font);
    // The name keeps its lower case here; matching it to a known font is left to the measuring.
    printer.SetFontName("courier new");
    EXPECT_EQ(printer.FontName(), "courier new");
}

// Changing the unit rewrites the scale size in the new unit. The width of 11342 twips is 11342 /
// 1440 = 7.876 inches, and times 25.4 that is 200.06 mm. Going back to twips has to restore the
// old numbers, give or take float rounding.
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
    // Expected sizes follow from the twips in one unit: 20 for a point, 4.8 for a pixel, 1440 for
    // an inch. Characters differ by direction, 120 across and 240 down, so 11342 / 120 = 94.52 but
    // 16282 / 240 = 67.84. The user mode leaves the numbers as they were.
    const Case cases[] = {
        {scale_mode::kUser, 11342, 16282},
        {scale_mode::kPoints, 567.1F, 814.1F},
        {scale_mode::kPixels, 2362.9167F, 3392.0833F},
        {scale_mode::kCharacters, 94.516667F, 67.841667F},
        {scale_mode::kInches, 7.8763889F, 11.306944F},
        {scale_mode::kCentimetres, 20.006028F, 28.719639F},
    };
    for (const Case& c : cases) {
        Scriveler fresh;
        ASSERT_TRUE(fresh.SetScaleMode(c.mode).ok()) << c.mode;
        // The tolerance is one millionth of the expected value, because the numbers run from about
        // 8 to over 16000 and a fixed margin would be too loose for one end or too tight for the
        // other.
        EXPECT_NEAR(fresh.ScaleWidth(), c.width, c.width * 1e-6F) << c.mode;
        EXPECT_NEAR(fresh.ScaleHeight(), c.height, c.height * 1e-6F) << c.mode;
    }
}

// A rejected mode has to leave the mode and both scale sizes as they were. If only some of them
// changed, the sizes would no longer be in the unit that ScaleMode reports.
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
    // The test follows the environment it runs in and doesn't set the variable, so a single run
    // covers one branch. An empty variable counts as unset.
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(printer.FileName(), std::string(home) + "/qmpdf.pdf");
    } else {
        // The folders before this part depend on the machine, so only the end of the path is
        // looked for.
        EXPECT_NE(printer.FileName().find("Ostrel2/qmpdf.pdf"), std::string::npos);
    }
}

TEST(ScrivelerProperties, StatusTextJoinsNumberAndDescription) {
    // A default status means success and has no text, so an empty string can stand for "no error".
    EXPECT_EQ(ScrivelerStatus{}.text(), "");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::PathNotFound}.text(), "76 - Path not found");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::Overflow}.text(), "6 - Overflow");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::SubscriptOutOfRange}.text(),
              "9 - Subscript out of range");
    EXPECT_EQ(ScrivelerStatus{ScrivelerErrc::PrinterError}.text(), "482 - Printer error");
}

}  // namespace
}  // namespace ostrel
