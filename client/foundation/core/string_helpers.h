#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// Cuts `text` at every `delimiter` (bytes compared exactly). Element 0 of the
// result is always the empty text; the parts follow from element 1.
// Consecutive delimiters give empty parts and a leading delimiter an empty
// first part; a trailing delimiter gives no empty last part; the empty text
// gives no parts. An empty delimiter gives the whole text as one part.
std::vector<ByteString> SplitString(ByteView text, ByteView delimiter);

// The names in their order with ", " between ("A, B, C"); empty for none.
std::string JoinNames(const std::vector<std::string_view>& names);

// Two upper-case hex digits per byte.
std::string StrToHex(ByteView bytes);

// One byte per pair of hex digits (either case); the empty text for an empty
// or odd-length input. A pair with an invalid digit becomes the byte 0.
ByteString HexToStr(std::string_view hex);

// The value of a text of hex digits; 0 for the empty text, for any invalid
// digit and for a value beyond the Long range.
std::int32_t HexToLong(std::string_view hex);

// 0..15 for a single hex digit (either case), else -1.
int HexDigitValue(std::string_view character);

// Parses a decimal number (C locale, whatever the system's locale): optional
// blanks, an optional sign, digits with an optional "." fraction and an
// optional exponent, optional blanks. The value is rounded to the nearest
// whole number, halves to even (2.5 -> 2, 3.5 -> 4). Anything else (no
// digits, stray characters, infinities, NaN, hex), and a value outside
// [min, max] or outside the 32-bit range, gives `fallback`.
std::int32_t StrToLongInRange(std::string_view text, std::int32_t min, std::int32_t max,
                              std::int32_t fallback);

}  // namespace ostrel
