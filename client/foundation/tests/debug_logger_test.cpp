/*
 * Checks the log file by writing entries and reading the file back from a temporary folder. An
 * entry passes the level filter, then goes to the file at once or, with the delay on, waits until
 * a flush, the end of the delay or the destruction of the logger. The remaining tests cover the
 * size limit, the default paths and a log that cannot be opened.
 */
#include "client/foundation/core/debug_logger.h"

#include <gtest/gtest.h>

#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// Counts line ends, so it equals the number of entries only while the messages themselves contain
// no line feed.
int countLines(const ByteString& text) {
    int lines = 0;
    for (const char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

class DebugLoggerTest : public ::testing::Test {
protected:
    // Must be declared before path, whose initialiser uses it.
    test::TempFolder folder;
    std::filesystem::path path = folder / "client.log";
};

TEST_F(DebugLoggerTest, WritesEntriesAtOrAboveTheLevel) {
    DebugLogger logger;
    // The limit itself passes: of the levels 1, 6 and 10 below, only 1 is left out.
    logger.SetLevel(6);
    logger.SetLogPath(path);
    logger.WriteEntry(1, "connection step");
    logger.WriteEntry(6, "message sent");
    logger.WriteEntry(10, "error");
    const ByteString text = test::readFileBytes(path);
    EXPECT_EQ(countLines(text), 2);
    EXPECT_EQ(text.find("connection step"), ByteString::npos);
    // Level and message are separated by tabs; whatever stands before the first tab is not
    // checked.
    EXPECT_NE(text.find("\t6\tmessage sent\n"), ByteString::npos);
    EXPECT_NE(text.find("\t10\terror\n"), ByteString::npos);
}

TEST_F(DebugLoggerTest, DelayKeepsEntriesUntilFlush) {
    DebugLogger logger;
    logger.SetLogPath(path);
    logger.SetDelay(true);
    logger.WriteEntry(10, "held back");
    EXPECT_EQ(test::readFileBytes(path), "");
    logger.flush();
    EXPECT_NE(test::readFileBytes(path).find("held back"), ByteString::npos);
    // The flush did not end the delay, so this entry is held back again.
    logger.WriteEntry(10, "written at the end");
    logger.SetDelay(false);  // switching the delay off writes what was kept
    EXPECT_NE(test::readFileBytes(path).find("written at the end"), ByteString::npos);
}

TEST_F(DebugLoggerTest, DestructionWritesDelayedEntries) {
    {
        DebugLogger logger;
        logger.SetLogPath(path);
        logger.SetDelay(true);
        logger.WriteEntry(10, "last words");
    }
    EXPECT_NE(test::readFileBytes(path).find("last words"), ByteString::npos);
}

TEST_F(DebugLoggerTest, SizeLimitRotatesToOld) {
    DebugLogger logger;
    logger.SetLogPath(path);
    logger.SetLogSize(1);
    // 614,400 bytes: one entry fits into 1 MB, two make 1,228,800 and do not.
    const ByteString big(600 * 1024, 'x');
    logger.WriteEntry(10, big);
    logger.WriteEntry(10, big);  // would pass 1 MB: the first goes to .old
    EXPECT_EQ(countLines(test::readFileBytes(path)), 1);
    EXPECT_EQ(countLines(test::readFileBytes(folder / "client.log.old")), 1);
}

TEST_F(DebugLoggerTest, PathsAndDefaults) {
    test::ScopedEnv home("OSTREL2_HOME", folder.path().string());
    DebugLogger logger;
    EXPECT_EQ(logger.level(), 6);
    EXPECT_EQ(logger.logSizeMb(), 10);
    // A size of zero is ignored and the former 10 stays.
    logger.SetLogSize(0);
    EXPECT_EQ(logger.logSizeMb(), 10);
    // An empty path selects the default file name, and a bare name is placed in the data folder,
    // which OSTREL2_HOME sets here.
    logger.SetLogPath("");
    EXPECT_EQ(logger.logPath(), folder / "Ostrel2.log");
    logger.SetLogPath("sub.log");
    EXPECT_EQ(logger.logPath(), folder / "sub.log");
    logger.WriteEntry(200, "kept");
    EXPECT_NE(test::readFileBytes(folder / "sub.log").find("kept"), ByteString::npos);
}

TEST_F(DebugLoggerTest, UnopenableLogDropsEntriesQuietly) {
    DebugLogger logger;
    logger.SetLogPath(folder / "missing" / "x.log");
    // The missing parent folder is not created, and the call returns without an exception.
    logger.WriteEntry(10, "lost");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
}  // namespace ostrel
