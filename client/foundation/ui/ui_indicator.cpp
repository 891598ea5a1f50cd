#include "client/foundation/ui/ui_indicator.h"

namespace ostrel {

void UIIndicator::draw() {
    UiDrawingContext* context = getHDC();
    if (!context) return;
    const UIRectangle& rect = getRect();
    context->drawRectangle(rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom());
}

}  // namespace ostrel
