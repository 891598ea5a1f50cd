/*
 * Turns the document model into the bytes of a PDF file, appended front to back to one string so
 * that its size is the current file offset. GenerateDocument marks each object's offset just
 * before writing it and ends with the cross-reference table and trailer built from those marks.
 * Text and line operators go through a shared writer state that leaves out unchanged colours and
 * dashes, so their output depends on the calls made since the last reset.
 */
#include "pdf/pdf_file_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace ostrel::scrivel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void appendLine(ByteString& out, std::string_view line) {
    out += line;
    out += kLineEnd;
}

std::string number(std::int64_t value) { return std::to_string(value); }

std::string reference(std::int32_t object) { return number(object) + " 0 R"; }

void appendObjectStart(ByteString& out, std::int32_t object) {
    appendLine(out, number(object) + " 0 obj");
}

void appendObjectEnd(ByteString& out) {
    appendLine(out, "endobj");
    appendLine(out, "");
}

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored. 0xFF8000
// gives "1.000 0.502 0.000".
ByteString rgbFractions(std::int32_t colour) {
    const auto bits = static_cast<std::uint32_t>(colour);
    return colourFraction(static_cast<std::uint8_t>(bits >> 16)) + " " +
           colourFraction(static_cast<std::uint8_t>(bits >> 8)) + " " +
           colourFraction(static_cast<std::uint8_t>(bits));
}

ByteString escapedString(ByteView text) {
    ByteString out;
    out.reserve(text.size());
    for (const char c : text) {
        // Parentheses delimit a PDF string and the backslash starts an escape, so each gets a
        // backslash in front: "a(b" becomes "a\(b". Other bytes, line breaks included, pass
        // unchanged.
        if (c == '\\' || c == '(' || c == ')') out += '\\';
        out += c;
    }
    return out;
}

template <class T>
bool validIndex(std::int32_t index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

ByteString generateHeader() {
    ByteString out;
    appendLine(out, "%PDF-1.0");
    return out;
}

// Records where an object starts, so the cross-reference table can find it.
class OffsetTable {
public:
    // The size is one past the highest object number, so an object number is directly its index.
    // Slot 0 stands for no object.
    explicit OffsetTable(std::int32_t size) : offsets_(static_cast<std::size_t>(size), 0) {}

    void Mark(std::int32_t object, std::size_t offset) {
        // A number outside the table is ignored rather than written out of bounds.
        if (object > 0 && static_cast<std::size_t>(object) < offsets_.size()) {
            offsets_[static_cast<std::size_t>(object)] = offset;
        }
    }

    ByteString Generate() const {
        ByteString out;
        appendLine(out, "xref");
        appendLine(out, "0 " + number(static_cast<std::int64_t>(offsets_.size())));
        // Entry 0 is the head of the free list that the format requires, so the loop below starts
        // at 1.
        appendLine(out, "0000000000 65535 f");
        for (std::size_t i = 1; i < offsets_.size(); ++i) {
            char entry[32];
            // Readers find entries by multiplication, so each must be exactly 20 bytes: 18 here
            // with a ten-digit offset, plus CR LF.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n", offsets_[i]);
            appendLine(out, entry);
        }
        return out;
    }

private:
    std::vector<std::size_t> offsets_;
};

}  // namespace

// Works in whole thousandths, so no decimal point from the locale can get in. For 1, (2000 + 255)
// / 510 is 4, padded to "0004" and split after the first digit into "0.004"; 255 gives 1000 and so
// "1.000".
ByteString colourFraction(std::uint8_t component) {
    // No component of 0..255 falls exactly on a half, so rounding up is exact.
    const unsigned thousandths = (component * 2000U + 255U) / 510U;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", thousandths);
    return ByteString(1, digits[0]) + "." + (digits + 1);
}

