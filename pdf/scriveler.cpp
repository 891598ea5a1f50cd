/*
 * Records text and lines on in-memory pages and turns them into a PDF file on request. A drawing
 * call converts its coordinates through the printer to whole points, counted from the bottom of
 * the last page, and appends a record with the position and current colour. Font name, bold and
 * italic combine into one base font name, which is registered with the document and looked up when
 * text is drawn. EndDoc has a writer build the file text, then replaces the target file. Set page
 * size and scale mode before drawing, because recorded positions are not converted again.
 */
#include "pdf/scriveler.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "pdf/default_file_name.h"
#include "pdf/replacing_file_writer.h"
#include "pdf/windows1252.h"

namespace ostrel {

namespace {

constexpr std::int16_t kMaxPage = std::numeric_limits<std::int16_t>::max();

// Nearest whole number, ties to even, if it fits the target type.
template <class Narrow>
bool roundInto(float value, Narrow& out) {
    // NaN compares false with both bounds below, so without this test it would reach the cast.
    if (!std::isfinite(value)) return false;
    const float rounded = std::nearbyint(value);
    // The range is tested after rounding: for a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and is refused.
    if (rounded < static_cast<float>(std::numeric_limits<Narrow>::min()) ||
        rounded > static_cast<float>(std::numeric_limits<Narrow>::max())) {
        return false;
    }
    out = static_cast<Narrow>(rounded);
    return true;
}

bool fitsInt16(std::int32_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// The number a printer object would show for the value: 7 significant digits.
float roundedToSevenDigits(float value) {
    if (!std::isfinite(value)) return value;
    char text[32];
    // to_chars writes no terminating zero, so the parse below stops at written.ptr. For example
    // 1234.5678 is written as 1234.568 and read back as the float nearest to that.
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    // from_chars leaves its output alone when it fails, so the unrounded value is the fallback.
    float parsed = value;
    std::from_chars(text, written.ptr, parsed, std::chars_format::general);
    return parsed;
}

}  // namespace

Scriveler::Scriveler() : Scriveler(SystemPrinter::Default()) {}

// A null printer is replaced by the default one, so the methods below use printer_ without a test
// of their own.
Scriveler::Scriveler(std::shared_ptr<SystemPrinter> printer)
    : printer_(printer ? std::move(printer) : SystemPrinter::Default()),
      fileName_(scrivel::defaultPdfFileName()) {}

void Scriveler::SetColorMode(std::int16_t value) {
    if (value == 1 || value == 2) colorMode_ = value;
}

void Scriveler::SetCopies(std::int16_t) { copies_ = 1; }

void Scriveler::SetDrawMode(std::int16_t value) {
    if (value >= 1 && value <= 16) drawMode_ = value;
}

void Scriveler::SetDrawStyle(std::int16_t value) {
    if (value >= 0 && value <= 6) drawStyle_ = value;
}

void Scriveler::SetDrawWidth(std::int16_t value) {
    if (value > 0) drawWidth_ = value;
}

ScrivelerStatus Scriveler::SetDuplex(std::int16_t value) {
    if (value < 1 || value > 3) return {};
    // The printer goes first: if it refuses, duplex_ keeps its old value.
    if (const ScrivelerStatus status = printer_->SetDuplex(value); !status.ok()) return status;
    duplex_ = value;
    return {};
}

void Scriveler::SetFillStyle(std::int16_t value) {
    if (value >= 0 && value <= 7) fillStyle_ = value;
}

void Scriveler::SetFontBold(bool value) {
    fontBold_ = value;
    // Bold is part of the base font name, so each change may name a different font. Going from
    // plain to bold and then italic registers the bold font as well as the bold italic one.
    RegisterFont();
}

void Scriveler::SetFontItalic(bool value) {
    fontItalic_ = value;
    RegisterFont();
}

void Scriveler::SetHeight(std::int32_t value) {
    if (value <= 0) return;
    height_ = value;
    // SetPaperSize does not touch height or width in return, so the last of these calls decides
    // what PaperSize reports.
    paperSize_ = 256;
}

void Scriveler::SetOrientation(std::int16_t value) {
    if (value == 1 || value == 2) orientation_ = value;
}

void Scriveler::SetPaperBin(std::int16_t value) {
    if (value >= 1 && value <= 14) paperBin_ = value;
}

void Scriveler::SetPaperSize(std::int16_t value) {
    if (value > 0) paperSize_ = value;
}

ScrivelerStatus Scriveler::SetScaleMode(std::int16_t value) {
    if (!scale_mode::isValid(value)) return {ScrivelerErrc::PrinterError};
    // Both sizes are converted from the old mode before anything is stored, so a failure leaves
    // the object as it was. From twips to points the initial 11342 by 16282 becomes 567.1 by
    // 814.1. CurrentX and CurrentY are not converted: a CurrentX of 1440 then means 1440 points
    // instead of one inch.
    const ScrivelerResult<float> width = printer_->ScaleX(scaleWidth_, scaleMode_, value);
    if (!width.ok()) return width.status;
    const ScrivelerResult<float> height = printer_->ScaleY(scaleHeight_, scaleMode_, value);
    if (!height.ok()) return height.status;
    if (const ScrivelerStatus status = printer_->SetScaleMode(value); !status.ok()) return status;
    scaleWidth_ = width.value;
    scaleHeight_ = height.value;
    scaleMode_ = value;
    return {};
}

void Scriveler::SetWidth(std::int32_t value) {
    if (value <= 0) return;
    width_ = value;
    paperSize_ = 256;
}

void Scriveler::SetZoom(std::int32_t value) {
    if (value >= 0) zoom_ = value;
}

// Size is not part of the base font name, so no font is registered here. Whether the size can be
// drawn is tested in AddText.
void Scriveler::SetFontSize(float value) { fontSize_ = roundedToSevenDigits(value); }

void Scriveler::SetFontName(std::string value) {
    fontName_ = std::move(value);
    RegisterFont();
}

void Scriveler::RegisterFont() {
    document_.RegisterFont(scrivel::pdfBaseFontName(fontName_, fontBold_, fontItalic_));
}

ScrivelerStatus Scriveler::NewPage() {
    currentX_ = 0;
    // Tested before the page is added, so page_ cannot run past its 16-bit range. page_ is not the
    // document's page count: EndDoc and KillDoc set it back to 1 while the recorded pages stay.
    if (page_ >= kMaxPage) return {ScrivelerErrc::Overflow};
    document_.AddPage();
    ++page_;
    return {};
}

scrivel::PdfFileWriter Scriveler::Writer() {
    // The writer is a temporary, so whatever has to last from one call to the next must live in
    // document_ or writerState_.
    return scrivel::PdfFileWriter(document_, writerState_);
}

std::string Scriveler::EndDoc() {
    // The whole file text is built in memory before the target path is touched.
    const ByteString text = Writer().GenerateDocument();
    const ScrivelerStatus status = scrivel::writeFileReplacing(fileName_, text);
    // Page is reset even if the write failed; the status is kept first and returned as text.
    page_ = 1;
    return status.text();
}

void Scriveler::KillDoc() { page_ = 1; }

ScrivelerStatus Scriveler::SetPageSize(std::int32_t pageWidth, std::int32_t pageHeight) {
    // Without this test the casts would wrap, turning 70000 into 4464. Text and lines already
    // recorded on the page keep their distance from its bottom edge when the height changes.
    if (!fitsInt16(pageWidth) || !fitsInt16(pageHeight)) return {ScrivelerErrc::Overflow};
    document_.SetLastPageSize(static_cast<std::int16_t>(pageWidth),
                              static_cast<std::int16_t>(pageHeight));
    return {};
}

ScrivelerResult<ByteString> Scriveler::GenerateFont(std::int32_t index) {
    return Writer().GenerateFont(index);
}

ScrivelerResult<ByteString> Scriveler::GenerateText(std::int32_t index) {
    return Writer().GenerateText(index);
}

ScrivelerResult<ByteString> Scriveler::GenerateContents(std::int32_t index) {
    return Writer().GenerateContents(index);
}

ByteString Scriveler::GenerateProcSet() { return Writer().GenerateProcSet(); }

// The printer is shared, so the scale mode is copied along with the font:
// another object may have left the printer in a different unit.
ScrivelerStatus Scriveler::CopyFontToPrinter() {
    // The braced list is built before the loop starts, so all the setters run in this order even
    // if an early one fails; the loop then returns the first failure.
    for (const ScrivelerStatus status : {
             printer_->SetScaleMode(scaleMode_),
             printer_->SetFontBold(fontBold_),
             printer_->SetFontItalic(fontItalic_),
             printer_->SetFontName(fontName_),
             printer_->SetFontSize(fontSize_),
             printer_->SetFontStrikethru(fontStrikethru_),
             printer_->SetFontTransparent(fontTransparent_),
             printer_->SetFontUnderline(fontUnderline_),
         }) {
        if (!status.ok()) return status;
    }
    return {};
}

ScrivelerResult<float> Scriveler::TextHeight(std::string_view text) {
    if (const ScrivelerStatus status = CopyFontToPrinter(); !status.ok()) {
        return {0, status};
    }
    return printer_->TextHeight(text);
}

ScrivelerResult<float> Scriveler::TextWidth(std::string_view text) {
    if (const ScrivelerStatus status = CopyFontToPrinter(); !status.ok()) {
        return {0, status};
    }
    return printer_->TextWidth(text);
}

ScrivelerResult<float> Scriveler::ToPointsX(float value) const {
    return printer_->ScaleX(value, scaleMode_, scale_mode::kPoints);
}

ScrivelerResult<float> Scriveler::ToPointsY(float value) const {
    return printer_->ScaleY(value, scaleMode_, scale_mode::kPoints);
}

ScrivelerResult<Scriveler::Point16> Scriveler::ToPagePoint(float x, float y) const {
    const ScrivelerResult<float> px = ToPointsX(x);
    if (!px.ok()) return {{}, px.status};
    const ScrivelerResult<float> py = ToPointsY(y);
    if (!py.ok()) return {{}, py.status};
    // PDF measures y upwards from the bottom of the page. On a 612 x 792 page the point (1440,
    // 1440) in twips becomes x 72 and y 792 - 72 = 720.
    const float fromBottom = static_cast<float>(document_.LastPage().height) - py.value;
    Point16 point;
    if (!roundInto(px.value, point.x) || !roundInto(fromBottom, point.y)) {
        return scrivelerFailure<Point16>(ScrivelerErrc::Overflow);
    }
    return {point, {}};
}

// The text hangs down from y: its baseline is one text height lower.
ScrivelerStatus Scriveler::AddText(std::string_view text, float x, float y, float textHeight) {
    // y and textHeight must both be in ScaleMode units. A 12 point line at y 0 has a height of 276
    // twips, or 13.8 points, so on a 792 point page its baseline is 778.2, stored as 778.
    const ScrivelerResult<Point16> baseline = ToPagePoint(x, y + textHeight);
    if (!baseline.ok()) return baseline.status;
    scrivel::TextRecord record;
    // Only the drawn size is rounded; measuring uses fontSize_ itself, so 10.5 is drawn at 10 but
    // spaced as 10.5. This test comes before the document is touched.
    if (!roundInto(fontSize_, record.size)) return {ScrivelerErrc::Overflow};
    const std::string baseFont = scrivel::pdfBaseFontName(fontName_, fontBold_, fontItalic_);
    std::ptrdiff_t font = document_.FindFont(baseFont);
    // A negative index means the font is not registered yet, which can happen when no font setter
    // has been called. It must be resolved before the cast to an unsigned index below.
    if (font < 0) {
        document_.RegisterFont(baseFont);
        font = document_.FindFont(baseFont);
    }
    record.x = baseline.value.x;
    record.y = baseline.value.y;
    record.text = utf8ToWindows1252(text);
    record.colour = foreColor_;
    record.font = static_cast<std::size_t>(font);
    document_.AppendText(std::move(record));
    return {};
}

ScrivelerStatus Scriveler::PrintText(std::string_view text) { return PrintAnchorText(text, 0); }

ScrivelerStatus Scriveler::PrintAnchorText(std::string_view text, std::uint8_t anchor) {
    const ScrivelerResult<float> height = TextHeight(text);
    if (!height.ok()) return height.status;
    const float h = height.value;
    float w = 0;
    // Width is measured only for the anchors that shift x.
    if (anchor >= 3 && anchor <= 8) {
        const ScrivelerResult<float> width = TextWidth(text);
        if (!width.ok()) return width.status;
        w = width.value;
    }
    float x = currentX_;
    float y = currentY_;
    if (anchor >= 3 && anchor <= 5) x = currentX_ - w;
    if (anchor >= 6 && anchor <= 8) x = currentX_ - w / 2;
    // Anchors above 8 must skip the switch, or 10 % 3 would move the text up like anchor 1. Anchor
    // 7 is centred and, as 7 % 3 is 1, sits with its bottom on CurrentY: with CurrentY 1000 and
    // height 276 the text starts at 724 and CurrentY ends at 1276.
    if (anchor <= 8) {
        switch (anchor % 3) {
            case 1:
                y = currentY_ - h;
                break;
            case 2:
                y = currentY_ - h / 2;
                break;
            default:
                break;
        }
    }
    if (const ScrivelerStatus status = AddText(text, x, y, h); !status.ok()) return status;
    // The position moves only after the text has been recorded, so a failed call can be repeated
    // from the same place.
    currentX_ = 0;
    currentY_ += h;
    return {};
}

ScrivelerStatus Scriveler::DrawLine(float x1, float y1, float x2, float y2) {
    // Both ends are converted before the line is recorded, so a failure at either end adds
    // nothing.
    const ScrivelerResult<Point16> from = ToPagePoint(x1, y1);
    if (!from.ok()) return from.status;
    const ScrivelerResult<Point16> to = ToPagePoint(x2, y2);
    if (!to.ok()) return to.status;
    document_.AppendLine(scrivel::LineRecord{from.value.x, from.value.y, to.value.x, to.value.y,
                                             drawStyle_, foreColor_});
    return {};
}

}  // namespace ostrel
