/*
 * Adds and subtracts points axis by axis in 64 bits, so nothing overflows before the wrap to 32
 * bits.
 */
#include "client/foundation/ui/ui_coordinate.h"

namespace ostrel {

void UICoordinate::add(const UICoordinate& c) {
    x_ = wrapToCoordinate(std::int64_t{x_} + c.x_);
    y_ = wrapToCoordinate(std::int64_t{y_} + c.y_);
}

void UICoordinate::subtract(const UICoordinate& c) {
    x_ = wrapToCoordinate(std::int64_t{x_} - c.x_);
    y_ = wrapToCoordinate(std::int64_t{y_} - c.y_);
}

}  // namespace ostrel
