/*
 * Checks how Qt key values become Windows virtual key codes, how Qt modifier flags become a small
 * bit mask, and how the two combine in a KeyPress.
 */
#include "client/foundation/ui/key_codes.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(KeyCodes, QtKeysMapToVirtualKeyCodes) {
    struct Case {
        int qtKey;
        std::uint16_t code;
    };
    // Two Qt keys may share one code: Tab and Backtab both give 9, Return and Enter both give 13.
    // A key without a code gives 0.
    const Case cases[] = {
        {Qt::Key_A, 65},       {Qt::Key_Z, 90},        {Qt::Key_0, 48},       {Qt::Key_9, 57},
        {Qt::Key_F1, 112},     {Qt::Key_F12, 123},     {Qt::Key_Escape, 27},  {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9},  {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},   {Qt::Key_Space, 32},
        {Qt::Key_Left, 37},    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},
        {Qt::Key_Delete, 46},  {Qt::Key_Backspace, 8}, {Qt::Key_PageUp, 33},  {Qt::Key_Home, 36},
        {Qt::Key_Control, 17}, {Qt::Key_unknown, 0},   {Qt::Key_VolumeUp, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowsKeyCode(c.qtKey), c.code) << std::hex << c.qtKey;
}

// The bits add up, so Ctrl with Shift is 2 + 1 = 3. Other modifiers add nothing.
TEST(KeyCodes, ModifierStateIsShiftCtrlAltOnly) {
    EXPECT_EQ(ModifierState(Qt::NoModifier), 0);
    EXPECT_EQ(ModifierState(Qt::ShiftModifier), 1);
    EXPECT_EQ(ModifierState(Qt::ControlModifier), 2);
    EXPECT_EQ(ModifierState(Qt::AltModifier), 4);
    EXPECT_EQ(ModifierState(Qt::ControlModifier | Qt::ShiftModifier), 3);
    EXPECT_EQ(ModifierState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    EXPECT_EQ(ModifierState(Qt::KeypadModifier), 0);
    EXPECT_EQ(ModifierState(Qt::MetaModifier | Qt::GroupSwitchModifier), 0);
}

// The keypad flag leaves no trace in the result: keypad 5 gives 53, the code of the ordinary
// digit, and Alt still adds its 4.
TEST(KeyCodes, KeypadEnterIsEnter) {
    EXPECT_EQ(ToKeyPress(Qt::Key_Enter, Qt::KeypadModifier), (KeyPress{13, 0}));
    EXPECT_EQ(ToKeyPress(Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier), (KeyPress{13, 4}));
    EXPECT_EQ(ToKeyPress(Qt::Key_5, Qt::KeypadModifier), (KeyPress{53, 0}));
}

}  // namespace
}  // namespace ostrel
