/*
 * Measures text by adding up one advance width per byte, with no kerning. A font name is first
 * reduced to a family by its prefix; the family and the style flags then pick one of eight width
 * tables, while fixed-pitch text needs none. Nothing is kept between calls, and sums stay in
 * 1/1000 em: 1200 at 10 points is 12 points.
 */
#include "pdf/font_metrics.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ostrel {

namespace {

// Every glyph of the fixed-pitch family is 600/1000 em wide, in every weight.
constexpr std::int64_t kMonoAdvance = 600;

// Mono must be dealt with before this call, since every family but Serif ends at the sans tables.
const AdvanceWidths& table(FontFamily family, bool bold, bool italic) {
    using namespace font_widths;
    if (family == FontFamily::Serif) {
        if (bold) return italic ? kSerifBoldItalic : kSerifBold;
        return italic ? kSerifItalic : kSerifRegular;
    }
    if (bold) return italic ? kSansBoldItalic : kSansBold;
    return italic ? kSansItalic : kSansRegular;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

FontFamily fontFamilyForName(std::string_view fontName) {
    const std::string name = lowerAscii(fontName);
    if (startsWith(name, "courier")) return FontFamily::Mono;
    if (startsWith(name, "times")) return FontFamily::Serif;
    return FontFamily::Sans;
}

std::int64_t advanceWidth(FontFamily family, bool bold, bool italic, ByteView windows1252) {
    if (family == FontFamily::Mono) {
        std::int64_t total = 0;
        for (std::size_t i = 0; i < windows1252.size(); ++i) {
            const auto byte = byteAt(windows1252, i);
            // Control bytes add nothing, as in the tables: "A", tab, "B" gives 1200, not 1800.
            if (byte >= 0x20 && byte != 0x7F) total += kMonoAdvance;
        }
        return total;
    }
    const AdvanceWidths& widths = table(family, bold, italic);
    std::int64_t total = 0;
    for (std::size_t i = 0; i < windows1252.size(); ++i) total += widths[byteAt(windows1252, i)];
    return total;
}

}  // namespace ostrel
