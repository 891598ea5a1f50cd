// The demo wall against the bundled server (at 50 times its normal pace, so
// the text tiles fill in seconds): printed into a PDF and onto a recording
// surface, and the caption colours changed in the settings dialog.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "client/foundation/ui/qt_print_surface.h"
#include "client/monitors/wall/sw_monitor.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/dialogs/settings_dialog.h"
#include "client/session/main_window/main_form.h"
#include "client/session/printout/monitor_printout.h"
#include "client/session/tests/support/recording_print_surface.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/shell_command.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;
using Op = testing::RecordingPrintSurface::Op;

constexpr std::int16_t kTillTile = 3;
constexpr std::int16_t kAlarmTile = 6;

using ForwardingSurface = testing::ForwardingPrintSurface;

// The text ops under one header, up to the next header.
std::vector<Op> blockOf(const testing::RecordingPrintSurface& s, const std::u16string& header) {
    std::vector<Op> out;
    // Bold text counts as a header and switches collecting on or off; other kinds of op are passed
    // over. With bold "Till 1", two plain lines and bold "Alarm Panel", asking for "Till 1" gives
    // the two lines. A header that comes again with the same text adds its lines to the same
    // result.
    bool inside = false;
    for (const Op& op : s.ops) {
        if (op.kind != Op::Kind::Text) continue;
        if (op.bold) {
            inside = op.text == header;
            continue;
        }
        if (inside) out.push_back(op);
    }
    return out;
}

// The closing "-" makes pdftotext write to standard output, which is what comes back. The exit
// code is not looked at, so a failed run shows up as missing text.
std::string pdfText(const fs::path& file) {
    int code = -1;
    return test::runCommand("pdftotext -layout " + test::shellQuoted(file.string()) + " -", code);
}

// Reads the count from the "Pages:" line of pdfinfo, so "Pages:   5" gives 5. Without such a line
// the result is -1, which fails the page checks.
int pdfPages(const fs::path& file) {
    int code = -1;
    const std::string info = test::runCommand("pdfinfo " + test::shellQuoted(file.string()), code);
    std::smatch m;
    static const std::regex pages(R"(Pages:\s+(\d+))");
    return std::regex_search(info, m, pages) ? std::stoi(m[1]) : -1;
}

class PrintoutEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A scale of 0.02 is one fiftieth of the normal 1. If the configuration no longer holds
        // this exact text, it is passed on unchanged and the tiles fill at the normal pace.
        const std::string fast =
            std::regex_replace(test::BundledServer::shippedConfig(), std::regex("time_scale = 1"),
                               "time_scale = 0.02");
        if (!server.startWithConfig(fast))
            GTEST_SKIP() << "the recording-server program is not built";
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) / "printout";
        // Emptied once per test, so settings from an earlier run do not leak in, while a second
        // started() within one test finds what the first one saved.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    test::ClientUnderTest started() {
        const fs::path demoWall =
            fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "assets" / kDemoProfileFileName;
        std::vector<ByteString> arguments = test::loginArguments(server.port(), "demo:demo");
        arguments.push_back("-f" + demoWall.string());
        ClientProgramOptions options =
            test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf");
        // The target is chosen when the function is called, so a test can switch between PDF and
        // recording, or change the file name, without restarting the client.
        options.printSurface = [this]() -> std::unique_ptr<PrintSurface> {
            // The caller owns only this wrapper; the recorded ops stay in the test's own surface
            // and can be read after the print.
            if (recording) return std::make_unique<ForwardingSurface>(*recording);
            return QtPrintSurface::Pdf(pdfFile);
        };
        bool ready = false;
        auto form = test::loadMainForm(std::move(options), &ready);
        EXPECT_TRUE(ready);
        EXPECT_TRUE(runEventsUntil([&] { return form->app().monitors().CountMonitors() == 9; }));
        form->resize(1400, 1000);
        return form;
    }

    // The till has several lines and the alarm panel a two-line event.
    static bool filled(AppMod& app) {
        const TSWMonitor& till = *app.monitors().wall().Tile(kTillTile);
        const TSWMonitor& alarm = *app.monitors().wall().Tile(kAlarmTile);
        if (till.DataType != 2 || alarm.DataType != 7) return false;
        ByteString text;
        std::int32_t frame = 0;
        app.receivers().Receiver(till.ReceiverIndex)->control()->GetData(text, frame);
        // Twelve carriage returns stand for at least twelve ended lines.
        if (std::count(text.begin(), text.end(), '\r') < 12) return false;
        // Events count from 1 up to and including the count, and a null entry is skipped.
        for (std::int32_t e = 1; e <= alarm.EventData.GetEventCount(); ++e) {
            const OstrelEvent* event = alarm.EventData.GetEvent(e);
            // A line end after "void" means the event's text has a second line, the case the
            // separator checks further down depend on.
            if (event != nullptr && event->getText().find(" void\r\n") != ByteString::npos)
                return true;
        }
        return false;
    }

    test::BundledServer server;
    fs::path folder;
    fs::path pdfFile;
    // Not owned: it points to a surface local to the test, which must live through the print. Null
    // sends the print to pdfFile.
    testing::RecordingPrintSurface* recording = nullptr;
};

