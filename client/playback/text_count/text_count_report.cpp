/*
 * Lays out the text count table as a fixed sequence of calls on a canvas, and supplies the canvas
 * that passes those calls to the PDF library. Position, font and colour stay in force until
 * changed, so moving one call alters what is drawn or measured after it. The column width is
 * settled before the grid, because the right edge and the centring derive from it. The outcome
 * reaches the caller as EndDoc's text.
 */
#include "client/playback/text_count/text_count_report.h"

#include <algorithm>
#include <utility>

#include "base/date_time_lib.h"
#include "client/foundation/core/code_page.h"
#include "pdf/scriveler.h"
#include "pdf/system_printer.h"

namespace ostrel {

namespace {

using namespace text_count_report;

std::string utf8(ByteView bytes) { return activeCodePage().toUtf8(bytes); }

// The time is passed as a fraction of a day: 64800 seconds / 86400 = 0.75, which is 18:00:00.
std::string periodEnd(double date, std::int32_t seconds) {
    return DateTimeLib::FormatDateDmy(date) + " " +
           DateTimeLib::FormatTimeHms(static_cast<double>(seconds) / 86400.0);
}

// Both indexes are checked because the rows of counts may be fewer or shorter than the name lists.
std::int32_t countAt(const TextCountReportData& data, std::size_t source, std::size_t filter) {
    if (source >= data.counts.size() || filter >= data.counts[source].size()) return 0;
    return data.counts[source][filter];
}

class ScrivelerCanvas final : public ReportCanvas {
public:
    explicit ScrivelerCanvas(std::shared_ptr<SystemPrinter> printer)
        : printer_(std::move(printer)) {}

