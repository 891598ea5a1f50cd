#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "base/memory_chunk_ptr.h"

namespace ostrel {

// A vector of plain numbers that can keep its storage when it shrinks.
//
// The optimisation maximum is the largest upper storage index the vector
// keeps when its size changes: storage up to it is reused as the size moves
// within it, storage beyond it is remade to fit. With the default maximum 0
// every change of size remakes the storage to the exact size. Storage that
// is reused keeps its old contents beyond the size, whatever preserveData
// says.
//
// Every index is checked: reading outside the size gives 0, writing outside
// it changes nothing.
template <typename T>
requires std::is_arithmetic_v<T>
class OptimizedVector {
public:
    void setBufferOptimizationMaxSize(std::int32_t value) { maxUpperIndex_ = value; }
    bool isEmpty() const { return size_ == 0; }
    std::int32_t size() const { return size_; }

    void clear() {
        size_ = 0;
        if (upperIndex() > maxUpperIndex_) storage_.assign(1, T{});
    }

    void resize(std::int32_t newSize, bool preserveData) {
        if (newSize == size_) return;
        if (newSize < 1) {
            clear();
            return;
        }
        if (upperIndex() < newSize - 1 || upperIndex() > maxUpperIndex_) {
            std::vector<T> remade(static_cast<std::size_t>(newSize));
            if (preserveData) {
                const std::size_t kept = std::min(remade.size(), storage_.size());
                std::copy_n(storage_.begin(), kept, remade.begin());
            }
            storage_ = std::move(remade);
        }
        size_ = newSize;
    }

    // Address of element 0; null when the vector is empty.
    T* getPointer() { return size_ < 1 ? nullptr : storage_.data(); }
    const T* getPointer() const { return size_ < 1 ? nullptr : storage_.data(); }

    // A view of the elements in use (size x element size bytes).
    MemoryChunkPtr getMemoryChunkPtr() {
        return MemoryChunkPtr(reinterpret_cast<std::uint8_t*>(getPointer()), byteLength());
    }

    // Resizes to the whole elements the view holds (without preserving) and
    // copies them from the view.
    void initFromMemoryChunkPtr(const MemoryChunkPtr& view) {
        const std::span<std::uint8_t> bytes = view.asSpan();
        const auto count = static_cast<std::int32_t>(bytes.size() / sizeof(T));
        // The view may cover this vector's own storage, which the resize can
        // remake; take the bytes out first then.
        std::vector<std::uint8_t> ownCopy;
        const std::uint8_t* source = bytes.data();
        if (overlapsStorage(bytes)) {
            ownCopy.assign(bytes.begin(), bytes.end());
            source = ownCopy.data();
        }
        resize(count, false);
        if (count > 0)
            std::memmove(storage_.data(), source, static_cast<std::size_t>(count) * sizeof(T));
    }

    T at(std::int32_t index) const {
        return inRange(index) ? storage_[static_cast<std::size_t>(index)] : T{};
    }

    // False, and nothing changes, when the index is outside the size.
    bool setElement(std::int32_t index, T value) {
        if (!inRange(index)) return false;
        storage_[static_cast<std::size_t>(index)] = value;
        return true;
    }

    // False, and nothing changes, when the vector cannot grow any further.
    bool pushBack(T value) {
        if (size_ == std::numeric_limits<std::int32_t>::max()) return false;
        resize(size_ + 1, true);
        storage_[static_cast<std::size_t>(size_ - 1)] = value;
        return true;
    }

    // The last element, removed; 0 and no change when the vector is empty.
    T popBack() {
        if (size_ < 1) return T{};
        const T last = storage_[static_cast<std::size_t>(size_ - 1)];
        resize(size_ - 1, true);
        return last;
    }

    // The upper index of the storage (its element count - 1), which the
    // optimisation maximum is compared with.
    std::int32_t upperIndex() const { return static_cast<std::int32_t>(storage_.size()) - 1; }

private:
    bool inRange(std::int32_t index) const { return index >= 0 && index < size_; }

    std::int32_t byteLength() const {
        const std::int64_t bytes = std::int64_t{size_} * static_cast<std::int64_t>(sizeof(T));
        // A view's length is 32-bit; a larger vector is shown up to the last
        // whole element that fits.
        constexpr std::int64_t limit =
            std::numeric_limits<std::int32_t>::max() / sizeof(T) * sizeof(T);
        return static_cast<std::int32_t>(std::min(bytes, limit));
    }

    bool overlapsStorage(std::span<const std::uint8_t> bytes) const {
        if (bytes.empty()) return false;
        const auto* begin = reinterpret_cast<const std::uint8_t*>(storage_.data());
        const auto* end = begin + storage_.size() * sizeof(T);
        return std::less<>{}(bytes.data(), end) &&
               std::less<>{}(begin, bytes.data() + bytes.size());
    }

    std::vector<T> storage_ = std::vector<T>(1);
    std::int32_t size_ = 0;
    std::int32_t maxUpperIndex_ = 0;
};

}  // namespace ostrel