TEST_F(PrintoutEndToEndTest, TheDemoWallPrintsEveryTileWithItsTextsAsTheReceiversHoldThem) {
    auto form = started();
    AppMod& app = form->app();
    ASSERT_TRUE(runEventsUntil([&] { return filled(app); }, 20000));

    pdfFile = folder / "wall.pdf";
    form->PrintMonitors();
    ASSERT_TRUE(fs::exists(pdfFile));
    EXPECT_GE(pdfPages(pdfFile), 5);  // nine tiles, two to a page
    const std::string text = pdfText(pdfFile);
    for (const DemoWallSource& source : kDemoWallSources)
        EXPECT_NE(text.find(source.name), std::string::npos) << source.name;

    // The till's lines are its receiver's text at print time.
    testing::RecordingPrintSurface surface;
    recording = &surface;
    const TSWMonitor& till = *app.monitors().wall().Tile(kTillTile);
    ByteString tillText;
    std::int32_t frame = 0;
    app.receivers().Receiver(till.ReceiverIndex)->control()->GetData(tillText, frame);
    ClientSettings changed = app.settings().Values();
    changed.PrintoutEventSeparator = 1;
    app.settings().SetValues(changed);
    form->PrintMonitors();
    std::vector<std::u16string> expected;
    // Empty pieces are left out because the comparison covers printed lines only. Each byte
    // becomes one character, which holds for plain ASCII text.
    for (const ByteString& piece : printout::TextPieces(tillText, 41))
        if (!piece.empty()) expected.push_back(std::u16string(piece.begin(), piece.end()));
    std::vector<std::u16string> printed;
    for (const Op& op : blockOf(surface, u"Till 1")) printed.push_back(op.text);
    EXPECT_EQ(printed, expected);

    // Separators: automatic keeps the two-line events' own line ends, always adds one.
    const std::vector<Op> automatic = blockOf(surface, u"Alarm Panel");
    testing::RecordingPrintSurface always;
    recording = &always;
    changed = app.settings().Values();
    changed.PrintoutEventSeparator = 2;
    app.settings().SetValues(changed);
    form->PrintMonitors();
    const std::vector<Op> withBreaks = blockOf(always, u"Alarm Panel");
    ASSERT_FALSE(automatic.empty());
    // The separator may move lines but not add text, so both prints must hold the same number of
    // text ops.
    ASSERT_EQ(withBreaks.size(), automatic.size());
    // Lines per block in one column: the automatic lines follow one another
    // without a gap, the others leave a line after every event.
    auto gaps = [](const std::vector<Op>& ops) {
        int count = 0;
        // Lines follow one another 100 units apart, so a step above 150 means a line was left out:
        // y values 100, 200, 400 count one gap. A change of x is a new column and does not count.
        for (std::size_t i = 1; i < ops.size(); ++i)
            if (ops[i].x == ops[i - 1].x && ops[i].y - ops[i - 1].y > 150) ++count;
        return count;
    };
    EXPECT_EQ(gaps(automatic), 0);
    EXPECT_GT(gaps(withBreaks), 0);
    // Looks for a line with " void" whose next line lies 100 units below, give or take less than
    // one: the second line of the same event, printed directly under the first.
    bool voidThenItem = false;
    for (std::size_t i = 0; i + 1 < automatic.size(); ++i)
        if (automatic[i].text.find(u" void") != std::u16string::npos &&
            std::abs(automatic[i + 1].y - automatic[i].y - 100) < 1)
            voidThenItem = true;
    EXPECT_TRUE(voidThenItem);
    // The recording surfaces are locals, and the next print has to go to the PDF again.
    recording = nullptr;

    // A large font in one column: the till flows into continuation blocks.
    changed = app.settings().Values();
    changed.PrintoutFontSize = 40;
    changed.PrintoutTextCols = 1;
    app.settings().SetValues(changed);
    pdfFile = folder / "large.pdf";
    form->PrintMonitors();
    EXPECT_GT(pdfPages(pdfFile), 5);
    form->Quit_Click();
}

