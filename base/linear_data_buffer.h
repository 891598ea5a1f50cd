#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/byte_string.h"
#include "base/memory_chunk_ptr.h"

namespace ostrel {

// What an append did.
enum class AppendResult : std::int16_t {
    Refused = 0,   // nothing copied: no bytes, a bad length, or past the maximum size
    Appended = 1,  // copied into the storage as it was (perhaps after moving the data to the front)
    Grown = 2,     // copied after the storage was made larger
};

// A byte buffer that is filled at the back and emptied at the front, held in
// one contiguous stretch of storage with a hard maximum size.
//
// Taking bytes from the front only moves the start offset, so no bytes are
// copied; the data moves to the front only when an append does not fit
// behind it and the storage is large against the data, and the storage grows
// to twice what is needed, so appends stay amortised constant.
//
// Dropped bytes stay in the storage until they are overwritten: views into
// them (getMemoryChunkPtr, a frame's field views) stay readable until the next
// append, compaction or resize.
//
// Invariants: 0 <= start, start + data length <= capacity <= maximum, and the
// start is 0 whenever there is no data. No operation reads or writes outside
// the storage; negative counts are refused or read as nothing.
class LinearDataBuffer {
public:
    static constexpr std::int32_t kDefaultBufferSize = 1024;
    static constexpr std::int32_t kDefaultMaxBufferSize = 1048576;

    LinearDataBuffer() { init(kDefaultBufferSize, kDefaultMaxBufferSize); }
    LinearDataBuffer(std::int32_t bufferSize, std::int32_t maxBufferSize) {
        init(bufferSize, maxBufferSize);
    }

    LinearDataBuffer(const LinearDataBuffer&) = delete;
    LinearDataBuffer& operator=(const LinearDataBuffer&) = delete;
    // A moved-from buffer is empty with no storage (capacity 0), so it stays
    // safe to use.
    LinearDataBuffer(LinearDataBuffer&& other) noexcept;
    LinearDataBuffer& operator=(LinearDataBuffer&& other) noexcept;

    // Address of the first data byte (storage offset start).
    std::uint8_t* getDataStartPtr() { return storage_.get() + start_; }
    const std::uint8_t* getDataStartPtr() const { return storage_.get() + start_; }
    // A view of the data; address 0 and length 0 when there is none.
    MemoryChunkPtr getMemoryChunkPtr();

    // Empties the buffer and makes new storage of min(bufferSize, maxBufferSize)
    // bytes; earlier contents are dropped. Sizes below 0 count as 0.
    void init(std::int32_t BufferSize, std::int32_t MaxBufferSize);
    // No data, start 0; the storage is kept as it is.
    void clear() {
        dataLen_ = 0;
        start_ = 0;
    }
    bool isEmpty() const { return dataLen_ == 0; }
    std::int32_t getDataLen() const { return dataLen_; }
    std::int32_t getBufferSize() const { return bufferSize_; }
    std::int32_t getMaxBufferSize() const { return maxBufferSize_; }

    // New capacity: NewBufferSize, limited to the maximum and to at least the
    // data length. When that is the present capacity nothing happens;
    // otherwise the data moves into new storage at offset 0.
    void ResizeBuffer(std::int32_t NewBufferSize);

    // binLocate (base/buffer_search.h) over the data, unchanged.
    std::int32_t SearchStr(ByteView Search) const;
    // A copy of byteCount bytes from data offset OffSet, without taking them.
    // byteCount -1 (or one reaching past the data) means up to the end; a
    // negative offset or nothing to copy gives the empty text.
    ByteString ShowDataStr(std::int32_t byteCount, std::int32_t OffSet) const;
    // Drops up to n bytes from the front; n below 1 drops nothing.
    void DiscardBytes(std::int32_t n);
    // Takes byteCount bytes from the front; -1 (or more than there are) means
    // all, below 1 means none.
    ByteString PopDataStr(std::int32_t byteCount);

    // Copies dataLen bytes to the back. Refused (and nothing copied) when
    // dataLen is 0 or negative, DataPtr is null, or the data would exceed the
    // maximum size.
    AppendResult Append(const void* DataPtr, std::int32_t dataLen);
    AppendResult AppendMemoryChunk(const MemoryChunkPtr& view);
    // Room for n more bytes behind the data, made as Append makes it (the
    // data may move): a reader writes into it and then commits what it
    // wrote, saving the copy through a buffer of its own. Null, and nothing
    // changed, when n is 0 or negative or would take the data past the
    // maximum size.
    std::uint8_t* reserveBack(std::int32_t n);
    // Adds n bytes written into the room reserveBack gave; a count that is
    // not positive or reaches past the storage adds nothing.
    void commitBack(std::int32_t n);
    AppendResult AppendStr(ByteView data);

    // The data, for readers that work on the bytes directly.
    ByteView view() const {
        return {reinterpret_cast<const char*>(getDataStartPtr()),
                static_cast<std::size_t>(dataLen_)};
    }
    std::span<std::uint8_t> span() {
        return {getDataStartPtr(), static_cast<std::size_t>(dataLen_)};
    }

    // Overwrites bytes already in the data (a length placeholder written
    // earlier, for example). False, and nothing written, when the range does
    // not lie inside the data.
    bool overwriteAt(std::int32_t offset, ByteView bytes);

private:
    AppendResult EnsureSpace(std::int32_t n);
    void Compact();

    std::unique_ptr<std::uint8_t[]> storage_;
    std::int32_t bufferSize_ = 0;
    std::int32_t maxBufferSize_ = 0;
    std::int32_t start_ = 0;
    std::int32_t dataLen_ = 0;
};

}  // namespace ostrel
