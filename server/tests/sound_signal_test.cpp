/*
 * Pins the mu-law coder at its extremes and the generated sound as a function of source and sample
 * position, so that consecutive blocks join without a seam.
 */
#include "server/sound_signal.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ostrel::server {
namespace {

TEST(MuLaw, EncodesTheReferenceValues) {
    EXPECT_EQ(muLawEncode(0), 0xFF);
    EXPECT_EQ(muLawEncode(-1), 0x7F);
    EXPECT_EQ(muLawEncode(32767), 0x80);
    EXPECT_EQ(muLawEncode(-32768), 0x00);
}

TEST(MuLaw, RoundTripStaysWithinTheStepOfItsSegment) {
    // The counter is an int because a 16-bit one could never pass 32767 and end the loop. The
    // allowed error grows with the value: 8 near zero, 2056 at -32768.
    for (int v = -32768; v <= 32767; v += 37) {
        const int back = muLawDecode(muLawEncode(static_cast<std::int16_t>(v)));
        EXPECT_LE(std::abs(back - v), std::max(8, std::abs(v) / 16 + 8)) << v;
    }
}

TEST(SoundSignal, IsAPureAudibleFunctionOfSourceAndSample) {
    const ByteString a = soundSamples(1, 8000, 800);
    EXPECT_EQ(a.size(), 800u);
    EXPECT_EQ(a, soundSamples(1, 8000, 800));
    EXPECT_NE(a, soundSamples(2, 8000, 800));  // neighbouring sources differ in pitch
    EXPECT_EQ(ByteView(soundSamples(1, 8000, 1600)).substr(800),
              ByteView(soundSamples(1, 8800, 800)));
    int loud = 0;
    for (char c : a) loud += std::abs(muLawDecode(static_cast<std::uint8_t>(c))) > 4000;
    EXPECT_GT(loud, 100);
}

}  // namespace
}  // namespace ostrel::server
