#pragma once

// JPEG encoding of generated pictures, and the splice that lets a replayed
// loop of pre-encoded frames show a live clock.
//
// Every frame is encoded with a restart marker after each row of MCUs (16
// pixel rows at the 4:2:0 sampling used here). A restart resets the entropy
// coder, so a band of whole MCU rows at the bottom can be swapped for the
// same band of another picture that has the same width, sampling and tables:
// the clock band is encoded once a second and spliced in after the loop
// frame's first rows, at the cost of a copy instead of an encode.

#include <cstddef>
#include <optional>
#include <vector>

#include "base/byte_string.h"
#include "server/bitmap_font.h"

namespace ostrel::server {

inline constexpr int kMcuRows = 16;  // pixel rows per MCU row at 4:2:0

// Baseline JPEG, 4:2:0, standard Huffman tables, a restart after every MCU
// row. Empty on failure.
ByteString encodeJpeg(const RgbImage& image, int quality);

// Where the entropy-coded data of a single-scan JPEG and each of its restart
// segments begin.
//
//   [0, entropyStart)            markers up to and including the SOS header
//   segmentStarts[i]             first byte of MCU row i's entropy data
//   each segment but the last    ends with its two-byte RSTn marker
//   eoi                          offset of the final FF D9
struct JpegScanLayout {
    std::size_t entropyStart = 0;
    std::vector<std::size_t> segmentStarts;
    std::size_t eoi = 0;
};

// Reads the marker structure without decoding; empty when the data is not a
// single-scan JPEG that ends in EOI.
std::optional<JpegScanLayout> scanLayout(ByteView jpeg);

// A JPEG whose last `band` segments come from `bottom` (a picture `band` MCU
// rows high, encoded like `frame`, its last row as tall as the frame's last
// row) and whose first segments are the frame's. Empty when the layouts do
// not fit together.
ByteString spliceBottomBand(ByteView frame, const JpegScanLayout& frameLayout, ByteView bottom,
                            const JpegScanLayout& bottomLayout);

}  // namespace ostrel::server
