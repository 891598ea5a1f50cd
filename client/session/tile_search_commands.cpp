/*
 * Maps a pixel selection on a tile to whole percent of its source picture, and prints a picture as
 * a job of its own. The two functions share no state. The mapping stays in double until each
 * result is rounded once, then limited; printing goes from opening through blank text and picture
 * to the end, and a failure after the opening aborts the job.
 */
#include "client/session/tile_search_commands.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Rounded to the nearest whole number, halves to even; values far outside
// any picture are held at a bound so that no conversion overflows.
std::int32_t roundEven(double value) {
    // Clamping would let a NaN through, and converting one to an integer is undefined.
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(value, -1e9, 1e9)));
}

}  // namespace

std::optional<PercentArea> SelectionInPercent(const TSWMonitor& t, float x1, float y1, float x2,
                                              float y2) {
    if (t.DstWidth == 0 || t.DstHeight == 0 || t.SrcImageWidth == 0 || t.SrcImageHeight == 0)
        return std::nullopt;
    const double left = std::min(x1, x2);
    const double top = std::min(y1, y2);
    // Both edge pixels count: 100 to 299 is 200 wide, and a single point is 1.
    const double width = std::abs(static_cast<double>(x2) - x1) + 1;
    const double height = std::abs(static_cast<double>(y2) - y1) + 1;
    const double relativeLeft = left - (t.Left + t.DstLeft);
    const double relativeTop = top - (t.Top + t.DstTop);
    const double kx = static_cast<double>(t.SrcWidth) / t.DstWidth;
    const double ky = static_cast<double>(t.SrcHeight) / t.DstHeight;

    PercentArea area;
    // With all offsets 0, 400 destination pixels showing 800 of a 1600-pixel picture give kx = 2:
    // the selection 100 to 299 starts at 12.5, rounded to 12, and is 25 wide.
    area.x = roundEven((relativeLeft * kx + t.SrcLeft) * 100 / t.SrcImageWidth);
    area.y = roundEven((relativeTop * ky + t.SrcTop) * 100 / t.SrcImageHeight);
    area.width = roundEven(width * 100 * kx / t.SrcImageWidth);
    area.height = roundEven(height * 100 * ky / t.SrcImageHeight);
    area.width = std::clamp(area.width, 1, 100);
    area.height = std::clamp(area.height, 1, 100);
    area.x = std::max(area.x, 0);
    area.y = std::max(area.y, 0);
    // The position gives way, not the size: x 95 with width 10 becomes 90. As width is at most
    // 100, x stays at 0 or more.
    if (area.x + area.width > 100) area.x = 100 - area.width;
    if (area.y + area.height > 100) area.y = 100 - area.height;
    return area;
}

PrintError PrintTilePicture(PrintSurface& surface, const PrintPicture& picture) {
    if (const PrintError error = surface.Open(); error != PrintError::None) return error;
    const auto failed = [&surface](PrintError error) {
        surface.Abort();
        return error;
    };
    // The job starts with a blank line, as a printout that begins with text.
    if (const PrintError error = surface.PrintText(0, 0, u" "); error != PrintError::None)
        return failed(error);
    const int dpi = surface.DotsPerInch() > 0 ? surface.DotsPerInch() : kScreenDotsPerInch;
    double width = static_cast<double>(picture.width) * dpi / kScreenDotsPerInch;
    double height = static_cast<double>(picture.height) * dpi / kScreenDotsPerInch;
    if (width > 0 && height > 0) {
        // One factor for both sides keeps the proportions, and 1.0 prevents enlarging: 6000 units
        // on a page 4800 wide give 0.8 if the height fits.
        const double shrink =
            std::min({1.0, surface.ScaleWidth() / width, surface.ScaleHeight() / height});
        if (shrink > 0) {
            width *= shrink;
            height *= shrink;
        }
        if (const PrintError error = surface.DrawPicture(picture, 0, 0, width, height);
            error != PrintError::None)
            return failed(error);
    }
    if (const PrintError error = surface.End(); error != PrintError::None) return failed(error);
    return PrintError::None;
}

}  // namespace ostrel
