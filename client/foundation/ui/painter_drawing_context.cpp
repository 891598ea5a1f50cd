#include "client/foundation/ui/painter_drawing_context.h"

#include <QPainter>
#include <QRect>

namespace ostrel {

void PainterDrawingContext::drawRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom) {
    const std::int64_t width = std::int64_t{right} - left;
    const std::int64_t height = std::int64_t{bottom} - top;
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return;
    // A one-pixel pen strokes a QRect one pixel beyond its width and height.
    painter_.drawRect(QRect(left, top, static_cast<int>(width - 1), static_cast<int>(height - 1)));
}

}  // namespace ostrel
