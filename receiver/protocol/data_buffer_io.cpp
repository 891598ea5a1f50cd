/*
 * Moves counted values out of and into a LinearDataBuffer. The reads share one bounds check that
 * finds the bytes behind a count; each caller then copies them or points at them. The writes share
 * one path that checks the length before the first byte goes out and picks the width of the count.
 * Reading only advances a position, and the bytes stay until discardReadBytes drops them.
 */
#include "receiver/protocol/data_buffer_io.h"

namespace ostrel {

void DataBufferIO::discardReadBytes() {
    if (buffer_ != nullptr) buffer_->DiscardBytes(readPosition_);
    // The buffer now starts at the first unread byte, so keeping the old position would skip data
    // not yet read.
    readPosition_ = 0;
}

template <typename CountT>
bool DataBufferIO::readCounted(const std::uint8_t*& bytes, std::int32_t& count) {
    constexpr auto countSize = static_cast<std::int32_t>(sizeof(CountT));
    const std::int32_t available = getAvailableDataLen();
    if (available < countSize) return false;
    const std::uint8_t* at = buffer_->getDataStartPtr() + readPosition_;
    const std::int32_t c = loadLittleEndian<CountT>(at);
    // Compared as "what is left behind the count" so that a count near the
    // 32-bit limit cannot wrap the sum.
    if (c < 0 || c > available - countSize) return false;
    // With 10 bytes left, a 2-byte count of 8 passes and moves the position by 10, while a count
    // of 9 fails and moves nothing.
    bytes = at + countSize;
    count = c;
    readPosition_ += countSize + c;
    return true;
}

bool DataBufferIO::readString(ByteString& Result) {
    const std::uint8_t* bytes = nullptr;
    std::int32_t count = 0;
    if (!readCounted<std::int16_t>(bytes, count)) return false;
    if (count != 0)
        Result.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return true;
}

bool DataBufferIO::readLongString(ByteString& Result) {
    const std::uint8_t* bytes = nullptr;
    std::int32_t count = 0;
    if (!readCounted<std::int32_t>(bytes, count)) return false;
    if (count != 0)
        Result.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return true;
}

bool DataBufferIO::readMemoryChunk(MemoryChunkPtr& Result) {
    const std::uint8_t* bytes = nullptr;
    std::int32_t count = 0;
    if (!readCounted<std::int32_t>(bytes, count)) return false;
    Result.setLength(count);
    // The view may be written through by its holder; the buffer is ours to
    // hand out mutably, so the const here is only the reader's.
    if (count != 0) Result.setPointer(const_cast<std::uint8_t*>(bytes));
    return true;
}

bool DataBufferIO::writeCounted(ByteView bytes, bool shortCount) {
    const bool lengthOk = shortCount ? bytes.size() <= static_cast<std::size_t>(kMaxStringLength)
                                     : bytes.size() <= static_cast<std::size_t>(INT32_MAX);
    if (!lengthOk) return false;
    const auto length = static_cast<std::int32_t>(bytes.size());
    const bool countWritten =
        shortCount ? writeInteger(static_cast<std::int16_t>(length)) : writeLong(length);
    // Also stops a writer with no buffer attached: writeFixed fails on the null pointer, so the
    // Append below is not reached.
    if (!countWritten) return false;
    if (length == 0) return true;
    return buffer_->Append(bytes.data(), length) != AppendResult::Refused;
}

bool DataBufferIO::writeString(ByteView value) { return writeCounted(value, true); }

bool DataBufferIO::writeLongString(ByteView value) { return writeCounted(value, false); }

bool DataBufferIO::writeMemoryChunk(const MemoryChunkPtr& value) {
    return writeCounted(value.asView(), false);
}

}  // namespace ostrel
