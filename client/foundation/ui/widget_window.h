#pragma once

// What every client window does over its Qt widget: show, hide, take the
// focus, and go. The widget may already be gone (its window was closed
// under it), so each does nothing for a null widget.
//
// The keys follow one rule. A window that is shown or given the focus takes
// the keys: its window is activated and the focus goes inside it, to the
// control that had it last or else to its first control. A window the main
// window opened that goes away with the keys (hidden by OK, Cancel, its
// close box, a key or the program, or deleted) gives them back to the main
// window. A click anywhere inside such a window gives it the keys, also on a
// spot that takes no focus of its own.

#include <QWidget>

namespace ostrel {

inline bool WidgetVisible(const QWidget* widget) { return widget && widget->isVisible(); }

inline void SetWidgetVisible(QWidget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

// The window comes to the front and takes the keys.
void FocusWidget(QWidget* widget);

// The main window comes to the front and takes the keys itself (no control
// of a window shown inside it keeps them). Nothing while it is hidden or
// minimised: a window hidden with it does not bring it back.
void FocusMainWindow(QWidget* mainWindow);

// `window`, opened by `mainWindow` (its Qt parent or not), follows the rule
// from now on: it gives the keys back when it goes away and takes them on a
// click. Marking a window again only changes its main window.
void ReturnKeysToMainWindow(QWidget& window, QWidget* mainWindow);

// Hidden now, deleted at the next turn of the event loop: a window can be
// unloaded from inside its widget's own event handler.
inline void RetireWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->deleteLater();
}

}  // namespace ostrel
