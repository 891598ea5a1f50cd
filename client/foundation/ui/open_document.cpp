/*
 * Hands an existing regular file to the desktop's associated program, making the path absolute
 * first because a file URL has no working directory to resolve a relative one.
 */
#include "client/foundation/ui/open_document.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <system_error>

namespace ostrel {

bool OpenDocument(const std::filesystem::path& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(absolute.c_str())));
}

}  // namespace ostrel
