#include "pdf/default_file_name.h"

#include <cstdlib>
#include <string_view>

namespace ostrel::scrivel {

namespace {

constexpr std::string_view kFileName = "qmpdf.pdf";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string joined(std::string folder, std::string_view name) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + std::string(name);
}

std::string dataFolder() {
    if (std::string home = environment("OSTREL2_HOME"); !home.empty()) return home;
    if (std::string xdg = environment("XDG_DATA_HOME"); !xdg.empty()) return joined(xdg, "Ostrel2");
    if (std::string home = environment("HOME"); !home.empty()) {
        return joined(home, ".local/share/Ostrel2");
    }
    return {};
}

}  // namespace

std::string defaultPdfFileName() {
    const std::string folder = dataFolder();
    return folder.empty() ? std::string(kFileName) : joined(folder, kFileName);
}

}  // namespace ostrel::scrivel
