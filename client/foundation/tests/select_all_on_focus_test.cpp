/*
 * Checks that focusing a text box selects its whole text, but only on the next turn of the event
 * loop. The delay matters because a mouse click places the cursor after the focus event and would
 * undo a selection made at once. The tests send the focus event by hand and then run the loop.
 */
#include "client/foundation/ui/select_all_on_focus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

TEST(SelectAllOnFocus, TheWholeTextOnceTheClickHasPlacedTheCursor) {
    // Widgets need an application object to exist first.
    QApplication& app = test::qtApplication();
    (void)app;
    QLineEdit box;
    SelectAllOnFocus(box);
    box.setText("12345");
    box.deselect();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&box, &focusIn);
    // The click that gave the focus places the cursor after it.
    box.setCursorPosition(2);
    EXPECT_FALSE(box.hasSelectedText());
    // Delivers the postponed selection, whether it was posted as an event or waits in the loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.selectedText(), "12345");
}

TEST(SelectAllOnFocus, ABoxGoneBeforeTheNextTurnIsLeftAlone) {
    QApplication& app = test::qtApplication();
    (void)app;
    auto box = std::make_unique<QLineEdit>("abc");
    const QObjectList before = box->children();
    SelectAllOnFocus(*box);
    // The helper's filter: the one child the call added.
    QPointer<QObject> filter;
    for (QObject* child : box->children())
        if (!before.contains(child)) filter = child;
    ASSERT_FALSE(filter.isNull());
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box.get(), &focusIn);
    // Deletes the box while its selection is still pending.
    box.reset();
    EXPECT_TRUE(filter.isNull()) << "the filter goes with its box";
    QCoreApplication::processEvents();  // nothing runs on the deleted box
}

}  // namespace
}  // namespace ostrel
