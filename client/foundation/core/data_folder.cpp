/*
 * Finds where the client keeps its own files and where it reads its assets. The data folder comes
 * from environment variables, the assets folder from the path of the running program, and
 * findAsset searches them in that order. File system errors are taken as error codes and turned
 * into an empty or negative result, or ignored.
 */
#include "client/foundation/core/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace ostrel {

namespace {

// A variable set to nothing counts as not set, so the caller moves on to its next choice.
std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return {};
    return std::filesystem::path(value);
}

// An embedded zero byte is refused as well, because the system would end the path there and open a
// different name from the one checked.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// The error code form returns false for a missing or unreadable path where the other overload
// would throw.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path dataFolderLocation() {
    // This variable names the folder itself, while the two below name a parent: with
    // XDG_DATA_HOME=/d the result is /d/Ostrel2.
    if (std::filesystem::path folder = environmentPath("OSTREL2_HOME"); !folder.empty())
        return folder;
    if (std::filesystem::path dataHome = environmentPath("XDG_DATA_HOME"); !dataHome.empty()) {
        return dataHome / "Ostrel2";
    }
    if (std::filesystem::path home = environmentPath("HOME"); !home.empty()) {
        return home / ".local" / "share" / "Ostrel2";
    }
    return {};
}

std::filesystem::path dataFolder() {
    std::filesystem::path folder = dataFolderLocation();
    // Without any home at all, files still need a place that exists.
    if (folder.empty()) folder = std::filesystem::path("/tmp") / ".local" / "share" / "Ostrel2";
    std::error_code error;
    // An existing folder is no error here.
    std::filesystem::create_directories(folder, error);
    return folder;
}

// Asking for the path also creates the data folder, through dataFolder().
std::filesystem::path dataFilePath(std::string_view fileName) {
    return dataFolder() / std::filesystem::path(fileName);
}

std::filesystem::path executableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path();
}

std::filesystem::path assetsFolder() {
    const std::filesystem::path folder = executableFolder();
    // Without this test an unknown program folder would give the relative path "assets", looked up
    // in the current directory.
    return folder.empty() ? std::filesystem::path() : folder / "assets";
}

std::optional<std::filesystem::path> findAsset(std::string_view fileName) {
    if (!isPlainFileName(fileName)) return std::nullopt;
    const std::filesystem::path inData = dataFolder() / std::filesystem::path(fileName);
    if (isRegularFile(inData)) return inData;
    const std::filesystem::path assets = assetsFolder();
    if (!assets.empty()) {
        const std::filesystem::path beside = assets / std::filesystem::path(fileName);
        if (isRegularFile(beside)) return beside;
    }
    return std::nullopt;
}

// Joins as text because the path operator / would drop the folder when the name starts with "/". A
// folder that already ends in "/" gets no second one: "/a/" and "b" give "/a/b".
std::filesystem::path JoinFilePath(const std::filesystem::path& folder, std::string_view fileName) {
    std::string joined;
    if (folder.empty()) {
        std::error_code error;
        joined = std::filesystem::current_path(error).string();
    } else {
        joined = folder.string();
    }
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += fileName;
    return std::filesystem::path(joined);
}

}  // namespace ostrel
