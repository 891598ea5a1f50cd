/*
 * Fills in the environment variables a test program relies on, with source and build paths that
 * come from macros fixed at compile time.
 */
#include "platform/tests/support/test_environment.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ostrel::test {

namespace {

namespace fs = std::filesystem;

void setIfUnset(const char* name, const std::string& value) {
    const char* old = ::getenv(name);
    // A variable set to empty text counts as unset, and an empty value is not written.
    if ((old == nullptr || *old == '\0') && !value.empty()) ::setenv(name, value.c_str(), 1);
}

bool holdsServer(const fs::path& folder) {
    std::error_code error;
    return !folder.empty() && fs::exists(folder / "recording-server", error);
}

// The folder of the running program; empty when it cannot be told.
fs::path programFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

fs::path binaryFolder() {
    const fs::path own = programFolder();
    if (holdsServer(own)) return own;
    const fs::path built = OSTREL_TEST_BUILD_BIN_DIR;
    if (holdsServer(built)) return built;
    // With the server in neither folder, the program's own is still preferred; the build's is used
    // when that is unknown.
    return own.empty() ? built : own;
}

}  // namespace

void completeTestEnvironment() {
    setIfUnset("OSTREL_SOURCE_DIR", OSTREL_TEST_SOURCE_DIR);
    setIfUnset("OSTREL_BIN_DIR", binaryFolder().string());
    setIfUnset("QT_QPA_PLATFORM", "offscreen");
    setIfUnset("SDL_AUDIODRIVER", "dummy");
}

}  // namespace ostrel::test
