#pragma once

// The program as a test of its windows wants it: over fake sockets and fake
// receivers, logged in with every right and its main window shown, as after
// a login.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "client/monitors/wall/wall_widget.h"
#include "client/session/commands/main_actions.h"
#include "client/session/main_window/main_form.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/temp_folder.h"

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

// Whether a widget is a window of that type (the windows have no
// meta-objects of their own).
template <typename Widget>
bool is(const QWidget* w) {
    return dynamic_cast<const Widget*>(w) != nullptr;
}

// Runs a command of the menu bar as its item does.
inline void runMenuCommand(MainForm& form, const char* name) {
    form.commands().RunAction(*FindActionByName(ActionPlace::MenuBar, name));
}

// The shown window of that kind among the main window's own children
// (inside it, or a window of its own it opened); null when none is.
inline QWidget* shownWindow(const MainForm& form, bool (*isKind)(const QWidget*)) {
    for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && isKind(w)) return w;
    }
    return nullptr;
}

// A test of the logged-in program's windows; `Base` is the GoogleTest
// fixture it builds on. The windows the test deleted go with it.
template <typename Base = ::testing::Test>
class LoggedInMainFormTest : public Base {
protected:
    void SetUp() override {
        form = loadLoggedInMainForm(folder.file("Ostrel2.conf"), sessionPlatform, playerPlatform);
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* shown(bool (*isKind)(const QWidget*)) const { return shownWindow(*form, isKind); }

    TempFolder folder;
    FakeSessionPlatform sessionPlatform;
    FakeSessionPlatform playerPlatform;
    ClientUnderTest form;
};

}  // namespace ostrel::test
