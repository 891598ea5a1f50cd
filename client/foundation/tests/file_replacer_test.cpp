/*
 * Checks replacing a file through a temporary one in the same folder, and the sweep that clears
 * temporaries a crash left behind. ReplaceFile does it in one call, while ReplacementFile is
 * opened, written, patched and then committed or discarded. In both, the target keeps its old
 * contents until the final rename, and a failure names its step and system error. The write and
 * sync hooks in the options let the tests fail a chosen call without a full disk. The sweep tests
 * use a child process, since what may be removed depends on who holds the lock file.
 */
#include "client/foundation/core/file_replacer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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
    // readlink adds no terminating zero, so the string is built from the returned length; a
    // failure (-1) gives an empty name.
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::filesystem::path(std::string(buffer, static_cast<std::size_t>(n)))
                       .filename()
                       .string()
                 : std::string();
}

class FileReplacerTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    std::filesystem::path target = folder / "Servers.dat";
};

TEST_F(FileReplacerTest, ReplacesTheFileAndLeavesNothingElse) {
    // The sizes go up to 3 MiB and back down to 5 bytes, so a tail left over from the longer file
    // would show.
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
    // Both names share one inode. Writing into the target would change the second name too; a
    // rename over it leaves the second name with the old contents.
    std::filesystem::create_hard_link(target, folder / "second-name");
    ASSERT_TRUE(ReplaceFile(target, "new"));
    EXPECT_EQ(test::readFileBytes(target), "new");
    EXPECT_EQ(test::readFileBytes(folder / "second-name"), kOld);
}

// A full disk or a failing device at each step: the old file survives byte
// for byte, the failure names the step and the system's error, and no
// temporary file is left.
struct FailingWrite {
    // Also becomes the test's name suffix, so it may hold just letters, digits and underscores and
    // must be unique.
    const char* name;
    int failAtWrite;  // 0-based write call that fails, -1: none
    // The errno of the failing call; 0 makes that call return 0 bytes with no error at all.
    int writeError;
    int syncError;  // 0: fsync works
    FileReplaceStep step;
    // The error the result must report. It differs from writeError when a write takes nothing: 0
    // goes in and ENOSPC is expected.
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
        // Counts calls from 0, so -1 never matches. With failAtWrite 3, three calls have stored at
        // most 3000 of the 5000 bytes when the fourth fails, which leaves a partly written
        // temporary to clean up.
        if (writes++ == c.failAtWrite) {
            errno = c.writeError;
            return c.writeError == 0 ? 0 : -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 1000));
    };
    // By the time of the flush each write has succeeded, so an error here must still stop the
    // rename.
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
        // std::exchange returns the old value, so the first call alone fails with EINTR and the
        // repeat goes through to the real write.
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
    // Read and execute rights still allow listing the folder and reading the old file; creating
    // the temporary beside it needs the missing write right.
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
    // Two levels are missing, so createFolder has to make the whole chain and not just the last
    // folder.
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
    // Even with createFolder set, a regular file in the path cannot become a folder, so the
    // failure comes one step earlier than the ENOENT above.
    EXPECT_EQ(blocked.failedStep, FileReplaceStep::CreateFolder);
    EXPECT_EQ(test::readFileBytes(folder / "plain"), "p");
}

TEST_F(FileReplacerTest, FolderInTheTargetsPlaceIsReportedAndKept) {
    // A file cannot be renamed over a folder, so the failure comes at the last step, when the
    // temporary is already complete and must be removed again.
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

    // The inner writer copies the options whose hook just records and writes. With the outer hook
    // it would start another replacement on each write without end. The copied hook still refers
    // to the same names vector.
    FileReplaceOptions inner = options;
    FileReplaceOptions outer;
    outer.write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        names.push_back(nameOf(fd));
        // Runs a whole replacement while the outer temporary is open. The outer rename comes
        // later, so "outer" is what remains.
        EXPECT_TRUE(ReplaceFile(target, "inner", inner));
        return ::write(fd, data, size);
    };
    ASSERT_TRUE(ReplaceFile(target, "outer", outer));
    EXPECT_EQ(test::readFileBytes(target), "outer");

    // Each short text takes one write call: 50 in the loop, one outer and one inner. Fewer
    // distinct names would mean that two writers had shared a file.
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
    // The mask drops the file type bits, which st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileReplacerTest, LongestPossibleNameCanBeReplaced) {
    // 255 bytes is the usual limit for one name on Linux, so a temporary named by adding a suffix
    // to the target's name could not be created.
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
    // Offset 5 is 0-based and covers the four x. The patch does not move the append position: the
    // next write puts "!" at offset 14, not at 9.
    ASSERT_TRUE(file.writeAt(5, "1234"));
    ASSERT_TRUE(file.write("!"));
    EXPECT_EQ(test::readFileBytes(target), kOld);
    EXPECT_EQ(test::readFileBytes(file.temporaryPath()), "head 1234 body!");
    // A patch must lie within what was written.
    ReplacementFile other;
    ASSERT_TRUE(other.open(folder / "other"));
    ASSERT_TRUE(other.write("abc"));
    // Two bytes at offset 2 would end at 4, past the three written. The failed patch closes the
    // file, and later calls return the same error.
    EXPECT_EQ(other.writeAt(2, "xy").error, EINVAL);
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.write("more").error, EINVAL);  // the failure repeats

    ASSERT_TRUE(file.commit());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(test::readFileBytes(target), "head 1234 body!");
    // The failed second file has left nothing here either, neither its temporary nor a file called
    // "other".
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
        // Moving hands over the temporary: the source is closed and the file stays on disk. At the
        // end of the block the new owner removes it, as nothing was committed.
        ReplacementFile moved = std::move(file);
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(moved.isOpen());
        EXPECT_TRUE(std::filesystem::exists(temporary));
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
    ReplacementFile file;
    ASSERT_TRUE(file.open(target));
    ASSERT_TRUE(file.write("partial"));
    // Removes the temporary at once, while the object is still alive; the block above relied on
    // the destructor.
    file.discard();
    EXPECT_EQ(test::readFileBytes(target), kOld);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Servers.dat"});
}

