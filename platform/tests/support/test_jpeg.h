#pragma once

// JPEG pictures made on the spot for the picture and receiver tests.

#include <turbojpeg.h>

#include <cstdint>
#include <functional>

#include "base/byte_string.h"
#include "client/foundation/pictures/pixel_plane.h"

namespace ostrel::test {

enum class JpegKind { Colour, Grey, Cmyk };

// Encodes a width x height picture whose colours come from paint(x, y).
ByteString makeJpeg(int width, int height, const std::function<ColorRef(int, int)>& paint,
                    JpegKind kind = JpegKind::Colour, int quality = 95,
                    int subsampling = TJSAMP_444, int flags = 0);

ByteString makeSolidJpeg(int width, int height, ColorRef colour, JpegKind kind = JpegKind::Colour);

// A baseline 4:2:0 JPEG (quality 85) of one grey shade, as a camera sends.
ByteString makeJpeg(int width, int height, std::uint8_t shade = 128);

// Writes a new size into the first frame header, as a hostile sender would.
ByteString withFrameSize(ByteString jpeg, int width, int height);

// The offset of the first byte of entropy-coded data (after the scan header).
std::size_t scanDataOffset(const ByteString& jpeg);

}  // namespace ostrel::test
