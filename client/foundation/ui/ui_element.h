#pragma once

#include <cstdint>
#include <memory>

#include "client/foundation/pictures/draw_context.h"
#include "client/foundation/ui/ui_coordinate.h"
#include "client/foundation/ui/ui_rectangle.h"

namespace ostrel {

// An element of the retained-mode element library: a rectangle relative to
// its parent, a parent and an object id. The plain element draws nothing and
// handles no event; containers and indicators build on it.
//
// Parents are held weakly: a child never keeps its parent alive, and a child
// that outlives its parent simply has none.
class UIElement {
public:
    virtual ~UIElement() = default;

    virtual void draw() {}
    virtual void refresh() {}
    virtual void tick() {}

    // The parent's drawing context; none without a parent. The root of a
    // tree supplies one by overriding this.
    virtual DrawContext* getHDC() const;

    std::shared_ptr<UIElement> getParent() const { return parent_.lock(); }
    UIRectangle& getRect() { return rect_; }
    const UIRectangle& getRect() const { return rect_; }
    // Refuses (returns false) a parent that would make the element its own
    // ancestor, which would send every upward walk round in a circle.
    bool setParent(const std::shared_ptr<UIElement>& parent);
    void setObjectID(std::int32_t id) { objectId_ = id; }
    std::int32_t getObjectID() const { return objectId_; }
    void setRect(const UIRectangle& rect) { rect_ = rect; }

    // True when the event was handled.
    virtual bool processEvent(UIElement* sender, std::int32_t eventID, std::int32_t param1,
                              std::int32_t param2);

    // The rectangle's position plus, with a parent, the parent's absolute
    // position.
    UICoordinate getAbsolutePosition() const;

private:
    UIRectangle rect_;
    std::weak_ptr<UIElement> parent_;
    std::int32_t objectId_ = 0;
};

}  // namespace ostrel
