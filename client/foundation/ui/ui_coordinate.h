#pragma once

#include <cstdint>

namespace ostrel {

// A point of the retained-mode element library, in pixels.
class UICoordinate {
public:
    UICoordinate() = default;
    UICoordinate(std::int32_t x, std::int32_t y) : x_(x), y_(y) {}

    void init(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    std::int32_t getX() const { return x_; }
    std::int32_t getY() const { return y_; }
    void setX(std::int32_t x) { x_ = x; }
    void setY(std::int32_t y) { y_ = y; }

    void add(const UICoordinate& c);
    void copy(const UICoordinate& c) { *this = c; }
    void subtract(const UICoordinate& c);

    friend bool operator==(const UICoordinate&, const UICoordinate&) = default;

private:
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
};

// Coordinate arithmetic wraps around at the ends of the 32-bit range instead
// of being undefined; no real screen comes near them.
constexpr std::int32_t wrapToCoordinate(std::int64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace ostrel