// The index is not checked here; it must be below the number of pages.
ByteString PdfFileWriter::GeneratePage(std::size_t index) const {
    const PageRecord& page = document_.Pages()[index];
    ByteString out;
    appendObjectStart(out, page.object);
    appendLine(out, "<<");
    appendLine(out, "/Type /Page");
    appendLine(out, "/Parent " + reference(page.parent));
    ByteString resources = "/Resources << /Font << ";
    // Every page lists every font of the document, so a text may use a font registered after its
    // page was made.
    for (const FontRecord& font : document_.Fonts()) {
        resources += "/" + font.name + " " + reference(font.object) + " ";
    }
    resources += ">> /ProcSet " + reference(kProcSetObject);
    appendLine(out, resources);
    appendLine(out, ">>");
    appendLine(out, "/MediaBox [0 0 " + number(page.width) + " " + number(page.height) + "]");
    appendLine(out, "/Contents " + reference(page.contents));
    appendLine(out, ">>");
    appendObjectEnd(out);
    return out;
}

ScrivelerResult<ByteString> PdfFileWriter::GenerateContents(std::int32_t index) {
    if (!validIndex(index, document_.Contents())) {
        return scrivelerFailure<ByteString>(ScrivelerErrc::SubscriptOutOfRange);
    }
    // A PDF viewer starts each page with default colours and a solid line. Without the reset, a
    // colour left from the page before would suppress an operator this stream needs. A bad index
    // returns earlier and leaves the state as it was.
    state_.Reset();
    const ContentRecord& content = document_.Contents()[static_cast<std::size_t>(index)];
    ByteString body;
    for (const ContentItem& item : content.items) {
        switch (item.kind) {
            case ContentKind::Text:
                body += TextOperators(item.index);
                break;
            case ContentKind::Line:
                body += LineOperators(item.index);
                break;
        }
    }
    ByteString out;
    appendObjectStart(out, content.object);
    // The length precedes the data, so the body is built in full first. It counts the body's bytes
    // only, including the CR LF of its last operator line.
    appendLine(out, "<< /Length " + number(static_cast<std::int64_t>(body.size())) + " >>");
    appendLine(out, "stream");
    out += body;
    appendLine(out, "endstream");
    appendObjectEnd(out);
    return {std::move(out), {}};
}

// Does not reset the state: asking twice for the same text returns the colour operator at most the
// first time.
ScrivelerResult<ByteString> PdfFileWriter::GenerateText(std::int32_t index) {
    if (!validIndex(index, document_.Texts())) {
        return scrivelerFailure<ByteString>(ScrivelerErrc::SubscriptOutOfRange);
    }
    return {TextOperators(static_cast<std::size_t>(index)), {}};
}

ScrivelerResult<ByteString> PdfFileWriter::GenerateLine(std::int32_t index) {
    if (!validIndex(index, document_.Lines())) {
        return scrivelerFailure<ByteString>(ScrivelerErrc::SubscriptOutOfRange);
    }
    return {LineOperators(static_cast<std::size_t>(index)), {}};
}

ByteString PdfFileWriter::TextOperators(std::size_t index) {
    const TextRecord& text = document_.Texts().at(index);
    ByteString out;
    // An empty optional differs from every value, so the first text of a stream writes its colour
    // even when it is 0.
    if (state_.fillColour != text.colour) {
        state_.fillColour = text.colour;
        appendLine(out, rgbFractions(text.colour) + " rg");
    }
    appendLine(out, "BT");
    // The text's font is a position in the font table, while the stream selects it by name, such
    // as "/F2 12 Tf". A position outside the table throws std::out_of_range.
    appendLine(out, "/" + document_.Fonts().at(text.font).name + " " + number(text.size) + " Tf");
    appendLine(out,
               number(text.x) + " " + number(text.y) + " Td (" + escapedString(text.text) + ") Tj");
    appendLine(out, "ET");
    return out;
}

ByteString PdfFileWriter::LineOperators(std::size_t index) {
    const LineRecord& line = document_.Lines().at(index);
    ByteString out;
    // Stroke and fill colour are separate in PDF, so a text in the same colour does not spare a
    // line this operator.
    if (state_.strokeColour != line.colour) {
        state_.strokeColour = line.colour;
        appendLine(out, rgbFractions(line.colour) + " RG");
    }
    if (state_.dashStyle != line.style) {
        state_.dashStyle = line.style;
        // Every style but 0 gives the same pattern, one point on and five off. The comparison
        // above uses the raw style, so going from 1 to 2 writes it again.
        appendLine(out, line.style != 0 ? "[1 5]0 d" : "[]0 d");
    }
    appendLine(out, number(line.x1) + " " + number(line.y1) + " m");
    appendLine(out, number(line.x2) + " " + number(line.y2) + " l");
    appendLine(out, "S");
    return out;
}

