#include "client/foundation/ui/ui_element_container.h"

namespace ostrel {

std::int32_t UIElementContainer::addElement(std::shared_ptr<UIElement> element) {
    elements_.AddObject(std::move(element));
    return elements_.GetObjectCount();
}

bool UIElementContainer::processEvent(UIElement*, std::int32_t eventID, std::int32_t param1,
                                      std::int32_t param2) {
    // A child may change the list while it handles the event, so the count
    // is read afresh and each child is held while it is asked.
    for (std::int32_t i = 1; i <= elements_.GetObjectCount(); ++i) {
        const auto child = elements_.GetObject(i);
        if (child && child->processEvent(this, eventID, param1, param2)) return true;
    }
    return false;
}

}  // namespace ostrel
