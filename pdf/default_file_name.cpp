#include "pdf/default_file_name.h"

#include <filesystem>

#include "client/foundation/core/data_folder.h"

namespace ostrel::scrivel {

namespace {

constexpr const char* kFileName = "qmpdf.pdf";

}  // namespace

std::string defaultPdfFileName() {
    // Only the name: the folder is made by whoever writes the file, so a
    // printer object that never prints leaves nothing behind.
    const std::filesystem::path folder = dataFolderLocation();
    return folder.empty() ? std::string(kFileName) : (folder / kFileName).string();
}

}  // namespace ostrel::scrivel
