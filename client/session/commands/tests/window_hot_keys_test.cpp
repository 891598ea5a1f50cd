#include "client/session/commands/window_hot_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "client/foundation/ui/key_codes.h"
#include "client/session/commands/main_actions.h"
#include "client/session/state/user_rights.h"

namespace ostrel {
namespace {

// Every Qt key a keyboard gives, under every state of the modifiers.
template <typename Visit>
void ForEveryKeyPress(Visit visit) {
    std::vector<int> keys;
    for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) keys.push_back(key);
    for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key) keys.push_back(key);
    for (int key = Qt::Key_F1; key <= Qt::Key_F35; ++key) keys.push_back(key);
    const Qt::KeyboardModifier each[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                         Qt::KeypadModifier, Qt::MetaModifier};
    for (int key : keys) {
        for (unsigned bits = 0; bits < 32; ++bits) {
            Qt::KeyboardModifiers modifiers;
            for (unsigned n = 0; n < 5; ++n) {
                if (bits & (1u << n)) modifiers |= each[n];
            }
            visit(key, modifiers);
        }
    }
}

// The windows hand on only the keys their rule picks: no hot key may be
// left out of it, and the focus cycle's key is the same for both.
TEST(WindowHotKeys, EveryHotKeyIsOneTheWindowsHandOn) {
    const UserRights all(0x7FFFFFFF);
    std::set<const MainAction*> reached;
    ForEveryKeyPress([&](int key, Qt::KeyboardModifiers modifiers) {
        const KeyPress press = ToKeyPress(key, modifiers);
        EXPECT_EQ(IsFocusCycleKey(key, modifiers), IsFocusCycleKey(press))
            << key << " " << modifiers.toInt();
        const MainAction* action = FindGlobalHotkey(press, all);
        if (action != nullptr) reached.insert(action);
        if (action != nullptr || IsFocusCycleKey(press)) {
            EXPECT_TRUE(GoesToHotKeys(key, modifiers)) << key << " " << modifiers.toInt();
        }
    });
    std::size_t rows = 0;
    for (const MainAction& action : kMainActions) rows += action.place == ActionPlace::GlobalKey;
    EXPECT_EQ(reached.size(), rows) << "every hot key is reached from the keyboard";
}

}  // namespace
}  // namespace ostrel
