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
#include "client/session/main_window/main_form.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel::test {

// `arguments` as on the command line; modal messages and the program's end
// are ignored unless the test sets its own.
inline MainFormOptions testMainFormOptions(std::vector<ByteString> arguments,
                                           const std::filesystem::path& settingsFile) {
    MainFormOptions options;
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
inline std::unique_ptr<MainForm> loadMainForm(MainFormOptions options, bool* ready = nullptr) {
    auto form = std::make_unique<MainForm>(std::move(options));
    form->Form_Load();
    if (ready != nullptr) {
        MainForm& f = *form;
        *ready = runEventsUntil([&] { return f.session().State() == SessionState::SessionReady; });
    }
    return form;
}

}  // namespace ostrel::test
