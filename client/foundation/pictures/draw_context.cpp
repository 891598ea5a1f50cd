/*
 * Draws lines, shapes, floods and text on a target pixel plane in the manner of the classic device
 * context calls. Thin solid lines, solid fills and floods write the plane directly; patterned
 * pens, hatches, arcs and text go through paintOn, which wraps the same memory in a QImage for
 * QPainter. Pen, brush, colours and modes are state that later calls read. Text is broken into
 * lines first and measured with the same summed character advances that position it. The blit
 * functions at the end pass both surfaces on to the pixel copiers.
 */
#include "client/foundation/pictures/draw_context.h"

#include <QColor>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

QColor qColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// Point sizes become pixel heights at 96 pixels per inch, rounded as MulDiv
// rounds, so text looks the same on every screen.
int pixelHeight(int pointSize) {
    // Adding 36, half of 72, rounds to nearest: 10 points give 996 / 72 = 13 and 8 points give 804
    // / 72 = 11. The sign is ignored, and 0 means 16 pixels.
    const int size = std::abs(pointSize);
    return size == 0 ? 16 : (size * 96 + 36) / 72;
}

// The Liberation families have the same character widths as Arial, Courier New and Times New
// Roman, so text keeps its line breaks. Other names go to Qt as they are, which substitutes a font
// when it has none by that name.
QString familyFor(const std::string& name) {
    const QString lower = QString::fromStdString(name).toLower();
    if (lower == QLatin1String("arial") || lower == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    if (lower == QLatin1String("courier new") || lower == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    if (lower == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
    return QString::fromStdString(name);
}

// The stand-in for the old fixed-cell system font: 8 pixels from one
// character to the next, 15 from one line to the next.
QFont fixedCellFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    font.setKerning(false);
    // Measured after the size is set and before any spacing is, because the spacing is added to
    // this natural width: an advance of 7.8 gets 0.2 more.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, 8.0 - advance);
    return font;
}

Qt::PenStyle qPenStyle(int style) {
    switch (static_cast<PenStyle>(style)) {
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
            return Qt::DotLine;
        case PenStyle::DashDot:
            return Qt::DashDotLine;
        case PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
        case PenStyle::Null:
            return Qt::NoPen;
        case PenStyle::Solid:
        case PenStyle::InsideFrame:
            return Qt::SolidLine;
    }
    // The style is a plain int, so a value outside the enumeration can arrive here; it draws as a
    // solid line.
    return Qt::SolidLine;
}

Qt::BrushStyle qHatch(int hatch) {
    switch (hatch) {
        case 0:
            return Qt::HorPattern;
        case 1:
            return Qt::VerPattern;
        case 2:
            return Qt::FDiagPattern;
        case 3:
            return Qt::BDiagPattern;
        case 4:
            return Qt::CrossPattern;
        case 5:
            return Qt::DiagCrossPattern;
        default:
            return Qt::SolidPattern;
    }
}

// InsideFrame counts as solid, which lets thin lines and rectangle frames of that style take the
// direct pixel paths.
bool isSolidPen(const PenDesc& pen) {
    return pen.style == static_cast<int>(PenStyle::Solid) ||
           pen.style == static_cast<int>(PenStyle::InsideFrame);
}

// A QImage over the stored rows (whatever their order) and whether the
// painter has to flip it to draw upright.
struct PaintTarget {
    QImage image;
    bool flipped = false;
};

// QImage wants the lowest address and a positive row length. For a bottom-up plane that is its
// last row: with height 3 and step -12 the image starts at topRow - 24 with 12 bytes per line. The
// image wraps the memory without copying it, so painting changes the plane itself. Other pixel
// sizes give a null image, and paintOn then draws nothing.
PaintTarget paintTargetOf(const PixelPlane& p) {
    if (p.empty() || (p.bytesPerPixel != 3 && p.bytesPerPixel != 4)) return {};
    const bool flipped = p.rowStep < 0;
    std::uint8_t* first = flipped ? p.row(p.height - 1) : p.topRow;
    const qsizetype bytesPerLine = flipped ? -p.rowStep : p.rowStep;
    const auto format = p.bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888;
    return {QImage(first, p.width, p.height, bytesPerLine, format), flipped};
}

template <typename Paint>
void paintOn(const PixelPlane& plane, Paint&& paint) {
    PaintTarget target = paintTargetOf(plane);
    if (target.image.isNull()) return;
    QPainter painter(&target.image);
    // Together these map y to height - y, so in a plane 100 rows high y = 10 lands at 90 in the
    // upside-down image. The translation must come first; after the scaling it would move the
    // other way. The painter is declared after the image and so ends before the image goes.
    if (target.flipped) {
        painter.translate(0, plane.height);
        painter.scale(1, -1);
    }
    paint(painter);
}

// Text broken into the lines it is drawn as.
QString stripPrefixes(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A single '&' is dropped and no underline is drawn for it, while "&&" leaves one: "&File"
        // becomes "File" and "R&&D" becomes "R&D". A lone '&' at the end disappears too.
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

// Tab stops lie every 8 characters, not pixels: in "ab\tc" the tab becomes 6 blanks and c starts
// at column 8. A tab already on a stop adds a full 8.
QString expandTabs(const QString& line) {
    if (!line.contains(QLatin1Char('\t'))) return line;
    QString out;
    for (QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QString(8 - out.size() % 8, QLatin1Char(' '));
        else
            out += c;
    }
    return out;
}

// Character advances, measured once per character and font; a line is as
// wide as the sum of its characters (no kerning, as with the classic text
// calls), which keeps wrapping linear in the length of the text.
class Advances {
public:
    explicit Advances(const QFontMetrics& fm) : fm_(fm) { latin_.fill(-1); }

    int of(QChar c) {
        const char16_t code = c.unicode();
        // The first 256 codes use a flat array in which -1 means not yet measured; the rest go to
        // the hash.
        if (code < latin_.size()) {
            int& known = latin_[code];
            if (known < 0) known = fm_.horizontalAdvance(QString(c));
            return known;
        }
        auto found = other_.constFind(code);
        if (found == other_.constEnd())
            found = other_.insert(code, fm_.horizontalAdvance(QString(c)));
        return *found;
    }

    int width(QStringView text) {
        int sum = 0;
        for (QChar c : text) sum += of(c);
        return sum;
    }

private:
    // Held by reference, so the metrics must outlive this object.
    const QFontMetrics& fm_;
    std::array<int, 256> latin_;
    QHash<char16_t, int> other_;
};

// Greedy word wrap: breaks at blanks; a word wider than the line is broken
// between characters when breakWords is set, else left to overflow.
void wrapParagraph(const QString& paragraph, Advances& advances, int width, bool breakWords,
                   QStringList& lines) {
    // An empty paragraph still gives one line, so blank lines keep their height. Without a
    // positive width there is nothing to wrap to.
    if (paragraph.isEmpty() || width <= 0) {
        lines << paragraph;
        return;
    }
    const qsizetype n = paragraph.size();
    std::vector<int> before(static_cast<std::size_t>(n) + 1, 0);  // width of the first i characters
    for (qsizetype i = 0; i < n; ++i)
        before[static_cast<std::size_t>(i) + 1] =
            before[static_cast<std::size_t>(i)] + advances.of(paragraph[i]);
    // A difference of two running sums, so testing one more character costs the same however long
    // the line is.
    auto widthOf = [&before](qsizetype from, qsizetype to) {
        return before[static_cast<std::size_t>(to)] - before[static_cast<std::size_t>(from)];
    };
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        qsizetype lastBreak = -1;
        // Stops at the first character that no longer fits. With characters 10 wide and a width of
        // 40, "ab cd" stops at d with lastBreak at 2, giving the lines "ab" and "cd".
        while (end < n && widthOf(start, end + 1) <= width) {
            if (paragraph[end] == QLatin1Char(' ')) lastBreak = end;
            ++end;
        }
        if (end >= n) {
            lines << paragraph.mid(start);
            return;
        }
        // The blank itself is what does not fit: it is swallowed, and everything before it makes a
        // full line. When it was the last character no empty line follows.
        if (paragraph[end] == QLatin1Char(' ')) {
            lines << paragraph.mid(start, end - start);
            start = end + 1;
        } else if (lastBreak >= start) {
            lines << paragraph.mid(start, lastBreak - start);
            start = lastBreak + 1;
        } else if (breakWords) {
            // At least one character is taken, or a character wider than the line would keep the
            // loop from advancing.
            const qsizetype take = std::max<qsizetype>(1, end - start);
            lines << paragraph.mid(start, take);
            start += take;
        } else {
            // No blank lies in the part that fits, so the line runs on to the next blank, or to
            // the end, and is wider than asked.
            const qsizetype wordEnd = paragraph.indexOf(QLatin1Char(' '), start);
            if (wordEnd < 0) {
                lines << paragraph.mid(start);
                return;
            }
            lines << paragraph.mid(start, wordEnd - start);
            start = wordEnd + 1;
        }
    }
}

// The order matters: prefixes go first so that they take no width, tabs are expanded per paragraph
// so that columns count from its start, and wrapping comes last so that it measures the blanks
// that will be drawn.
QStringList layoutLines(const QString& text, Advances& advances, int width, unsigned format) {
    QString body = (format & TextFormat::NoPrefix) ? text : stripPrefixes(text);
    QStringList paragraphs;
    if (format & TextFormat::SingleLine) {
        // Line breaks are removed, not replaced by blanks: "a\nb" becomes "ab".
        body.remove(QLatin1Char('\r'));
        body.remove(QLatin1Char('\n'));
        paragraphs << body;
    } else {
        // The pair must be replaced first; otherwise its '\r' would become a second line break.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = body.split(QLatin1Char('\n'));
    }
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        const QString line = (format & TextFormat::ExpandTabs) ? expandTabs(paragraph) : paragraph;
        // SingleLine wins over WordBreak. EditControl is what allows a long word to be broken
        // between characters.
        if ((format & TextFormat::WordBreak) && !(format & TextFormat::SingleLine))
            wrapParagraph(line, advances, width, (format & TextFormat::EditControl) != 0, lines);
        else
            lines << line;
    }
    return lines;
}

}  // namespace

