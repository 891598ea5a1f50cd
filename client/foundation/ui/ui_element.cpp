/*
 * Follows the weak parent links upward to find a drawing context, refuse cycles and add up
 * positions.
 */
#include "client/foundation/ui/ui_element.h"

namespace ostrel {

DrawContext* UIElement::getHDC() const {
    const auto parent = getParent();
    return parent ? parent->getHDC() : nullptr;
}

bool UIElement::setParent(const std::shared_ptr<UIElement>& parent) {
    // Starts at the new parent itself, so an element cannot be its own parent; a null parent skips
    // the loop and detaches.
    for (auto ancestor = parent; ancestor; ancestor = ancestor->getParent()) {
        if (ancestor.get() == this) return false;
    }
    parent_ = parent;
    return true;
}

bool UIElement::processEvent(UIElement*, std::int32_t, std::int32_t, std::int32_t) { return false; }

UICoordinate UIElement::getAbsolutePosition() const {
    UICoordinate position = rect_.getPosition();
    if (const auto parent = getParent()) position.add(parent->getAbsolutePosition());
    return position;
}

}  // namespace ostrel
