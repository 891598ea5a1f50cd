#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace ostrel::G711Codec {

// The ITU-T G.711 mu-law expansion of one byte: 16-bit linear PCM.
std::int16_t MuLawToLinear(std::uint8_t byte);

// One sample per byte of sound data, in playing order (no empty element 0).
std::vector<std::int16_t> DecodeMuLawString(ByteView data);

}  // namespace ostrel::G711Codec
