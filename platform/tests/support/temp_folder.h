#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/byte_string.h"

namespace ostrel::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes (folders a test made read-only included).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names of what the folder holds, sorted.
    std::vector<std::string> entries() const;

private:
    std::filesystem::path path_;
};

ByteString readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, ByteView bytes);
bool fileExists(const std::filesystem::path& path);

}  // namespace ostrel::test
