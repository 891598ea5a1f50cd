#include "client/foundation/ui/ui_indicator.h"

namespace ostrel {

void UIIndicator::draw() {
    DrawContext* context = getHDC();
    if (!context) return;
    const UIRectangle& rect = getRect();
    // The classic rectangle call: right and bottom lie just outside.
    context->rectangle(rect.getLeft(), rect.getTop(), rect.getRight(), rect.getBottom());
}

}  // namespace ostrel
