#pragma once

#include <QWidget>

namespace ostrel {

// Where a tool window stands while shown: inside the main window (a child
// widget over its client area) in single-window mode, a window of its own
// otherwise. The main window stays its Qt parent in both modes, so it owns
// the tool window either way. A window that is already visible keeps its
// place; the mode counts at the next showing.
//
// Without a main window (tests of a window alone) the tool window is a
// window of its own.
void ShowToolWindow(QWidget& window, QWidget* mainWindow, bool singleWindowMode);

}  // namespace ostrel
