#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// Raw bytes from the wire or a file. Never text: nothing here is converted
// through UTF-8 or any code page. Conversion to display text happens only at
// the user interface.
using ByteString = std::string;

// A read-only view of raw bytes.
using ByteView = std::string_view;

inline std::uint8_t byteAt(ByteView bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

}  // namespace ostrel
