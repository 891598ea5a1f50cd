/*
 * Makes one pass over the waiting Qt events; without an application object it does nothing.
 */
#include "platform/qt_event_pump.h"

#include <QCoreApplication>

namespace ostrel {

void QtEventPump::processPending() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace ostrel
