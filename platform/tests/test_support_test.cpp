// The shared test-support library itself: what every folder's tests lean on.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"
#include "platform/tests/support/test_environment.h"
#include "platform/tests/support/test_jpeg.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, IsFreshAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        test::TempFolder folder;
        test::TempFolder other;
        kept = folder.path();
        ASSERT_TRUE(fs::is_directory(kept));
        EXPECT_NE(folder.path(), other.path());
        EXPECT_TRUE(folder.entries().empty());
        fs::create_directories(folder / "locked" / "deeper");
        test::writeFileBytes(folder / "locked" / "deeper" / "f", "bytes");
        test::writeFileBytes(folder.file("b"), "b");
        EXPECT_EQ(test::readFileBytes(folder / "locked" / "deeper" / "f"), "bytes");
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"b", "locked"}));
        // A folder a test made read-only and unreadable still goes.
        fs::permissions(folder / "locked", fs::perms::none);
    }
    EXPECT_FALSE(test::fileExists(kept));
}

TEST(ScopedEnv, RestoresTheOldValueOrItsAbsence) {
    ::unsetenv("OSTREL_SUPPORT_TEST");
    {
        test::ScopedEnv set("OSTREL_SUPPORT_TEST", std::string("one"));
        EXPECT_STREQ(test::envOrEmpty("OSTREL_SUPPORT_TEST"), "one");
        {
            test::ScopedEnv cleared("OSTREL_SUPPORT_TEST", nullptr);
            EXPECT_EQ(::getenv("OSTREL_SUPPORT_TEST"), nullptr);
            EXPECT_STREQ(test::envOrEmpty("OSTREL_SUPPORT_TEST"), "");
        }
        EXPECT_STREQ(test::envOrEmpty("OSTREL_SUPPORT_TEST"), "one");
    }
    EXPECT_EQ(::getenv("OSTREL_SUPPORT_TEST"), nullptr);
}

TEST(QtApplication, RunsEventsUntilTheConditionHolds) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(test::runEventsUntil([&] { return fired; }));
    // A condition that never holds gives up at the deadline.
    EXPECT_FALSE(test::runEventsUntil([] { return false; }, 50));
}

TEST(TestJpeg, MakesPicturesOfTheAskedSize) {
    const ByteString grey = test::makeJpeg(40, 24, std::uint8_t{200});
    ASSERT_GT(grey.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(grey[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(grey[1]), 0xD8);
    const ByteString resized = test::withFrameSize(grey, 300, 100);
    EXPECT_EQ(resized.size(), grey.size());
    EXPECT_NE(resized, grey);
    EXPECT_LT(test::scanDataOffset(grey), grey.size());
}

// A program run by hand has none of ctest's environment: it finds the source
// tree and the bundled server from its build, and needs no display or sound
// card. What is set already wins.
TEST(TestEnvironment, ARunByHandFindsWhatCtestWouldGive) {
    const test::ScopedEnv source("OSTREL_SOURCE_DIR", nullptr);
    const test::ScopedEnv bin("OSTREL_BIN_DIR", "");
    const test::ScopedEnv display("QT_QPA_PLATFORM", nullptr);
    const test::ScopedEnv sound("SDL_AUDIODRIVER", "pulseaudio");
    test::completeTestEnvironment();
    EXPECT_TRUE(fs::is_regular_file(fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "server" /
                                    "default-config.ini"));
    EXPECT_TRUE(fs::exists(fs::path(test::envOrEmpty("OSTREL_BIN_DIR")) / "recording-server"))
        << "built beside the tests";
    EXPECT_TRUE(test::BundledServer::shippedConfigMissing().empty());
    EXPECT_STREQ(test::envOrEmpty("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_STREQ(test::envOrEmpty("SDL_AUDIODRIVER"), "pulseaudio") << "the runner's own choice";
}

TEST(TestEnvironment, AMissingSourceTreeIsNamedForTheSkip) {
    const test::ScopedEnv source("OSTREL_SOURCE_DIR", "/nonexistent/ostrel-source");
    EXPECT_TRUE(test::BundledServer::shippedConfig().empty());
    EXPECT_NE(test::BundledServer::shippedConfigMissing().find(
                  "/nonexistent/ostrel-source/server/default-config.ini"),
              std::string::npos);
}

// The bundled server with a configuration of the test's own: a broken one
// does not start, a small one listens on a free port.
TEST(BundledServer, StartsWithTheTestsOwnConfiguration) {
    if (!fs::exists(fs::path(test::envOrEmpty("OSTREL_BIN_DIR")) / "recording-server"))
        GTEST_SKIP() << "recording-server not built beside the tests";
    test::BundledServer broken;
    EXPECT_FALSE(broken.startWithConfig("[source 1]\ntype = no such kind\n"));

    test::BundledServer server;
    ASSERT_TRUE(server.startWithConfig(R"(
[server]
listen = 127.0.0.1:0
time_scale = 0.05
io_threads = 1

[user demo]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367

[source 3]
name = Till 1
type = text
)"));
    EXPECT_GT(server.port(), 0);
}

}  // namespace
}  // namespace ostrel
