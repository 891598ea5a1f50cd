#pragma once

#include <QKeyEvent>

namespace ostrel {

// Keys a tool window hands on to the client (the shared hot-key table or
// the focus cycle): anything with Ctrl or Alt, Esc and F1 to F12. The others
// stay with the control that has the focus.
inline bool HandedOnKey(const QKeyEvent& key) {
    if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) return true;
    return key.key() == Qt::Key_Escape || (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F12);
}

}  // namespace ostrel
