#include "client/foundation/ui/select_all_on_focus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <memory>

#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

TEST(SelectAllOnFocus, TheWholeTextOnceTheClickHasPlacedTheCursor) {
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
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.selectedText(), "12345");
}

TEST(SelectAllOnFocus, ABoxGoneBeforeTheNextTurnIsLeftAlone) {
    QApplication& app = test::qtApplication();
    (void)app;
    auto box = std::make_unique<QLineEdit>("abc");
    SelectAllOnFocus(*box);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box.get(), &focusIn);
    box.reset();
    QCoreApplication::processEvents();  // nothing runs on the deleted box
    SUCCEED();
}

}  // namespace
}  // namespace ostrel
