#pragma once

#include "client/foundation/ui/key_codes.h"

namespace ostrel {

// The display mode: every window of the client inside the main window
// (single-window mode, the default) or each a window of its own.
class DisplayMode {
public:
    virtual ~DisplayMode() = default;
    virtual bool SingleWindowMode() const = 0;
};

// What a tool window asks of the program's window system, whichever feature
// it belongs to: the display mode, the main window to the front, and the
// keys it does not use itself (Ctrl+Tab moves the focus on through the
// client's windows, the others go to the hot keys).
class WindowServices : public DisplayMode {
public:
    virtual void MainWindowToFront() = 0;
    virtual void HandleKey(KeyPress key) = 0;
};

}  // namespace ostrel
