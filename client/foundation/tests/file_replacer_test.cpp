#include "client/foundation/core/file_replacer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

const ByteString kOld = "old contents\r\nkept byte for byte\0tail";

// The name behind a descriptor, as the kernel knows it.
std::string nameOf(int fd) {
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n)))
                       .filename()
                       .string()
                 : std::string();
}

class FileReplacerTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path target = folder / "Servers.dat";
};

TEST_F(FileReplacerTest, ReplacesTheFileAndLeavesNothingElse) {
    for (const ByteString& contents :
         {ByteString(), ByteString("x"), ByteString(3u << 20, '\x5a'), ByteString("short")}) {
        const FileReplaceResult result = ReplaceFile(target, contents);
        ASSERT_TRUE(result.ok()) << result.errorText();
        EXPECT_EQ(test::readFileBytes(target), contents);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
    }
}

TEST_F(FileReplacerTest, ReplacesTheFileRatherThanWritingIntoIt) {
    test::writeFileBytes(target, kOld);
    std::filesystem::create_hard_link(target, folder / "second-name");
    ASSERT_TRUE(ReplaceFile(target, "new"));
    EXPECT_EQ(test::readFileBytes(target), "new");
    EXPECT_EQ(test::readFileBytes(folder / "second-name"), kOld);
}

// A full disk or a failing device at each step: the old file survives byte
// for byte, the failure names the step and the system's error, and no
// temporary file is left.
struct FailingWrite {
    const char* name;
    int failAtWrite;  // 0-based write call that fails, -1: none
    int writeError;
    int syncError;  // 0: fsync works
    FileReplaceStep step;
    int error;
};

class FileReplacerFailureTest : public FileReplacerTest,
                                public ::testing::WithParamInterface<FailingWrite> {};

TEST_P(FileReplacerFailureTest, OldFileSurvivesAndNoTemporaryIsLeft) {
    const FailingWrite& c = GetParam();
    test::writeFileBytes(target, kOld);
    int writes = 0;
    FileReplaceOptions options;
    // Writes at most 1000 bytes a call, so a large file takes several.
    options.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (writes++ == c.failAtWrite) {
            errno = c.writeError;
            return c.writeError == 0 ? 0 : -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 1000));
    };
    options.sync = [&](int fd) {
        if (c.syncError == 0) return ::fsync(fd);
        errno = c.syncError;
        return -1;
    };
    const FileReplaceResult result = ReplaceFile(target, ByteString(5000, 'n'), options);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedStep, c.step);
    EXPECT_EQ(result.error, c.error);
    EXPECT_FALSE(result.errorText().empty());
    EXPECT_EQ(test::readFileBytes(target), kOld);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileReplacerFailureTest,
    ::testing::Values(
        FailingWrite{"DiskFullAtFirstWrite", 0, ENOSPC, 0, FileReplaceStep::Write, ENOSPC},
        FailingWrite{"DiskFullHalfWay", 3, ENOSPC, 0, FileReplaceStep::Write, ENOSPC},
        FailingWrite{"QuotaHalfWay", 2, EDQUOT, 0, FileReplaceStep::Write, EDQUOT},
        FailingWrite{"WriteTakesNothing", 1, 0, 0, FileReplaceStep::Write, ENOSPC},
        FailingWrite{"DeviceFailsAtFlush", -1, 0, EIO, FileReplaceStep::Sync, EIO},
        FailingWrite{"DiskFullAtFlush", -1, 0, ENOSPC, FileReplaceStep::Sync, ENOSPC}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplacerTest, InterruptedWritesAreRepeated) {
    test::writeFileBytes(target, kOld);
    bool interrupted = false;
    FileReplaceOptions options;
    options.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (!std::exchange(interrupted, true)) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, size);
    };
    ASSERT_TRUE(ReplaceFile(target, "new", options));
    EXPECT_EQ(test::readFileBytes(target), "new");
}

