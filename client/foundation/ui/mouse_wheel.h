#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace ostrel {

// One whole wheel step over a hooked window.
struct WheelTurn {
    QWidget* window = nullptr;
    int target = 0;             // the id the window was hooked with; 1 = the tile wall
    QPoint globalPosition;      // the pointer, in screen coordinates
    bool awayFromUser = false;  // true: the wheel turned away from the user
};

// Hands the wheel turns of registered windows to one handler. It watches
// each window through an event filter and never consumes the event, so the
// window still gets every wheel event itself.
//
// Angle deltas are summed per window and reported in whole steps of 120
// (one notch of a classic wheel), so a touchpad's small deltas scroll too
// and a fast turn reporting several notches at once scrolls several steps.
// A change of direction starts the sum afresh. Horizontal turns are ignored.
//
// Table indexes run from 1 to count(); -1 means not hooked. A window that is
// destroyed leaves the table by itself.
class MouseWheel : public QObject {
public:
    static constexpr int kStep = 120;
    using Handler = std::function<void(const WheelTurn&)>;

    explicit MouseWheel(Handler handler = {});
    ~MouseWheel() override;

    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // A window stands in the table at most once: hooking it again with the
    // same target changes nothing; with another target its old entry goes
    // first and it is hooked anew at the end.
    void HookWindow(QWidget* window, int target);
    // Only for 1 <= index <= count(); later entries move down by one.
    void UnhookAt(int index);
    void UnhookAll();
    int FindHookIndex(const QWidget* window) const;

    int count() const { return static_cast<int>(entries_.size()); }
    // The target of entry `index`, or 0 outside 1..count().
    int targetAt(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        const QObject* key = nullptr;
        int target = 0;
        int pendingDelta = 0;
        QMetaObject::Connection destroyedConnection;
    };

    void release(Entry& entry);
    int indexOfObject(const QObject* object) const;

    std::vector<Entry> entries_;
    Handler handler_;
};

}  // namespace ostrel
