#pragma once

#include <filesystem>

namespace ostrel {

// Opens a file with the program the desktop associates with it. The path
// goes to the desktop services as a file URL, never through a shell, so no
// character of it can act as a command. False when the file does not exist
// or the desktop could not open it.
bool OpenDocument(const std::filesystem::path& path);

}  // namespace ostrel
