// The recording-server program: command line, first line, clean stop, a
// process out of file descriptors, a configuration others can read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>

#include "client/foundation/core/field_codec.h"
#include "platform/tests/support/temp_folder.h"
#include "server/tests/support/test_client.h"

// Runs the recording-server program as a child process and judges it from outside: by its standard
// output, its standard error, its exit code and the answers it gives on a loopback port. launch()
// starts the child with both outputs on pipes and hands back a Running. Where the server is meant
// to start, a test first reads the line that names the port, which also makes it wait until the
// child has come that far, then sends SIGTERM and takes the exit code from waitExit(). Running
// frees nothing itself, so a test reaps its child and closes both read ends.
extern char** environ;

namespace ostrel::server::testing {
namespace {

// A pid of -1 means that no child was started, so callers check for pid > 0 before they go on. The
// two descriptors are the read ends of the child's pipes and belong to the caller.
struct Running {
    pid_t pid = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
};

std::string program() { return binDir() + "/recording-server"; }
std::string defaultConfig() { return sourceDir() + "/server/default-config.ini"; }

// The server is started with this process's environment, plus `extraEnv`
// ("NAME=value", which overrides a variable of the same name).
Running launch(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
    int out[2];
    int err[2];
    Running running;
    if (pipe(out) != 0 || pipe(err) != 0) return running;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptors 1 and 2 become the write ends of the pipes. The read ends are of
    // use to this process alone, so the child closes its copies.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // The program path goes in before any pointer is taken: inserting later would move the strings
    // that argv points into. `args` is a copy, so its text can be passed on as mutable.
    args.insert(args.begin(), program());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        // The name keeps its '=', so that UBSAN_OPTIONS= is not taken for a longer variable name
        // that begins the same way.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        const bool overridden = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const auto& x) {
            return std::string_view(x).substr(0, x.find('=') + 1) == name;
        });
        if (!overridden) envText.emplace_back(entry);
    }
    // Pointers are taken only now that envText is complete; a growing vector would move its
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    // posix_spawn reports failure by its return value and leaves the pid unspecified, hence the
    // explicit -1.
    if (posix_spawn(&running.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        running.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // This process must drop its copies of the write ends, or readAll() would wait for an end of
    // file that cannot come while one of them is open.
    close(out[1]);
    close(err[1]);
    running.stdoutFd = out[0];
    running.stderrFd = err[0];
    return running;
}

// Reads one byte at a time so that nothing behind the newline is taken from the pipe. It also
// stops at end of file: a server that dies before it prints gives an empty or partial line, which
// the callers then reject.
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
}

// On a blocking pipe this returns once the child's side is closed, in practice when the child has
// ended. On a non-blocking one it returns what is there now, since read() then fails instead of
// waiting.
std::string readAll(int fd) {
    std::string text;
    char chunk[256];
    ssize_t n = 0;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));
    return text;
}

// Reaps the child. Death by a signal gives -1, so neither a crash nor an unhandled SIGTERM can
// pass for exit code 0.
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
    // Port 0 lets the kernel choose, so the real port is known from this line alone. The whole
    // line has to match, with nothing before or after it.
    ASSERT_TRUE(std::regex_match(first, match, std::regex(R"(Listening on 127\.0\.0\.1:(\d+))")))
        << first;
    const int port = std::stoi(match[1]);
    EXPECT_GT(port, 0);
    {
        // The inner block closes the client's connection before the server is told to stop.
        TestClient c(static_cast<std::uint16_t>(port));
        ASSERT_TRUE(c.logIn("demo", "demo"));
        ASSERT_TRUE(c.send(qmp::StreamNGNInfoRequest{}));
        const auto list = c.nextWithCode("0002");
        ASSERT_TRUE(list);
        // Field 5 is the number of sources, sent as text; the default configuration is expected to
        // have ten.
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
    // The same name and password are accepted in the test above, so the refusal comes from the
    // option.
    EXPECT_FALSE(c.logIn("demo", "demo"));
    kill(server.pid, SIGTERM);
    EXPECT_EQ(waitExit(server.pid), 0);
    close(server.stdoutFd);
    close(server.stderrFd);
}

