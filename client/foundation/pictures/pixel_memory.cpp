#include "client/foundation/pictures/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace ostrel {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;
constexpr std::size_t kLineAlignment = 64;

std::size_t pageSize() {
    static const std::size_t page = [] {
        const long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
    }();
    return page;
}

// Memory of its own, straight from the system: given back whole when it is
// freed, whichever thread frees it, and never part of an allocator's arena
// (whose freed middle stays resident). From a huge page up the start is
// huge-page aligned, so that every whole huge page of it can be one.
std::uint8_t* mapPixels(std::size_t length) {
    const bool huge = length >= kHugePage;
    const std::size_t reserve = huge ? length + kHugePage : length;
    void* mapped =
        ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto* start = static_cast<std::uint8_t*>(mapped);
    if (!huge) return start;
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (address + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
    const std::size_t head = aligned - address;
    const std::size_t tail = reserve - head - length;
    if (head > 0) ::munmap(mapped, head);
    start = reinterpret_cast<std::uint8_t*>(aligned);
    if (tail > 0) ::munmap(start + length, tail);
#ifdef MADV_HUGEPAGE
    ::madvise(start, length, MADV_HUGEPAGE);  // only advice: failure changes nothing
#endif
    return start;
}

}  // namespace

void PixelMemoryFree::operator()(std::uint8_t* p) const {
    if (p == nullptr) return;
    if (mapped > 0) {
        ::munmap(p, mapped);
    } else {
        std::free(p);
    }
}

PixelMemory allocatePixelMemory(std::size_t bytes, std::size_t* capacity) {
    if (bytes == 0) bytes = 1;
    if (bytes >= kMappedPixelsFrom) {
        const std::size_t page = pageSize();
        const std::size_t length = (bytes + page - 1) / page * page;
        if (length < bytes || length > SIZE_MAX - kHugePage) return nullptr;
        std::uint8_t* memory = mapPixels(length);
        if (memory == nullptr) return nullptr;
        if (capacity != nullptr) *capacity = length;
        return PixelMemory(memory, PixelMemoryFree{length});
    }
    const std::size_t rounded = (bytes + kLineAlignment - 1) / kLineAlignment * kLineAlignment;
    auto* memory = static_cast<std::uint8_t*>(std::aligned_alloc(kLineAlignment, rounded));
    if (memory == nullptr) return nullptr;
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
