#pragma once

#include <string_view>

#include "base/byte_string.h"

namespace ostrel {

// The PDF font dictionaries declare WinAnsiEncoding, so every text that goes
// into a page is held as Windows-1252 bytes, whatever the caller's locale.
// Input is UTF-8; a character Windows-1252 cannot hold, and every byte that is
// not part of a well-formed UTF-8 sequence, becomes one "?".
ByteString utf8ToWindows1252(std::string_view utf8);

// The Windows-1252 byte for a Unicode code point, or '?' when there is none.
char windows1252FromCodePoint(char32_t codePoint);

}  // namespace ostrel
