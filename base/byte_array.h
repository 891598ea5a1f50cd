#pragma once

#include <cstdint>

#include "base/optimized_vector.h"

namespace ostrel {

// A byte vector that can keep its storage when it shrinks (see
// OptimizedVector for the resize rules).
class ByteArray : public OptimizedVector<std::uint8_t> {
public:
    // False, and nothing changes, outside the size.
    bool setByte(std::int32_t index, std::uint8_t value) { return setElement(index, value); }

private:
    using OptimizedVector::popBack;
    using OptimizedVector::pushBack;
    using OptimizedVector::setElement;
};

// A vector of 32-bit numbers that can keep its storage when it shrinks; its
// view holds 4 bytes per element.
class LongArray : public OptimizedVector<std::int32_t> {};

}  // namespace ostrel
