#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"

namespace ostrel::scrivel {

// Fixed object numbers of every file; pages, content streams and further
// fonts are numbered from kFirstFreeObject on, in the order they are made.
constexpr std::int32_t kCatalogObject = 1;
constexpr std::int32_t kOutlinesObject = 2;
constexpr std::int32_t kPageTreeObject = 3;
constexpr std::int32_t kFirstFontObject = 4;
constexpr std::int32_t kProcSetObject = 5;
constexpr std::int32_t kFirstFreeObject = 6;

// US Letter, portrait: the size of every page when it is made.
constexpr std::int16_t kDefaultPageWidth = 612;
constexpr std::int16_t kDefaultPageHeight = 792;

constexpr std::string_view kFontEncoding = "WinAnsiEncoding";
constexpr std::string_view kDefaultFontName = "Arial";

// Coordinates are whole PDF points, origin at the bottom left of the page.
struct PageRecord {
    std::int32_t object = 0;
    std::int32_t parent = kPageTreeObject;
    std::int16_t width = kDefaultPageWidth;
    std::int16_t height = kDefaultPageHeight;
    std::int32_t contents = 0;
};

enum class ContentKind : std::uint8_t { Text = 1, Line = 2 };

struct ContentItem {
    ContentKind kind = ContentKind::Text;
    std::size_t index = 0;  // into the document's text or line list
};

struct ContentRecord {
    std::int32_t object = 0;
    std::vector<ContentItem> items;
};

struct TextRecord {
    std::int16_t x = 0;  // left end of the baseline
    std::int16_t y = 0;  // the baseline
    std::uint8_t size = 0;
    ByteString text;  // Windows-1252
    std::int32_t colour = 0;
    std::size_t font = 0;  // position in the font table
};

struct LineRecord {
    std::int16_t x1 = 0;
    std::int16_t y1 = 0;
    std::int16_t x2 = 0;
    std::int16_t y2 = 0;
    std::int16_t style = 0;
    std::int32_t colour = 0;
};

struct FontRecord {
    std::string name;      // "F1", "F2", ...: how content streams select it
    std::string baseFont;  // already a valid PDF name without the "/"
    std::string encoding;
    std::int32_t object = 0;
};

// The document a Scriveler draws into. It only grows: nothing is ever
// removed, so indexes and object numbers stay valid for the object's life.
// The last page is the current one.
class PdfDocument {
public:
    PdfDocument();

    void AddPage();
    void SetLastPageSize(std::int16_t width, std::int16_t height);
    const PageRecord& LastPage() const { return pages_.back(); }

    // Position of the font whose base font equals baseFont, ignoring ASCII
    // case; -1 when there is none.
    std::ptrdiff_t FindFont(std::string_view baseFont) const;
    // Adds the font unless FindFont knows it already.
    void RegisterFont(std::string_view baseFont);

    void AppendText(TextRecord text);
    void AppendLine(LineRecord line);

    const std::vector<PageRecord>& Pages() const { return pages_; }
    const std::vector<ContentRecord>& Contents() const { return contents_; }
    const std::vector<TextRecord>& Texts() const { return texts_; }
    const std::vector<LineRecord>& Lines() const { return lines_; }
    const std::vector<FontRecord>& Fonts() const { return fonts_; }
    std::int32_t NextObject() const { return nextObject_; }

private:
    std::vector<PageRecord> pages_;
    std::vector<ContentRecord> contents_;
    std::vector<TextRecord> texts_;
    std::vector<LineRecord> lines_;
    std::vector<FontRecord> fonts_;
    std::int32_t nextObject_ = kFirstFreeObject;
};

// The base font for a font name and style. Courier, Helvetica, Times-Roman
// and Arial get their bold and italic variants; other names stay as they are.
// The result is a valid PDF name: blanks and the delimiters ()<>[]{}/% are
// dropped and other irregular bytes written as #xx, so a name like
// "Times New Roman" cannot break the font dictionary.
std::string pdfBaseFontName(std::string_view fontName, bool bold, bool italic);

// The four font names every printer object offers; "" outside 1..4.
std::string_view builtInFontName(std::int16_t index);
constexpr std::int16_t kBuiltInFontCount = 4;

}  // namespace ostrel::scrivel
