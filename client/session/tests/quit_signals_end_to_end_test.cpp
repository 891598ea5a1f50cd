// The client program itself (build/bin/Ostrel2, offscreen) logged in to the
// bundled server and then sent TERM, INT or HUP: it ends as its Quit command
// ends it, with the filters and the recent servers saved; and at start-up it
// removed the temporary files a crash had left in its data folder and beside
// its settings file.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <filesystem>
#include <string>

#include "client/session/state/filter_list.h"
#include "client/session/state/recent_servers.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/quit_signal_cases.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

using test::QuitSignalCase;

class QuitSignalsEndToEndTest : public ::testing::TestWithParam<QuitSignalCase> {
protected:
    void SetUp() override {
        program = fs::path(test::envOrEmpty("OSTREL_BIN_DIR")) / "Ostrel2";
        if (!fs::exists(program)) GTEST_SKIP() << "the Ostrel2 program is not built";
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
    }

    void TearDown() override {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
    }

    // Starts the client on a data folder of its own, logged in as the demo
    // user; true once the login was answered (the client then writes the
    // server into its settings file).
    bool startLoggedIn() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OSTREL2_HOME", QString::fromStdString(data.path().string()));
        environment.insert("OSTREL2_CONFIG", QString::fromStdString(settings.string()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        // Whatever this test was started with (nohup, a blocked mask), the
        // client starts as it would from a desktop or a terminal.
        client.setChildProcessModifier([] {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
        });
        client.start(QString::fromStdString(program.string()),
                     {"-a127.0.0.1", QString("-p%1").arg(server.port()), "-udemo:demo"});
        if (!client.waitForStarted(10000)) return false;
        const std::string portLine = "SrvPort=" + std::to_string(server.port());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && client.state() == QProcess::Running) {
            if (test::fileExists(settings) &&
                test::readFileBytes(settings).find(portLine) != std::string::npos)
                return true;
            client.waitForFinished(50);
        }
        return false;
    }

    fs::path program;
    test::BundledServer server;
    test::TempFolder data;
    test::TempFolder config;
    fs::path settings = config / "Ostrel2.conf";
    QProcess client;
};

TEST_P(QuitSignalsEndToEndTest, SavesAndEndsAsTheQuitCommandDoes) {
    // One filter, and bytes after it that the client does not keep: the file
    // comes back without them only when the client saved it.
    FilterRecordList filters;
    filters.Append(FilterRecord{"Refunds", "REFUND"});
    const ByteString savedFilters = filters.ToFileBytes();
    test::writeFileBytes(data / "Filters.kf", savedFilters + "left by another version");
    // What a crash left: temporary files here and in the exports; a link of
    // that name and the exports' other files stay.
    fs::create_directory(data / "exports");
    test::writeFileBytes(data / ".ostrel-Ab3dEf7hIj", "cut short");
    test::writeFileBytes(data / "exports" / ".ostrel-0123456789", "half an export");
    test::writeFileBytes(data / "exports" / "Camera 1.avi", "a finished export");
    fs::create_symlink(data / "exports" / "Camera 1.avi", data / ".ostrel-LinkToFile");
    // Beside the settings file, a settings write a crash cut short an hour
    // ago goes; one of this very moment may be another client's at work.
    const fs::path oldSettings = config / ".ostrel-SettingsOl";
    const fs::path newSettings = config / ".ostrel-SettingsNw";
    test::writeFileBytes(oldSettings, "SrvPort=1");
    fs::last_write_time(oldSettings, fs::file_time_type::clock::now() - std::chrono::hours(1));
    test::writeFileBytes(newSettings, "SrvPort=2");

    ASSERT_TRUE(startLoggedIn()) << client.readAll().toStdString();
    EXPECT_FALSE(fs::exists(data / ".ostrel-Ab3dEf7hIj"));
    EXPECT_FALSE(fs::exists(data / "exports" / ".ostrel-0123456789"));
    EXPECT_TRUE(fs::is_symlink(data / ".ostrel-LinkToFile"));
    EXPECT_EQ(test::readFileBytes(data / "exports" / "Camera 1.avi"), "a finished export");
    EXPECT_TRUE(fs::exists(data / "Ostrel2.lock"));
    EXPECT_FALSE(fs::exists(oldSettings));
    EXPECT_TRUE(fs::exists(newSettings));
    EXPECT_TRUE(fs::exists(config / "Ostrel2.lock"));
    // The server reaches the recent servers' file only at the quit.
    const ByteString server = "127.0.0.1:" + std::to_string(this->server.port());
    EXPECT_EQ(LoadServers(data / "Servers.dat").FindRecentServer(server), -1);

    // Never 0 or less: kill() would signal a whole process group.
    const auto pid = static_cast<pid_t>(client.processId());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, GetParam().signal), 0);
    ASSERT_TRUE(client.waitForFinished(20000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << client.readAll().toStdString();
    EXPECT_EQ(client.exitCode(), 0);

    EXPECT_EQ(LoadServers(data / "Servers.dat").FindRecentServer(server), 1);
    EXPECT_EQ(test::readFileBytes(data / "Filters.kf"), savedFilters);
    for (const std::string& name : data.entries())
        EXPECT_FALSE(name.starts_with(".ostrel-") && !fs::is_symlink(data / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsEndToEndTest, test::QuitSignalCases(),
                         test::QuitSignalCaseName);

}  // namespace
}  // namespace ostrel
