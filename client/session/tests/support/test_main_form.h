#pragma once

// A main window as the program makes it, for tests: no skin file needed,
// modal messages and the program's end go to the test, settings to a file
// of the test's own.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/session/client_program.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel::test {

// The whole program made for a test, reached through its main window as
// the user sees it (client->Item(...)) and as a whole (client.program()).
class ClientUnderTest {
public:
    ClientUnderTest() = default;
    explicit ClientUnderTest(ClientProgramOptions options)
        : program_(std::make_unique<ClientProgram>(std::move(options))) {}

    MainForm* operator->() const { return &program_->window(); }
    MainForm& operator*() const { return program_->window(); }
    MainForm* get() const { return program_ ? &program_->window() : nullptr; }
    ClientProgram& program() const { return *program_; }
    explicit operator bool() const { return program_ != nullptr; }
    void reset() { program_.reset(); }

private:
    std::unique_ptr<ClientProgram> program_;
};

// `arguments` as on the command line; modal messages and the program's end
// are ignored unless the test sets its own.
inline ClientProgramOptions testClientProgramOptions(std::vector<ByteString> arguments,
                                                     const std::filesystem::path& settingsFile) {
    ClientProgramOptions options;
    options.arguments = std::move(arguments);
    options.settingsFile = settingsFile;
    options.loadSkin = [] { return true; };
    options.showModalMessage = [](const std::u16string&) {};
    options.endProgram = [] {};
    return options;
}

// The arguments that log in to the bundled server on `port` as `user`
// ("name:password").
inline std::vector<ByteString> loginArguments(int port, const char* user) {
    return {"-a127.0.0.1", ByteString("-p") + std::to_string(port), ByteString("-u") + user};
}

// The window made and loaded; `ready` tells whether its session reached the
// ready state before the deadline.
inline ClientUnderTest loadMainForm(ClientProgramOptions options, bool* ready = nullptr) {
    ClientUnderTest form(std::move(options));
    form.program().Start();
    if (ready != nullptr) {
        MainForm& f = *form;
        *ready = runEventsUntil([&] { return f.session().State() == SessionState::SessionReady; });
    }
    return form;
}

}  // namespace ostrel::test
