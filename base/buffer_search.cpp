/*
 * Finds a byte sequence in a buffer and measures, plainly or by weights, how far two buffers
 * differ. Each search or comparison first turns its pointer and length pairs into usable lengths,
 * so the work after that runs on counts already known to be in range. Both comparisons share one
 * test for a changed byte. No state is kept between calls.
 */
#include "base/buffer_search.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>

namespace ostrel {

namespace {

std::int32_t usable(const void* pointer, std::int32_t length) {
    return pointer ? std::max(length, 0) : 0;
}

bool differs(std::uint8_t a, std::uint8_t b, std::uint8_t ignoredDifference) {
    // Widening to int keeps the sign until abs: 3 against 250 gives 247. The test is strict, so
    // with ignoredDifference 5 a difference of 5 is ignored and 6 counts.
    return std::abs(int{a} - int{b}) > int{ignoredDifference};
}

std::int32_t saturatingAdd(std::int32_t sum, std::int32_t weight) {
    const std::int64_t wide = std::int64_t{sum} + weight;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        wide, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t binLocate(const std::uint8_t* data, std::int32_t dataLen, const std::uint8_t* search,
                       std::int32_t searchLen) {
    const std::int32_t haystackLen = usable(data, dataLen);
    const std::int32_t needleLen = usable(search, searchLen);
    // Without this return an empty search in empty data would give -1, because the match position
    // and the end coincide there.
    if (needleLen == 0) return 0;
    if (needleLen > haystackLen) return -1;
    const std::uint8_t* end = data + haystackLen;
    const std::uint8_t* found =
        std::search(data, end, std::boyer_moore_horspool_searcher(search, search + needleLen));
    return found == end ? -1 : static_cast<std::int32_t>(found - data);
}

std::int32_t compareDataBuffers(const std::uint8_t* buffer1, const std::uint8_t* buffer2,
                                std::int32_t length, std::uint8_t ignoredDifference,
                                std::int32_t breakOnChanged) {
    const std::int32_t count = std::min(usable(buffer1, length), usable(buffer2, length));
    std::int32_t changed = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!differs(buffer1[i], buffer2[i], ignoredDifference)) continue;
        ++changed;
        if (breakOnChanged > 0 && changed >= breakOnChanged) break;
    }
    return changed;
}

std::int32_t compareDataBuffersByMap(const std::uint8_t* buffer1, std::int32_t length1,
                                     const std::uint8_t* buffer2, std::int32_t length2,
                                     const std::int32_t* compareMap, std::int32_t mapSize,
                                     std::uint8_t ignoredDifference, std::int32_t breakOnChanged) {
    const std::int32_t positions = usable(compareMap, mapSize);
    if (positions > usable(buffer1, length1) || positions > usable(buffer2, length2)) return 0;
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < positions; ++i) {
        const std::int32_t weight = compareMap[i];
        if (weight == 0 || !differs(buffer1[i], buffer2[i], ignoredDifference)) continue;
        result = saturatingAdd(result, weight);
        // The test looks at the running sum, which negative weights can lower again: with weights
        // 5 and -3 both changed and breakOnChanged 4, the result is 5, not 2.
        if (breakOnChanged > 0 && result >= breakOnChanged) break;
    }
    return result;
}

}  // namespace ostrel