TEST_F(PrintoutEndToEndTest, NewCaptionColoursShowAtTheNextRefreshAndSurviveARestart) {
    auto form = started();
    AppMod& app = form->app();
    const TSWMonitor& tile = *app.monitors().wall().Tile(1);
    // The caption's last column, a margin: the background colour.
    const int x =
        tile.Left + 1 + TSWMonitor::kCaptionCharWidth * static_cast<int>(tile.name.size()) + 1;
    const int y = tile.Top + 3;
    // Takes the form as a parameter so that the restarted client can be read at the same spot.
    // Every read asks for a refresh itself, so polling it is enough to see a new colour.
    auto pixel = [&](MainForm& f) {
        return f.wallWidget().refresh().BackBuffer.GetPixelColor(x, y);
    };
    ASSERT_TRUE(runEventsUntil([&] { return pixel(*form) == 0x707070u; }));

    form->commands().RunCommand(MainCommand::Settings);
    SettingsDialog* dialog = nullptr;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* d = dynamic_cast<SettingsDialog*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    // The box takes red first, while the stored value and the pixel hold red in the lowest byte:
    // FF0000 typed here is 0x0000FF below. The font's 00FF00 reads the same both ways.
    dialog->backgroundColourBox()->setText("FF0000");
    dialog->fontColourBox()->setText("00FF00");
    dialog->OkClick();
    // The change stays flagged after OK until a refresh has taken it up, so this is checked before
    // events run and its opposite after the new colour has shown.
    EXPECT_TRUE(app.settings().CaptionSettingsChanged());
    EXPECT_TRUE(runEventsUntil([&] { return pixel(*form) == 0x0000FFu; }));
    EXPECT_FALSE(app.settings().CaptionSettingsChanged());
    form->commands().RunCommand(MainCommand::Settings);
    // Saving is a step of its own: OK above changed the running client, and this is what the
    // restarted one must find. Cancel then has to leave the saved values alone.
    dialog->SaveDefaultsClick();
    dialog->CancelClick();
    form->Quit_Click();
    // The first client is destroyed before the second starts. The references app and tile end with
    // it, so only the plain numbers x and y are used afterwards.
    form.reset();

    auto again = started();
    EXPECT_EQ(again->app().settings().Values().SWMCaptionBackground, 0x0000FFu);
    EXPECT_EQ(again->app().settings().Values().SWMCaptionFontColor, 0x00FF00u);
    EXPECT_TRUE(runEventsUntil([&] { return pixel(*again) == 0x0000FFu; }));
    again->Quit_Click();
}

}  // namespace
}  // namespace ostrel
