#pragma once

// The wall on screen: a widget over the main window's client area that
// shows the back buffer and runs the 100 ms refresh. Each tick ends with a
// repaint request, so the window is painted from the back buffer in its own
// paint event and never from inside a tick.
//
// The pointer goes to a WallPointerInput in the main window's terms. The
// outline of a drag in progress is an overlay painted over the back buffer
// (never into it): a change repaints only the old and the new outline.

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "client/monitors/wall/wall_refresh.h"

namespace ostrel {

class WallWidget : public QWidget {
public:
    WallWidget(SWMonitorLib& wall, WallRefreshHost& host, QWidget* parent = nullptr);

    WallRefresh& refresh() { return refresh_; }
    // The refresh timer (the Part's MonitorTimer): switched on when a wall is
    // built, off by the quit.
    void StartTimer();
    void StopTimer();
    bool TimerActive() const { return timer_.isActive(); }

    // Where press, move, release and double click go; null: nowhere.
    void setPointerInput(WallPointerInput* input) { input_ = input; }
    // Shows the input's outline as it is now.
    void RefreshDragFrame();
    const std::optional<WallOutline>& ShownOutline() const { return outline_; }
    // The outline's colour (0x00BBGGRR).
    static constexpr ColorRef kDragFrameColour = 0x12FF00;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WallRefresh refresh_;
    QTimer timer_;
    WallPointerInput* input_ = nullptr;
    std::optional<WallOutline> outline_;
};

}  // namespace ostrel
