#pragma once

// Memory for large, long-lived pixel buffers (decoded frames, surfaces).

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ostrel {

struct PixelMemoryFree {
    void operator()(std::uint8_t* p) const;
};
using PixelMemory = std::unique_ptr<std::uint8_t, PixelMemoryFree>;

// At least `bytes` of uninitialised memory, 64-byte aligned; buffers of a
// megabyte or more come in whole huge pages where the system offers them,
// which spares the decoder and the copies most of their address
// translation misses. Null when the memory is not available. `capacity`
// receives the usable size.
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
