#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/byte_string.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_file_writer.h"
#include "pdf/scriveler_status.h"
#include "pdf/system_printer.h"

namespace ostrel {

// What the Font property holds: a font description the caller hands over and
// gets back. Only stored; drawing uses FontName, FontSize, FontBold, ...
struct PrinterFont {
    std::string name;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
};

// A printer-like drawing object that writes a PDF 1.0 file. It offers the
// properties of a printer object, records text and lines on pages in memory
// and writes them all to FileName on EndDoc. One object serves one report:
// the document only grows, and a second EndDoc writes everything again.
//
// Coordinates are in ScaleMode units (twips by default) from the top left of
// the page, y growing downwards; units are converted and text is measured
// through a SystemPrinter.
//
// Texts (PrintText, PrintAnchorText, TextWidth, TextHeight) are UTF-8. They
// are written to the file as Windows-1252, the encoding the font
// dictionaries declare; a character Windows-1252 cannot hold becomes "?".
//
// Operations that can fail return a ScrivelerStatus (or a ScrivelerResult)
// with the error number; a failed operation changes nothing. Setters that
// ignore a value outside their range succeed and keep the old value.
class Scriveler {
public:
    static constexpr std::string_view kDeviceName = "Qelmo PDF Printer";
    static constexpr std::string_view kDriverName = "qmpdf";
    static constexpr std::string_view kPort = "FILE";

    // Uses SystemPrinter::Default().
    Scriveler();
    explicit Scriveler(std::shared_ptr<SystemPrinter> printer);

    Scriveler(const Scriveler&) = delete;
    Scriveler& operator=(const Scriveler&) = delete;
    Scriveler(Scriveler&&) = default;
    Scriveler& operator=(Scriveler&&) = default;
    ~Scriveler() = default;

    // Stored only: 1 or 2.
    void SetColorMode(std::int16_t value);
    std::int16_t ColorMode() const { return colorMode_; }
    // Always 1.
    void SetCopies(std::int16_t value);
    std::int16_t Copies() const { return copies_; }
    void SetCurrentX(float value) { currentX_ = value; }
    float CurrentX() const { return currentX_; }
    void SetCurrentY(float value) { currentY_ = value; }
    float CurrentY() const { return currentY_; }
    std::string_view DeviceName() const { return kDeviceName; }
    // Stored only: 1 to 16.
    void SetDrawMode(std::int16_t value);
    std::int16_t DrawMode() const { return drawMode_; }
    // 0 to 6; any style but 0 draws dotted lines.
    void SetDrawStyle(std::int16_t value);
    std::int16_t DrawStyle() const { return drawStyle_; }
    // Stored only: above 0.
    void SetDrawWidth(std::int16_t value);
    std::int16_t DrawWidth() const { return drawWidth_; }
    std::string_view DriverName() const { return kDriverName; }
    // 1 to 3 is stored and set on the printer; other values are ignored.
    ScrivelerStatus SetDuplex(std::int16_t value);
    std::int16_t Duplex() const { return duplex_; }
    void SetFillColor(std::int32_t value) { fillColor_ = value; }
    std::int32_t FillColor() const { return fillColor_; }
    // Stored only: 0 to 7.
    void SetFillStyle(std::int16_t value);
    std::int16_t FillStyle() const { return fillStyle_; }
    void SetFontBold(bool value);
    bool FontBold() const { return fontBold_; }
    std::int16_t FontCount() const { return scrivel::kBuiltInFontCount; }
    void SetFontItalic(bool value);
    bool FontItalic() const { return fontItalic_; }
    void SetFontStrikethru(bool value) { fontStrikethru_ = value; }
    bool FontStrikethru() const { return fontStrikethru_; }
    void SetFontTransparent(bool value) { fontTransparent_ = value; }
    bool FontTransparent() const { return fontTransparent_; }
    void SetFontUnderline(bool value) { fontUnderline_ = value; }
    bool FontUnderline() const { return fontUnderline_; }
    // 0xRRGGBB: the colour of text and lines drawn afterwards.
    void SetForeColor(std::int32_t value) { foreColor_ = value; }
    std::int32_t ForeColor() const { return foreColor_; }
    // Stored only (pages are sized by SetPageSize); above 0, PaperSize
    // becomes 256.
    void SetHeight(std::int32_t value);
    std::int32_t Height() const { return height_; }
    // Stored only: 1 or 2.
    void SetOrientation(std::int16_t value);
    std::int16_t Orientation() const { return orientation_; }
    std::int16_t Page() const { return page_; }
    // Stored only: 1 to 14.
    void SetPaperBin(std::int16_t value);
    std::int16_t PaperBin() const { return paperBin_; }
    // Stored only: above 0.
    void SetPaperSize(std::int16_t value);
    std::int16_t PaperSize() const { return paperSize_; }
    void SetPrintQuality(std::int16_t value) { printQuality_ = value; }
    std::int16_t PrintQuality() const { return printQuality_; }
    void SetRightToLeft(bool value) { rightToLeft_ = value; }
    bool RightToLeft() const { return rightToLeft_; }
    void SetScaleHeight(float value) { scaleHeight_ = value; }
    float ScaleHeight() const { return scaleHeight_; }
    void SetScaleLeft(float value) { scaleLeft_ = value; }
    float ScaleLeft() const { return scaleLeft_; }
    // 0 to 7; converts ScaleWidth and ScaleHeight to the new unit. A value
    // outside 0..7 fails with PrinterError.
    ScrivelerStatus SetScaleMode(std::int16_t value);
    std::int16_t ScaleMode() const { return scaleMode_; }
    void SetScaleTop(float value) { scaleTop_ = value; }
    float ScaleTop() const { return scaleTop_; }
    void SetScaleWidth(float value) { scaleWidth_ = value; }
    float ScaleWidth() const { return scaleWidth_; }
    void SetTrackDefault(bool value) { trackDefault_ = value; }
    bool TrackDefault() const { return trackDefault_; }
    float TwipsPerPixelX() const { return SystemPrinter::kTwipsPerPixel; }
    float TwipsPerPixelY() const { return SystemPrinter::kTwipsPerPixel; }
    // Stored only; above 0, PaperSize becomes 256.
    void SetWidth(std::int32_t value);
    std::int32_t Width() const { return width_; }
    // Stored only: 0 or more.
    void SetZoom(std::int32_t value);
    std::int32_t Zoom() const { return zoom_; }
    // The path EndDoc writes.
    void SetFileName(std::string value) { fileName_ = std::move(value); }
    const std::string& FileName() const { return fileName_; }
    void SetFont(std::shared_ptr<PrinterFont> font) { font_ = std::move(font); }
    const std::shared_ptr<PrinterFont>& Font() const { return font_; }
    std::string_view Port() const { return kPort; }
    std::int32_t HDC() const { return 0; }
    // Kept rounded to 7 significant digits; texts are drawn at the nearest
    // whole size (ties to even), which must lie in 0..255.
    void SetFontSize(float value);
    float FontSize() const { return fontSize_; }
    void SetFontName(std::string value);
    const std::string& FontName() const { return fontName_; }

