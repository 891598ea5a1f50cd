/*
 * Unpacks byte vectors into pointers and sizes for the buffer comparison functions, keeping no
 * state of its own.
 */
#include "base/byte_array_comparator.h"

#include <algorithm>

#include "base/buffer_search.h"

namespace ostrel {

std::int32_t ByteArrayComparator::compareWithMap(const ByteArray& byteArray1,
                                                 const ByteArray& byteArray2,
                                                 const LongArray& compareMap,
                                                 std::uint8_t ignoredDifference,
                                                 std::int32_t breakOnChanged) const {
    // A result of 0 does not prove the arrays equal: the map may be too long, may skip the changed
    // positions, or its weights may cancel out.
    return compareDataBuffersByMap(
        byteArray1.getPointer(), byteArray1.size(), byteArray2.getPointer(), byteArray2.size(),
        compareMap.getPointer(), compareMap.size(), ignoredDifference, breakOnChanged);
}

std::int32_t ByteArrayComparator::compare(const ByteArray& byteArray1, const ByteArray& byteArray2,
                                          std::uint8_t ignoredDifference,
                                          std::int32_t breakOnChanged) const {
    // Bytes past the shorter array are not counted as changes: arrays of 10 and 8 bytes with the
    // same first 8 give 0.
    return compareDataBuffers(byteArray1.getPointer(), byteArray2.getPointer(),
                              std::min(byteArray1.size(), byteArray2.size()), ignoredDifference,
                              breakOnChanged);
}

}  // namespace ostrel