QFont fontFor(const FontDesc& desc) {
    QFont font;
    if (QString::fromStdString(desc.name).compare(QLatin1String("Fixedsys"), Qt::CaseInsensitive) ==
        0) {
        // Measured once and shared. The requested point size is ignored for this font, while the
        // weight, slant and line attributes below still apply.
        static const QFont fixedCell = fixedCellFont();
        font = fixedCell;
    } else {
        font = QFont(familyFor(desc.name));
        font.setPixelSize(pixelHeight(desc.pointSize));
    }
    font.setWeight(desc.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(desc.italic);
    font.setUnderline(desc.underline);
    font.setStrikeOut(desc.strikeOut);
    font.setKerning(false);  // widths are sums of character advances
    return font;
}

QImage imageOf(const PixelPlane& plane) {
    // Only top-down 32-bit planes can be shown as they lie; others give a null image. The image
    // shares the plane's memory and must not be used after that memory is freed.
    if (plane.empty() || plane.bytesPerPixel != 4 || plane.rowStep <= 0) return {};
    return QImage(plane.topRow, plane.width, plane.height, plane.rowStep, QImage::Format_RGB32);
}

void DrawContext::setFont(const FontDesc& font) {
    if (font == fontDesc_ && font_) return;
    fontDesc_ = font;
    // The new font is built by the next call to font(), so changes with no text drawn between them
    // cost nothing. References font() returned earlier end here.
    font_.reset();
}

const QFont& DrawContext::font() const {
    if (!font_) font_ = fontFor(fontDesc_);
    return *font_;
}

// The setters return the previous value so that a caller can put it back; colours keep only their
// lower three bytes.
ColorRef DrawContext::setTextColor(ColorRef c) { return std::exchange(textColor_, c & 0xFFFFFF); }
ColorRef DrawContext::setBkColor(ColorRef c) { return std::exchange(bkColor_, c & 0xFFFFFF); }
BkMode DrawContext::setBkMode(BkMode mode) { return std::exchange(bkMode_, mode); }
StretchMode DrawContext::setStretchBltMode(StretchMode mode) {
    return std::exchange(stretchMode_, mode);
}

void DrawContext::lineTo(int x, int y) {
    // The current position moves even when nothing is drawn, so a chain of lines continues from
    // the right point under a null pen or on an empty target.
    const int x0 = std::exchange(posX_, x);
    const int y0 = std::exchange(posY_, y);
    if (pen_.style == static_cast<int>(PenStyle::Null) || target_.empty()) return;
    if (pen_.width <= 1 && isSolidPen(pen_)) {
        // Bresenham, leaving out the end point as the classic LineTo does.
        const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
        const int stepX = x0 < x ? 1 : -1, stepY = y0 < y ? 1 : -1;
        int err = dx + dy;
        int px = x0, py = y0;
        // dy is negative, and err weighs the two directions against each other. From (0,0) to
        // (3,1) err starts at 2 and the pixels set are (0,0), (1,0) and (2,1). Equal end points
        // draw nothing.
        while (px != x || py != y) {
            target_.setPixel(px, py, pen_.color);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                px += stepX;
            }
            if (e2 <= dx) {
                err += dx;
                py += stepY;
            }
        }
        return;
    }
    const PenDesc pen = pen_;
    // Unlike the direct path, this one covers the end point too, with a round cap.
    paintOn(target_, [&](QPainter& p) {
        p.setPen(QPen(qColor(pen.color), std::max(1, pen.width), qPenStyle(pen.style), Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawLine(x0, y0, x, y);
    });
}

void DrawContext::rectangle(int left, int top, int right, int bottom) {
    // An empty `keep` clamps to equal sides, so the whole inside is filled.
    rectangleAround(left, top, right, bottom, Rect{});
}

// Corners may come in any order, and right and bottom are exclusive. `keep` spares pixels only
// from a solid brush; a hatch and the pen's frame are drawn over it.
void DrawContext::rectangleAround(int left, int top, int right, int bottom, const Rect& keep) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom || target_.empty()) return;
    if (brush_.style == static_cast<int>(BrushStyle::Solid)) {
        // The part of the rectangle outside `keep`: above, below, then the
        // two sides of the band `keep` spans.
        const int kl = std::clamp(keep.left, left, right);
        const int kr = std::clamp(keep.right, left, right);
        const int kt = std::clamp(keep.top, top, bottom);
        const int kb = std::clamp(keep.bottom, top, bottom);
        // A `keep` wholly outside the rectangle also ends here, because clamping brings its sides
        // together.
        if (kl >= kr || kt >= kb) {
            target_.fill(left, top, right, bottom, brush_.color);
        } else {
            // The four parts do not overlap. For a rectangle of 100 by 50 and a `keep` from
            // (20,10) to (60,30), they are rows 0 to 9, rows 30 to 49, and in between columns 0 to
            // 19 and 60 to 99.
            target_.fill(left, top, right, kt, brush_.color);
            target_.fill(left, kb, right, bottom, brush_.color);
            target_.fill(left, kt, kl, kb, brush_.color);
            target_.fill(kr, kt, right, kb, brush_.color);
        }
    } else if (brush_.style == static_cast<int>(BrushStyle::Hatched)) {
        // In opaque mode the gaps between hatch lines take the background colour; otherwise what
        // was there shows through.
        if (bkMode_ == BkMode::Opaque) target_.fill(left, top, right, bottom, bkColor_);
        const BrushDesc brush = brush_;
        paintOn(target_, [&](QPainter& p) {
            p.fillRect(QRect(left, top, right - left, bottom - top),
                       QBrush(qColor(brush.color), qHatch(brush.hatch)));
        });
    }
    if (pen_.style == static_cast<int>(PenStyle::Null)) return;
    // Only thin patterned pens need the painter; wider ones go on to the bands below and come out
    // solid.
    if (!isSolidPen(pen_) && pen_.width <= 1) {
        const PenDesc pen = pen_;
        paintOn(target_, [&](QPainter& p) {
            p.setPen(QPen(qColor(pen.color), 1, qPenStyle(pen.style)));
            p.setBrush(Qt::NoBrush);
            // A one-pixel outline covers one pixel more than the size given to Qt: from 0 to 10
            // the size is 9 and columns 0 to 9 are drawn.
            p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
        });
        return;
    }
    // The pen lies inside the rectangle, bands of its width along each edge.
    const int w = std::max(1, pen_.width);
    // The bands from opposite edges would meet, as with a pen 3 wide on a rectangle 6 wide, so the
    // pen covers it all.
    if (2 * w >= right - left || 2 * w >= bottom - top) {
        target_.fill(left, top, right, bottom, pen_.color);
        return;
    }
    target_.fill(left, top, right, top + w, pen_.color);
    target_.fill(left, bottom - w, right, bottom, pen_.color);
    target_.fill(left, top + w, left + w, bottom - w, pen_.color);
    target_.fill(right - w, top + w, right, bottom - w, pen_.color);
}

