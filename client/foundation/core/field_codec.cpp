/*
 * Packs numbers into byte strings and reads them back the same way on machines of either byte
 * order. The integer packers and unpackers share two templates, and a double passes through them
 * as its 64-bit pattern. The cursor readers check the bounds first, then hand a slice of the exact
 * width to the unpackers and move the position on, so calls can be chained on one position until
 * one returns false.
 */
#include "client/foundation/core/field_codec.h"

#include <bit>
#include <cstring>

namespace ostrel::CommonLib {
namespace {

template <typename T>
ByteString packLittleEndian(T value) {
    using U = std::make_unsigned_t<T>;
    // Unsigned, so the shifts bring in no sign bits: the 16-bit value -2 becomes 0xFFFE and is
    // stored as FE FF.
    const U bits = static_cast<U>(value);
    ByteString out(sizeof(T), '\0');
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return out;
}

template <typename T>
T unpackLittleEndian(ByteView bytes) {
    using U = std::make_unsigned_t<T>;
    U bits;
    // Copies sizeof(T) bytes without looking at the view's length, so callers must check it first.
    // The copy also works for unaligned data.
    std::memcpy(&bits, bytes.data(), sizeof bits);
    if constexpr (std::endian::native == std::endian::big) {
        U swapped = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            swapped |= static_cast<U>(((bits >> (8 * i)) & 0xFF) << (8 * (sizeof(T) - 1 - i)));
        bits = swapped;
    }
    return static_cast<T>(bits);
}

// True when `count` bytes starting at the 1-based `pos` lie inside `s`.
// Computed in 64 bits so a position near the top of the Long range cannot wrap.
bool fits(ByteView s, std::int32_t pos, std::int64_t count) {
    // With 4 bytes, pos 3 and count 2 end at byte 4 and fit; pos 4 would end at 5. A count of 0
    // still fits at pos 5, so an empty string may end the data.
    return pos >= 1 &&
           static_cast<std::int64_t>(pos) + count - 1 <= static_cast<std::int64_t>(s.size());
}

}  // namespace

ByteString LongToStr(std::int32_t value) { return packLittleEndian(value); }
ByteString IntegerToStr(std::int16_t value) { return packLittleEndian(value); }

ByteString DoubleToStr(double value) {
    return packLittleEndian(std::bit_cast<std::int64_t>(value));
}

std::int32_t StrToLong(ByteView bytes) {
    return bytes.size() == 4 ? unpackLittleEndian<std::int32_t>(bytes) : 0;
}

std::int16_t StrToInteger(ByteView bytes) {
    return bytes.size() == 2 ? unpackLittleEndian<std::int16_t>(bytes) : 0;
}

double StrToDouble(ByteView bytes) {
    return bytes.size() == 8 ? std::bit_cast<double>(unpackLittleEndian<std::int64_t>(bytes)) : 0.0;
}

ByteString CountedString(ByteView text) {
    const ByteView kept = text.substr(0, kMaxCountedStringLength);
    ByteString out = IntegerToStr(static_cast<std::int16_t>(kept.size()));
    out.append(kept);
    return out;
}

bool AppendCountedString(ByteString& out, ByteView text) {
    // Checked before anything is appended, so a refusal leaves no stray length word in `out`.
    if (text.size() > kMaxCountedStringLength) return false;
    out += IntegerToStr(static_cast<std::int16_t>(text.size()));
    out.append(text);
    return true;
}

bool ReadByte(ByteView s, std::int32_t& pos, std::uint8_t& value) {
    if (!fits(s, pos, 1)) return false;
    value = byteAt(s, static_cast<std::size_t>(pos - 1));
    pos += 1;
    return true;
}

bool ReadInteger(ByteView s, std::int32_t& pos, std::int16_t& value) {
    if (!fits(s, pos, 2)) return false;
    value = StrToInteger(s.substr(static_cast<std::size_t>(pos - 1), 2));
    pos += 2;
    return true;
}

bool ReadLong(ByteView s, std::int32_t& pos, std::int32_t& value) {
    if (!fits(s, pos, 4)) return false;
    value = StrToLong(s.substr(static_cast<std::size_t>(pos - 1), 4));
    pos += 4;
    return true;
}

bool ReadString(ByteView s, std::int32_t& pos, ByteString& value) {
    std::int16_t length = 0;
    if (!ReadInteger(s, pos, length)) return false;
    // The sign is tested first because fits could accept a negative count, which would then turn
    // into a huge size in substr.
    if (length < 0 || !fits(s, pos, length)) return false;
    value.assign(s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(length)));
    pos += length;
    return true;
}

}  // namespace ostrel::CommonLib
