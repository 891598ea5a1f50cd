#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/scriveler_status.h"

namespace ostrel {

// Scale modes of a printer object: the unit of coordinates and measurements.
namespace scale_mode {
constexpr std::int16_t kUser = 0;  // user-defined; our printer treats it as twips
constexpr std::int16_t kTwips = 1;
constexpr std::int16_t kPoints = 2;
constexpr std::int16_t kPixels = 3;
constexpr std::int16_t kCharacters = 4;
constexpr std::int16_t kInches = 5;
constexpr std::int16_t kMillimetres = 6;
constexpr std::int16_t kCentimetres = 7;

constexpr bool isValid(std::int16_t mode) { return mode >= kUser && mode <= kCentimetres; }
}  // namespace scale_mode

// The system printer that Scriveler converts units and measures text through.
// It is a virtual printer of our own, present on every machine, so reports
// come out the same everywhere:
//  - 1440 twips to the inch, 20 to the point; pixels at 300 dpi (4.8 twips);
//    a character cell is 120 twips wide and 240 high;
//  - text width from built-in advance widths of the Courier, Arial/Helvetica
//    and Times families, scaled by the font size;
//  - text height is one line of 1.15 times the font size.
// SetPresent(false) makes it behave like a machine without a printer: every
// call then fails with ScrivelerErrc::PrinterError and changes nothing.
// Texts are UTF-8 and measured as their Windows-1252 form.
class SystemPrinter {
public:
    static constexpr float kTwipsPerPixel = 4.8F;

    SystemPrinter() = default;

    // The printer every Scriveler uses unless it is given one of its own.
    static std::shared_ptr<SystemPrinter> Default();

    void SetPresent(bool present) { present_ = present; }
    bool IsPresent() const { return present_; }

    ScrivelerResult<float> ScaleX(float value, std::int16_t fromMode, std::int16_t toMode) const;
    ScrivelerResult<float> ScaleY(float value, std::int16_t fromMode, std::int16_t toMode) const;

    // In the current scale mode and font.
    ScrivelerResult<float> TextWidth(std::string_view utf8) const;
    ScrivelerResult<float> TextHeight(std::string_view utf8) const;

    ScrivelerStatus SetScaleMode(std::int16_t mode);
    std::int16_t ScaleMode() const { return scaleMode_; }

    ScrivelerStatus SetFontBold(bool value);
    ScrivelerStatus SetFontItalic(bool value);
    ScrivelerStatus SetFontName(std::string_view value);
    ScrivelerStatus SetFontSize(float value);
    ScrivelerStatus SetFontStrikethru(bool value);
    ScrivelerStatus SetFontTransparent(bool value);
    ScrivelerStatus SetFontUnderline(bool value);
    bool FontBold() const { return fontBold_; }
    bool FontItalic() const { return fontItalic_; }
    const std::string& FontName() const { return fontName_; }
    float FontSize() const { return fontSize_; }
    bool FontStrikethru() const { return fontStrikethru_; }
    bool FontTransparent() const { return fontTransparent_; }
    bool FontUnderline() const { return fontUnderline_; }

    // 1 simplex, 2 long edge, 3 short edge; other values are refused.
    ScrivelerStatus SetDuplex(std::int16_t value);
    std::int16_t Duplex() const { return duplex_; }

private:
    ScrivelerStatus presence() const;

    bool present_ = true;
    std::int16_t scaleMode_ = scale_mode::kTwips;
    std::int16_t duplex_ = 1;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    std::string fontName_ = "Arial";
    float fontSize_ = 12.0F;
    bool fontStrikethru_ = false;
    bool fontTransparent_ = true;
    bool fontUnderline_ = false;
};

}  // namespace ostrel