void DrawContext::fillRect(const Rect& r, ColorRef c) {
    target_.fill(r.left, r.top, r.right, r.bottom, c);
}

void DrawContext::arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                      int endY) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right - left < 1 || bottom - top < 1 || pen_.style == static_cast<int>(PenStyle::Null))
        return;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    // Only the direction from the centre counts, so the points need not lie on the ellipse. The
    // vertical difference is reversed because y grows downwards while Qt's angles run
    // counterclockwise: a point straight above the centre gives 90.
    const double a0 = std::atan2(cy - startY, startX - cx) * kDegrees;
    const double a1 = std::atan2(cy - endY, endX - cx) * kDegrees;
    // The arc runs counterclockwise from start to end, so the span has to be positive: from 90 to
    // 0 it is -90 and becomes 270. Equal directions give 360, the full ellipse.
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    if (startX == endX && startY == endY) span = 360.0;
    const PenDesc pen = pen_;
    paintOn(target_, [&](QPainter& p) {
        p.setPen(QPen(qColor(pen.color), std::max(1, pen.width), qPenStyle(pen.style)));
        // Qt counts angles in sixteenths of a degree. The size is one less so that the outline
        // stays inside the exclusive right and bottom edges.
        p.drawArc(QRectF(left, top, right - left - 1, bottom - top - 1),
                  static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
    });
}

