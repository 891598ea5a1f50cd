#pragma once

// A printer as the monitor printout draws on it: a page of device pixels
// with a font, text measuring, a line of text at a position, a picture
// scaled into a rectangle, a new page, the end of the job and its abort.
// Plain C++ so the layout (client/session/printout/monitor_printout.h) runs without
// a printer; the Qt one is QtPrintSurface (client/foundation/ui/qt_print_surface.h).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Why a printout stopped. The numbers are shown to the user with the
// description (PrintErrorMessage).
enum class PrintError : int {
    None = 0,
    NoPrinter = 1,      // no default printer
    StartFailed = 2,    // the job or its output file could not be opened
    PageFailed = 3,     // a new page could not be started
    EndFailed = 4,      // the job could not be finished
    FontHasNoSize = 5,  // the printout font measures 0
};

// "<number> - <description>".
std::u16string PrintErrorMessage(PrintError error);

// A picture to print: 32-bit pixels 0xAARRGGBB, row by row, top down.
struct PrintPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct PrintTextSize {
    double width = 0;
    double height = 0;
};

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // The drawable page in device pixels; a surface that cannot print
    // (no printer) gives its error here and the printout stops.
    virtual PrintError Open() = 0;
    virtual int ScaleWidth() const = 0;
    virtual int ScaleHeight() const = 0;
    // The device pixels per inch of the page.
    virtual int DotsPerInch() const = 0;
    virtual void SetFont(std::string_view name, double points, bool bold) = 0;
    virtual PrintTextSize TextSize(std::u16string_view text) const = 0;
    // Drawing starts the job when it is the first thing drawn.
    virtual PrintError PrintText(double x, double y, std::u16string_view text) = 0;
    virtual PrintError DrawPicture(const PrintPicture& picture, double x, double y, double width,
                                   double height) = 0;
    virtual PrintError NewPage() = 0;
    // Sends the job (called only when something was drawn).
    virtual PrintError End() = 0;
    // Drops the job: nothing of it is sent or left behind.
    virtual void Abort() = 0;
    // The file an ended job was written to when it went to a file (a
    // machine without a printer prints into one); empty otherwise.
    virtual std::filesystem::path OutputFile() const { return {}; }
};

// What the message window says when a job is over: the error
// (PrintErrorMessage), or where a job that went to a file was written;
// empty for a job sent to a printer.
std::u16string PrintOutcomeMessage(PrintError error, const PrintSurface& surface);

}  // namespace ostrel
