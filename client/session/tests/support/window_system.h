#pragma once

// What the window system does to a window on the user's behalf, for tests
// that must tell it apart from what the program does.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace ostrel::test {

// The user's close box: a close event that comes from the window system
// (sendEvent would make it one of the program's own).
inline void closeAsTheUser(QWidget& window) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(&window, &close);
}

}  // namespace ostrel::test