ColorRef DrawContext::setPixel(int x, int y, ColorRef c) {
    if (!target_.contains(x, y) || target_.empty()) return kInvalidColor;
    target_.setPixel(x, y, c);
    return target_.pixel(x, y);
}

ColorRef DrawContext::getPixel(int x, int y) const { return target_.pixel(x, y); }

bool DrawContext::extFloodFill(int x, int y, ColorRef color, FloodFillType type) {
    if (target_.empty() || !target_.contains(x, y) ||
        brush_.style == static_cast<int>(BrushStyle::Null))
        return false;
    color &= 0xFFFFFF;
    const int w = target_.width, h = target_.height;
    // Marks filled pixels, because colour alone cannot tell them: in border mode a filled pixel
    // still differs from the border colour, and in the other mode the fill may equal the colour
    // being replaced. Without the marks the loop could run for ever.
    std::vector<std::uint8_t> done(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    auto at = [w](int px, int py) {
        return static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
               static_cast<std::size_t>(px);
    };
    auto inside = [&](int px, int py) {
        if (done[at(px, py)]) return false;
        const ColorRef c = target_.pixel(px, py);
        return type == FloodFillType::Border ? c != color : c == color;
    };
    if (!inside(x, y)) return false;
    const ColorRef fill = brush_.color;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // An earlier run may have filled this seed after it was pushed.
        if (!inside(sx, sy)) continue;
        int l = sx, r = sx;
        while (l > 0 && inside(l - 1, sy)) --l;
        while (r + 1 < w && inside(r + 1, sy)) ++r;
        for (int i = l; i <= r; ++i) {
            done[at(i, sy)] = 1;
            target_.setPixel(i, sy, fill);
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const bool in = inside(i, ny);
                // One seed per unbroken run is enough, since the run is widened when the seed is
                // taken. If four pixels test in, in, out, in, seeds go to the first and the
                // fourth. Only pixels directly above and below are looked at, so the fill does not
                // slip through diagonal gaps.
                if (in && !inRun) seeds.emplace_back(i, ny);
                inRun = in;
            }
        }
    }
    return true;
}

