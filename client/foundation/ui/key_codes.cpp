/*
 * Maps Qt keys to Windows virtual-key codes with a Shift/Ctrl/Alt mask, and turns such a pair into
 * menu text. WindowsKeyCode tries the ranges first and then kNamedKeys; ToKeyPress joins its
 * result with that of ModifierState. ShortcutText sees only the code, so keys that share one also
 * share a label. Nothing here keeps state between calls.
 */
#include "client/foundation/ui/key_codes.h"

#include <array>
#include <utility>

namespace ostrel {

namespace {

// Keys whose codes do not follow from a range.
constexpr std::array<std::pair<int, std::uint16_t>, 30> kNamedKeys = {{
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9},   {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},  {Qt::Key_Shift, 16},    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},         {Qt::Key_Pause, 19},  {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
    {Qt::Key_Home, 36},        {Qt::Key_Left, 37},   {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},        {Qt::Key_Print, 44},  {Qt::Key_Insert, 45},   {Qt::Key_Delete, 46},
    {Qt::Key_Asterisk, 106},   {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},   {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Menu, 93},
}};

}  // namespace

std::uint16_t WindowsKeyCode(int qtKey) {
    // Qt numbers letters and digits by their ASCII characters, as Windows does, so the value
    // passes unchanged: Qt::Key_A is 65 in both.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::uint16_t>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // Counts on Qt numbering F1 to F24 in a row: F5 gives 112 + 4 = 116.
        return static_cast<std::uint16_t>(kVkF1 + (qtKey - Qt::Key_F1));
    }
    // Qt reports Shift+Tab as Key_Backtab, so the table gives it Tab's code 9 and the Shift bit
    // alone tells the two apart.
    for (const auto& [key, code] : kNamedKeys) {
        if (key == qtKey) return code;
    }
    return 0;
}

std::uint16_t ModifierState(Qt::KeyboardModifiers modifiers) {
    std::uint16_t state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) state |= kShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier)) state |= kCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier)) state |= kAltMask;
    return state;
}

KeyPress ToKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    return {WindowsKeyCode(qtKey), ModifierState(modifiers)};
}

std::string ShortcutText(KeyPress key) {
    // Without a key the modifiers are dropped too, so no dangling "Ctrl+" is shown.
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
        // A code with no name here shows as its number: Space gives "#32".
        text += "#" + std::to_string(code);
    }
    return text;
}

}  // namespace ostrel
