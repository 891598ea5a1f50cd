#pragma once

#include <cstdint>

#include "base/byte_array.h"

namespace ostrel {

// Compares two byte vectors through compareDataBuffers and
// compareDataBuffersByMap (base/buffer_search.h) and hands their results on
// unchanged.
class ByteArrayComparator {
public:
    // Weighted comparison by compareMap (one entry per byte position). A map
    // longer than either array gives 0: it would describe bytes that are not
    // there.
    std::int32_t compareWithMap(const ByteArray& byteArray1, const ByteArray& byteArray2,
                                const LongArray& compareMap, std::uint8_t ignoredDifference,
                                std::int32_t breakOnChanged) const;
    // Comparison over the length of the shorter array.
    std::int32_t compare(const ByteArray& byteArray1, const ByteArray& byteArray2,
                         std::uint8_t ignoredDifference, std::int32_t breakOnChanged) const;
};

}  // namespace ostrel
