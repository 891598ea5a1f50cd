#pragma once

// What every client window does over its Qt widget: show, hide, take the
// focus, and go. The widget may already be gone (its window was closed
// under it), so each does nothing for a null widget.

#include <QWidget>

namespace ostrel {

inline bool WidgetVisible(const QWidget* widget) { return widget && widget->isVisible(); }

inline void SetWidgetVisible(QWidget* widget, bool visible) {
    if (widget) widget->setVisible(visible);
}

inline void FocusWidget(QWidget* widget) {
    if (!widget) return;
    widget->raise();
    widget->activateWindow();
}

// Hidden now, deleted at the next turn of the event loop: a window can be
// unloaded from inside its widget's own event handler.
inline void RetireWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->deleteLater();
}

}  // namespace ostrel
