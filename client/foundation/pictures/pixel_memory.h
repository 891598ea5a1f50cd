#pragma once

// Memory for large, long-lived pixel buffers (decoded frames, surfaces).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ostrel {

// Buffers from this size on are mapped from the system one by one.
inline constexpr std::size_t kMappedPixelsFrom = std::size_t{64} * 1024;

struct PixelMemoryFree {
    std::size_t mapped = 0;  // the length of a mapping of its own; 0: from the heap
    void operator()(std::uint8_t* p) const;
};
using PixelMemory = std::unique_ptr<std::uint8_t, PixelMemoryFree>;

// At least `bytes` of uninitialised memory, 64-byte aligned. Buffers of
// kMappedPixelsFrom or more are mappings of their own, whole pages, so that
// freeing one gives its memory back to the system whichever thread
// allocated it (a decoder thread's allocator arena would keep the freed
// middle resident); their whole 2 MB stretches come in huge pages where the
// system offers them, which spares the decoder and the copies most of their
// address translation misses, and the rest in small pages, so nothing is
// wasted to the rounding. Null when the memory is not available.
// `capacity` receives the usable size.
PixelMemory allocatePixelMemory(std::size_t bytes, std::size_t* capacity = nullptr);

// Pixel memory with its usable size, handed from one owner to the next.
struct PixelBuffer {
    PixelMemory memory;
    std::size_t capacity = 0;
};

// Makes sure the buffer holds at least `bytes`; memory too small is freed
// and allocated anew. False when the memory is not available.
bool reservePixels(PixelBuffer& buffer, std::size_t bytes);

}  // namespace ostrel