int portOf(const std::string& firstLine) {
    const std::size_t colon = firstLine.rfind(':');
    return colon == std::string::npos ? 0 : std::stoi(firstLine.substr(colon + 1));
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// With no descriptor left the server neither spins nor floods its log: it
// waits, says so once, and serves the next waiting client when one closes.
TEST(RecordingServerProgram, OutOfDescriptorsItWaitsSaysSoOnceAndGoesOnWhenOneCloses) {
    // In a sanitizer build, the dynamic type check probes memory through a
    // pipe; with no descriptor left that probe fails and the check reports a
    // sound object as a bad one. It is turned off for this server alone.
    const ostrel::test::TempFolder folder;
    const std::string suppressions = folder.file("ubsan.supp").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the server starts and reads it.
    std::ofstream(suppressions) << "vptr:*\n";
    const char* ubsan = std::getenv("UBSAN_OPTIONS");
    // launch() replaces a variable of the same name, so the options already set are carried over
    // in front of the added one.
    Running server = launch(
        {"--config", defaultConfig(), "--listen", "127.0.0.1:0", "--log-level", "warning"},
        {"UBSAN_OPTIONS=" + std::string(ubsan ? ubsan : "") + ":suppressions=" + suppressions});
    ASSERT_GT(server.pid, 0);
    const int port = portOf(readLine(server.stdoutFd));
    ASSERT_GT(port, 0);
    // Without O_NONBLOCK, readAll() would block for as long as the server runs, and the log has to
    // be read while it does.
    fcntl(server.stderrFd, F_SETFL, fcntl(server.stderrFd, F_GETFL) | O_NONBLOCK);
    // Room for two more descriptors, then no more.
    std::size_t open = 0;
    // The directory has one entry for each open descriptor. It is counted after the port line,
    // when the listening socket is already among them.
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(server.pid) + "/fd"))
        ++open;
    rlimit limit{};
    ASSERT_EQ(prlimit(server.pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    // The limit is one above the highest descriptor number allowed: with 0 to 7 in use, 8 + 2
    // leaves numbers 8 and 9. Only the soft limit changes; the hard one goes back as it was read.
    limit.rlim_cur = open + 2;
    ASSERT_EQ(prlimit(server.pid, RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<std::unique_ptr<TestClient>> served;
    std::vector<std::unique_ptr<TestClient>> waiting;
    for (int i = 0; i < 5; ++i) {
        auto c = std::make_unique<TestClient>(static_cast<std::uint16_t>(port));
        // The kernel's backlog takes it while the server lives.
        ASSERT_TRUE(c->connected()) << readAll(server.stderrFd);
        ASSERT_TRUE(c->send(qmp::SessionRequest{}));
        // The first surely has a descriptor: a slow machine gets its time.
        const auto wait =
            served.empty() ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(300);
        // Answer 0011 shows that the server has accepted this connection; one still in the backlog
        // gets none. Clients without an answer are kept open, as one of them must be served later.
        if (c->nextWithCode("0011", wait)) {
            served.push_back(std::move(c));
        } else {
            waiting.push_back(std::move(c));
        }
    }
    ASSERT_FALSE(served.empty());
    ASSERT_FALSE(waiting.empty());
    // A while out of descriptors: one line says so.
    std::string errors;
    const auto logged = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (countOf(errors, "Too many open files") == 0 &&
           std::chrono::steady_clock::now() < logged) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        errors += readAll(server.stderrFd);
    }
    // The line has come; this extra time lets a server that repeats it show itself before the
    // count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    errors += readAll(server.stderrFd);
    EXPECT_EQ(countOf(errors, "Too many open files"), 1u) << errors;

    // Destroying the client closes its connection, which lets the server release one descriptor.
    served.front().reset();
    bool answered = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered && std::chrono::steady_clock::now() < until) {
        // Any of the waiting clients may be the one served, so each is polled briefly in turn.
        // Once one has its answer, the others are not asked.
        for (auto& c : waiting)
            answered = answered || c->nextWithCode("0011", std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(answered) << "a waiting client is served once a descriptor is free";
    kill(server.pid, SIGTERM);
    EXPECT_EQ(waitExit(server.pid), 0);
    close(server.stdoutFd);
    close(server.stderrFd);
}

TEST(RecordingServerProgram, WarnsWhenOtherUsersCanReadTheConfiguration) {
    const ostrel::test::TempFolder folder;
    std::ifstream shipped(defaultConfig(), std::ios::binary);
    std::stringstream text;
    text << shipped.rdbuf();
    // 0640 is readable by the group only and must warn as well; of the three modes only 0600 stays
    // silent. The trace and the file name show the mode in decimal: 0644 appears as 420.
    for (const mode_t mode : {0644, 0640, 0600}) {
        SCOPED_TRACE(mode);
        const std::string path = folder.file("server-" + std::to_string(mode) + ".ini").string();
        std::ofstream(path) << text.str();
        // The mode is set explicitly because the one a new file gets depends on the umask.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        Running server =
            launch({"--config", path, "--listen", "127.0.0.1:0", "--log-level", "warning"});
        ASSERT_GT(server.pid, 0);
        EXPECT_GT(portOf(readLine(server.stdoutFd)), 0);
        kill(server.pid, SIGTERM);
        EXPECT_EQ(waitExit(server.pid), 0);
        const std::string errors = readAll(server.stderrFd);
        EXPECT_EQ(countOf(errors, "can be read by other users"), mode == 0600 ? 0u : 1u) << errors;
        close(server.stdoutFd);
        close(server.stderrFd);
    }
}

TEST(RecordingServerProgram, RefusesBadArgumentsAndConfigurations) {
    const ostrel::test::TempFolder folder;
    const std::string badConfig = folder.file("bad.ini").string();
    std::ofstream(badConfig) << "[source 1]\ntype = hologram\n";
    const std::string badListen = folder.file("listen.ini").string();
    std::ofstream(badListen) << "[server]\nlisten = 127.0.0.1:70000\n";
    const std::string badListenMessage = badListen +
                                         ": line 2: bad listen address '127.0.0.1:70000': want "
                                         "ADDRESS:PORT";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        // Part of the expected error text. The pointer is borrowed, so badListenMessage has to
        // outlive the table.
        const char* message;
    };
    // Exit code 2 stands for a command line that cannot be understood, 1 for a configuration or an
    // address that cannot be used, even when that address came from --listen.
    const Case cases[] = {
        {{"--bogus"}, 2, "unknown argument"},
        {{"--listen"}, 2, "usage"},
        {{"--log-level", "loud"}, 2, "usage"},
        {{"--faults", "explode"}, 2, "unknown fault"},
        {{"--config", folder.file("missing.ini").string()}, 1, "cannot read"},
        {{"--config", badConfig}, 1, "type must be"},
        {{"--config", defaultConfig(), "--listen", "nowhere"}, 1, "bad listen address"},
        {{"--config", badListen}, 1, badListenMessage.c_str()},
        {{"--config", defaultConfig(), "--listen", "127.0.0.1:70000"},
         1,
         "--listen: bad listen address '127.0.0.1:70000': want ADDRESS:PORT"},
    };
    for (const Case& test : cases) {
        Running run = launch(test.args);
        ASSERT_GT(run.pid, 0);
        // Reading to the end before waiting keeps the child from blocking on a full pipe.
        const std::string errors = readAll(run.stderrFd);
        EXPECT_EQ(waitExit(run.pid), test.exitCode) << test.args[0];
        EXPECT_NE(errors.find(test.message), std::string::npos) << errors;
        close(run.stdoutFd);
        close(run.stderrFd);
    }
}

}  // namespace
}  // namespace ostrel::server::testing
