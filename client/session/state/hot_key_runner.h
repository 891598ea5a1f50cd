#pragma once

#include "client/foundation/ui/key_codes.h"

namespace ostrel {

// Where the client state hands the shared hot keys of every window but the
// main window: the command router (client/session/commands/command_router.h)
// runs them.
class HotKeyRunner {
public:
    virtual ~HotKeyRunner() = default;
    // False when the key is none of the hot keys (or its right is missing).
    virtual bool RunHotkey(KeyPress key) = 0;
};

}  // namespace ostrel
