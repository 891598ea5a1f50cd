#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace ostrel {

// The wire format and every stored file are little-endian, and so is every
// host we build for; a plain copy is then the exact and fastest load/store.
static_assert(std::endian::native == std::endian::little,
              "byte order helpers assume a little-endian host");

template <typename T>
requires std::is_trivially_copyable_v<T>
inline T loadLittleEndian(const void* source) {
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

template <typename T>
requires std::is_trivially_copyable_v<T>
inline void storeLittleEndian(void* target, T value) { std::memcpy(target, &value, sizeof value); }

}  // namespace ostrel
