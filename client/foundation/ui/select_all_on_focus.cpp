#include "client/foundation/ui/select_all_on_focus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace ostrel {

namespace {

class SelectAllOnFocusFilter final : public QObject {
public:
    explicit SelectAllOnFocusFilter(QLineEdit& box) : QObject(&box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && event->type() == QEvent::FocusIn) {
            // Runs only while the box lives: it is the timer's context.
            QTimer::singleShot(0, &box_, [box = &box_] { box->selectAll(); });
        }
        return false;
    }

private:
    QLineEdit& box_;
};

}  // namespace

void SelectAllOnFocus(QLineEdit& box) {
    // Owned by the box, as its child.
    box.installEventFilter(new SelectAllOnFocusFilter(box));
}

}  // namespace ostrel
