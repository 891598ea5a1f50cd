#pragma once

#include <cstdint>

#include "client/foundation/ui/window_keys.h"
#include "client/session/state/focus_order.h"

namespace ostrel {

class AppMod;

// What a window hands on to the client's keys: Ctrl+Tab moves the focus on
// through the cycle from `stageAfter` (for a monitor or player window, after
// its own slot), every other key goes to the shared hot-key table.
WindowKeys::HandOn HandOnToHotKeys(AppMod& app, FocusStage stageAfter, std::int16_t ownSlot = 0);

}  // namespace ostrel
