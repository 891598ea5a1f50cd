#pragma once

// The bundled recording server as its own program (built beside the tests)
// on a free loopback port; stopped with the object.

#include <QProcess>
#include <filesystem>
#include <memory>
#include <string>

namespace ostrel::test {

class TempFolder;

class BundledServer {
public:
    BundledServer();
    ~BundledServer();
    BundledServer(const BundledServer&) = delete;
    BundledServer& operator=(const BundledServer&) = delete;

    // With the shipped configuration (server/default-config.ini). False when
    // the program is not built or does not start listening.
    bool start();
    // With a configuration of the test's own (the server's ini text; its
    // listen address is replaced by a free loopback port).
    bool startWithConfig(const std::string& configText);
    // The text of the shipped configuration, for a test to add to; empty
    // when it is not found.
    static std::string shippedConfig();
    // Why the shipped configuration cannot be read (for a test's skip), or
    // empty when it can.
    static std::string shippedConfigMissing();
    void stop();
    int port() const { return port_; }

private:
    bool startWithFile(const std::filesystem::path& config);

    std::unique_ptr<TempFolder> folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace ostrel::test
