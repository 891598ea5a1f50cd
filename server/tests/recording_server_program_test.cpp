// The recording-server program: command line, first line, clean stop.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "client/foundation/core/field_codec.h"
#include "platform/tests/support/temp_folder.h"
#include "server/tests/support/test_client.h"

extern char** environ;

namespace ostrel::server::testing {
namespace {

struct Running {
    pid_t pid = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
};

std::string program() { return binDir() + "/recording-server"; }
std::string defaultConfig() { return sourceDir() + "/server/default-config.ini"; }

Running launch(std::vector<std::string> args) {
    int out[2];
    int err[2];
    Running running;
    if (pipe(out) != 0 || pipe(err) != 0) return running;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    args.insert(args.begin(), program());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&running.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        running.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    running.stdoutFd = out[0];
    running.stderrFd = err[0];
    return running;
}

std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

std::string readAll(int fd) {
    std::string text;
    char chunk[256];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

int waitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordingServerProgram, PrintsTheFreePortFirstServesAndStopsOnSigterm) {
    Running server =
        launch({"--config", defaultConfig(), "--listen", "127.0.0.1:0", "--log-level", "error"});
    ASSERT_GT(server.pid, 0);
    const std::string first = readLine(server.stdoutFd);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(Listening on 127\.0\.0\.1:(\d+))")))
        << first;
    const int port = std::stoi(match[1]);
    EXPECT_GT(port, 0);
    {
        TestClient c(static_cast<std::uint16_t>(port));
        ASSERT_TRUE(c.logIn("demo", "demo"));
        ASSERT_TRUE(c.send(qmp::StreamNGNInfoRequest{}));
        const auto list = c.nextWithCode("0002");
        ASSERT_TRUE(list);
        EXPECT_EQ(CommonLib::StrToInteger(list->field(5)), 10);
    }
    kill(server.pid, SIGTERM);
    EXPECT_EQ(waitExit(server.pid), 0);
    close(server.stdoutFd);
    close(server.stderrFd);
}

TEST(RecordingServerProgram, FaultsOptionAppliesToEveryConnection) {
    Running server = launch({"--config", defaultConfig(), "--listen", "127.0.0.1:0", "--log-level",
                             "error", "--faults", "reject-login"});
    ASSERT_GT(server.pid, 0);
    const std::string first = readLine(server.stdoutFd);
    const std::size_t colon = first.rfind(':');
    ASSERT_NE(colon, std::string::npos) << first;
    TestClient c(static_cast<std::uint16_t>(std::stoi(first.substr(colon + 1))));
    EXPECT_FALSE(c.logIn("demo", "demo"));
    kill(server.pid, SIGTERM);
    EXPECT_EQ(waitExit(server.pid), 0);
    close(server.stdoutFd);
    close(server.stderrFd);
}

TEST(RecordingServerProgram, RefusesBadArgumentsAndConfigurations) {
    const ostrel::test::TempFolder folder;
    const std::string badConfig = folder.file("bad.ini").string();
    std::ofstream(badConfig) << "[source 1]\ntype = hologram\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown argument"},
        {{"--listen"}, 2, "usage"},
        {{"--log-level", "loud"}, 2, "usage"},
        {{"--faults", "explode"}, 2, "unknown fault"},
        {{"--config", folder.file("missing.ini").string()}, 1, "cannot read"},
        {{"--config", badConfig}, 1, "type must be"},
        {{"--config", defaultConfig(), "--listen", "nowhere"}, 1, "bad listen address"},
    };
    for (const Case& test : cases) {
        Running run = launch(test.args);
        ASSERT_GT(run.pid, 0);
        const std::string errors = readAll(run.stderrFd);
        EXPECT_EQ(waitExit(run.pid), test.exitCode) << test.args[0];
        EXPECT_NE(errors.find(test.message), std::string::npos) << errors;
        close(run.stdoutFd);
        close(run.stderrFd);
    }
}

}  // namespace
}  // namespace ostrel::server::testing
