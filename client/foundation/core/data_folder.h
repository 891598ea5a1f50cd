#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ostrel {

// The folder that holds every file the client writes (error log, debug log,
// profiles, recent servers, filters, reports, exports):
// $OSTREL2_HOME when set and not empty, else $XDG_DATA_HOME/Ostrel2, else
// ~/.local/share/Ostrel2. Created when asked for; a folder that cannot be
// created is still returned (writing into it then fails and is reported by
// the writer).
std::filesystem::path dataFolder();

// The same rule without creating anything, for code that only names a file
// there (the PDF printer's default target). Empty when none of
// OSTREL2_HOME, XDG_DATA_HOME and HOME is set.
std::filesystem::path dataFolderLocation();

// `fileName` inside the data folder.
std::filesystem::path dataFilePath(std::string_view fileName);

// The folder of the running executable (empty when it cannot be found).
std::filesystem::path executableFolder();

// The read-only assets beside the executable: <executable folder>/assets.
std::filesystem::path assetsFolder();

// A read-only asset (skin bitmap, language file, corporate layouts): the
// data folder first, so a user can replace one, then the assets folder.
// Nothing when neither holds a regular file of that name. The name is taken
// as a plain file name: one with a folder part or ".." is refused.
std::optional<std::filesystem::path> findAsset(std::string_view fileName);

// Joins a folder and a file name with one "/" between; an empty folder
// stands for the current directory.
std::filesystem::path JoinFilePath(const std::filesystem::path& folder, std::string_view fileName);

}  // namespace ostrel
