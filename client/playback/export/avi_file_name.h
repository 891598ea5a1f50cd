#pragma once

// Where an export goes. The file is named after the source, and that name
// comes from the server: it is made into a plain file name first, so that
// whatever the server sends, the export lands in the exports folder and
// nothing outside it is created or replaced.

#include <filesystem>
#include <string>

#include "base/byte_string.h"
#include "client/foundation/core/code_page.h"

namespace ostrel {

// Longest name kept, in bytes of UTF-8, before ".avi".
inline constexpr std::size_t kExportNameMaxBytes = 100;

// The file name (without extension, UTF-8) for a source name in the code
// page: "/", "\", ":" and control characters become "_", leading dots are
// dropped, at most kExportNameMaxBytes bytes of whole characters are kept,
// and a name with nothing left is "export".
std::string SanitizeExportName(ByteView sourceName, const CodePage& codePage = activeCodePage());

// <data folder>/exports.
std::filesystem::path ExportsFolder();

// <folder>/<sanitised name>.avi
std::filesystem::path AviExportPath(const std::filesystem::path& folder, ByteView sourceName,
                                    const CodePage& codePage = activeCodePage());

}  // namespace ostrel
