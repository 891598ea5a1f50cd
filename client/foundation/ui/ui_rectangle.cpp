/*
 * Keeps a rectangle as two unordered corners and works out edges and sizes from them on each call.
 * Moving one edge shifts both corners alike, while setting a position or a dimension goes through
 * placeAt, which rewrites the corners from a start and an inclusive size. Edge and size arithmetic
 * runs in 64 bits and wraps back to 32.
 */
#include "client/foundation/ui/ui_rectangle.h"

#include <algorithm>
#include <cstdlib>

namespace ostrel {

namespace {

// Corners at 0 and 9 give 10, in either order. A span over the whole 32-bit range wraps to 0.
std::int32_t inclusiveSize(std::int32_t a, std::int32_t b) {
    return wrapToCoordinate(std::llabs(std::int64_t{a} - b) + 1);
}

// The far corner of a size counted inclusively from start.
std::int32_t farEdge(std::int32_t start, std::int32_t size) {
    // Start 5 and size 10 give 14, which inclusiveSize turns back into 10.
    return wrapToCoordinate(std::int64_t{start} + size - 1);
}

}  // namespace

std::int32_t UIRectangle::getLeft() const { return std::min(point1_.getX(), point2_.getX()); }
std::int32_t UIRectangle::getTop() const { return std::min(point1_.getY(), point2_.getY()); }
std::int32_t UIRectangle::getRight() const { return std::max(point1_.getX(), point2_.getX()); }
std::int32_t UIRectangle::getBottom() const { return std::max(point1_.getY(), point2_.getY()); }

void UIRectangle::setLeft(std::int32_t v) {
    // With corners at x 9 and 2, setLeft(5) shifts both by 3 to 12 and 5, so point1_ remains the
    // right one.
    const UICoordinate shift(wrapToCoordinate(std::int64_t{v} - getLeft()), 0);
    point1_.add(shift);
    point2_.add(shift);
}

void UIRectangle::setTop(std::int32_t v) {
    const UICoordinate shift(0, wrapToCoordinate(std::int64_t{v} - getTop()));
    point1_.add(shift);
    point2_.add(shift);
}

std::int32_t UIRectangle::getWidth() const { return inclusiveSize(point1_.getX(), point2_.getX()); }
std::int32_t UIRectangle::getHeight() const {
    return inclusiveSize(point1_.getY(), point2_.getY());
}

void UIRectangle::initFromPointsCoordinates(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                            std::int32_t y2) {
    point1_.init(x1, y1);
    point2_.init(x2, y2);
}

void UIRectangle::setPosition(const UICoordinate& point) {
    setPositionXY(point.getX(), point.getY());
}

void UIRectangle::setPositionXY(std::int32_t x, std::int32_t y) {
    // The size is read before placeAt overwrites the corners it comes from.
    placeAt(x, y, getWidth(), getHeight());
}

void UIRectangle::setDimension(const UICoordinate& size) {
    // A zero size would put the far edge one before the start, which reads back as a size of 2.
    if (size.getX() == 0 || size.getY() == 0) return;
    placeAt(getLeft(), getTop(), size.getX(), size.getY());
}

UICoordinate UIRectangle::getPosition() const { return {getLeft(), getTop()}; }
UICoordinate UIRectangle::getDimension() const { return {getWidth(), getHeight()}; }

void UIRectangle::initFromDimensionCoordinates(std::int32_t x, std::int32_t y, std::int32_t w,
                                               std::int32_t h) {
    if (w == 0 || h == 0) return;
    placeAt(x, y, w, h);
}

void UIRectangle::initFromPoints(const UICoordinate& point1, const UICoordinate& point2) {
    point1_ = point1;
    point2_ = point2;
}

bool UIRectangle::intersects(const UIRectangle& other) const {
    return !(getTop() > other.getBottom() || getBottom() < other.getTop() ||
             getLeft() > other.getRight() || getRight() < other.getLeft());
}

bool UIRectangle::isCoordinateInside(const UICoordinate& point) const {
    return getLeft() <= point.getX() && point.getX() <= getRight() && getTop() <= point.getY() &&
           point.getY() <= getBottom();
}

void UIRectangle::placeAt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    point1_.init(x, y);
    point2_.init(farEdge(x, w), farEdge(y, h));
}

}  // namespace ostrel
