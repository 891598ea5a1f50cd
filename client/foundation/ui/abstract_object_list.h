#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// A 1-based list of shared object references. Dropping the first element
// only advances a start offset, so a queue taken from the front costs
// nothing; the next AddObject compacts the array again.
template <typename T>
class AbstractObjectList {
public:
    using Ref = std::shared_ptr<T>;

    void Reset() {
        slots_.clear();
        count_ = 0;
        offset_ = 0;
    }

    // Returns nothing; the new element is number GetObjectCount().
    void AddObject(Ref theObject) {
        ++count_;
        if (slots_.size() < static_cast<std::size_t>(offset_ + count_) + 1) {
            slots_.resize(static_cast<std::size_t>(offset_ + count_) + 1);
        }
        slots_[static_cast<std::size_t>(offset_ + count_)] = std::move(theObject);
        compact();
    }

    std::int32_t GetObjectCount() const { return count_; }

    // Element i, 1-based; an empty reference outside 1..count.
    Ref GetObject(std::int32_t i) const {
        if (i < 1 || i > count_) return nullptr;
        return slots_[static_cast<std::size_t>(offset_ + i)];
    }

    // The first i holding that very object, else 0.
    std::int32_t FindObject(const T* theObject) const {
        for (std::int32_t i = 1; i <= count_; ++i) {
            if (slots_[static_cast<std::size_t>(offset_ + i)].get() == theObject) return i;
        }
        return 0;
    }

    // Removes element i; an i outside 1..count changes nothing.
    void RemoveObject(std::int32_t i) {
        if (i < 1 || i > count_) return;
        const std::int32_t oldCount = count_;
        --count_;
        if (i == 1) {
            slot(1).reset();
            ++offset_;
        } else if (i == oldCount) {
            slot(oldCount).reset();
        } else {
            for (std::int32_t j = i; j < oldCount; ++j) slot(j) = std::move(slot(j + 1));
            slot(oldCount).reset();
        }
    }

    // Where element 1 lives in the array, less one; 0 right after compacting.
    std::int32_t offset() const { return offset_; }

private:
    Ref& slot(std::int32_t i) { return slots_[static_cast<std::size_t>(offset_ + i)]; }

    void compact() {
        if (count_ >= 1 && offset_ > 0) {
            for (std::int32_t i = 1; i <= count_; ++i) {
                slots_[static_cast<std::size_t>(i)] = std::move(slot(i));
            }
            slots_.resize(static_cast<std::size_t>(count_) + 1);
        }
        offset_ = 0;
    }

    std::vector<Ref> slots_{};  // index 0 is never used
    std::int32_t count_ = 0;
    std::int32_t offset_ = 0;
};

}  // namespace ostrel
