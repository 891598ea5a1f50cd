/*
 * Collects wheel deltas for a table of hooked windows and calls one handler for each whole step.
 * HookWindow installs this object as the window's event filter and adds an entry; eventFilter
 * finds that entry by address, adds to its pending sum and reports what makes full steps. Entries
 * leave through UnhookAt and UnhookAll, or through the destroyed signal.
 */
#include "client/foundation/ui/mouse_wheel.h"

#include <QWheelEvent>
#include <cstdlib>

namespace ostrel {

MouseWheel::MouseWheel(Handler handler) : handler_(std::move(handler)) {}

MouseWheel::~MouseWheel() { UnhookAll(); }

void MouseWheel::HookWindow(QWidget* window, int target) {
    if (window == nullptr) return;
    const int existing = FindHookIndex(window);
    if (existing > 0) {
        // Leaving early also keeps the partly summed delta, which a fresh entry would start again
        // from 0.
        if (targetAt(existing) == target) return;
        UnhookAt(existing);
    }
    Entry entry;
    entry.window = window;
    entry.key = window;
    entry.target = target;
    // A window that goes away must not stay in the table.
    entry.destroyedConnection =
        QObject::connect(window, &QObject::destroyed, this, [this](QObject* gone) {
            // Only the entry is erased here, without release(): the window is already being
            // destroyed. The position is looked up now because earlier removals may have shifted
            // it.
            const int index = indexOfObject(gone);
            if (index > 0) entries_.erase(entries_.begin() + (index - 1));
        });
    window->installEventFilter(this);
    entries_.push_back(std::move(entry));
}

void MouseWheel::release(Entry& entry) {
    // Without this, a window hooked again would keep its old destroyed connection beside the new
    // one.
    QObject::disconnect(entry.destroyedConnection);
    if (entry.window) entry.window->removeEventFilter(this);
}

void MouseWheel::UnhookAt(int index) {
    if (index < 1 || index > count()) return;
    release(entries_[static_cast<std::size_t>(index - 1)]);
    entries_.erase(entries_.begin() + (index - 1));
}

void MouseWheel::UnhookAll() {
    for (Entry& entry : entries_) release(entry);
    entries_.clear();
}

int MouseWheel::FindHookIndex(const QWidget* window) const {
    return window == nullptr ? -1 : indexOfObject(window);
}

int MouseWheel::indexOfObject(const QObject* object) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // By the remembered address: while `destroyed` is being sent the
        // QPointer already reads null.
        if (entries_[i].key == object) return static_cast<int>(i) + 1;
    }
    return -1;
}

int MouseWheel::targetAt(int index) const {
    if (index < 1 || index > count()) return 0;
    return entries_[static_cast<std::size_t>(index - 1)].target;
}

bool MouseWheel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    const int index = indexOfObject(watched);
    if (index < 1) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0) return false;  // horizontal only

    Entry& entry = entries_[static_cast<std::size_t>(index - 1)];
    if ((entry.pendingDelta > 0 && delta < 0) || (entry.pendingDelta < 0 && delta > 0)) {
        entry.pendingDelta = 0;
    }
    entry.pendingDelta += delta;
    // A pending 100 plus a delta of 50 makes 150: one step, with 30 left for the next event.
    // Downwards, -150 gives -1 and leaves -30.
    const int steps = entry.pendingDelta / kStep;  // signed, rounds toward zero
    entry.pendingDelta -= steps * kStep;

    // All the handler needs is copied out before the first call: a handler that hooks or unhooks
    // windows changes entries_, and `entry` may then refer to nothing valid. The loop therefore
    // uses only locals and looks the window up again.
    WheelTurn turn;
    turn.window = entry.window.data();
    turn.target = entry.target;
    turn.globalPosition = wheel->globalPosition().toPoint();
    turn.awayFromUser = steps > 0;
    for (int i = 0; i < std::abs(steps) && handler_; ++i) {
        handler_(turn);
        // The handler may have unhooked this window meanwhile.
        if (indexOfObject(watched) < 1) break;
    }
    return false;
}

}  // namespace ostrel
