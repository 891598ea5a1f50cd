/*
 * Wraps Qt's plain key and modifier numbers into one key press for `app`, which the returned
 * callback holds by reference and must not outlive.
 */
#include "client/session/commands/window_hot_keys.h"

#include "client/foundation/ui/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

WindowKeys::HandOn HandOnToHotKeys(AppMod& app, FocusStage stageAfter, std::int16_t ownSlot) {
    return [&app, stageAfter, ownSlot](int qtKey, int qtModifiers) {
        app.HandleWindowKey(ToKeyPress(qtKey, Qt::KeyboardModifiers(qtModifiers)), stageAfter,
                            ownSlot);
    };
}

}  // namespace ostrel
