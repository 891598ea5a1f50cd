#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <string>

namespace ostrel {

// Key presses as the command tables compare them: a Windows virtual-key code
// and a modifier state made of Shift 1, Ctrl 2 and Alt 4 added together.
// Every window turns Qt's key events into this form through the functions
// below, so that all tables see the same codes.
struct KeyPress {
    std::uint16_t keyCode = 0;
    std::uint16_t shift = 0;

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

inline constexpr std::uint16_t kShiftMask = 1;
inline constexpr std::uint16_t kCtrlMask = 2;
inline constexpr std::uint16_t kAltMask = 4;

inline constexpr std::uint16_t kVkTab = 9;
inline constexpr std::uint16_t kVkReturn = 13;
inline constexpr std::uint16_t kVkEscape = 27;
inline constexpr std::uint16_t kVkF1 = 112;
// The letters the monitor window and the player take themselves: a
// letter's code is its capital.
inline constexpr std::uint16_t kVkG = 'G';
inline constexpr std::uint16_t kVkM = 'M';
inline constexpr std::uint16_t kVkN = 'N';
inline constexpr std::uint16_t kVkO = 'O';
inline constexpr std::uint16_t kVkP = 'P';
inline constexpr std::uint16_t kVkNumpadPlus = 107;
inline constexpr std::uint16_t kVkNumpadMinus = 109;

// The virtual-key code of a Qt key; 0 for a key that has none. Keypad keys
// give the codes of their main-keyboard twins (keypad Enter is Enter), since
// the modifier that marks them is not part of the state.
std::uint16_t WindowsKeyCode(int qtKey);

// Shift 1, Ctrl 2, Alt 4; the keypad, Meta and group-switch modifiers are left out.
std::uint16_t ModifierState(Qt::KeyboardModifiers modifiers);

KeyPress ToKeyPress(int qtKey, Qt::KeyboardModifiers modifiers);

// Ctrl+Tab, the state compared as a whole (Ctrl+Shift+Tab is not it): the
// focus moves on to the next window of the client.
inline constexpr KeyPress kFocusCycleKey{kVkTab, kCtrlMask};
constexpr bool IsFocusCycleKey(KeyPress key) { return key == kFocusCycleKey; }

// A key as menus show it: "Ctrl+M", "F4", "Alt+Enter", "Esc"; empty for
// no key.
std::string ShortcutText(KeyPress key);

}  // namespace ostrel