// --- the sweep of what a crash left ---------------------------------------------------------

struct LeftoverName {
    const char* name;
    bool temporary;
};

// A temporary name is the exact prefix ".ostrel-" followed by ten ASCII letters or digits and
// nothing more. Each refused row breaks that rule in one place, so loosening a single check makes
// a row fail.
const LeftoverName kLeftoverNames[] = {
    {".ostrel-abcdefghij", true},
    {".ostrel-A1b2C3d4E5", true},
    {".ostrel-0000000000", true},
    {".ostrel-abcdefghi", false},    // one letter short
    {".ostrel-abcdefghijk", false},  // one too many
    {"ostrel-abcdefghijk", false},   // no dot
    {".Ostrel-abcdefghij", false},   // another prefix
    {".ostrel_abcdefghij", false},
    {".ostrel-abcde_ghij", false},  // not a letter or digit
    {".ostrel-abcde.ghij", false},
    {".ostrel-abcdefghi\xe9", false},  // a byte outside ASCII
    {".ostrel-abcdefghij.avi", false},
    {"x.ostrel-abcdefghij", false},
    {".ostrel-", false},
    {"Servers.dat", false},
};

TEST_F(FileReplacerTest, TemporaryNamesAreRecognisedExactly) {
    for (const LeftoverName& entry : kLeftoverNames)
        EXPECT_EQ(IsTemporaryFileName(entry.name), entry.temporary) << entry.name;
    // The names the replacer really draws.
    for (int i = 0; i < 20; ++i) {
        // Each round opens a new file and drops it uncommitted. This ties the recogniser to the
        // names in real use: if one changed without the other, leftovers would no longer be found.
        ReplacementFile file;
        ASSERT_TRUE(file.open(target));
        EXPECT_TRUE(IsTemporaryFileName(file.temporaryPath().filename().native()))
            << file.temporaryPath();
    }
}

// Only regular files with a temporary name, in the folder itself, go: links
// (and what they point to), folders, other names and subfolders stay.
TEST_F(FileReplacerTest, SweepRemovesOnlyLeftoverTemporaryFiles) {
    namespace fs = std::filesystem;
    std::set<std::string> kept;
    std::size_t expected = 0;
    for (const LeftoverName& entry : kLeftoverNames) {
        // Each row becomes a regular file, so here the name alone decides; the three temporary
        // rows make up the expected count.
        test::writeFileBytes(folder / entry.name, "left over");
        if (entry.temporary) {
            ++expected;
        } else {
            kept.insert(entry.name);
        }
    }
    const fs::path outside = folder / "outside";
    fs::create_directory(outside);
    test::writeFileBytes(outside / "export.avi", "precious");
    const fs::path inner = folder / "inner";
    fs::create_directory(inner);
    // This name and those of the links and the folder below have ten valid characters after the
    // prefix. What must save them is their place or their type, not their name.
    test::writeFileBytes(inner / ".ostrel-InAFolder0", "in a subfolder");
    fs::create_symlink(outside / "export.avi", folder / ".ostrel-LinkToFile");
    // The link's target does not exist, so a check that follows links would see nothing here; the
    // link itself must stay.
    fs::create_symlink(outside / "missing", folder / ".ostrel-LinkDangle");
    fs::create_directory_symlink(outside, folder / ".ostrel-LinkFolder");
    fs::create_directory(folder / ".ostrel-AFolder000");
    test::writeFileBytes(folder / ".ostrel-AFolder000" / "inside", "kept");
    kept.insert({"outside", "inner", ".ostrel-LinkToFile", ".ostrel-LinkDangle",
                 ".ostrel-LinkFolder", ".ostrel-AFolder000"});

    EXPECT_EQ(RemoveLeftoverTemporaries(folder.path()), expected);
    const std::vector<std::string> entries = folder.entries();
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()), kept);
    EXPECT_EQ(test::readFileBytes(outside / "export.avi"), "precious");
    EXPECT_TRUE(fs::exists(inner / ".ostrel-InAFolder0"));
    EXPECT_TRUE(fs::exists(folder / ".ostrel-AFolder000" / "inside"));
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(RemoveLeftoverTemporaries(folder / "missing"), 0u);
}

