#pragma once

// The byte-string field codec: the lowest layer of every wire and file
// format. Numbers are packed little-endian (two's complement for the signed
// kinds); a CountedString is a 2-byte length followed by that many bytes.
//
//   kind     width  bytes
//   Byte     1      the value 0..255
//   Integer  2      signed 16-bit, low byte first
//   Long     4      signed 32-bit, low byte first
//   Double   8      IEEE 754 binary64, least significant byte first
//
// Nothing here fails loudly: unpackers give 0 for a wrong length (callers
// rely on a missing or short field reading as 0) and cursor readers return
// false without touching their out value.

#include <cstdint>

#include "base/byte_string.h"

namespace ostrel::CommonLib {

// Packers: never fail.
ByteString LongToStr(std::int32_t value);
ByteString IntegerToStr(std::int16_t value);
ByteString DoubleToStr(double value);

// Unpackers: the value when the argument has exactly the type's width, else 0.
std::int32_t StrToLong(ByteView bytes);
std::int16_t StrToInteger(ByteView bytes);
double StrToDouble(ByteView bytes);

// Largest text a CountedString can hold.
inline constexpr std::size_t kMaxCountedStringLength = 32767;

// CountedString writer: IntegerToStr(length) followed by the bytes. A text
// longer than kMaxCountedStringLength cannot be expressed; it is cut to that
// length rather than written with a length word that reads back negative.
ByteString CountedString(ByteView text);

// The strict writer, for callers that must not lose bytes: appends the
// CountedString of `text` to `out`, or refuses a text longer than
// kMaxCountedStringLength (false, `out` unchanged).
bool AppendCountedString(ByteString& out, ByteView text);

// Cursor readers. `pos` is 1-based (1 is the first byte of `s`) and moves
// past what was consumed. On failure the out value is left as it was.
bool ReadByte(ByteView s, std::int32_t& pos, std::uint8_t& value);
bool ReadInteger(ByteView s, std::int32_t& pos, std::int16_t& value);
bool ReadLong(ByteView s, std::int32_t& pos, std::int32_t& value);

// Reads a CountedString. When the length word reads but the text does not
// fit (or the length is negative), the call fails with `pos` left after the
// two length bytes: they stay consumed.
bool ReadString(ByteView s, std::int32_t& pos, ByteString& value);

}  // namespace ostrel::CommonLib
