#pragma once

// The one-page PDF report of a text count: a title, who made it and when,
// the scanned period and a table with one row per filter and one column per
// source holding the hit counts. It is drawn through ReportCanvas, the few
// members of the PDF printer it needs, so the order of the calls and every
// coordinate can be checked against a recording canvas as well as in the
// real file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

class SystemPrinter;

// The members of the PDF printer the report uses. Texts are UTF-8;
// coordinates are in the current scale mode.
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    virtual void SetFileName(const std::string& path) = 0;
    virtual void SetPageSize(std::int32_t width, std::int32_t height) = 0;
    virtual void SetScaleMode(std::int16_t mode) = 0;
    virtual void SetCurrentX(float x) = 0;
    virtual void SetCurrentY(float y) = 0;
    virtual void SetFontSize(float size) = 0;
    virtual void SetFontName(const std::string& name) = 0;
    virtual void SetFontBold(bool bold) = 0;
    virtual void SetForeColor(std::int32_t colour) = 0;
    virtual void PrintText(std::string_view text) = 0;
    // 0 when the printer cannot measure.
    virtual float TextWidth(std::string_view text) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2) = 0;
    // "" when the file was written, else "<number> - <description>".
    virtual std::string EndDoc() = 0;
};

// The period a count covered: whole days and seconds of the day.
struct TextCountPeriod {
    double startDate = 0;
    std::int32_t startSeconds = 0;
    double endDate = 0;
    std::int32_t endSeconds = 0;

    friend bool operator==(const TextCountPeriod&, const TextCountPeriod&) = default;
};

// Everything the report shows. Names are bytes in the client's code page.
struct TextCountReportData {
    std::vector<ByteString> sourceNames;  // one per column
    std::vector<ByteString> filterNames;  // one per row
    // counts[k][j]: hits of filter j in source k; a missing entry prints 0.
    std::vector<std::vector<std::int32_t>> counts;
    TextCountPeriod period;
    std::string createdAt;  // UTF-8: the local short date and the time with seconds
    ByteString userName;
};

// Report layout, in millimetres.
namespace text_count_report {
inline constexpr float kTableLeft = 5;
inline constexpr float kFirstColumn = 46;
inline constexpr float kTableTop = 50;
inline constexpr float kRowHeight = 5;
inline constexpr float kWidestTable = 260;
inline constexpr float kNumberedColumnWidth = 12;
inline constexpr std::size_t kLabelCharacters = 20;
inline constexpr std::int32_t kHeadingColour = 0xFF0000;
}  // namespace text_count_report

// Draws the report into `fileName` and writes it; gives EndDoc's result.
std::string DrawTextCountReport(ReportCanvas& canvas, const TextCountReportData& data,
                                const std::string& fileName);

// Whether the printer the PDF library measures through can measure text.
bool CheckPrinter(SystemPrinter& printer);

// A canvas over a new Scriveler on `printer`.
std::unique_ptr<ReportCanvas> MakeScrivelerCanvas(std::shared_ptr<SystemPrinter> printer);

}  // namespace ostrel