ScrivelerResult<ByteString> PdfFileWriter::GenerateFont(std::int32_t index) const {
    if (!validIndex(index, document_.Fonts())) {
        return scrivelerFailure<ByteString>(ScrivelerErrc::SubscriptOutOfRange);
    }
    const FontRecord& font = document_.Fonts()[static_cast<std::size_t>(index)];
    ByteString out;
    appendObjectStart(out, font.object);
    appendLine(out, "<<");
    appendLine(out, "/Type /Font");
    appendLine(out, "/Subtype /TrueType");
    appendLine(out, "/Name /" + font.name);
    appendLine(out, "/BaseFont /" + font.baseFont);
    appendLine(out, "/Encoding /" + font.encoding);
    appendLine(out, ">>");
    appendObjectEnd(out);
    return {std::move(out), {}};
}

ByteString PdfFileWriter::GenerateProcSet() const {
    ByteString out;
    appendObjectStart(out, kProcSetObject);
    appendLine(out, "[/PDF /Text]");
    appendObjectEnd(out);
    return out;
}

ByteString PdfFileWriter::GenerateDocument() {
    state_.Reset();
    // NextObject is one past the last number given out, which fits both the table size here and
    // /Size in the trailer.
    OffsetTable offsets(document_.NextObject());
    ByteString out = generateHeader();

    // Each mark has to come before its object is appended, as the offset must point at the
    // object's "n 0 obj" line.
    offsets.Mark(kCatalogObject, out.size());
    appendObjectStart(out, kCatalogObject);
    appendLine(out, "<<");
    appendLine(out, "/Type /Catalog");
    appendLine(out, "/Pages " + reference(kPageTreeObject));
    appendLine(out, "/Outlines " + reference(kOutlinesObject));
    appendLine(out, ">>");
    appendObjectEnd(out);

    offsets.Mark(kOutlinesObject, out.size());
    appendObjectStart(out, kOutlinesObject);
    appendLine(out, "<<");
    appendLine(out, "/Type /Outlines");
    appendLine(out, "/Count 0");
    appendLine(out, ">>");
    appendObjectEnd(out);

    offsets.Mark(kPageTreeObject, out.size());
    appendObjectStart(out, kPageTreeObject);
    appendLine(out, "<<");
    appendLine(out, "/Type /Pages");
    appendLine(out, "/Count " + number(static_cast<std::int64_t>(document_.Pages().size())));
    ByteString kids = "/Kids [";
    for (std::size_t i = 0; i < document_.Pages().size(); ++i) {
        // References are separated by single blanks: two pages made in a row give "/Kids [6 0 R 8
        // 0 R]".
        if (i > 0) kids += " ";
        kids += reference(document_.Pages()[i].object);
    }
    appendLine(out, kids + "]");
    appendLine(out, ">>");
    appendObjectEnd(out);

    for (std::size_t i = 0; i < document_.Pages().size(); ++i) {
        offsets.Mark(document_.Pages()[i].object, out.size());
        out += GeneratePage(i);
    }
    // The model only ever refers to its own records, so these cannot fail.
    for (std::size_t i = 0; i < document_.Contents().size(); ++i) {
        offsets.Mark(document_.Contents()[i].object, out.size());
        out += GenerateContents(static_cast<std::int32_t>(i)).value;
    }
    offsets.Mark(kProcSetObject, out.size());
    out += GenerateProcSet();
    for (std::size_t i = 0; i < document_.Fonts().size(); ++i) {
        offsets.Mark(document_.Fonts()[i].object, out.size());
        out += GenerateFont(static_cast<std::int32_t>(i)).value;
    }

    // Taken before the table is appended, because startxref must give the offset of the "xref"
    // line itself.
    const std::size_t xrefOffset = out.size();
    out += offsets.Generate();
    appendLine(out, "trailer");
    appendLine(out, "<<");
    appendLine(out, "/Size " + number(document_.NextObject()));
    appendLine(out, "/Root " + reference(kCatalogObject));
    appendLine(out, ">>");
    appendLine(out, "startxref");
    appendLine(out, number(static_cast<std::int64_t>(xrefOffset)));
    out += "%%EOF";
    return out;
}

}  // namespace ostrel::scrivel
