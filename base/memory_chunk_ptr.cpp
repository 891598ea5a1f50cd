/*
 * Reads, writes and compares typed values at the start of a borrowed stretch of memory. The
 * numeric methods pass through three templates that check the length and then copy the bytes,
 * while booleans and strings have rules of their own. Lengths are checked through usableLength,
 * which makes a view without an address behave as empty. A failed check returns false before any
 * memory is touched.
 */
#include "base/memory_chunk_ptr.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"

namespace ostrel {

MemoryChunkPtr MemoryChunkPtr::overBytes(ByteView bytes) {
    // Lengths are 32-bit here as on the wire; a longer stretch is cut to what
    // a view can describe rather than wrapped to a negative length.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX));
    // The const is cast away because the one view type holds a writable pointer; the bytes are not
    // copied, so they must outlive the view.
    auto* pointer = reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data()));
    return MemoryChunkPtr(pointer, length);
}

void MemoryChunkPtr::setLength(std::int32_t value) {
    if (value >= 0) length_ = value;
}

void MemoryChunkPtr::init(std::uint8_t* pointer, std::int32_t length) {
    pointer_ = pointer;
    length_ = std::max<std::int32_t>(length, 0);
}

// Only the first sizeof(T) bytes are used, so a 6-byte view read as a 32-bit number ignores its
// last 2. The value is copied bytewise, so the address needs no alignment.
template <typename T>
bool MemoryChunkPtr::readAtLeast(T& result) const {
    if (usableLength() < static_cast<std::int32_t>(sizeof(T))) return false;
    result = loadLittleEndian<T>(pointer_);
    return true;
}

// The length must match as well as the value: a 4-byte view holding 7 does not equal the 16-bit
// number 7.
template <typename T>
bool MemoryChunkPtr::equalsExactly(T compareValue) const {
    if (usableLength() != static_cast<std::int32_t>(sizeof(T))) return false;
    return loadLittleEndian<T>(pointer_) == compareValue;
}

template <typename T>
bool MemoryChunkPtr::writeAtLeast(T value) const {
    if (usableLength() < static_cast<std::int32_t>(sizeof(T))) return false;
    storeLittleEndian<T>(pointer_, value);
    return true;
}

bool MemoryChunkPtr::equalsBoolean(bool compareValue) const {
    if (usableLength() != 1) return false;
    // Any byte other than 0 counts as true, so a stored 2 equals true.
    return (pointer_[0] != 0) == compareValue;
}

bool MemoryChunkPtr::equalsByte(std::uint8_t compareValue) const {
    return equalsExactly(compareValue);
}
bool MemoryChunkPtr::equalsInteger(std::int16_t compareValue) const {
    return equalsExactly(compareValue);
}
bool MemoryChunkPtr::equalsLong(std::int32_t compareValue) const {
    return equalsExactly(compareValue);
}
// This compares numbers, not bytes: NaN equals nothing, itself included, and 0.0 equals -0.0.
bool MemoryChunkPtr::equalsDouble(double compareValue) const { return equalsExactly(compareValue); }

bool MemoryChunkPtr::equalsString(ByteView compareValue) const {
    // The stored length is compared here, not the usable one, so a view with a length but no
    // address equals no string, not even the empty one.
    if (compareValue.size() != static_cast<std::size_t>(length_)) return false;
    return asView() == compareValue;
}

// The view points at the caller's variable itself, so writes through the view change it, and the
// variable must outlive the view.
void MemoryChunkPtr::fromBoolean(std::int16_t& value) {
    init(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
}

void MemoryChunkPtr::fromLong(std::int32_t& value) {
    init(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
}

bool MemoryChunkPtr::asBoolean(bool& result) const {
    if (usableLength() < 1) return false;
    result = pointer_[0] != 0;
    return true;
}

bool MemoryChunkPtr::asByte(std::uint8_t& result) const { return readAtLeast(result); }
bool MemoryChunkPtr::asInteger(std::int16_t& result) const { return readAtLeast(result); }
bool MemoryChunkPtr::asLong(std::int32_t& result) const { return readAtLeast(result); }
bool MemoryChunkPtr::asDouble(double& result) const { return readAtLeast(result); }

bool MemoryChunkPtr::asString(ByteString& result) const {
    // Replaces what result held before; a view without an address leaves it empty.
    result.assign(asView());
    return true;
}

bool MemoryChunkPtr::writeByte(std::uint8_t value) const { return writeAtLeast(value); }
bool MemoryChunkPtr::writeInteger(std::int16_t value) const { return writeAtLeast(value); }
bool MemoryChunkPtr::writeLong(std::int32_t value) const { return writeAtLeast(value); }
bool MemoryChunkPtr::writeDouble(double value) const { return writeAtLeast(value); }

bool MemoryChunkPtr::writeString(ByteView value) const {
    if (value.empty()) return true;
    // The cast can't turn a negative length into a huge one, since init and setLength never store
    // one. A shorter text leaves the bytes behind it, and the view's length, as they were.
    if (value.size() > static_cast<std::size_t>(usableLength())) return false;
    std::memcpy(pointer_, value.data(), value.size());
    return true;
}

std::int32_t MemoryChunkPtr::copyDataFrom(const MemoryChunkPtr& ptr) const {
    // With 8 bytes here and 5 in the other view, 5 are copied and the last 3 stay; if either view
    // has no address the count is 0.
    const std::int32_t count = std::min(usableLength(), ptr.usableLength());
    if (count > 0) std::memmove(pointer_, ptr.pointer_, static_cast<std::size_t>(count));
    return count;
}

}  // namespace ostrel
