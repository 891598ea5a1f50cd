#pragma once

#include <cstdint>
#include <limits>

#include "base/byte_string.h"
#include "base/linear_data_buffer.h"
#include "base/little_endian.h"
#include "base/memory_chunk_ptr.h"

namespace ostrel {

// Reads typed little-endian values from the front of a LinearDataBuffer
// without consuming them, and appends typed values to its back.
//
// Value forms: Boolean 1 byte (written 1 or 0, any non-zero byte reads as
// true); Byte 1; Integer 2; Long 4; Double 8 (IEEE 754); String: a 2-byte
// count, then that many bytes; LongString and MemoryChunk: a 4-byte count,
// then the bytes.
//
// Every read checks what is left before it touches a byte: a read that does
// not find its whole value (or finds a negative count) fails and leaves the
// read position and its result as they were. Reads never remove bytes;
// discardReadBytes does.
//
// Writes append through the buffer and fail when it refuses the bytes (it
// would pass its maximum size). Bytes appended before a refused append stay
// in the buffer; the caller that gets a failure drops the tail itself.
class DataBufferIO {
public:
    // The largest text a String can carry: its count is a signed 16-bit number.
    static constexpr std::int32_t kMaxStringLength = std::numeric_limits<std::int16_t>::max();

    DataBufferIO() = default;
    explicit DataBufferIO(LinearDataBuffer& dataBuffer) : buffer_(&dataBuffer) {}

    void fromStart() { readPosition_ = 0; }
    // Bytes behind the read position, never below 0.
    std::int32_t getAvailableDataLen() const {
        if (buffer_ == nullptr) return 0;
        const std::int32_t available = buffer_->getDataLen() - readPosition_;
        return available > 0 ? available : 0;
    }
    std::int32_t getReadByteCount() const { return readPosition_; }
    // Drops the bytes read so far from the buffer and starts again at its front.
    void discardReadBytes();
    // Attaches the buffer and starts at its first byte.
    void setDataBuffer(LinearDataBuffer& dataBuffer) {
        buffer_ = &dataBuffer;
        readPosition_ = 0;
    }

    bool readBoolean(bool& Result) {
        std::uint8_t byte = 0;
        if (!readFixed(byte)) return false;
        Result = byte != 0;
        return true;
    }
    bool readByte(std::uint8_t& Result) { return readFixed(Result); }
    bool readInteger(std::int16_t& Result) { return readFixed(Result); }
    bool readLong(std::int32_t& Result) { return readFixed(Result); }
    bool readDouble(double& Result) { return readFixed(Result); }
    // A count of 0 leaves Result as it was.
    bool readString(ByteString& Result);
    bool readLongString(ByteString& Result);
    // Result points at the bytes inside the buffer (no copy) and stays valid
    // until the buffer's storage next changes (append, compaction, resize). A
    // count of 0 sets the length 0 and keeps Result's address.
    bool readMemoryChunk(MemoryChunkPtr& Result);

    bool writeBoolean(bool value) { return writeFixed(static_cast<std::uint8_t>(value ? 1 : 0)); }
    bool writeByte(std::uint8_t value) { return writeFixed(value); }
    bool writeInteger(std::int16_t value) { return writeFixed(value); }
    bool writeLong(std::int32_t value) { return writeFixed(value); }
    bool writeDouble(double value) { return writeFixed(value); }
    // Refused (nothing written) for texts longer than kMaxStringLength bytes:
    // their count would wrap negative and corrupt what follows.
    bool writeString(ByteView value);
    // Refused (nothing written) for texts longer than a 4-byte count can say.
    bool writeLongString(ByteView value);
    bool writeMemoryChunk(const MemoryChunkPtr& value);

private:
    template <typename T>
    bool readFixed(T& result) {
        if (getAvailableDataLen() < static_cast<std::int32_t>(sizeof(T))) return false;
        result = loadLittleEndian<T>(buffer_->getDataStartPtr() + readPosition_);
        readPosition_ += static_cast<std::int32_t>(sizeof(T));
        return true;
    }

    template <typename T>
    bool writeFixed(T value) {
        if (buffer_ == nullptr) return false;
        unsigned char bytes[sizeof(T)];
        storeLittleEndian(bytes, value);
        return buffer_->Append(bytes, static_cast<std::int32_t>(sizeof(T))) !=
               AppendResult::Refused;
    }

    // Finds a count of CountT and the c bytes behind it; on success returns
    // true with the address and size of those bytes and moves past them.
    template <typename CountT>
    bool readCounted(const std::uint8_t*& bytes, std::int32_t& count);
    bool writeCounted(ByteView bytes, bool shortCount);

    LinearDataBuffer* buffer_ = nullptr;
    std::int32_t readPosition_ = 0;
};

}  // namespace ostrel
