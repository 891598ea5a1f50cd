#pragma once

class QLineEdit;

namespace ostrel {

// The box selects its whole text each time it takes the focus, by keyboard
// or by click. The selection waits for the next turn of the event loop: a
// click places the cursor after the focus has come, and would undo it.
void SelectAllOnFocus(QLineEdit& box);

}  // namespace ostrel
