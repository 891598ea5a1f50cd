/*
 * Keeps a queue of bytes in one block of storage, appending behind the data and taking from the
 * front by advancing a start offset. Both Append and reserveBack go through EnsureSpace, which
 * decides whether the bytes fit as they are, the data moves to the front, or the storage grows.
 * Any of these may move the data, so addresses obtained earlier must be fetched again after an
 * append. Direct writes take two steps: reserveBack, then commitBack.
 */
#include "base/linear_data_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/buffer_search.h"

namespace ostrel {

namespace {

std::unique_ptr<std::uint8_t[]> makeStorage(std::int32_t size) {
    // Fresh storage is never read before it is written, so it is not zeroed.
    return std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
}

}  // namespace

LinearDataBuffer::LinearDataBuffer(LinearDataBuffer&& other) noexcept { *this = std::move(other); }

LinearDataBuffer& LinearDataBuffer::operator=(LinearDataBuffer&& other) noexcept {
    if (this != &other) {
        storage_ = std::move(other.storage_);
        bufferSize_ = std::exchange(other.bufferSize_, 0);
        // With a maximum of 0 the moved-from buffer refuses every append until init gives it new
        // sizes.
        maxBufferSize_ = std::exchange(other.maxBufferSize_, 0);
        start_ = std::exchange(other.start_, 0);
        dataLen_ = std::exchange(other.dataLen_, 0);
    }
    return *this;
}

MemoryChunkPtr LinearDataBuffer::getMemoryChunkPtr() {
    if (dataLen_ == 0) return {};
    return MemoryChunkPtr(getDataStartPtr(), dataLen_);
}

void LinearDataBuffer::init(std::int32_t BufferSize, std::int32_t MaxBufferSize) {
    maxBufferSize_ = std::max<std::int32_t>(MaxBufferSize, 0);
    bufferSize_ = std::clamp<std::int32_t>(BufferSize, 0, maxBufferSize_);
    storage_ = makeStorage(bufferSize_);
    start_ = 0;
    dataLen_ = 0;
}

void LinearDataBuffer::ResizeBuffer(std::int32_t NewBufferSize) {
    // The data length is applied last, so shrinking can't cut data off: with 40 bytes held, a
    // request for 10 gives 40.
    const std::int32_t capacity = std::max(std::min(NewBufferSize, maxBufferSize_), dataLen_);
    if (capacity == bufferSize_) return;
    auto storage = makeStorage(capacity);
    if (dataLen_ > 0)
        std::memcpy(storage.get(), getDataStartPtr(), static_cast<std::size_t>(dataLen_));
    // This assignment frees the old storage, so the copy above has to come first.
    storage_ = std::move(storage);
    bufferSize_ = capacity;
    start_ = 0;
}

void LinearDataBuffer::Compact() {
    if (start_ != 0 && dataLen_ > 0) {
        // The old and new ranges may overlap, which memmove allows and memcpy does not.
        std::memmove(storage_.get(), getDataStartPtr(), static_cast<std::size_t>(dataLen_));
    }
    start_ = 0;
}

// Makes room for n bytes behind the data without changing the data length. With capacity 1024,
// 1000 bytes held and n = 100, needed is 1100 and the storage grows to 2200, or to the maximum if
// that is smaller.
AppendResult LinearDataBuffer::EnsureSpace(std::int32_t n) {
    // Sums are taken in 64 bits: lengths near the 32-bit limit must be
    // refused, not wrapped into something that looks small.
    const std::int64_t needed = std::int64_t{dataLen_} + n;
    if (n <= 0 || needed > maxBufferSize_) return AppendResult::Refused;

    AppendResult result = AppendResult::Appended;
    if (needed > bufferSize_) {
        ResizeBuffer(static_cast<std::int32_t>(std::min<std::int64_t>(2 * needed, maxBufferSize_)));
        result = AppendResult::Grown;
    }
    // Growing above has reset the start to 0, so after it this sum equals needed and the next line
    // returns Grown.
    const std::int64_t endAfter = std::int64_t{start_} + needed;
    if (endAfter <= bufferSize_) return result;

    // Little data in a large storage: moving it to the front is cheaper than
    // growing.
    if (dataLen_ == 0 || bufferSize_ / dataLen_ >= 4) {
        Compact();
        return result;
    }
    if (endAfter <= maxBufferSize_) {
        ResizeBuffer(
            static_cast<std::int32_t>(std::min<std::int64_t>(endAfter + n, maxBufferSize_)));
        return AppendResult::Grown;
    }
    // Growing far enough would pass the maximum, but needed fits the present capacity, so moving
    // the data to the front is enough.
    Compact();
    return result;
}

// DataPtr must not point into this buffer's own storage, since EnsureSpace may move the data or
// free that storage before the copy.
AppendResult LinearDataBuffer::Append(const void* DataPtr, std::int32_t dataLen) {
    if (DataPtr == nullptr) return AppendResult::Refused;
    const AppendResult result = EnsureSpace(dataLen);
    if (result == AppendResult::Refused) return result;
    // The growth rule always leaves room behind the data; this check only
    // keeps a future change to it from ever writing past the storage.
    if (std::int64_t{start_} + dataLen_ + dataLen > bufferSize_) return AppendResult::Refused;
    std::memcpy(storage_.get() + start_ + dataLen_, DataPtr, static_cast<std::size_t>(dataLen));
    dataLen_ += dataLen;
    return result;
}

// The data length stays as it is until commitBack, so no other append or resize may come between
// the two calls.
std::uint8_t* LinearDataBuffer::reserveBack(std::int32_t n) {
    if (EnsureSpace(n) == AppendResult::Refused) return nullptr;
    if (std::int64_t{start_} + dataLen_ + n > bufferSize_) return nullptr;
    return storage_.get() + start_ + dataLen_;
}

void LinearDataBuffer::commitBack(std::int32_t n) {
    if (n <= 0 || std::int64_t{start_} + dataLen_ + n > bufferSize_) return;
    dataLen_ += n;
}

AppendResult LinearDataBuffer::AppendMemoryChunk(const MemoryChunkPtr& view) {
    return Append(view.getPointer(), view.getLength());
}

AppendResult LinearDataBuffer::AppendStr(ByteView data) {
    // Checked before the size is narrowed to 32 bits, so a huge size can't wrap into a small one.
    if (data.size() > static_cast<std::size_t>(maxBufferSize_)) return AppendResult::Refused;
    return Append(data.data(), static_cast<std::int32_t>(data.size()));
}

std::int32_t LinearDataBuffer::SearchStr(ByteView Search) const {
    const auto searchLen =
        static_cast<std::int32_t>(std::min<std::size_t>(Search.size(), INT32_MAX));
    return binLocate(getDataStartPtr(), dataLen_,
                     reinterpret_cast<const std::uint8_t*>(Search.data()), searchLen);
}

ByteString LinearDataBuffer::ShowDataStr(std::int32_t byteCount, std::int32_t OffSet) const {
    if (OffSet < 0) return {};
    std::int64_t count = byteCount;
    // With 10 bytes of data and offset 4, a count of 20 is cut to 6; offset 12 leaves -2, which
    // the next check turns into the empty text.
    if (byteCount == -1 || std::int64_t{byteCount} + OffSet > dataLen_)
        count = std::int64_t{dataLen_} - OffSet;
    if (count < 1) return {};
    return ByteString(
        view().substr(static_cast<std::size_t>(OffSet), static_cast<std::size_t>(count)));
}

void LinearDataBuffer::DiscardBytes(std::int32_t n) {
    n = std::min(n, dataLen_);
    if (n < 1) return;
    start_ += n;
    dataLen_ -= n;
    if (dataLen_ == 0) start_ = 0;
}

ByteString LinearDataBuffer::PopDataStr(std::int32_t byteCount) {
    if (byteCount == -1 || byteCount > dataLen_) byteCount = dataLen_;
    if (byteCount < 1) return {};
    // The copy is taken before DiscardBytes, because view() begins at the start offset that call
    // moves.
    ByteString taken(view().substr(0, static_cast<std::size_t>(byteCount)));
    DiscardBytes(byteCount);
    return taken;
}

bool LinearDataBuffer::overwriteAt(std::int32_t offset, ByteView bytes) {
    // The range may end exactly at the end of the data: in 10 bytes, 4 bytes fit at offset 6 but
    // not at 7.
    if (offset < 0 ||
        static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(bytes.size()) > dataLen_) {
        return false;
    }
    if (!bytes.empty()) std::memcpy(getDataStartPtr() + offset, bytes.data(), bytes.size());
    return true;
}

}  // namespace ostrel
