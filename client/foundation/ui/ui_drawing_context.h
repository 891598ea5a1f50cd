#pragma once

#include <cstdint>

namespace ostrel {

// Where UI elements draw. An element finds its context through its parents;
// the root of a tree supplies one by overriding UIElement::getHDC.
class UiDrawingContext {
public:
    virtual ~UiDrawingContext() = default;

    // Outlines the rectangle with the context's current pen and fills it with
    // its current brush. As with the classic device-context call, the right
    // and bottom edges lie just outside the filled area.
    virtual void drawRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom) = 0;
};

}  // namespace ostrel
