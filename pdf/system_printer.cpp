/*
 * Converts lengths between scale modes and measures text for a virtual printer whose state is a
 * presence flag, a scale mode, a duplex setting and a font. Conversions take both modes as
 * arguments, while measurements use the stored mode and font, so callers must set those first.
 * Measurements are worked out in twips and then converted to the stored mode. Without a printer,
 * conversions, measurements and setters for mode, font and duplex report PrinterError.
 */
#include "pdf/system_printer.h"

#include "pdf/font_metrics.h"
#include "pdf/windows1252.h"

namespace ostrel {

namespace {

// Twips per unit as an exact fraction, so that a round trip between two
// modes comes back to the value it started from as closely as a float can.
struct TwipsPerUnit {
    double numerator;
    double denominator;
};

enum class Axis { X, Y };

TwipsPerUnit twipsPerUnit(std::int16_t mode, Axis axis) {
    switch (mode) {
        case scale_mode::kPoints:
            return {20, 1};
        case scale_mode::kPixels:
            return {24, 5};
        case scale_mode::kCharacters:
            // The one unit that differs by axis, and the reason the axis is passed down to here.
            return {axis == Axis::X ? 120.0 : 240.0, 1};
        case scale_mode::kInches:
            return {1440, 1};
        case scale_mode::kMillimetres:
            // An inch is 25.4 mm, so 1440 / 25.4 is written as 7200 / 127 to keep both parts
            // whole.
            return {7200, 127};
        case scale_mode::kCentimetres:
            return {72000, 127};
        default:
            return {1, 1};  // twips and the user scale
    }
}

double convert(double value, std::int16_t fromMode, std::int16_t toMode, Axis axis) {
    const TwipsPerUnit from = twipsPerUnit(fromMode, axis);
    const TwipsPerUnit to = twipsPerUnit(toMode, axis);
    // Multiplies first and divides once, which keeps rounding small. One inch in millimetres is 1
    // * 1440 * 127 / (1 * 7200) = 25.4.
    return value * from.numerator * to.denominator / (from.denominator * to.numerator);
}

constexpr double kTwipsPerPoint = 20.0;
constexpr double kLineHeightPerFontSize = 1.15;

ScrivelerResult<float> scaled(bool present, float value, std::int16_t fromMode, std::int16_t toMode,
                              Axis axis) {
    if (!present) return scrivelerFailure<float>(ScrivelerErrc::PrinterError);
    if (!scale_mode::isValid(fromMode) || !scale_mode::isValid(toMode)) {
        return scrivelerFailure<float>(ScrivelerErrc::PrinterError);
    }
    return {static_cast<float>(convert(value, fromMode, toMode, axis)), {}};
}

}  // namespace

std::shared_ptr<SystemPrinter> SystemPrinter::Default() {
    // Created on the first call and shared from then on, so a font or scale mode set by one user
    // is still there for the next.
    static const std::shared_ptr<SystemPrinter> printer = std::make_shared<SystemPrinter>();
    return printer;
}

ScrivelerStatus SystemPrinter::presence() const {
    return present_ ? ScrivelerStatus{} : ScrivelerStatus{ScrivelerErrc::PrinterError};
}

ScrivelerResult<float> SystemPrinter::ScaleX(float value, std::int16_t fromMode,
                                             std::int16_t toMode) const {
    return scaled(present_, value, fromMode, toMode, Axis::X);
}

ScrivelerResult<float> SystemPrinter::ScaleY(float value, std::int16_t fromMode,
                                             std::int16_t toMode) const {
    return scaled(present_, value, fromMode, toMode, Axis::Y);
}

ScrivelerResult<float> SystemPrinter::TextWidth(std::string_view utf8) const {
    if (!present_) return scrivelerFailure<float>(ScrivelerErrc::PrinterError);
    // Measured in the encoding the file is written in, so a character replaced by "?" counts with
    // the width of "?".
    const ByteString text = utf8ToWindows1252(utf8);
    const double em = static_cast<double>(
        advanceWidth(fontFamilyForName(fontName_), fontBold_, fontItalic_, text));
    // Advance widths are in thousandths of the font size: 2000 units at size 12 give 2 * 12 * 20 =
    // 480 twips.
    const double twips = em / 1000.0 * fontSize_ * kTwipsPerPoint;
    return {static_cast<float>(convert(twips, scale_mode::kTwips, scaleMode_, Axis::X)), {}};
}

ScrivelerResult<float> SystemPrinter::TextHeight(std::string_view) const {
    if (!present_) return scrivelerFailure<float>(ScrivelerErrc::PrinterError);
    // The text itself is not looked at, so an empty string is as high as a full line: at size 12,
    // 1.15 * 12 * 20 = 276 twips.
    const double twips = kLineHeightPerFontSize * fontSize_ * kTwipsPerPoint;
    return {static_cast<float>(convert(twips, scale_mode::kTwips, scaleMode_, Axis::Y)), {}};
}

ScrivelerStatus SystemPrinter::SetScaleMode(std::int16_t mode) {
    if (!present_ || !scale_mode::isValid(mode)) return {ScrivelerErrc::PrinterError};
    scaleMode_ = mode;
    return {};
}

ScrivelerStatus SystemPrinter::SetFontBold(bool value) {
    // The font setters share this pattern: the value is stored only while the printer is present,
    // and presence() supplies the matching status.
    if (present_) fontBold_ = value;
    return presence();
}

ScrivelerStatus SystemPrinter::SetFontItalic(bool value) {
    if (present_) fontItalic_ = value;
    return presence();
}

ScrivelerStatus SystemPrinter::SetFontName(std::string_view value) {
    if (present_) fontName_ = std::string(value);
    return presence();
}

ScrivelerStatus SystemPrinter::SetFontSize(float value) {
    if (present_) fontSize_ = value;
    return presence();
}

ScrivelerStatus SystemPrinter::SetFontStrikethru(bool value) {
    if (present_) fontStrikethru_ = value;
    return presence();
}

ScrivelerStatus SystemPrinter::SetFontTransparent(bool value) {
    if (present_) fontTransparent_ = value;
    return presence();
}

ScrivelerStatus SystemPrinter::SetFontUnderline(bool value) {
    if (present_) fontUnderline_ = value;
    return presence();
}

ScrivelerStatus SystemPrinter::SetDuplex(std::int16_t value) {
    // Unlike Scriveler::SetDuplex, which quietly ignores a value outside 1 to 3, a direct call
    // here gets an error for it.
    if (!present_ || value < 1 || value > 3) return {ScrivelerErrc::PrinterError};
    duplex_ = value;
    return {};
}

}  // namespace ostrel
