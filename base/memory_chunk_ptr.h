#pragma once

#include <cstdint>
#include <span>

#include "base/byte_string.h"

namespace ostrel {

// A view of a stretch of raw memory: an address and a length, with typed
// little-endian reads, writes and comparisons of the bytes at its start.
//
// The view owns nothing. The memory belongs to whoever made the view (a
// buffer, an array, a variable) and the view is valid only while that memory
// is. Copying a view copies the address, never the bytes. Like a pointer, a
// const view still writes through to the memory it covers.
//
// Reads and writes check the length only; a view with no address counts as
// holding no bytes, so a length set before the address can never make a read
// touch address zero.
class MemoryChunkPtr {
public:
    MemoryChunkPtr() = default;
    MemoryChunkPtr(std::uint8_t* pointer, std::int32_t length) { init(pointer, length); }

    // A view over bytes that the holder will only read through it, such as a
    // field value handed to a frame builder. Writing through it is an error of
    // the caller.
    static MemoryChunkPtr overBytes(ByteView bytes);

    std::int32_t getLength() const { return length_; }
    // A negative length is ignored.
    void setLength(std::int32_t value);
    std::uint8_t* getPointer() const { return pointer_; }
    void setPointer(std::uint8_t* value) { pointer_ = value; }
    // A negative length becomes 0: a view never claims fewer than no bytes.
    void init(std::uint8_t* pointer, std::int32_t length);
    bool isNULL() const { return pointer_ == nullptr; }
    bool isEmpty() const { return length_ == 0; }

    // Comparisons need the view to be exactly as long as the value.
    bool equalsBoolean(bool compareValue) const;
    bool equalsByte(std::uint8_t compareValue) const;
    bool equalsInteger(std::int16_t compareValue) const;
    bool equalsLong(std::int32_t compareValue) const;
    bool equalsDouble(double compareValue) const;
    bool equalsString(ByteView compareValue) const;

    // Views of a caller's own variable (a 16-bit flag: length 2; a 32-bit
    // number: length 4).
    void fromBoolean(std::int16_t& value);
    void fromLong(std::int32_t& value);

    // Typed reads need the view to be at least as long as the value. A read
    // that is not ok leaves its result as it was.
    bool asBoolean(bool& result) const;
    bool asByte(std::uint8_t& result) const;
    bool asInteger(std::int16_t& result) const;
    bool asLong(std::int32_t& result) const;
    bool asDouble(double& result) const;
    // All bytes of the view; always ok.
    bool asString(ByteString& result) const;

    bool writeByte(std::uint8_t value) const;
    bool writeInteger(std::int16_t value) const;
    bool writeLong(std::int32_t value) const;
    bool writeDouble(double value) const;
    // Writes the bytes without terminator; not ok (and nothing written) when
    // they do not fit. An empty text writes nothing and is ok.
    bool writeString(ByteView value) const;

    // Copies min(own length, other length) bytes from the other view; returns
    // that count. Overlapping views are copied correctly.
    std::int32_t copyDataFrom(const MemoryChunkPtr& ptr) const;

    // The covered bytes, for code that works on them directly.
    ByteView asView() const {
        return {reinterpret_cast<const char*>(pointer_), static_cast<std::size_t>(usableLength())};
    }
    std::span<std::uint8_t> asSpan() const {
        return {pointer_, static_cast<std::size_t>(usableLength())};
    }

private:
    std::int32_t usableLength() const { return pointer_ ? length_ : 0; }
    template <typename T>
    bool readAtLeast(T& result) const;
    template <typename T>
    bool equalsExactly(T compareValue) const;
    template <typename T>
    bool writeAtLeast(T value) const;

    std::uint8_t* pointer_ = nullptr;
    std::int32_t length_ = 0;
};

}  // namespace ostrel
