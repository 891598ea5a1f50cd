/*
 * Runs the profile button bar, the profile menu items and the main-window adapter on real Qt
 * widgets, without an event loop. In the selection tests a click or trigger reports a profile
 * number through the callback, and the mark moves through a separate call that shows the applied
 * profile.
 */
#include "client/profiles/qt_profile_main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <vector>

namespace ostrel {
namespace {

// Qt widgets need a QApplication and a process may hold just one, so the first call builds it and
// later calls reuse it. QApplication keeps a reference to argc, hence the static arguments.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "qt_profile_main_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

TEST(ProfileButtonBar, ClicksSelectProfilesAndTheCurrentOneIsMarked) {
    EnsureApplication();
    std::vector<std::int16_t> asked;
    ProfileButtonBar bar([&](std::int16_t n) { asked.push_back(n); });
    EXPECT_EQ(bar.button(16)->text(), "16");
    EXPECT_TRUE(bar.IsMarked(0));
    bar.button(7)->click();
    bar.button(0)->click();
    EXPECT_EQ(asked, (std::vector<std::int16_t>{7, 0}));

    // The arguments are previous, then current: (7, 16) must clear 7 as well as mark 16.
    bar.ShowSelection(0, 7);
    for (int n = 0; n < kProfileButtonCount; ++n) EXPECT_EQ(bar.IsMarked(n), n == 7) << n;
    bar.ShowSelection(7, 16);
    EXPECT_FALSE(bar.IsMarked(7));
    EXPECT_TRUE(bar.IsMarked(16));
}

TEST(ProfileMenuItems, FunctionKeysSelectProfilesOneToFour) {
    EnsureApplication();
    QMenu menu;
    std::vector<std::int16_t> asked;
    const auto items = AddProfileMenuItems(menu, [&](std::int16_t n) { asked.push_back(n); });
    EXPECT_EQ(items[0]->text(), "Profile 1");
    EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::Key_F4));
    items[2]->trigger();
    EXPECT_EQ(asked, (std::vector<std::int16_t>{3}));
    // Only the applied profile gets the check mark, not the click.
    EXPECT_FALSE(items[2]->isChecked());
    ShowProfileMenuSelection(items, 3);
    EXPECT_TRUE(items[2]->isChecked());
    // The items start at profile 1, so selecting profile 0 leaves them all unchecked.
    ShowProfileMenuSelection(items, 0);
    for (QAction* item : items) EXPECT_FALSE(item->isChecked());
}

TEST(QtProfileMainWindow, RectangleInTwipsRoundTrips) {
    EnsureApplication();
    QWidget window;
    bool busy = true;
    QtProfileMainWindow main(window, {[&] { return busy; }, {}, {}, {}, {}});
    EXPECT_TRUE(main.WallBusy());
    const double perPixel = TwipsPerPixel(window);
    ASSERT_GT(perPixel, 0);
    // The scale comes from the window itself; at 15 twips per pixel, left would be 1500.
    main.SetLeft(static_cast<std::int32_t>(100 * perPixel));
    main.SetTop(static_cast<std::int32_t>(50 * perPixel));
    main.SetWidth(static_cast<std::int32_t>(400 * perPixel));
    main.SetHeight(static_cast<std::int32_t>(300 * perPixel));
    EXPECT_EQ(window.frameGeometry().x(), 100);
    EXPECT_EQ(window.frameGeometry().y(), 50);
    EXPECT_EQ(window.frameGeometry().width(), 400);
    EXPECT_EQ(window.frameGeometry().height(), 300);
    EXPECT_EQ(main.Left(), static_cast<std::int32_t>(100 * perPixel));
    EXPECT_GT(main.ScreenWidthTwips(), 0);
    main.PumpEvents();  // nothing waiting: returns
}

}  // namespace
}  // namespace ostrel
