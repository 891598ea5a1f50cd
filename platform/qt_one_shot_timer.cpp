/*
 * Maps the enabled flag and interval onto a single-shot QTimer, whose timeout goes through the
 * base class's tick().
 */
#include "platform/qt_one_shot_timer.h"

#include <QTimer>

namespace ostrel {

QtOneShotTimer::QtOneShotTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::CoarseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { tick(); });
}

QtOneShotTimer::~QtOneShotTimer() = default;

void QtOneShotTimer::setInterval(Interval interval) {
    interval_ = interval;
    if (enabled_) restart();
}

void QtOneShotTimer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled_) {
        restart();
    } else {
        timer_->stop();
    }
}

// Stops first because an interval of zero or less starts nothing, and an earlier countdown would
// otherwise run on.
void QtOneShotTimer::restart() {
    timer_->stop();
    if (interval_.count() > 0) timer_->start(interval_);
}

}  // namespace ostrel
