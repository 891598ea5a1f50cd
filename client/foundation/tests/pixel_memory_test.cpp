#include "client/foundation/pictures/pixel_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ostrel {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;

// True while the range is mapped into the process.
bool isMapped(const std::uint8_t* p, std::size_t length) {
    return ::msync(const_cast<std::uint8_t*>(p), length, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(PixelMemory, LargeBuffersAreMappingsOfTheirOwnGivenBackWhenFreed) {
    struct Case {
        std::size_t bytes;
        bool hugeAligned;
    };
    // A VGA picture, a 1080p picture, and one just past a huge page.
    for (const Case c :
         {Case{640 * 480 * 4, false}, Case{1920 * 1080 * 4, true}, Case{kHugePage + 1, true}}) {
        SCOPED_TRACE(c.bytes);
        std::size_t capacity = 0;
        PixelMemory memory = allocatePixelMemory(c.bytes, &capacity);
        ASSERT_NE(memory, nullptr);
        const std::uint8_t* p = memory.get();
        // Whole pages and no more: the rounding to huge pages costs nothing.
        EXPECT_GE(capacity, c.bytes);
        EXPECT_LT(capacity - c.bytes, std::size_t{4096} * 16);
        EXPECT_EQ(memory.get_deleter().mapped, capacity);
        if (c.hugeAligned) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kHugePage, 0u);
        }
        std::memset(memory.get(), 0x5A, capacity);
        EXPECT_TRUE(isMapped(p, capacity));
        memory.reset();
        EXPECT_FALSE(isMapped(p, capacity));
    }
}

TEST(PixelMemory, SmallBuffersComeFromTheHeapAlignedToACacheLine) {
    std::size_t capacity = 0;
    PixelMemory memory = allocatePixelMemory(100, &capacity);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(capacity, 128u);
    EXPECT_EQ(memory.get_deleter().mapped, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.get()) % 64, 0u);
    PixelBuffer buffer;
    ASSERT_TRUE(reservePixels(buffer, kMappedPixelsFrom));
    EXPECT_GT(buffer.memory.get_deleter().mapped, 0u);
    EXPECT_TRUE(reservePixels(buffer, 100));  // large enough: kept
    EXPECT_GT(buffer.memory.get_deleter().mapped, 0u);
}

}  // namespace
}  // namespace ostrel
