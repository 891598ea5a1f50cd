/*
 * Lays out a list of blocks, two to a page, and draws them on a PrintSurface. PrintMonitorBlocks
 * opens the surface, derives the measures from its size and font, and lets a PrintoutRun draw the
 * blocks in order. The run puts off each page break until something is drawn after it, so blank
 * pages are neither started nor counted. An error from the surface ends the run and goes through
 * Fail, which aborts the job.
 */
#include "client/session/printout/monitor_printout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/foundation/core/code_page.h"

namespace ostrel {

namespace printout {

// The last event gets a separator too. The events "a" and "b\r" give "ab\r" with 0, "a\rb\r" with
// 1 and "a\rb\r\r" with 2.
ByteString EventListText(const std::vector<ByteString>& events, int separator) {
    ByteString out;
    for (const ByteString& text : events) {
        out += text;
        if (separator == 1) {
            const bool endsLine =
                (!text.empty() && text.back() == '\r') ||
                (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
            if (!endsLine) out += '\r';
        } else if (separator == 2) {
            out += '\r';
        }
    }
    return out;
}

// With 4 characters per line, "abcdef\r\ngh" gives "abcd", "ef" and "gh". Two CRs in a row give an
// empty piece, which keeps the blank line, but a CR at the very end adds none. Empty text gives no
// pieces.
std::vector<ByteString> TextPieces(ByteView text, int charsPerLine) {
    // At least one character per line: with none, the position would never
    // move on and the printout would never end.
    const std::size_t perLine = static_cast<std::size_t>(std::max(1, charsPerLine));
    std::vector<ByteString> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\r', pos);
        if (end == ByteView::npos) end = text.size();
        // A line of exactly perLine characters takes its CR along here. With a plain less-than,
        // the CR would be left over and print as an extra blank line.
        if (end - pos <= perLine) {
            pieces.emplace_back(text.substr(pos, end - pos));
            if (end + 1 < text.size() && text[end + 1] == '\n') ++end;
            pos = end + 1;
        } else {
            pieces.emplace_back(text.substr(pos, perLine));
            pos += perLine;
        }
    }
    return pieces;
}

}  // namespace printout

namespace {

// round() of the layout: to the nearest whole number, ties to even.
long RoundEven(double v) { return std::lrint(v); }

std::u16string PieceText(ByteView piece) {
    std::u16string text = activeCodePage().toUnicode(piece);
    // A lone line feed is part of the line; it prints as a blank.
    std::replace(text.begin(), text.end(), u'\n', u' ');
    return text;
}

// Draws the blocks, starting each page only when something is drawn on it.
class PrintoutRun {
public:
    PrintoutRun(PrintSurface& surface, const PrintoutLayout& layout,
                const PrintoutSettings& settings)
        : surface_(surface), layout_(layout), settings_(settings) {}

    PrintError Run(const std::vector<PrintBlock>& blocks) {
        for (const PrintBlock& block : blocks) {
            if (const PrintError e = PrintBlockOf(block); e != PrintError::None) return e;
        }
        return PrintError::None;
    }
    int pages() const { return pages_; }

private:
    // Takes the next place on the page: the upper one first, then the lower. A place is used up
    // even if nothing is drawn in it.
    double NextBlockTop() {
        const double y0 = blockOnPage_ == 0 ? layout_.upperY0 : layout_.lowerY0;
        ++blockOnPage_;
        return y0;
    }
    void EndPageIfFull() {
        if (blockOnPage_ > 1) {
            blockOnPage_ = 0;
            // A page whose two blocks drew nothing is used again instead of being followed by a
            // break.
            if (drawnOnPage_) {
                pageBreak_ = true;
                drawnOnPage_ = false;
            }
        }
    }
    // Must run before each drawing call: it carries out a pending page break and counts the page
    // at its first drawing. The first page needs no NewPage(), as no break is pending yet.
    PrintError BeforeDrawing() {
        if (pageBreak_) {
            pageBreak_ = false;
            if (const PrintError e = surface_.NewPage(); e != PrintError::None) return e;
        }
        if (!drawnOnPage_) {
            drawnOnPage_ = true;
            ++pages_;
        }
        return PrintError::None;
    }
    PrintError Text(double x, double y, ByteView piece) {
        // An empty piece starts no page, but the caller still moves down a line for it.
        if (piece.empty()) return PrintError::None;
        if (const PrintError e = BeforeDrawing(); e != PrintError::None) return e;
        return surface_.PrintText(x, y, PieceText(piece));
    }

