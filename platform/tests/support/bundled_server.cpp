/*
 * Starts the recording server as a child process and learns its port from what it prints. Both
 * public ways to start end in startWithFile(), one with the shipped ini file, the other with text
 * first written to a temporary folder. The program and the source tree are found through
 * environment variables, which must be set before a start.
 */
#include "platform/tests/support/bundled_server.h"

#include <QElapsedTimer>
#include <QString>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel::test {

// Defined here because the header only declares TempFolder, and the unique_ptr needs the full type
// to delete it.
BundledServer::BundledServer() = default;

BundledServer::~BundledServer() { stop(); }

namespace {

std::filesystem::path shippedConfigFile() {
    return std::filesystem::path(envOrEmpty("OSTREL_SOURCE_DIR")) / "server" / "default-config.ini";
}

}  // namespace

bool BundledServer::start() { return startWithFile(shippedConfigFile()); }

std::string BundledServer::shippedConfig() {
    std::ifstream in(shippedConfigFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string BundledServer::shippedConfigMissing() {
    const std::filesystem::path file = shippedConfigFile();
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return {};
    return file.string() + " is not found (OSTREL_SOURCE_DIR names the source tree)";
}

bool BundledServer::startWithConfig(const std::string& configText) {
    // Held in a member so that the file outlives this call; a later call replaces the folder.
    folder_ = std::make_unique<TempFolder>();
    const std::filesystem::path config = folder_->file("server.ini");
    writeFileBytes(config, configText);
    return startWithFile(config);
}

bool BundledServer::startWithFile(const std::filesystem::path& config) {
    const std::filesystem::path bin =
        std::filesystem::path(envOrEmpty("OSTREL_BIN_DIR")) / "recording-server";
    if (!std::filesystem::exists(bin) || !std::filesystem::exists(config)) return false;
    process_.setProgram(QString::fromStdString(bin.string()));
    process_.setArguments({"--config", QString::fromStdString(config.string()), "--listen",
                           "127.0.0.1:0", "--log-level", "warning"});
    process_.start();
    if (!process_.waitForStarted(10000)) return false;
    QElapsedTimer clock;
    clock.start();
    // Ends early if the server exits. A partly received line stays buffered until canReadLine()
    // sees its end.
    while (clock.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(200);
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith("Listening on ")) {
                port_ = line.section(':', -1).toInt();
                return port_ > 0;
            }
        }
    }
    return false;
}

void BundledServer::stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    // kill() does not wait, hence the second wait.
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
}

}  // namespace ostrel::test