Rect DrawContext::measureText(const QString& text) const {
    const QFontMetrics fm(font());
    Advances advances(fm);
    return {0, 0, advances.width(text), fm.height()};
}

// Draws the text as a single line just as given: prefixes, tabs and line breaks get no treatment
// here, and the current position stays put.
void DrawContext::textOut(int x, int y, const QString& text) {
    const QFontMetrics fm(font());
    const int width = Advances(fm).width(text);
    if (bkMode_ == BkMode::Opaque) target_.fill(x, y, x + width, y + fm.height(), bkColor_);
    const QFont f = font();
    const ColorRef colour = textColor_;
    paintOn(target_, [&](QPainter& p) {
        p.setFont(f);
        p.setPen(qColor(colour));
        // y is the top of the text, while Qt places text by its baseline, one ascent lower.
        p.drawText(QPoint(x, y + fm.ascent()), text);
    });
}

int DrawContext::drawText(const QString& text, Rect& rect, unsigned format) {
    const QFont f = font();
    const QFontMetrics fm(f);
    Advances advances(fm);
    const QStringList lines = layoutLines(text, advances, rect.width(), format);
    const int lineHeight = fm.height();
    const int total = lineHeight * static_cast<int>(lines.size());
    // Measures only: the left and top stay, the right and bottom move to fit the text, and nothing
    // is drawn. An overflowing word can make the rectangle wider than it was.
    if (format & TextFormat::CalcRect) {
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, advances.width(line));
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }
    int y = rect.top;
    if (format & TextFormat::SingleLine) {
        if (format & TextFormat::Bottom)
            y = rect.bottom - total;
        else if (format & TextFormat::VCenter)
            y = rect.top + (rect.height() - total) / 2;
    }
    const int firstY = y;
    const bool clip = !(format & TextFormat::NoClip);
    const Rect bounds = rect;
    const ColorRef colour = textColor_, background = bkColor_;
    const bool opaque = bkMode_ == BkMode::Opaque;
    paintOn(target_, [&](QPainter& p) {
        if (clip) p.setClipRect(QRect(bounds.left, bounds.top, bounds.width(), bounds.height()));
        p.setFont(f);
        p.setPen(qColor(colour));
        int lineTop = firstY;
        for (const QString& line : lines) {
            const int width = advances.width(line);
            int x = bounds.left;
            if (format & TextFormat::Right)
                x = bounds.right - width;
            else if (format & TextFormat::Center)
                x = bounds.left + (bounds.width() - width) / 2;
            // The background covers each line's own width, not the whole rectangle, and empty
            // lines get none.
            if (opaque && width > 0)
                p.fillRect(QRect(x, lineTop, width, lineHeight), qColor(background));
            p.drawText(QPoint(x, lineTop + fm.ascent()), line);
            lineTop += lineHeight;
        }
    });
    // For a line moved down, the result reaches from the rectangle's top to the bottom of the
    // text: 7 + 16 = 23 when 16 is centred in 30. Otherwise it is the height of the lines.
    return (format & (TextFormat::VCenter | TextFormat::Bottom)) &&
                   (format & TextFormat::SingleLine)
               ? firstY - rect.top + total
               : total;
}

