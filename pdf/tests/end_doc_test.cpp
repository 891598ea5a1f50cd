/*
 * Checks how EndDoc puts a document on disk and what it leaves behind when it can't. Each test
 * points a Scriveler at a path in its own temporary folder, calls EndDoc and compares the returned
 * text, which is empty on success and a numbered message on failure. The failure tests then read
 * the folder back: old content must be unchanged and no extra entry may remain. The last test
 * checks that the document stays open for more drawing after a successful write.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pdf/scriveler.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using test::fileExists;
using test::TempFolder;

constexpr std::string_view kOldContent = "an older report that must survive";

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order, so they are sorted to make the
    // comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(EndDoc, MissingFolderReportsPathNotFound) {
    TempFolder folder;
    Scriveler printer;
    ASSERT_TRUE(printer.NewPage().ok());
    printer.SetFileName(folder.file("no/such/folder/report.pdf").string());
    EXPECT_EQ(printer.EndDoc(), "76 - Path not found");
    // NewPage had moved the counter to 2; a failed EndDoc still sets it back to 1.
    EXPECT_EQ(printer.Page(), 1);
    EXPECT_TRUE(folderEntries(folder.path().string()).empty());
}

TEST(EndDoc, FolderThatIsAFileReportsPathNotFound) {
    TempFolder folder;
    test::writeFileBytes(folder.file("plain").string(), "x");
    Scriveler printer;
    // The parent of the target is a regular file, which has to give the same message as a missing
    // folder.
    printer.SetFileName(folder.file("plain/report.pdf").string());
    EXPECT_EQ(printer.EndDoc(), "76 - Path not found");
}

TEST(EndDoc, ReplacesAnExistingFileWhole) {
    TempFolder folder;
    const std::string target = folder.file("Report.pdf").string();
    // The old file is longer than the new one, so a write that did not drop the old tail would
    // show up in the size.
    test::writeFileBytes(target, std::string(5000, 'x'));
    Scriveler printer;
    printer.SetFileName(target);
    ASSERT_EQ(printer.EndDoc(), "");
    // 793 bytes is the whole size of a document with one blank page and only the starting font.
    EXPECT_EQ(test::readFileBytes(target).size(), 793U);
    EXPECT_EQ(folderEntries(folder.path().string()), std::vector<std::string>{"Report.pdf"});
}

TEST(EndDoc, TargetThatIsAFolderIsLeftAlone) {
    TempFolder folder;
    const std::string target = folder.file("Report.pdf").string();
    std::filesystem::create_directory(target);
    // The file inside makes the folder non-empty, and reading it back later shows that the folder
    // was neither emptied nor replaced.
    test::writeFileBytes(target + "/inside", kOldContent);
    Scriveler printer;
    printer.SetFileName(target);
    EXPECT_EQ(printer.EndDoc(), "75 - Path/File access error");
    EXPECT_EQ(test::readFileBytes(target + "/inside"), kOldContent);
    EXPECT_EQ(folderEntries(folder.path().string()), std::vector<std::string>{"Report.pdf"});
}

TEST(EndDoc, ReadOnlyFolderKeepsTheExistingFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
    TempFolder folder;
    const std::string target = folder.file("Report.pdf").string();
    test::writeFileBytes(target, kOldContent);
    // Only the folder loses its write permission, so its entries can be read and reached but none
    // can be added, renamed or removed.
    std::filesystem::permissions(folder.path().string(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    Scriveler printer;
    printer.SetFileName(target);
    EXPECT_EQ(printer.EndDoc(), "70 - Permission denied");
    EXPECT_EQ(test::readFileBytes(target), kOldContent);
}

// A file-size limit makes the write itself fail half-way, even for the
// super-user; the old file must stay and the partial one must go.
TEST(EndDoc, FailedWriteKeepsTheExistingFileAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const std::string target = folder.file("Report.pdf").string();
    test::writeFileBytes(target, kOldContent);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {};
    struct sigaction previous {};
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error that EndDoc can report.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    // Copying the old limits keeps the hard limit, so the soft one can be raised again afterwards
    // without special rights.
    struct rlimit small = old;
    // 100 bytes is less than the 793 of the smallest document here, so the write has to fail.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    Scriveler printer;
    printer.SetFileName(target);
    // The result is kept and checked only after the limit and the signal handler are restored, so
    // that the test's own output and later tests are not held to 100 bytes.
    const std::string result = printer.EndDoc();

    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(result, "61 - Disk full");
    EXPECT_EQ(printer.Page(), 1);
    EXPECT_EQ(test::readFileBytes(target), kOldContent);
    EXPECT_EQ(folderEntries(folder.path().string()), std::vector<std::string>{"Report.pdf"});
}

TEST(EndDoc, LongestFileNameTheFolderAllowsCanBeWritten) {
    TempFolder folder;
    // 251 letters and the four of .pdf make 255, the usual longest name on Linux file systems. A
    // temporary name made by adding something to the target name would be too long here.
    const std::string target = folder.file(std::string(255 - 4, 'r') + ".pdf").string();
    test::writeFileBytes(target, kOldContent);
    // Shows that the folder accepts a name of this length, so a failure below belongs to EndDoc.
    ASSERT_EQ(test::readFileBytes(target), kOldContent);
    Scriveler printer;
    printer.SetFileName(target);
    EXPECT_EQ(printer.EndDoc(), "");
    EXPECT_EQ(test::readFileBytes(target).size(), 793U);
}

TEST(EndDoc, KeepsDrawingAndPositionAfterwards) {
    TempFolder folder;
    Scriveler printer;
    printer.SetFileName(folder.file("a.pdf").string());
    ASSERT_TRUE(printer.PrintText("one").ok());
    ASSERT_TRUE(printer.NewPage().ok());
    printer.SetCurrentX(5);
    const float y = printer.CurrentY();
    ASSERT_EQ(printer.EndDoc(), "");
    EXPECT_EQ(printer.CurrentX(), 5);
    EXPECT_EQ(printer.CurrentY(), y);
    ASSERT_TRUE(printer.PrintText("two").ok());
    // The new text joins the second page, the last one, and no page is added: EndDoc keeps the
    // document and does not start a new one.
    EXPECT_EQ(printer.Document().Contents()[1].items.size(), 1U);
    EXPECT_EQ(printer.Document().Pages().size(), 2U);
}

}  // namespace
}  // namespace ostrel
