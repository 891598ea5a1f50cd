// recording-server: the bundled recording server as a program.
//
//   recording-server [--config FILE] [--listen ADDRESS:PORT] [--log-level LEVEL]
//                    [--faults SCRIPT]
//
// Prints "Listening on ADDRESS:PORT" as its first line once it accepts
// connections (the port actually bound, so --listen 127.0.0.1:0 reports the
// free port it took), then serves until SIGINT or SIGTERM.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "server/recording_server.h"

namespace {

// Turns the command line into server options, starts the server and sleeps until a signal asks it
// to stop. Arguments and configuration are checked before the server is created, and the signals
// are blocked before that too, since new threads inherit the mask. The exit status is 2 for a
// malformed command line, 1 for a bad listen address, configuration or failed start, and 0 after
// help or a normal stop.
void usage() {
    std::fputs(
        "usage: recording-server [--config FILE] [--listen ADDRESS:PORT] [--log-level LEVEL]\n"
        "                        [--faults SCRIPT]\n"
        "  --config FILE          INI configuration (default: default-config.ini beside the "
        "program)\n"
        "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8765; port 0 takes a free "
        "one)\n"
        "  --log-level LEVEL      error, warning, info or debug (default info)\n"
        "  --faults SCRIPT        fault script for every connection (server/README.md)\n",
        stderr);
}

std::string besideProgram(const char* argv0, const char* name) {
    std::error_code error;
    // The link names the running binary whatever the working directory or PATH. If it cannot be
    // read, argv0 is used; without a directory part that makes the result relative to the working
    // directory.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = argv0;
    return (self.parent_path() / name).string();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ostrel::server;
    std::string configPath;
    std::string listen;
    LogLevel level = LogLevel::Info;
    FaultScript faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances `i` past the value so the loop does not read it as an option. The next argument
        // is taken whatever it looks like, and nullptr means there was none.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--config") {
            const char* v = value();
            if (!v) return usage(), 2;
            configPath = v;
        } else if (arg == "--listen") {
            const char* v = value();
            if (!v) return usage(), 2;
            listen = v;
        } else if (arg == "--log-level") {
            const char* v = value();
            const auto parsed = v ? parseLogLevel(v) : std::nullopt;
            if (!parsed) return usage(), 2;
            level = *parsed;
        } else if (arg == "--faults") {
            const char* v = value();
            if (!v) return usage(), 2;
            FaultScriptParse parsed = parseFaultScript(v);
            if (!parsed.script) {
                std::fprintf(stderr, "recording-server: --faults: %s\n", parsed.error.c_str());
                return 2;
            }
            faults = *parsed.script;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "recording-server: unknown argument '%s'\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // Checked before the configuration is loaded, so a mistyped address is reported first. Empty
    // means the option was not given.
    if (!listen.empty() && !parseListenAddress(listen)) {
        std::fprintf(stderr, "recording-server: --listen: %s\n", badListenAddress(listen).c_str());
        return 1;
    }
    if (configPath.empty()) configPath = besideProgram(argv[0], "default-config.ini");
    ConfigResult loaded = loadServerConfig(configPath);
    if (!loaded.config) {
        std::fprintf(stderr, "recording-server: %s\n", loaded.error.c_str());
        return 1;
    }
    if (const std::string exposure = configFileExposure(configPath); !exposure.empty())
        ServerLog(level, {}).write(LogLevel::Warning, exposure);

    // Signals are taken synchronously by this thread; the serving threads
    // inherit the blocked mask and never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // sigwait needs these signals blocked; unblocked, their default action would end the process
    // without reaching stop().
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ServerOptions options;
    options.config = std::move(*loaded.config);
    options.listen = listen;
    options.logLevel = level;
    RecordingServer server(std::move(options));
    // Set before start(), so that even the first connection gets the script.
    if (!faults.empty()) server.setFaultsForNewConnections(faults);
    std::string error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "recording-server: %s\n", error.c_str());
        return 1;
    }
    // An IPv6 host contains colons, so it is bracketed to keep the port apart: ::1 is printed as
    // [::1].
    const std::string host =
        server.host().find(':') == std::string::npos ? server.host() : "[" + server.host() + "]";
    std::printf("Listening on %s:%u\n", host.c_str(), static_cast<unsigned>(server.port()));
    // Output to a pipe is normally held in a buffer, so without the flush a parent process would
    // not see the line while this thread waits below.
    std::fflush(stdout);

    int received = 0;
    // A signal that arrived during startup stayed pending and is taken here at once.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
