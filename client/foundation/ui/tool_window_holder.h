#pragma once

#include <QPointer>
#include <QWidget>

#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/widget_window.h"
#include "client/foundation/ui/window_services.h"

namespace ostrel {

// How the program holds a tool window's widget. The widget is a Qt
// child of the main window; the holder goes when the window is unloaded,
// which can happen inside the widget's own close event or key handler, so
// the widget is hidden at once and deleted at the next turn of the event
// loop rather than under its own feet. `Interface` is the kind of window
// the client state knows; `Widget` offers LoadLanguage().
template <typename Interface, typename Widget>
class ToolWindowHolder : public Interface {
public:
    ToolWindowHolder(const DisplayMode& mode, QWidget* mainWindow, Widget* widget)
        : mode_(mode), mainWindow_(mainWindow), widget_(widget) {}
    ~ToolWindowHolder() override { RetireWidget(widget_); }
    ToolWindowHolder(const ToolWindowHolder&) = delete;
    ToolWindowHolder& operator=(const ToolWindowHolder&) = delete;

    bool IsVisible() const override { return WidgetVisible(widget_); }
    void SetVisible(bool visible) override {
        if (!widget_) return;
        if (visible) {
            show();
        } else {
            widget_->hide();
        }
    }
    void TakeFocus() override { FocusWidget(widget_); }
    void LoadLanguage() override {
        if (widget_) widget_->LoadLanguage();
    }

protected:
    // Null once the widget is gone.
    Widget* widget() const { return widget_.data(); }
    // Placed by the tool-window frame: inside the main window in
    // single-window mode, a window of its own otherwise.
    virtual void show() { ShowToolWindow(*widget_, mainWindow_, mode_.SingleWindowMode()); }

private:
    const DisplayMode& mode_;
    QPointer<QWidget> mainWindow_;
    QPointer<Widget> widget_;
};

}  // namespace ostrel
