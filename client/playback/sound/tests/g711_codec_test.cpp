/*
 * Checks mu-law decoding against fixed code and sample pairs, then against the shape of the whole
 * curve, then through the string decoder.
 */
#include "client/playback/sound/g711_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

using namespace std::string_literals;

TEST(G711, MuLawExpansionOfKnownCodes) {
    struct Case {
        std::uint8_t code;
        std::int16_t linear;
    };
    const Case cases[] = {
        {0xFF, 0},  {0x7F, 0},   {0x00, -32124}, {0x80, 32124}, {0xFE, 8},
        {0x7E, -8}, {0xF0, 120}, {0xEF, 132},    {0x8F, 16764}, {0x0F, -16764},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G711Codec::MuLawToLinear(c.code), c.linear) << int(c.code);
}

TEST(G711, ExpansionIsOddSymmetricAndMonotonic) {
    // Codes 0x80 to 0xFF fall from 32124 to 0, and clearing the top bit negates the sample. 0xFF
    // is the last code, so it has no successor to compare.
    for (int code = 0x80; code <= 0xFF; ++code) {
        const auto positive = G711Codec::MuLawToLinear(static_cast<std::uint8_t>(code));
        EXPECT_EQ(G711Codec::MuLawToLinear(static_cast<std::uint8_t>(code & 0x7F)), -positive);
        if (code < 0xFF) {
            EXPECT_GT(positive, G711Codec::MuLawToLinear(static_cast<std::uint8_t>(code + 1)));
        }
    }
}

TEST(G711, OneSamplePerByteInOrder) {
    EXPECT_TRUE(G711Codec::DecodeMuLawString("").empty());
    // The s suffix keeps the final zero byte as data; a plain C string would end before it.
    EXPECT_EQ(G711Codec::DecodeMuLawString("\xFF\x80\x00"s),
              (std::vector<std::int16_t>{0, 32124, -32124}));
}

}  // namespace
}  // namespace ostrel
