#include "client/session/commands/main_actions.h"

namespace ostrel {

const MainAction* FindGlobalHotkey(KeyPress key, UserRights rights) {
    const MainAction* action = FindActionByKey(ActionPlace::GlobalKey, key);
    return action != nullptr && MayRun(*action, rights) ? action : nullptr;
}

std::string ShortcutText(KeyPress key) {
    if (key.keyCode == 0) return {};
    std::string text;
    if ((key.shift & kCtrlMask) != 0) text += "Ctrl+";
    if ((key.shift & kAltMask) != 0) text += "Alt+";
    if ((key.shift & kShiftMask) != 0) text += "Shift+";
    const std::uint16_t code = key.keyCode;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        text += static_cast<char>(code);
    } else if (code >= kVkF1 && code < kVkF1 + 24) {
        text += "F" + std::to_string(code - kVkF1 + 1);
    } else if (code == kVkReturn) {
        text += "Enter";
    } else if (code == kVkEscape) {
        text += "Esc";
    } else if (code == kVkTab) {
        text += "Tab";
    } else {
        text += "#" + std::to_string(code);
    }
    return text;
}

}  // namespace ostrel
