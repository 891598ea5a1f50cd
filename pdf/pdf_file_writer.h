#pragma once

#include <cstdint>
#include <optional>

#include "base/byte_string.h"
#include "pdf/pdf_document.h"
#include "pdf/scriveler_status.h"

namespace ostrel::scrivel {

// The colour and dash state of the content stream being written, so that an
// operator is only repeated when its value changes. Empty means "not written
// yet in this stream"; every colour value, -1 included, can be written.
struct PdfWriterState {
    std::optional<std::int32_t> strokeColour;
    std::optional<std::int32_t> fillColour;
    std::optional<std::int16_t> dashStyle;

    void Reset() { *this = PdfWriterState{}; }
};

// Writes a document as a PDF 1.0 file made only of CR LF terminated lines
// (the last, "%%EOF", without one), with a cross-reference table of the byte
// offsets. Every index below is a position from 0; one outside its list
// fails with SubscriptOutOfRange.
class PdfFileWriter {
public:
    PdfFileWriter(const PdfDocument& document, PdfWriterState& state)
        : document_(document), state_(state) {}

    ByteString GenerateDocument();

    // The content stream object of a page; resets the state first.
    ScrivelerResult<ByteString> GenerateContents(std::int32_t index);
    // The operator lines of one text; uses and updates the fill colour.
    ScrivelerResult<ByteString> GenerateText(std::int32_t index);
    // The operator lines of one line; uses and updates stroke colour and dash.
    ScrivelerResult<ByteString> GenerateLine(std::int32_t index);
    ScrivelerResult<ByteString> GenerateFont(std::int32_t index) const;
    ByteString GenerateProcSet() const;

private:
    ByteString GeneratePage(std::size_t index) const;
    ByteString TextOperators(std::size_t index);
    ByteString LineOperators(std::size_t index);

    const PdfDocument& document_;
    PdfWriterState& state_;
};

// c / 255 as "d.ddd" with a full stop, whatever the locale: 128 -> "0.502".
ByteString colourFraction(std::uint8_t component);

}  // namespace ostrel::scrivel
