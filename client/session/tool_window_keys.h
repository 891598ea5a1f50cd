#pragma once

// The window keys (client/foundation/ui/window_keys.h) of a dialog that
// still takes the client state itself: the keys it leaves go to the focus
// cycle from its stage, then to the hot keys.

#include <memory>

#include "client/foundation/ui/window_keys.h"
#include "client/session/commands/hot_keys.h"

namespace ostrel {

class AppMod;
class WindowServices;

class ToolWindowKeys {
public:
    using OwnKeys = WindowKeys::OwnKeys;

    ToolWindowKeys(AppMod& app, ToolWindowKind kind, OwnKeys ownKeys = {});
    ~ToolWindowKeys();

    std::optional<bool> Filter(QObject* watched, QEvent* event,
                               std::initializer_list<QLineEdit*> selectOnFocus) {
        return keys_.Filter(watched, event, selectOnFocus);
    }

private:
    std::unique_ptr<WindowServices> services_;
    WindowKeys keys_;
};

}  // namespace ostrel
