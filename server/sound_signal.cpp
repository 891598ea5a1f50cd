/*
 * Generates a beeping sine tone as mu-law bytes, computing every sample from its absolute number
 * alone, so that chunks produced separately join without a break; the encoder and decoder keep no
 * state either.
 */
#include "server/sound_signal.h"

#include <cmath>
#include <numbers>

namespace ostrel::server {

namespace {
constexpr int kBias = 0x84;
constexpr int kClip = 32635;
}  // namespace

// The bias makes bit 7 or a higher one the leading bit, whose position becomes the exponent. For
// 1000 the biased value is 1132, the leading bit 1024 gives exponent 3, the next four bits give
// mantissa 1, and the inverted code is 0xCE. muLawDecode() turns that into 988, the loss being the
// dropped low bits.
std::uint8_t muLawEncode(std::int16_t sample) {
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0x00;
    if (value < 0) value = -value;
    // 32635 plus the bias is 32767, so the leading bit never lies above the first mask, 0x4000.
    if (value > kClip) value = kClip;
    value += kBias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa));
}

std::int16_t muLawDecode(std::uint8_t code) {
    code = static_cast<std::uint8_t>(~code);
    const int sign = code & 0x80;
    const int exponent = (code >> 4) & 0x07;
    const int mantissa = code & 0x0F;
    const int magnitude = (((mantissa << 3) + kBias) << exponent) - kBias;
    return static_cast<std::int16_t>(sign ? -magnitude : magnitude);
}

ByteString soundSamples(int sourceId, std::int64_t first, int count) {
    static constexpr double kPitches[] = {440.0, 554.37, 659.25};
    // Ids 0 to 3 give factors 1.0, 1.25, 1.5 and 1.75, then repeat; the second modulo brings
    // negative ids into range, so -1 acts as 3.
    const double base = 1.0 + 0.25 * (((sourceId % 4) + 4) % 4);
    ByteString out(static_cast<std::size_t>(count > 0 ? count : 0), '\0');
    for (int i = 0; i < count; ++i) {
        const std::int64_t n = first + i;
        // Position inside a 1.5 s pattern of three beeps; kept small so the
        // phase stays exact however long the server runs.
        const std::int64_t inPattern = ((n % 12000) + 12000) % 12000;
        const std::int64_t beep = inPattern / 4000;
        const std::int64_t inBeep = inPattern % 4000;
        double value = 0.0;
        if (inBeep < 2400) {
            const double t = static_cast<double>(inBeep) / kSoundSampleRate;
            // Fades in and out over 80 samples (10 ms) to avoid clicks: sample 40 of a beep has
            // half the volume.
            const double envelope = std::min(1.0, std::min(inBeep, 2400 - inBeep) / 80.0);
            value = envelope * 0.4 * std::sin(2 * std::numbers::pi * kPitches[beep] * base * t);
        }
        out[static_cast<std::size_t>(i)] =
            static_cast<char>(muLawEncode(static_cast<std::int16_t>(value * 32767)));
    }
    return out;
}

}  // namespace ostrel::server
