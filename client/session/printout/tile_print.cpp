#include "client/session/printout/tile_print.h"

#include <algorithm>
#include <cmath>

#include "client/foundation/ui/qt_print_surface.h"

namespace ostrel {

PrintError PrintTilePicture(PrintSurface& surface, const PrintPicture& picture) {
    if (const PrintError error = surface.Open(); error != PrintError::None) return error;
    const auto failed = [&surface](PrintError error) {
        surface.Abort();
        return error;
    };
    // The job starts with a blank line, as a printout that begins with text.
    if (const PrintError error = surface.PrintText(0, 0, u" "); error != PrintError::None)
        return failed(error);
    // Decided: the picture keeps the size it had on the screen, taken as 96
    // dots per inch, and is shrunk to fit the page. Printed pixel for pixel
    // ("in its own size") it would come out one sixth as large on a 600-dpi
    // printer, and smaller still on finer ones.
    const int dpi = surface.DotsPerInch() > 0 ? surface.DotsPerInch() : kScreenDotsPerInch;
    double width = static_cast<double>(picture.width) * dpi / kScreenDotsPerInch;
    double height = static_cast<double>(picture.height) * dpi / kScreenDotsPerInch;
    if (width > 0 && height > 0) {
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

void PrintTileShowingOutcome(const PrintPicture& picture,
                             const std::function<std::unique_ptr<PrintSurface>()>& printer,
                             const std::function<void(const std::u16string&)>& show) {
    std::unique_ptr<PrintSurface> surface = printer ? printer() : QtPrintSurface::DefaultPrinter();
    const PrintError error = PrintTilePicture(*surface, picture);
    if (const std::u16string message = PrintOutcomeMessage(error, *surface); !message.empty())
        show(message);
}

}  // namespace ostrel