TEST_F(FileReplacerTest, ReadOnlyFolderKeepsTheOldFile) {
    test::writeFileBytes(target, kOld);
    std::filesystem::permissions(
        folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root writes into read-only folders; the failing-write cases above
    // cover that run.
    if (::access(folder.path().c_str(), W_OK) == 0) GTEST_SKIP() << "folder stays writable";
    const FileReplaceResult result = ReplaceFile(target, "new");
    EXPECT_EQ(result.failedStep, FileReplaceStep::CreateTemporary);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(test::readFileBytes(target), kOld);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

TEST_F(FileReplacerTest, MissingFolderIsReportedOrMadeOnRequest) {
    const std::filesystem::path deep = folder / "a" / "b" / "Filters.kf";
    const FileReplaceResult refused = ReplaceFile(deep, "x");
    EXPECT_EQ(refused.failedStep, FileReplaceStep::CreateTemporary);
    EXPECT_EQ(refused.error, ENOENT);
    EXPECT_TRUE(folder.entries().empty());

    FileReplaceOptions options;
    options.createFolder = true;
    ASSERT_TRUE(ReplaceFile(deep, "x", options));
    EXPECT_EQ(test::readFileBytes(deep), "x");

    // A file where a folder should be.
    test::writeFileBytes(folder / "plain", "p");
    const FileReplaceResult blocked = ReplaceFile(folder / "plain" / "f", "x", options);
    EXPECT_EQ(blocked.failedStep, FileReplaceStep::CreateFolder);
    EXPECT_EQ(test::readFileBytes(folder / "plain"), "p");
}

TEST_F(FileReplacerTest, FolderInTheTargetsPlaceIsReportedAndKept) {
    std::filesystem::create_directories(target / "inside");
    const FileReplaceResult result = ReplaceFile(target, "x");
    EXPECT_EQ(result.failedStep, FileReplaceStep::Rename);
    EXPECT_NE(result.error, 0);
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

TEST_F(FileReplacerTest, WritersNeverShareATemporaryName) {
    // Writers in a row, and a second writer starting while the first one's
    // temporary file is still open.
    std::vector<std::string> names;
    FileReplaceOptions options;
    options.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        names.push_back(nameOf(fd));
        return ::write(fd, data, size);
    };
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(ReplaceFile(target, std::to_string(i), options));

    FileReplaceOptions inner = options;
    FileReplaceOptions outer;
    outer.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        names.push_back(nameOf(fd));
        EXPECT_TRUE(ReplaceFile(target, "inner", inner));
        return ::write(fd, data, size);
    };
    ASSERT_TRUE(ReplaceFile(target, "outer", outer));
    EXPECT_EQ(test::readFileBytes(target), "outer");

    ASSERT_EQ(names.size(), 52u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) {
        EXPECT_NE(name, "Servers.dat.tmp");
        EXPECT_NE(name, "Servers.dat");
    }
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

TEST_F(FileReplacerTest, NewFileGetsTheAskedPermissions) {
    FileReplaceOptions options;
    options.mode = 0600;
    ASSERT_TRUE(ReplaceFile(target, "secret", options));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileReplacerTest, LongestPossibleNameCanBeReplaced) {
    const std::filesystem::path longName = folder / std::string(255, 'L');
    test::writeFileBytes(longName, kOld);
    ASSERT_TRUE(ReplaceFile(longName, "new"));
    EXPECT_EQ(test::readFileBytes(longName), "new");
}

// A file written in steps: appended, patched in place, and only at the
// commit in the target's place; until then the old file is what readers see.
TEST_F(FileReplacerTest, FileWrittenInStepsAppearsOnlyAtTheCommit) {
    test::writeFileBytes(target, kOld);
    ReplacementFile file;
    ASSERT_TRUE(file.open(target));
    EXPECT_EQ(file.temporaryPath().parent_path(), folder.path());
    ASSERT_TRUE(file.write("head xxxx "));
    ASSERT_TRUE(file.write("body"));
    EXPECT_EQ(file.size(), 14u);
    ASSERT_TRUE(file.writeAt(5, "1234"));
    ASSERT_TRUE(file.write("!"));
    EXPECT_EQ(test::readFileBytes(target), kOld);
    EXPECT_EQ(test::readFileBytes(file.temporaryPath()), "head 1234 body!");
    // A patch must lie within what was written.
    ReplacementFile other;
    ASSERT_TRUE(other.open(folder / "other"));
    ASSERT_TRUE(other.write("abc"));
    EXPECT_EQ(other.writeAt(2, "xy").error, EINVAL);
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.write("more").error, EINVAL);  // the failure repeats

    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(test::readFileBytes(target), "head 1234 body!");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

TEST_F(FileReplacerTest, FileWrittenInStepsAndDroppedLeavesNothing) {
    test::writeFileBytes(target, kOld);
    std::filesystem::path temporary;
    {
        ReplacementFile file;
        ASSERT_TRUE(file.open(target));
        ASSERT_TRUE(file.write("partial"));
        temporary = file.temporaryPath();
        ReplacementFile moved = std::move(file);
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(moved.isOpen());
        EXPECT_TRUE(std::filesystem::exists(temporary));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
    ReplacementFile file;
    ASSERT_TRUE(file.open(target));
    ASSERT_TRUE(file.write("partial"));
    file.discard();
    EXPECT_EQ(test::readFileBytes(target), kOld);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

}  // namespace
}  // namespace ostrel
