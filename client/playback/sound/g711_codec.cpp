/*
 * Expands mu-law sound bytes into 16-bit samples, one by one and without any state.
 */
#include "client/playback/sound/g711_codec.h"

namespace ostrel::G711Codec {

std::int16_t MuLawToLinear(std::uint8_t byte) {
    // The byte is stored inverted: sign, 3-bit exponent, 4-bit mantissa.
    const std::uint8_t u = static_cast<std::uint8_t>(~byte);
    const int exponent = (u >> 4) & 0x07;
    const int mantissa = u & 0x0F;
    // The bias 0x84 goes in before the shift and out after it: byte 0x00 inverts to 0xFF, giving
    // (252 << 7) - 132 = 32124, returned negative.
    const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
    return static_cast<std::int16_t>((u & 0x80) ? -magnitude : magnitude);
}

std::vector<std::int16_t> DecodeMuLawString(ByteView data) {
    std::vector<std::int16_t> samples;
    samples.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) samples.push_back(MuLawToLinear(byteAt(data, i)));
    return samples;
}

}  // namespace ostrel::G711Codec