bool bitBlt(DrawContext& dst, int x, int y, int w, int h, const DrawContext& src, int sx, int sy,
            RasterOp rop) {
    // The result only says that both surfaces have pixels, not how much was copied.
    if (dst.target().empty() || src.target().empty()) return false;
    copyPixels(dst.target(), x, y, w, h, src.target(), sx, sy, rop);
    return true;
}

bool stretchBlt(DrawContext& dst, int x, int y, int w, int h, const DrawContext& src, int sx,
                int sy, int sw, int sh, RasterOp rop) {
    if (dst.target().empty() || src.target().empty()) return false;
    stretchPixels(dst.target(), x, y, w, h, src.target(), sx, sy, sw, sh, rop);
    return true;
}

bool stretchBltFromReduced(DrawContext& dst, int x, int y, int w, int h, const DrawContext& src,
                           int fullWidth, int fullHeight, int sx, int sy, int sw, int sh,
                           RasterOp rop) {
    if (dst.target().empty() || src.target().empty()) return false;
    // The full size is passed in because a rounded reduced side cannot give it back: 101 halves to
    // 50 or 51, and neither doubles to 101.
    stretchPixelsFromReduced(dst.target(), x, y, w, h, src.target(), fullWidth, fullHeight, sx, sy,
                             sw, sh, rop);
    return true;
}

}  // namespace ostrel
