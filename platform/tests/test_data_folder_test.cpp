// Test cases of one process run one after the other; the test main gives each
// a fresh data folder and settings file, and removes them afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The folder the case before saw, to check it is gone and not reused.
fs::path& previousFolder() {
    static fs::path folder;
    return folder;
}

void expectAFreshFolderAndLeaveAFile() {
    const fs::path home = env("OSTREL2_HOME");
    ASSERT_FALSE(home.empty());
    ASSERT_TRUE(fs::is_directory(home));
    EXPECT_TRUE(fs::is_empty(home)) << home;
    EXPECT_EQ(fs::path(env("OSTREL2_CONFIG")), home / "Ostrel2.conf");
    if (!previousFolder().empty()) {
        EXPECT_NE(home, previousFolder());
        EXPECT_FALSE(fs::exists(previousFolder())) << previousFolder();
    }
    previousFolder() = home;
    std::ofstream(home / "left-behind.txt") << "x";
    std::ofstream(env("OSTREL2_CONFIG")) << "[General]\n";
}

class TestDataFolder : public testing::TestWithParam<int> {};

TEST_P(TestDataFolder, IsFreshForEveryCaseAndRemovedAfterIt) { expectAFreshFolderAndLeaveAFile(); }

INSTANTIATE_TEST_SUITE_P(Cases, TestDataFolder, testing::Range(0, 3));

}  // namespace
