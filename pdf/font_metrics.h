#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/byte_string.h"

namespace ostrel {

// Advance widths in 1/1000 em, indexed by Windows-1252 byte. Control and
// unassigned bytes are 0.
using AdvanceWidths = std::array<std::uint16_t, 256>;

namespace font_widths {
extern const AdvanceWidths kSansRegular;
extern const AdvanceWidths kSansBold;
extern const AdvanceWidths kSansItalic;
extern const AdvanceWidths kSansBoldItalic;
extern const AdvanceWidths kSerifRegular;
extern const AdvanceWidths kSerifBold;
extern const AdvanceWidths kSerifItalic;
extern const AdvanceWidths kSerifBoldItalic;
}  // namespace font_widths

enum class FontFamily { Sans, Serif, Mono };

// The metric family a font name is measured with: the Courier names are
// fixed-pitch, the Times names serif, everything else (Arial, Helvetica and
// fonts we carry no metrics for) sans-serif.
FontFamily fontFamilyForName(std::string_view fontName);

// Width of Windows-1252 text in 1/1000 em.
std::int64_t advanceWidth(FontFamily family, bool bold, bool italic, ByteView windows1252);

}  // namespace ostrel
