#pragma once

#include "client/foundation/ui/key_codes.h"
#include "client/session/state/user_rights.h"

namespace ostrel {

class MainWindowServices;

// What the client state asks of the command router
// (client/session/commands/command_router.h), which owns the action table:
// the shared hot keys of every window but the main window, and the items
// that follow the user's rights.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // False when the key is none of the hot keys (or its right is missing).
    virtual bool RunHotkey(KeyPress key) = 0;
    // Every row of the action table that needs a right, enabled on `window`
    // when `rights` hold it, in the order a login sets them.
    virtual void EnableRightBoundItems(MainWindowServices& window, UserRights rights) = 0;
};

}  // namespace ostrel
