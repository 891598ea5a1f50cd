#pragma once

// The bundled recording server as its own program (built beside the tests)
// on a free loopback port with its default configuration or one of the
// test's own; stopped with the object.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <cstdlib>
#include <filesystem>

namespace ostrel::testing {

inline const char* envOrEmpty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

class BundledServer {
public:
    BundledServer() = default;
    BundledServer(const BundledServer&) = delete;
    BundledServer& operator=(const BundledServer&) = delete;
    ~BundledServer() { stop(); }

    // The shipped configuration, server/default-config.ini.
    static std::filesystem::path defaultConfig() {
        return std::filesystem::path(envOrEmpty("OSTREL_SOURCE_DIR")) / "server" /
               "default-config.ini";
    }

    // False when the program is not built or does not start listening.
    // `configFile` empty: the shipped configuration.
    bool start(std::filesystem::path configFile = {}) {
        const std::filesystem::path bin =
            std::filesystem::path(envOrEmpty("OSTREL_BIN_DIR")) / "recording-server";
        const std::filesystem::path config = configFile.empty() ? defaultConfig() : configFile;
        if (!std::filesystem::exists(bin) || !std::filesystem::exists(config)) return false;
        process_.setProgram(QString::fromStdString(bin.string()));
        process_.setArguments({"--config", QString::fromStdString(config.string()), "--listen",
                               "127.0.0.1:0", "--log-level", "warning"});
        process_.start();
        if (!process_.waitForStarted(10000)) return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            process_.waitForReadyRead(200);
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith("Listening on ")) {
                port_ = line.section(':', -1).toInt();
                return port_ > 0;
            }
        }
        return false;
    }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

}  // namespace ostrel::testing
