#pragma once

// The wall on screen: a widget over the main window's client area that
// shows the back buffer and runs the 100 ms refresh. Each tick ends with a
// repaint request, so the window is painted from the back buffer in its own
// paint event and never from inside a tick.

#include <QTimer>
#include <QWidget>
#include <memory>

#include "client/monitors/wall_refresh.h"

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WallRefresh refresh_;
    QTimer timer_;
};

}  // namespace ostrel
