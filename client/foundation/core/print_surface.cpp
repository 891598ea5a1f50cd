/*
 * Turns the outcome of a print job into the text shown to the user: a numbered description for an
 * error, the path for a job written to a file, or nothing.
 */
#include "client/foundation/core/print_surface.h"

#include <string>

#include "client/foundation/core/code_page.h"

namespace ostrel {

std::u16string PrintErrorMessage(PrintError error) {
    // Stays empty for a value outside the enumeration, which then shows as its number and the dash
    // alone.
    const char* description = "";
    switch (error) {
        case PrintError::None:
            description = "No error";
            break;
        case PrintError::NoPrinter:
            description = "There is no default printer";
            break;
        case PrintError::StartFailed:
            description = "The print job could not be started";
            break;
        case PrintError::PageFailed:
            description = "A new page could not be started";
            break;
        case PrintError::EndFailed:
            description = "The print job could not be finished";
            break;
        case PrintError::FontHasNoSize:
            description = "The printout font has no size";
            break;
    }
    const std::string text =
        std::to_string(static_cast<int>(error)) + " - " + std::string(description);
    // Widens char by char, which is right only while the descriptions are plain ASCII.
    return std::u16string(text.begin(), text.end());
}

std::u16string PrintOutcomeMessage(PrintError error, const PrintSurface& surface) {
    // The error comes first, so the surface is asked for its file only after a job without one.
    if (error != PrintError::None) return PrintErrorMessage(error);
    const std::filesystem::path file = surface.OutputFile();
    if (file.empty()) return {};
    return u"The printout was written to " + utf8ToUtf16(file.string());
}

}  // namespace ostrel
