/*
 * Filters key presses and focus changes for a tool window. A new press is offered to the window's
 * own keys first, then to the client's through either the services or the application, whichever
 * the constructor set; lastKey_ carries the last press seen from one call to the next.
 */
#include "client/session/tool_window_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "client/foundation/ui/window_services.h"
#include "client/session/commands/hot_keys.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

std::optional<bool> ToolWindowKeys::Filter(QObject* watched, QEvent* event,
                                           std::initializer_list<QLineEdit*> selectOnFocus) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (event == lastKey_) return false;
            lastKey_ = event;
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (ownKeys_) {
                // Any answer, even false, ends the handling here; only an empty one lets the
                // client's keys have the press.
                if (const std::optional<bool> own = ownKeys_(key)) return own;
            }
            const KeyPress press = ToKeyPress(key.key(), key.modifiers());
            if (services_ != nullptr) {
                services_->HandleKey(key.key(), static_cast<int>(key.modifiers()));
            } else {
                app_->HandleWindowKey(press, StageAfter(kind_));
            }
            // The focus cycle is all Ctrl+Tab does; other keys reach the control too.
            return IsFocusCycleKey(press);
        }
        case QEvent::KeyRelease:
            // A later press may be allocated at the same address and would otherwise pass for the
            // one already handled.
            lastKey_ = nullptr;
            break;
        case QEvent::FocusIn:
            for (QLineEdit* line : selectOnFocus) {
                if (line == nullptr || watched != line) continue;
                QPointer<QLineEdit> edit = line;
                // Runs once control is back in the event loop; with the edit as context, its
                // destruction cancels the call.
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
