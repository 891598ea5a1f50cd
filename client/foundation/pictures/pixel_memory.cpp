#include "client/foundation/pictures/pixel_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>

namespace ostrel {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;
constexpr std::size_t kLineAlignment = 64;
}  // namespace

void PixelMemoryFree::operator()(std::uint8_t* p) const { std::free(p); }

PixelMemory allocatePixelMemory(std::size_t bytes, std::size_t* capacity) {
    const bool huge = bytes >= kHugePage / 2;
    const std::size_t alignment = huge ? kHugePage : kLineAlignment;
    const std::size_t rounded =
        (std::max<std::size_t>(bytes, 1) + alignment - 1) / alignment * alignment;
    if (rounded < bytes) return nullptr;
    auto* memory = static_cast<std::uint8_t*>(std::aligned_alloc(alignment, rounded));
    if (memory == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    if (huge) ::madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: failure changes nothing
#endif
    if (capacity != nullptr) *capacity = rounded;
    return PixelMemory(memory);
}

bool reservePixels(PixelBuffer& buffer, std::size_t bytes) {
    if (buffer.memory != nullptr && buffer.capacity >= bytes) return true;
    buffer.memory.reset();
    buffer.capacity = 0;
    buffer.memory = allocatePixelMemory(bytes, &buffer.capacity);
    return buffer.memory != nullptr;
}

}  // namespace ostrel
