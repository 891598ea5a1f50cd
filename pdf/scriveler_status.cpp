/*
 * Turns a status code into its fixed description and into the numbered text that EndDoc returns,
 * such as "61 - Disk full".
 */
#include "pdf/scriveler_status.h"

namespace ostrel {

std::string_view ScrivelerStatus::description() const {
    switch (code) {
        case ScrivelerErrc::None:
            return "";
        case ScrivelerErrc::Overflow:
            return "Overflow";
        case ScrivelerErrc::SubscriptOutOfRange:
            return "Subscript out of range";
        case ScrivelerErrc::DiskFull:
            return "Disk full";
        case ScrivelerErrc::PermissionDenied:
            return "Permission denied";
        case ScrivelerErrc::PathFileAccessError:
            return "Path/File access error";
        case ScrivelerErrc::PathNotFound:
            return "Path not found";
        case ScrivelerErrc::PrinterError:
            return "Printer error";
    }
    // Reached only by a number cast to the enum without a case above. A new error code needs its
    // own case, or it is described as unknown.
    return "Unknown error";
}

std::string ScrivelerStatus::text() const {
    if (ok()) return {};
    return std::to_string(number()) + " - " + std::string(description());
}

}  // namespace ostrel
