/*
 * Creates the test program's QApplication and runs its events in short turns while a test waits.
 */
#include "platform/tests/support/qt_application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace ostrel::test {

void QtApplicationEnvironment::SetUp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // An application that exists already is used as it is and, since app_ stays empty, not
    // destroyed in TearDown().
    if (!app_ && QCoreApplication::instance() == nullptr) {
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setQuitOnLastWindowClosed(false);
    }
}

void QtApplicationEnvironment::TearDown() {
    // Windows a test let go with deleteLater() go before the application.
    if (app_) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app_.reset();
}

// Neither the pointer nor the type is checked: the instance must exist and be a QApplication.
QApplication& qtApplication() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

bool runEventsUntil(const std::function<bool()>& condition, int deadlineMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // Checked after the condition, so one that already holds succeeds without running any
        // event.
        if (clock.elapsed() > deadlineMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void runEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

}  // namespace ostrel::test
