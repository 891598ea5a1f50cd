#pragma once

// The program as a test of its windows wants it: over fake sockets and fake
// receivers, logged in with every right and its main window shown, as after
// a login.

#include <filesystem>
#include <memory>

#include "client/monitors/wall/wall_widget.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/fake_session_platform.h"

namespace ostrel::test {

// The main session's sockets come from `session`, the players' from
// `players`; the wall's timer is stopped and the window is 1200x900.
inline ClientUnderTest loadLoggedInMainForm(const std::filesystem::path& settingsFile,
                                            FakeSessionPlatform& session,
                                            FakeSessionPlatform& players) {
    ClientProgramOptions options = testClientProgramOptions({}, settingsFile);
    options.sessionPlatform = [&session] { return session.make(); };
    options.playerPlatform = [&players] { return players.make(); };
    options.receiverFactory = [] { return std::make_unique<FakeReceiver>(); };
    ClientUnderTest form = loadMainForm(std::move(options));
    form->wallWidget().StopTimer();
    form->app().login().SetRights(UserRights(511));
    form->app().UpdateMenuState(form->app().login().Rights());
    form->resize(1200, 900);
    form->show();
    return form;
}

}  // namespace ostrel::test
