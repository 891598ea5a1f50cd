#pragma once

#include <cstdint>

namespace ostrel {

// Byte search and byte-buffer comparison behind LinearDataBuffer::SearchStr
// and ByteArrayComparator. The classes hand their results on unchanged.
//
// Every function takes the sizes of all the memory it may read and reads
// nothing outside them; a null pointer counts as no bytes, a negative size as
// zero.

// Offset of the first occurrence of the search bytes inside the data, or -1
// when they do not occur. An empty search matches at offset 0.
std::int32_t binLocate(const std::uint8_t* data, std::int32_t dataLen, const std::uint8_t* search,
                       std::int32_t searchLen);

// Counts the positions 0 to length-1 where the two buffers differ by more
// than ignoredDifference (absolute difference of the byte values). When
// breakOnChanged is above 0 the count stops as soon as it reaches
// breakOnChanged, so a caller asking "did at least N bytes change?" does not
// pay for the rest of the buffers.
std::int32_t compareDataBuffers(const std::uint8_t* buffer1, const std::uint8_t* buffer2,
                                std::int32_t length, std::uint8_t ignoredDifference,
                                std::int32_t breakOnChanged);

// As compareDataBuffers, weighted by a map with one 32-bit entry per
// position: position i is compared only when compareMap[i] is not 0, and a
// changed position adds compareMap[i] to the result (a negative weight
// subtracts). breakOnChanged above 0 stops once the result reaches it.
// A map longer than either buffer would describe bytes that are not there:
// the result is then 0 and nothing is read.
std::int32_t compareDataBuffersByMap(const std::uint8_t* buffer1, std::int32_t length1,
                                     const std::uint8_t* buffer2, std::int32_t length2,
                                     const std::int32_t* compareMap, std::int32_t mapSize,
                                     std::uint8_t ignoredDifference, std::int32_t breakOnChanged);

}  // namespace ostrel
