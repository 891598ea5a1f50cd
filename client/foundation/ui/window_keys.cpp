#include "client/foundation/ui/window_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "client/foundation/ui/window_services.h"

namespace ostrel {

bool IsFocusCycleKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab) && held == Qt::ControlModifier;
}

std::optional<bool> WindowKeys::Filter(QObject* watched, QEvent* event,
                                       std::initializer_list<QLineEdit*> selectOnFocus) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (event == lastKey_) return false;
            lastKey_ = event;
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (ownKeys_) {
                if (const std::optional<bool> own = ownKeys_(key)) return own;
            }
            services_.HandleKey(key.key(), static_cast<int>(key.modifiers()));
            // The focus cycle is all Ctrl+Tab does; other keys reach the control too.
            return IsFocusCycleKey(key.key(), key.modifiers());
        }
        case QEvent::KeyRelease:
            lastKey_ = nullptr;
            break;
        case QEvent::FocusIn:
            for (QLineEdit* line : selectOnFocus) {
                if (line == nullptr || watched != line) continue;
                QPointer<QLineEdit> edit = line;
                QTimer::singleShot(0, edit, [edit] {
                    if (edit) edit->selectAll();
                });
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace ostrel