    void SetFileName(const std::string& path) override { printer_.SetFileName(path); }
    void SetPageSize(std::int32_t width, std::int32_t height) override {
        (void)printer_.SetPageSize(width, height);
    }
    void SetScaleMode(std::int16_t mode) override { (void)printer_.SetScaleMode(mode); }
    void SetCurrentX(float x) override { printer_.SetCurrentX(x); }
    void SetCurrentY(float y) override { printer_.SetCurrentY(y); }
    void SetFontSize(float size) override { printer_.SetFontSize(size); }
    void SetFontName(const std::string& name) override { printer_.SetFontName(name); }
    void SetFontBold(bool bold) override { printer_.SetFontBold(bold); }
    void SetForeColor(std::int32_t colour) override { printer_.SetForeColor(colour); }
    void PrintText(std::string_view text) override { (void)printer_.PrintText(text); }
    // A failed measurement becomes 0, so centred text then starts at the middle of its column.
    float TextWidth(std::string_view text) override {
        const auto width = printer_.TextWidth(text);
        return width.ok() ? width.value : 0.0f;
    }
    void DrawLine(float x1, float y1, float x2, float y2) override {
        (void)printer_.DrawLine(x1, y1, x2, y2);
    }
    std::string EndDoc() override { return printer_.EndDoc(); }

private:
    Scriveler printer_;
};

}  // namespace

std::string DrawTextCountReport(ReportCanvas& canvas, const TextCountReportData& data,
                                const std::string& fileName) {
    const std::size_t sources = data.sourceNames.size();
    const std::size_t filters = data.filterNames.size();

    canvas.SetFileName(fileName);
    canvas.SetPageSize(792, 612);
    canvas.SetScaleMode(scale_mode::kMillimetres);

    canvas.SetCurrentX(100);
    canvas.SetCurrentY(20);
    canvas.SetFontSize(24);
    canvas.SetFontName("Courier");
    canvas.SetFontBold(true);
    canvas.PrintText("Ostrel 2 Report");
    canvas.SetFontSize(9);
    canvas.SetFontBold(false);

    canvas.SetCurrentX(10);
    canvas.SetCurrentY(30);
    canvas.PrintText("Created: " + data.createdAt + " by " + utf8(data.userName) + ".");
    canvas.SetCurrentX(10);
    // Only X is set back; the height is wherever the previous PrintText left it.
    canvas.PrintText(
        "Scanned period: " + periodEnd(data.period.startDate, data.period.startSeconds) + "  -  " +
        periodEnd(data.period.endDate, data.period.endSeconds));
    canvas.SetForeColor(0);

    // Column width: the longest source name in capital A's, plus a margin.
    std::size_t longest = 0;
    for (const ByteString& name : data.sourceNames) longest = std::max(longest, name.size());
    // Measured in the regular 9 point Courier set above, which the names are also printed in.
    // Courier is fixed-pitch, so capital A's stand for any letters.
    float width = canvas.TextWidth(std::string(longest, 'A')) + 4;
    // With 30 mm columns, 8 sources take 240 and keep their names; 9 take 270, exceed 260 and get
    // numbers with a legend instead.
    const bool numbered = width * static_cast<float>(sources) > kWidestTable;
    if (numbered) width = kNumberedColumnWidth;
    const auto columnLeft = [&](std::size_t k) {
        return kFirstColumn + width * static_cast<float>(k);
    };
    const float right = columnLeft(sources);
    // One heading row plus one row per filter: 4 filters give 50 + 5 + 20 = 75.
    const float bottom = kTableTop + kRowHeight + kRowHeight * static_cast<float>(filters);

    canvas.DrawLine(kTableLeft, kTableTop, right, kTableTop);
    for (std::size_t j = 0; j < filters; ++j) {
        const float y = kTableTop + kRowHeight * static_cast<float>(j + 1);
        canvas.DrawLine(kTableLeft, y, right, y);
        canvas.SetCurrentX(6);
        canvas.SetCurrentY(y);
        canvas.SetFontBold(false);
        const ByteString& label = data.filterNames[j];
        // Cut before conversion, so the cut cannot split a UTF-8 sequence. Twenty Courier
        // characters at 9 points take about 38 mm, which fits between 6 and the first column at
        // 46.
        canvas.PrintText(utf8(ByteView(label).substr(0, kLabelCharacters)));
        for (std::size_t k = 0; k < sources; ++k) {
            const std::string text = std::to_string(countAt(data, k, j));
            canvas.SetCurrentY(y);
            // Centred: a 4 mm text in a 30 mm column starting at 46 begins at 59.
            canvas.SetCurrentX(columnLeft(k) + (width - canvas.TextWidth(text)) / 2);
            canvas.PrintText(text);
            canvas.DrawLine(columnLeft(k), kTableTop, columnLeft(k), bottom);
        }
    }
    canvas.DrawLine(kTableLeft, bottom, right, bottom);
    // A diagonal splits the corner cell, with the row caption below it and the column caption
    // above.
    canvas.DrawLine(kTableLeft, kTableTop, kFirstColumn, kTableTop + kRowHeight);
    canvas.SetCurrentX(6);
    canvas.SetCurrentY(51);
    canvas.PrintText("Event");
    canvas.SetCurrentX(34);
    canvas.SetCurrentY(50);
    canvas.PrintText("Source");
    canvas.DrawLine(kFirstColumn, kTableTop, kFirstColumn, bottom);
    canvas.DrawLine(kTableLeft, kTableTop, kTableLeft, bottom);

    // The font changes before the headings are measured, so the numbers are centred at their
    // printed size.
    if (numbered) {
        canvas.SetFontBold(true);
        canvas.SetFontSize(12);
    }
    canvas.SetForeColor(kHeadingColour);
    for (std::size_t k = 0; k < sources; ++k) {
        const std::string heading = numbered ? std::to_string(k + 1) : utf8(data.sourceNames[k]);
        canvas.SetCurrentY(kTableTop);
        canvas.SetCurrentX(columnLeft(k) + (width - canvas.TextWidth(heading)) / 2);
        canvas.PrintText(heading);
    }
    if (numbered) {
        canvas.SetForeColor(0);
        // The legend starts one row height below the table: with 4 filters at 80, the bottom line
        // being at 75.
        canvas.SetCurrentY(60 + kRowHeight * static_cast<float>(filters));
        for (std::size_t k = 0; k < sources; ++k) {
            canvas.SetCurrentX(6);
            canvas.PrintText(std::to_string(k + 1) + " - " + utf8(data.sourceNames[k]));
        }
    }
    return canvas.EndDoc();
}

// Tries a real measurement, since the layout depends on text widths and the canvas would hide a
// failure as 0.
bool CheckPrinter(SystemPrinter& printer) { return printer.TextHeight("test").ok(); }

std::unique_ptr<ReportCanvas> MakeScrivelerCanvas(std::shared_ptr<SystemPrinter> printer) {
    return std::make_unique<ScrivelerCanvas>(std::move(printer));
}

}  // namespace ostrel