    // Starts a new 612 x 792 point page; CurrentX becomes 0. Fails with
    // Overflow when Page is already 32767.
    ScrivelerStatus NewPage();
    // Writes the file (through a temporary file renamed over FileName);
    // returns "" or "<number> - <description>". Page becomes 1; everything
    // else, the drawing included, stays.
    std::string EndDoc();
    // Page becomes 1; nothing else changes.
    void KillDoc();
    // Draws one line of text with its top left at (CurrentX, CurrentY); then
    // CurrentX becomes 0 and CurrentY moves down by the text's height.
    ScrivelerStatus PrintText(std::string_view text);
    // As PrintText, with (CurrentX, CurrentY) naming another point of the
    // text: 0-2 its left, 3-5 its right, 6-8 its centre, each at the top,
    // bottom and middle; other anchors as 0. CurrentY moves down by one
    // text height from where it was, whatever the anchor.
    ScrivelerStatus PrintAnchorText(std::string_view text, std::uint8_t anchor);
    // In the foreground colour and DrawStyle; DrawWidth is not used.
    ScrivelerStatus DrawLine(float x1, float y1, float x2, float y2);
    // "Arial", "Times-Roman", "Courier", "Helvetica" for 1 to 4, else "".
    std::string_view Fonts(std::int16_t value) const { return scrivel::builtInFontName(value); }
    // Size of the current (last) page in points; a size outside the 16-bit
    // range fails with Overflow.
    ScrivelerStatus SetPageSize(std::int32_t pageWidth, std::int32_t pageHeight);

    // Pieces of the file text; an index outside its list fails with
    // SubscriptOutOfRange.
    ScrivelerResult<ByteString> GenerateFont(std::int32_t index);
    ScrivelerResult<ByteString> GenerateText(std::int32_t index);
    ScrivelerResult<ByteString> GenerateContents(std::int32_t index);
    ByteString GenerateProcSet();

    // In ScaleMode units and the current font.
    ScrivelerResult<float> TextHeight(std::string_view text);
    ScrivelerResult<float> TextWidth(std::string_view text);

    // The recorded pages, texts, lines and fonts.
    const scrivel::PdfDocument& Document() const { return document_; }
    SystemPrinter& Printer() { return *printer_; }

private:
    struct Point16 {
        std::int16_t x = 0;
        std::int16_t y = 0;
    };

    ScrivelerStatus CopyFontToPrinter();
    ScrivelerResult<float> ToPointsX(float value) const;
    ScrivelerResult<float> ToPointsY(float value) const;
    ScrivelerResult<Point16> ToPagePoint(float x, float y) const;
    ScrivelerStatus AddText(std::string_view text, float x, float y, float textHeight);
    void RegisterFont();
    scrivel::PdfFileWriter Writer();

    std::shared_ptr<SystemPrinter> printer_;

    std::int16_t colorMode_ = 2;
    std::int16_t copies_ = 1;
    float currentX_ = 0;
    float currentY_ = 0;
    std::int16_t drawMode_ = 13;
    std::int16_t drawStyle_ = 0;
    std::int16_t drawWidth_ = 1;
    std::int16_t duplex_ = 0;
    std::int32_t fillColor_ = 0;
    std::int16_t fillStyle_ = 1;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    bool fontStrikethru_ = false;
    bool fontTransparent_ = true;
    bool fontUnderline_ = false;
    std::int32_t foreColor_ = 0;
    std::int32_t height_ = 16838;
    std::int16_t orientation_ = 1;
    std::int16_t page_ = 1;
    std::int16_t paperBin_ = 15;
    std::int16_t paperSize_ = 9;
    std::int16_t printQuality_ = 300;
    bool rightToLeft_ = false;
    float scaleHeight_ = 16282;
    float scaleLeft_ = 0;
    std::int16_t scaleMode_ = scale_mode::kTwips;
    float scaleTop_ = 0;
    float scaleWidth_ = 11342;
    bool trackDefault_ = false;
    std::int32_t width_ = 11899;
    std::int32_t zoom_ = 100;
    std::string fileName_;
    std::shared_ptr<PrinterFont> font_;
    float fontSize_ = 12;
    std::string fontName_{scrivel::kDefaultFontName};

    scrivel::PdfDocument document_;
    scrivel::PdfWriterState writerState_;
};

}  // namespace ostrel
