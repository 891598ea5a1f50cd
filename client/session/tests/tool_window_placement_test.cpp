// Every tool window that opens as a window of its own opens centred on the
// available area of the screen, its frame included, whether or not it
// stood inside the main window before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "client/foundation/ui/message_form.h"
#include "client/foundation/ui/window_frame.h"
#include "client/monitors/properties/monitor_tool.h"
#include "client/monitors/wall/wall_widget.h"
#include "client/playback/browser/browser.h"
#include "client/playback/filters/filters.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/playback/text_count/text_count.h"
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

struct PlacementCase {
    const char* name;
    // Opens the window the way its command does.
    std::function<void(MainForm&)> open;
    // The window's widget among the main window's children.
    bool (*isKind)(const QWidget*);
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

using test::is;
using test::runMenuCommand;

const PlacementCase kCases[] = {
    {"monitor properties", [](MainForm& f) { runMenuCommand(f, "MonitorM"); },
     is<MonitorToolDialog>},
    {"player setup", [](MainForm& f) { runMenuCommand(f, "PlayerM"); }, is<PlayerToolDialog>},
    {"settings", [](MainForm& f) { runMenuCommand(f, "Settings"); }, is<SettingsDialog>},
    {"filter editor", [](MainForm& f) { runMenuCommand(f, "FilterTool"); }, is<Filters>},
    {"report wizard", [](MainForm& f) { runMenuCommand(f, "Statistics"); }, is<TextCount>},
    {"archive browser", [](MainForm& f) { runMenuCommand(f, "Arch"); }, is<Browser>},
    {"clean-up browser", [](MainForm& f) { runMenuCommand(f, "Cleanup"); }, is<Browser>},
    {"text search of a tile",
     [](MainForm& f) { f.app().tools().TextSearch().InitSearch(-1, -1, 3, "Till 1", 0); },
     is<TextSearchDialog>},
    {"text search choosing a filter",
     [](MainForm& f) { f.app().tools().TextSearch().InitSearch(-1, -1, -1, "", 1); },
     is<TextSearchDialog>},
    {"message window", [](MainForm& f) { f.ShowMessage(u"Unable to connect."); }, is<MessageForm>},
};

class ToolWindowPlacementTest
    : public test::LoggedInMainFormTest<::testing::TestWithParam<PlacementCase>> {};

TEST_P(ToolWindowPlacementTest, AWindowOfItsOwnOpensCentredOnTheScreen) {
    const PlacementCase& c = GetParam();
    // First inside the main window, which places it over the wall.
    form->app().monitors().SetSingleWindowMode(true);
    c.open(*form);
    QWidget* inside = shown(c.isKind);
    ASSERT_NE(inside, nullptr);
    EXPECT_FALSE(inside->isWindow());
    inside->close();
    test::runEventsFor(20);

    // Then as windows of their own, beside the strip at the screen's left
    // edge, twice.
    form->app().monitors().SetSingleWindowMode(false);
    form->setGeometry(0, 0, 47, 600);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        c.open(*form);
        QWidget* window = shown(c.isKind);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isWindow());
        const PixelRect area = AvailableAreaOf(*form);
        const PixelRect outer = OuterGeometryOf(*window);
        if (outer.width <= area.width) {
            EXPECT_LE(std::abs(outer.left + outer.width / 2 - (area.left + area.width / 2)), 1);
        } else {
            EXPECT_EQ(outer.left, area.left);
        }
        if (outer.height <= area.height) {
            EXPECT_LE(std::abs(outer.top + outer.height / 2 - (area.top + area.height / 2)), 1);
        } else {
            EXPECT_EQ(outer.top, area.top);
        }
        window->close();
        test::runEventsFor(20);
    }
}

// Left open inside the main window when the display mode switches to
// windows of their own, a tool window opened again comes out as a window of
// its own: the strip has no room to show it.
TEST_P(ToolWindowPlacementTest, OneLeftInsideComesOutWhenOpenedAgainInWindowMode) {
    const PlacementCase& c = GetParam();
    form->app().monitors().SetSingleWindowMode(true);
    c.open(*form);
    QWidget* inside = shown(c.isKind);
    ASSERT_NE(inside, nullptr);
    ASSERT_FALSE(inside->isWindow());

    form->app().monitors().SetSingleWindowMode(false);
    form->setGeometry(0, 0, 47, 600);
    c.open(*form);
    QWidget* window = shown(c.isKind);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
}

std::string caseName(const ::testing::TestParamInfo<PlacementCase>& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (ch == ' ' || ch == '-') ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryToolWindow, ToolWindowPlacementTest, ::testing::ValuesIn(kCases),
                         caseName);

}  // namespace
}  // namespace ostrel
