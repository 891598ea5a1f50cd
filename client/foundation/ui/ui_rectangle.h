#pragma once

#include <cstdint>

#include "client/foundation/ui/ui_coordinate.h"

namespace ostrel {

// A rectangle held as two corner points in any order: left and top are the
// smaller, right and bottom the larger coordinates, and both corners belong
// to it, so a rectangle from (0, 0) to (9, 9) is 10 pixels wide.
class UIRectangle {
public:
    UIRectangle() = default;
    UIRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
        : point1_(x1, y1), point2_(x2, y2) {}

    std::int32_t getLeft() const;
    std::int32_t getTop() const;
    std::int32_t getRight() const;
    std::int32_t getBottom() const;

    // Move the rectangle so its left (top) edge lies at v; the size stays and
    // each corner keeps its role.
    void setLeft(std::int32_t v);
    void setTop(std::int32_t v);

    std::int32_t getWidth() const;
    std::int32_t getHeight() const;

    void initFromPointsCoordinates(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2);
    // The size stays; the corners become top-left and bottom-right.
    void setPosition(const UICoordinate& point);
    void setPositionXY(std::int32_t x, std::int32_t y);
    // Ignored unless both components are non-zero.
    void setDimension(const UICoordinate& size);
    UICoordinate getPosition() const;
    UICoordinate getDimension() const;
    // Ignored unless w and h are both non-zero.
    void initFromDimensionCoordinates(std::int32_t x, std::int32_t y, std::int32_t w,
                                      std::int32_t h);
    void initFromPoints(const UICoordinate& point1, const UICoordinate& point2);
    UICoordinate getPoint1() const { return point1_; }
    UICoordinate getPoint2() const { return point2_; }
    void copy(const UIRectangle& other) { *this = other; }

    // Touching edges count as intersecting.
    bool intersects(const UIRectangle& other) const;
    bool isCoordinateInside(const UICoordinate& point) const;

private:
    void placeAt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    UICoordinate point1_;
    UICoordinate point2_;
};

}  // namespace ostrel
