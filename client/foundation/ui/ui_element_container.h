#pragma once

#include <cstdint>
#include <memory>

#include "client/foundation/ui/abstract_object_list.h"
#include "client/foundation/ui/ui_element.h"

namespace ostrel {

// An element with child elements. Events go to the children in order until
// one handles them; drawing, refreshing and ticking stay with the container.
class UIElementContainer : public UIElement {
public:
    // Returns the new number of children.
    std::int32_t addElement(std::shared_ptr<UIElement> element);
    // 1-based; an index outside the children changes nothing.
    void removeElement(std::int32_t elementIndex) { elements_.RemoveObject(elementIndex); }
    void clearElements() { elements_.Reset(); }
    const AbstractObjectList<UIElement>& elements() const { return elements_; }

    // Asks each child with the container as the sender; the first that
    // handles the event ends the asking.
    bool processEvent(UIElement* sender, std::int32_t eventID, std::int32_t param1,
                      std::int32_t param2) override;

private:
    AbstractObjectList<UIElement> elements_;
};

}  // namespace ostrel
