#pragma once

// The server draws its captions with the client's bitmap font, so a caption
// burnt into a generated picture and the stamp of an exported frame use the
// same glyphs.

#include "client/foundation/core/bitmap_font.h"

namespace ostrel::server {

using ostrel::drawText;
using ostrel::fillRect;
using ostrel::glyphRows;
using ostrel::kGlyphAdvance;
using ostrel::kGlyphHeight;
using ostrel::kGlyphWidth;
using ostrel::Rgb;
using ostrel::RgbImage;
using ostrel::textWidth;

}  // namespace ostrel::server
