#pragma once

// The monitor window on screen: a top-level widget that shows a
// MonitorForm's surface with the check mark, the status indicator and the
// selection outline painted over it, runs its poll timer, and hands the
// pointer, the keys and the context menu to it.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "client/foundation/ui/window_keys.h"
#include "client/monitors/window/monitor_form.h"

class QMenu;

namespace ostrel {

class MonitorWidget final : public QWidget, public MonitorFormView {
public:
    MonitorWidget(MonitorFormHost& host, WallReceivers& receivers, QWidget* parent = nullptr);
    ~MonitorWidget() override;

    MonitorForm& form() { return *form_; }
    // The form's host is going: no event reaches the form from now on.
    void Detach();

    // Keys the window hands on to the client's hot keys, as key codes; at
    // first they go to the form (MonitorForm::Form_KeyDown), which hands the
    // ones it does not take to the host's OtherKey.
    std::function<void(KeyPress key)> onKey;
    // The user closed the window from its title bar.
    std::function<void()> onUserClose;
    // Stands in for the outer frame where no window manager gives one
    // (offscreen tests): outer = client + this many pixels each way.
    void setFrameMargins(int horizontal, int vertical);

    // The context menu as last built (for tests).
    QMenu* contextMenu() const { return menu_; }

    // --- MonitorFormView ---
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    std::int32_t Left() const override;
    std::int32_t Top() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void Move(std::int32_t left, std::int32_t top, std::int32_t width,
              std::int32_t height) override;
    void SetTitle(const std::u16string& title) override;
    void Repaint() override { update(); }
    void SetTimer(std::int32_t milliseconds, bool enabled) override;
    void QueuePoll() override;
    bool Shown() const override { return isVisible() && !isMinimized(); }
    void ShowWindow() override { show(); }
    void BringToFront() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Guard;
    // G, M, N, O and P, whatever the modifiers.
    std::optional<bool> ownKey(const QKeyEvent& key);
    void handOnKey(KeyPress key);
    void buildMenu();

    MonitorFormHost* host_;
    std::unique_ptr<MonitorForm> form_;
    QTimer timer_;
    bool pollQueued_ = false;
    bool closingByCode_ = false;
    QMenu* menu_ = nullptr;
    MonitorMenuState menuState_{};
    WindowKeys keys_{[this](KeyPress key) { handOnKey(key); }, WindowKeys::HandedOnKeys::StayHere,
                     [this](const QKeyEvent& key, QObject*) { return ownKey(key); }};
};

// Mouse buttons and modifiers in the window's terms: 1 left, 2 right,
// 4 middle; 1 Shift, 2 Ctrl, 4 Alt.
std::int16_t MonitorButton(Qt::MouseButton button);
std::int16_t MonitorShift(Qt::KeyboardModifiers modifiers);

}  // namespace ostrel
