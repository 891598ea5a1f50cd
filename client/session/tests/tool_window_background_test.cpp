// Every tool window paints its own background. Inside the main window it is
// a child widget over the wall, which shows through wherever the window
// paints nothing; over a wall of one colour, none of that colour may show
// inside the window, in single-window mode and as a window of its own.

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/monitors/properties/monitor_tool.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/playback/browser/browser.h"
#include "client/playback/filters/filters.h"
#include "client/playback/player/player_form.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/playback/text_count/text_count.h"
#include "client/profiles/corporate/corp_views_form.h"
#include "client/session/dialogs/settings_dialog.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/logged_in_main_form.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// No control of any window is drawn in this colour.
const QColor kWallColour(255, 0, 255);

struct ToolWindowCase {
    const char* name;
    // Opens the window the way its command does.
    std::function<void(MainForm&)> open;
    // The window's widget among the main window's children.
    bool (*isKind)(const QWidget*);
    // Shown in single-window mode only.
    bool singleWindowOnly = false;
};

void PrintTo(const ToolWindowCase& c, std::ostream* out) { *out << c.name; }

using test::is;
using test::runMenuCommand;

const ToolWindowCase kCases[] = {
    {"monitor properties", [](MainForm& f) { runMenuCommand(f, "MonitorM"); },
     is<MonitorToolDialog>},
    {"player setup", [](MainForm& f) { runMenuCommand(f, "PlayerM"); }, is<PlayerToolDialog>},
    {"settings", [](MainForm& f) { runMenuCommand(f, "Settings"); }, is<SettingsDialog>},
    {"filter editor", [](MainForm& f) { runMenuCommand(f, "FilterTool"); }, is<Filters>},
    {"report wizard", [](MainForm& f) { runMenuCommand(f, "Statistics"); }, is<TextCount>},
    {"archive browser", [](MainForm& f) { runMenuCommand(f, "Arch"); }, is<Browser>},
    {"corporate views", [](MainForm& f) { runMenuCommand(f, "mViews"); }, is<CorpViews>, true},
    {"text search",
     [](MainForm& f) { f.app().tools().TextSearch().InitSearch(-1, -1, 3, "Till 1", 0); },
     is<TextSearchDialog>},
    {"player",
     [](MainForm& f) {
         const std::int16_t slot = f.app().players().CreatePlayer();
         f.app().players().Player(slot)->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
     },
     is<PlayerForm>},
    {"message window", [](MainForm& f) { f.ShowMessage(u"Unable to connect."); }, is<MessageForm>},
};

class ToolWindowBackgroundTest : public test::LoggedInMainFormTest<
                                     ::testing::TestWithParam<std::tuple<ToolWindowCase, bool>>> {
protected:
    void SetUp() override {
        LoggedInMainFormTest::SetUp();
        // The wall in one colour, under every tool window.
        wall = new QWidget(form.get());
        QPalette palette = wall->palette();
        palette.setColor(QPalette::Window, kWallColour);
        wall->setPalette(palette);
        wall->setAutoFillBackground(true);
        wall->setGeometry(form->rect());
        wall->show();
    }

    QWidget* wall = nullptr;
};

int wallPixels(const QImage& image) {
    int count = 0;
    const QRgb wallColour = kWallColour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wallColour) ++count;
        }
    }
    return count;
}

TEST_P(ToolWindowBackgroundTest, NoneOfTheWallShowsInsideTheWindow) {
    const auto& [c, singleWindow] = GetParam();
    form->app().monitors().SetSingleWindowMode(singleWindow);
    c.open(*form);
    QWidget* window = shown(c.isKind);
    ASSERT_NE(window, nullptr) << c.name;
    test::runEventsFor(50);
    EXPECT_EQ(window->isWindow(), !singleWindow);
    // What the screen shows there: inside the main window, the main window
    // with its children; a window of its own, itself.
    const QImage picture =
        window->isWindow() ? window->grab().toImage() : form->grab(window->geometry()).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(wallPixels(picture.convertToFormat(QImage::Format_RGB32)), 0)
        << c.name << " (" << picture.width() << " x " << picture.height() << ")";
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<ToolWindowCase, bool>>& info) {
    std::string name = std::get<0>(info.param).name;
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name + (std::get<1>(info.param) ? "_inside" : "_own_window");
}

std::vector<std::tuple<ToolWindowCase, bool>> everyWindowInEveryMode() {
    std::vector<std::tuple<ToolWindowCase, bool>> all;
    for (const ToolWindowCase& c : kCases) {
        all.emplace_back(c, true);
        if (!c.singleWindowOnly) all.emplace_back(c, false);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryToolWindow, ToolWindowBackgroundTest,
                         ::testing::ValuesIn(everyWindowInEveryMode()), caseName);

}  // namespace
}  // namespace ostrel