// Another process on the same folders: a holder of the lock file, alive or
// dead. Runs in a child so the lock is another process's.
class LockHolder {
public:
    // The constructor returns once the child has reported through the pipe, so a caller that finds
    // held() true knows the lock is already taken. If the pipe or the fork fails, held() stays
    // false.
    explicit LockHolder(const std::filesystem::path& lockFile) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            // A shared lock, so other shared holders can join it, but nobody gets an exclusive one
            // while the child lives.
            const char held = (fd >= 0 && ::flock(fd, LOCK_SH) == 0) ? 1 : 0;
            // _exit ends the child without running the destructors and exit handlers it inherited
            // from the test process.
            if (::write(ready[1], &held, 1) != 1) ::_exit(1);
            // pause returns after a handled signal, hence the loop; the child must never run on
            // into the test's own code.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char held = 0;
        // The parent has closed its own write end, so a child that dies before reporting makes
        // read return 0 instead of blocking forever.
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { kill(); }
    // A copy would signal and wait for the same child a second time.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    // As a crash ends it: the lock file stays where it is.
    void kill() {
        // The guard matters beyond saving work: kill with pid -1 would signal every process this
        // user may signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Makes the destructor's call do nothing after an explicit kill(); the old number may by
        // then belong to another process.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

TEST_F(FileReplacerTest, SweepWaitsUntilNoOtherProcessHoldsTheLock) {
    const std::filesystem::path exports = folder / "exports";
    std::filesystem::create_directory(exports);
    const std::filesystem::path lockFile = folder / "Ostrel2.lock";
    // Both names fit the temporary pattern, so nothing but the other process's lock keeps these
    // two files from being removed.
    const std::filesystem::path mine = folder / ".ostrel-InProgress";
    const std::filesystem::path myExport = exports / ".ostrel-Exporting0";

    LockHolder other(lockFile);
    ASSERT_TRUE(other.held());
    test::writeFileBytes(mine, "being written");
    test::writeFileBytes(myExport, "being exported");
    {
        // Being locked and having swept are separate results: this sweep shares the lock with the
        // child but may not remove anything. The block ends its hold before the next sweep;
        // otherwise its own lock would stand in the way.
        const LeftoverSweep second(lockFile, {folder.path(), exports});
        EXPECT_TRUE(second.locked());
        EXPECT_FALSE(second.swept());
        EXPECT_EQ(second.removed(), 0u);
        EXPECT_TRUE(std::filesystem::exists(mine));
        EXPECT_TRUE(std::filesystem::exists(myExport));
    }

    // Its holder gone, the lock file that stays behind blocks nothing.
    other.kill();
    ASSERT_TRUE(std::filesystem::exists(lockFile));
    // Lives to the end of the test, because the checks below depend on the lock it keeps after
    // sweeping.
    const LeftoverSweep first(lockFile, {folder.path(), exports});
    EXPECT_TRUE(first.locked());
    EXPECT_TRUE(first.swept());
    // One file from each of the two folders in the list.
    EXPECT_EQ(first.removed(), 2u);
    EXPECT_FALSE(std::filesystem::exists(mine));
    EXPECT_FALSE(std::filesystem::exists(myExport));

    // While this one runs, a later one sweeps nothing, and no other process
    // can take the lock for itself.
    test::writeFileBytes(mine, "being written");
    const LeftoverSweep later(lockFile, {folder.path()});
    EXPECT_TRUE(later.locked());
    EXPECT_FALSE(later.swept());
    EXPECT_TRUE(std::filesystem::exists(mine));
    // flock locks belong to the open file, not to the process, so a fresh open competes with the
    // sweeps above just as another process would.
    const int probe = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    // LOCK_NB makes the attempt fail at once; without it the test would wait for locks that it
    // holds itself.
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

TEST_F(FileReplacerTest, SweepWithoutALockFileRemovesNothing) {
    const std::filesystem::path leftover = folder / ".ostrel-abcdefghij";
    test::writeFileBytes(leftover, "left over");
    // The lock file's folder is missing, so the lock cannot be taken. Without it nobody can tell
    // whether a file is still being written, so even a perfect temporary name stays.
    const LeftoverSweep sweep(folder / "missing" / "Ostrel2.lock", {folder.path()});
    EXPECT_FALSE(sweep.locked());
    EXPECT_FALSE(sweep.swept());
    EXPECT_TRUE(std::filesystem::exists(leftover));
}

}  // namespace
}  // namespace ostrel
