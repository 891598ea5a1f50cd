/*
 * Holds the pages, texts, lines and fonts of a document as flat lists and hands out the PDF object
 * numbers they are written under. Drawing calls store a record in its own list and add a kind and
 * index to the last page's content list, which keeps the drawing order across both kinds. The
 * constructor makes the first font and page, so a last page exists before any drawing or sizing
 * call.
 */
#include "pdf/pdf_document.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ostrel::scrivel {

namespace {

// std::tolower is undefined for negative values other than EOF, so where char is signed a byte
// such as 0xE9 has to pass through unsigned char.
char lowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

bool isPdfWhitespace(unsigned char c) {
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isPdfDelimiter(unsigned char c) {
    return std::string_view("()<>[]{}/%").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string asPdfName(std::string_view name) {
    static constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        // This test comes before the escaping: a space is also below 0x21 and would otherwise be
        // written as #20 instead of dropped.
        if (isPdfWhitespace(c) || isPdfDelimiter(c)) continue;
        // The # starts an escape in a PDF name, so it is escaped itself: "A#B" becomes "A#23B".
        if (c < 0x21 || c > 0x7E || c == '#') {
            out += '#';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string styledBaseFont(std::string_view fontName, bool bold, bool italic) {
    const std::string name(fontName);
    if (!bold && !italic) return name;
    const std::string lower = lowered(fontName);
    if (lower == "courier" || lower == "helvetica") {
        // These two keep the caller's spelling, so "COURIER" in bold gives "COURIER-Bold"; the
        // Times and Arial variants have a fixed spelling.
        if (bold && italic) return name + "-BoldOblique";
        return name + (bold ? "-Bold" : "-Oblique");
    }
    if (lower == "times-roman") {
        if (bold && italic) return "Times-BoldItalic";
        return bold ? "Times-Bold" : "Times-Italic";
    }
    if (lower == "arial") {
        if (bold && italic) return "Arial,BoldItalic";
        return bold ? "Arial,Bold" : "Arial,Italic";
    }
    return name;
}

}  // namespace

PdfDocument::PdfDocument() {
    // The first font has a reserved object number and takes none from nextObject_.
    fonts_.push_back(FontRecord{"F1", std::string(kDefaultFontName), std::string(kFontEncoding),
                                kFirstFontObject});
    AddPage();
}

// A page takes two numbers in a row, itself and its content stream: 6 and 7 for the first page, 8
// and 9 for a second one made right after it. Both lists grow together, so a page and its content
// share the same index.
void PdfDocument::AddPage() {
    PageRecord page;
    page.object = nextObject_;
    page.contents = nextObject_ + 1;
    pages_.push_back(page);
    contents_.push_back(ContentRecord{nextObject_ + 1, {}});
    nextObject_ += 2;
}

void PdfDocument::SetLastPageSize(std::int16_t width, std::int16_t height) {
    pages_.back().width = width;
    pages_.back().height = height;
}

std::ptrdiff_t PdfDocument::FindFont(std::string_view baseFont) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (equalIgnoringCase(fonts_[i].baseFont, baseFont)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void PdfDocument::RegisterFont(std::string_view baseFont) {
    if (FindFont(baseFont) != -1) return;
    // The name comes from the list size before the insertion, so the second font is "F2".
    fonts_.push_back(FontRecord{"F" + std::to_string(fonts_.size() + 1), std::string(baseFont),
                                std::string(kFontEncoding), nextObject_});
    nextObject_ += 1;
}

void PdfDocument::AppendText(TextRecord text) {
    texts_.push_back(std::move(text));
    // The index is taken after the push, when the new record is the last one.
    contents_.back().items.push_back(ContentItem{ContentKind::Text, texts_.size() - 1});
}

void PdfDocument::AppendLine(LineRecord line) {
    lines_.push_back(line);
    contents_.back().items.push_back(ContentItem{ContentKind::Line, lines_.size() - 1});
}

std::string pdfBaseFontName(std::string_view fontName, bool bold, bool italic) {
    return asPdfName(styledBaseFont(fontName, bold, italic));
}

std::string_view builtInFontName(std::int16_t index) {
    static constexpr std::array<std::string_view, kBuiltInFontCount> kNames = {
        "Arial", "Times-Roman", "Courier", "Helvetica"};
    if (index < 1 || index > kBuiltInFontCount) return {};
    return kNames[static_cast<std::size_t>(index - 1)];
}

}  // namespace ostrel::scrivel
