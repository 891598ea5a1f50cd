#pragma once

// The audible test signal of a sound source: G.711 mu-law, 8 kHz mono. A
// tone that beeps (300 ms on, 200 ms off) and steps through three pitches,
// the base pitch chosen by the source id so neighbouring sources differ.

#include <cstdint>

#include "base/byte_string.h"

namespace ostrel::server {

inline constexpr int kSoundSampleRate = 8000;

// ITU-T G.711 mu-law encoding of one 16-bit linear sample.
std::uint8_t muLawEncode(std::int16_t sample);
std::int16_t muLawDecode(std::uint8_t code);

// `count` mu-law samples starting at absolute sample number `first`; a pure
// function of its arguments, so any chunk can be produced at any time.
ByteString soundSamples(int sourceId, std::int64_t first, int count);

}  // namespace ostrel::server
