#pragma once

#include <QString>
#include <utility>

namespace ostrel {

// A new control, made from `args` (its parent among them, which owns it),
// under the object name by which tests and the screenshot tool find it.
template <typename Control, typename... Args>
Control* NamedControl(const char* name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)...);
    control->setObjectName(QLatin1String(name));
    return control;
}

}  // namespace ostrel
