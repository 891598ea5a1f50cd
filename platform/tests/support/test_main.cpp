// The main of every test executable. ctest runs one process per executable
// (or per shard of one), so the test cases of a process run one after the
// other; each still gets a data folder and settings file of its own
// (OSTREL2_HOME, OSTREL2_CONFIG), made before the case and removed after it,
// so no case sees files another left behind and none touches the user's.
// Outside a case (suite set-up, static objects) the process's own folder is
// in place. A program run by hand rather than by ctest completes its
// environment first (test_environment.h), so it finds what ctest would give it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

// Included from beside this file: the test main builds without the source
// root on its include path.
#include "test_environment.h"

namespace {

namespace fs = std::filesystem;

// A fresh, empty folder under TMPDIR (or /tmp); empty path on failure.
fs::path makeTemporaryFolder(const char* kind) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    pattern += "/ostrel-";
    pattern += kind;
    pattern += ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return fs::path(pattern);
}

void useDataFolder(const fs::path& folder) {
    setenv("OSTREL2_HOME", folder.c_str(), 1);
    setenv("OSTREL2_CONFIG", (folder / "Ostrel2.conf").c_str(), 1);
}

void removeFolder(const fs::path& folder) {
    if (folder.empty()) return;
    std::error_code error;
    fs::remove_all(folder, error);
}

class DataFolderPerTest : public testing::EmptyTestEventListener {
public:
    explicit DataFolderPerTest(fs::path processFolder) : processFolder_(std::move(processFolder)) {}

    void OnTestStart(const testing::TestInfo&) override {
        caseFolder_ = makeTemporaryFolder("case");
        if (caseFolder_.empty()) {
            // Running on in a shared folder would let cases see each other's files.
            std::fprintf(stderr, "cannot make a data folder for the test case\n");
            std::abort();
        }
        useDataFolder(caseFolder_);
    }

    void OnTestEnd(const testing::TestInfo&) override {
        useDataFolder(processFolder_);
        removeFolder(caseFolder_);
        caseFolder_.clear();
    }

private:
    fs::path processFolder_;
    fs::path caseFolder_;
};

}  // namespace

int main(int argc, char** argv) {
    ostrel::test::completeTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    const fs::path processFolder = makeTemporaryFolder("test");
    if (processFolder.empty()) {
        std::fprintf(stderr, "cannot make a data folder for the test process\n");
        return 1;
    }
    useDataFolder(processFolder);
    // The listener list owns and deletes the listener.
    testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<DataFolderPerTest>(processFolder).release());
    const int status = RUN_ALL_TESTS();
    removeFolder(processFolder);
    return status;
}
