#pragma once

#include <QWidget>

namespace ostrel {

// Where a tool window stands while shown: inside the main window (a child
// widget over its client area, under a caption strip whose close button is
// the window's close box) in single-window mode, a window of its own
// otherwise. The main window stays its Qt parent in both modes, so it owns
// the tool window either way. A window that can be seen keeps its place
// (ToolWindowOutOfSight); the mode counts at the next showing, and so does
// the main window's size: a window that does not fit in the main window (the
// narrow strip of the main window on its own) opens as a window of its own.
// Inside the main window the caption strip comes on top of the window's own
// area, and the window is held to the minimum size its layout needs, as a
// window of its own is.
//
// A window of its own opens centred on the available area of the main
// window's screen, its frame included. Without a main window (tests of a
// window alone) the tool window is a window of its own.
//
// In both modes the window paints its own background, as a window does.
//
// Shown, the window comes to the front and takes the keys; it gives them
// back to the main window when it goes away (widget_window.h).
void ShowToolWindow(QWidget& window, QWidget* mainWindow, bool singleWindowMode);

// Whether a tool window cannot be seen where it is, so that opening it again
// shows it (ShowToolWindow): hidden, or still inside the main window after
// the display mode changed to windows of their own, where the narrow strip
// leaves no room for it. One that can be seen stays where it is.
bool ToolWindowOutOfSight(const QWidget& window, bool singleWindowMode);

// The caption strip of a tool window shown inside the main window; null
// while it stands as a window of its own.
QWidget* ToolWindowCaptionStrip(const QWidget& window);

}  // namespace ostrel
