#pragma once

#include <cstdint>

#include "client/foundation/ui/ui_drawing_context.h"

class QPainter;

namespace ostrel {

// Lets UI elements draw through a QPainter, with the pen and brush the
// painter holds at the time.
class PainterDrawingContext : public UiDrawingContext {
public:
    explicit PainterDrawingContext(QPainter& painter) : painter_(painter) {}

    // The outline covers left..right-1 and top..bottom-1, as the classic
    // device-context rectangle does; an empty rectangle draws nothing.
    void drawRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) override;

private:
    QPainter& painter_;
};

}  // namespace ostrel
