#pragma once

#include <string>

#include "base/byte_string.h"

namespace ostrel::test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

ByteString readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, ByteView bytes);
bool fileExists(const std::string& path);

// Runs a shell command, returns its standard output; exitCode gets its status.
std::string runCommand(const std::string& command, int& exitCode);

// Quotes a path for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace ostrel::test