    PrintError PrintBlockOf(const PrintBlock& block) {
        double y0 = NextBlockTop();
        const double x0 = layout_.X0;
        if (block.header) {
            surface_.SetFont(printout::kFontName, settings_.fontSize, true);
            // The error is kept until the plain font is back, so the text that follows is never
            // drawn in bold.
            const PrintError e = Text(x0, y0 - layout_.TH, *block.header);
            surface_.SetFont(printout::kFontName, settings_.fontSize, false);
            if (e != PrintError::None) return e;
        }
        if (block.kind == PrintBlock::Kind::Picture) {
            // A tile without an area prints its header only.
            if (block.tileWidth >= 1 && block.tileHeight >= 1) {
                // Fits the picture into W by H without distortion. With W 880 and H 465, a 640 by
                // 480 tile is limited by the height and becomes 620 by 465; a 1600 by 400 tile is
                // limited by the width and becomes 880 by 220.
                const double a = static_cast<double>(block.tileWidth) / block.tileHeight;
                double w, h;
                if (a <= layout_.R) {
                    h = layout_.H;
                    w = layout_.H * a;
                } else {
                    w = layout_.W;
                    h = layout_.W / a;
                }
                if (const PrintError e = BeforeDrawing(); e != PrintError::None) return e;
                if (const PrintError e = surface_.DrawPicture(block.picture, x0, y0, w, h);
                    e != PrintError::None)
                    return e;
            }
        } else {
            const ByteString text =
                block.kind == PrintBlock::Kind::Events
                    ? printout::EventListText(block.events, settings_.eventSeparator)
                    : block.text;
            int line = 0, col = 0;
            const double colWidth = layout_.W / settings_.textColumns;
            for (const ByteString& piece : printout::TextPieces(text, layout_.charsPerLine)) {
                if (const PrintError e = Text(x0 + col * colWidth, y0 + line * layout_.TH, piece);
                    e != PrintError::None)
                    return e;
                // Fills a column downwards, then the next column, then the next block. With 40
                // lines and 2 columns, the 81st piece starts a new block.
                if (++line < layout_.linesPerBlock) continue;
                line = 0;
                if (++col < settings_.textColumns) continue;
                col = 0;
                // The text goes on in the next block, without a header.
                EndPageIfFull();
                y0 = NextBlockTop();
            }
        }
        EndPageIfFull();
        return PrintError::None;
    }

    PrintSurface& surface_;
    const PrintoutLayout& layout_;
    const PrintoutSettings& settings_;
    int blockOnPage_ = 0;
    bool drawnOnPage_ = false;
    bool pageBreak_ = false;
    int pages_ = 0;
};

PrintoutResult Fail(PrintSurface& surface, PrintError error) {
    surface.Abort();
    return PrintoutResult{error, 0};
}

}  // namespace

PrintoutResult PrintMonitorBlocks(PrintSurface& surface, const std::vector<PrintBlock>& blocks,
                                  const PrintoutSettings& requested) {
    PrintoutSettings settings = requested;
    // Keeps the column count from 1 to 8, so the divisions by it below cannot hit zero.
    settings.textColumns = std::clamp(settings.textColumns, 1, 8);
    if (const PrintError e = surface.Open(); e != PrintError::None) return Fail(surface, e);

    PrintoutLayout L;
    const double scaleWidth = surface.ScaleWidth();
    const double scaleHeight = surface.ScaleHeight();
    L.H = scaleHeight * 0.93 / 2;
    L.W = scaleWidth * 0.88;
    if (L.H < 1 || L.W < 1) {
        surface.Abort();
        return {};
    }
    surface.SetFont(printout::kFontName, settings.fontSize, false);
    L.R = L.W / L.H;
    // One letter is enough to measure, since the font is monospaced. The plain font must be set
    // before this.
    const PrintTextSize cell = surface.TextSize(u"W");
    L.TH = cell.height;
    L.TW = cell.width;
    const long th = RoundEven(L.TH);
    const long tw = RoundEven(L.TW);
    // The rounded sizes are divisors below, so a size that rounds to 0 has to stop here.
    if (th < 1 || tw < 1) return Fail(surface, PrintError::FontHasNoSize);
    // At least one line per block and one character per line: a font too
    // large for its column would otherwise never move the text on.
    L.linesPerBlock = std::max(1L, RoundEven(L.H) / th);
    // The share of the width left for text shrinks with each column. With 2 columns it is 1 -
    // 30/210, about 0.857; a width of 2000 and a cell of 20 then give 857 / 20, so 42 characters
    // per line.
    const double f = 1.0 - (25.0 + 5.0 * (settings.textColumns - 1)) / 210.0;
    L.charsPerLine =
        static_cast<int>(std::max(1L, RoundEven(scaleWidth * f / settings.textColumns) / tw));
    L.X0 = scaleWidth * 0.1;
    L.upperY0 = scaleHeight * 0.017;
    // On a height of 1000, H is 465: the upper block spans 17 to 482 and the lower 515 to 980,
    // which leaves 33 between them for the lower header.
    L.lowerY0 = scaleHeight * 0.05 + L.H;

    PrintoutRun run(surface, L, settings);
    if (const PrintError e = run.Run(blocks); e != PrintError::None) return Fail(surface, e);
    // Nothing was drawn, so the opened job is dropped and the result is no error with 0 pages.
    if (run.pages() == 0) {
        surface.Abort();
        return {};
    }
    if (const PrintError e = surface.End(); e != PrintError::None) return Fail(surface, e);
    return PrintoutResult{PrintError::None, run.pages()};
}

}  // namespace ostrel
