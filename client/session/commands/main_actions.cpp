/*
 * Takes the first GlobalKey row matching the key, then drops it if its right is missing.
 */
#include "client/session/commands/main_actions.h"

namespace ostrel {

const MainAction* FindGlobalHotkey(KeyPress key, UserRights rights) {
    const MainAction* action = FindActionByKey(ActionPlace::GlobalKey, key);
    return action != nullptr && MayRun(*action, rights) ? action : nullptr;
}

}  // namespace ostrel
