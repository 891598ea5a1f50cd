// The login dialog: its state steps as plain functions, then the widget
// (offscreen) forwarding input to them.

#include "client/session/dialogs/login_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/fake_event_pump.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// --- the server text -----------------------------------------------------------------

struct ServerTextCase {
    // The typed text, then the host and port it must split into.
    const char* text;
    const char* host;
    std::int32_t port;
};

class ServerTextTest : public ::testing::TestWithParam<ServerTextCase> {};

TEST_P(ServerTextTest, SplitsHostAndPort) {
    const ServerEndpoint e = login::ParseServerText(GetParam().text);
    EXPECT_EQ(e.host, GetParam().host);
    EXPECT_EQ(e.port, GetParam().port);
}

// The rows pin down the fallback to port 8765: it applies when the port is absent, empty, not a
// number or outside 0..65535, while the host before the colon is kept. Port 0 counts as valid. In
// "a:90:91" the host ends at the first colon, and the rest, "90:91", is not a number. Spaces
// around the host stay, and an empty host is passed on as it is.
INSTANTIATE_TEST_SUITE_P(Texts, ServerTextTest,
                         ::testing::Values(ServerTextCase{"recorder", "recorder", 8765},
                                           ServerTextCase{"recorder:", "recorder", 8765},
                                           ServerTextCase{"recorder:9000", "recorder", 9000},
                                           ServerTextCase{"recorder:0", "recorder", 0},
                                           ServerTextCase{"recorder:65535", "recorder", 65535},
                                           ServerTextCase{"recorder:65536", "recorder", 8765},
                                           ServerTextCase{"recorder:-1", "recorder", 8765},
                                           ServerTextCase{"recorder:abc", "recorder", 8765},
                                           ServerTextCase{":9000", "", 9000},
                                           ServerTextCase{"a:90:91", "a", 8765},
                                           ServerTextCase{" spaced :9000", " spaced ", 9000},
                                           ServerTextCase{"", "", 8765}));

// --- the state steps -----------------------------------------------------------------------

const std::vector<ByteString> kRecent = {"", "10.0.0.5:8765", "127.0.0.1:9000"};

// The state starts with a name and a visible message left over, so the test fails if the step
// merely fills in the server and leaves the rest alone.
TEST(LoginDialogState, StartLoginFillsTheServerAndEmptiesTheName) {
    LoginDialogState s;
    s.userName = "old";
    s.message = u"old message";
    s.messageShown = true;
    s = login::StartLogin(s, kRecent, "10.0.0.5", 8765);
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.serverList, kRecent);
    // Address and port are joined into the same "host:port" form that ParseServerText splits
    // again.
    EXPECT_EQ(s.serverText, "10.0.0.5:8765");
    EXPECT_TRUE(s.userName.empty());
    EXPECT_FALSE(s.messageShown);
}

TEST(LoginDialogState, InvalidLoginKeepsTheNameAndShowsTheMessage) {
    // The name is entered after StartLogin because StartLogin empties it.
    LoginDialogState s = login::UserNameEdited(login::StartLogin({}, kRecent, "h", 1), "admin");
    s = login::InvalidLogin(s, kRecent, "h", 1,
                            u"Server error message: Invalid user name or password.");
    EXPECT_EQ(s.userName, "admin");
    EXPECT_TRUE(s.messageShown);
    EXPECT_EQ(s.message, u"Server error message: Invalid user name or password.");
    // Both edits start from the same `s`. The steps return a changed copy, so the message cleared
    // by the first is still showing for the second.
    EXPECT_FALSE(login::CredentialsEdited(s).messageShown);
    EXPECT_FALSE(login::UserNameEdited(s, "admin2").messageShown);
}

TEST(LoginDialogState, ConfirmHandsOverServerUserAndDigest) {
    LoginDialogState s = login::StartLogin({}, kRecent, "h", 1);
    // Replaces the "h:1" that StartLogin filled in. The text is split into "rec" and 9001 when the
    // login is confirmed.
    s = login::ServerTextEdited(s, "rec:9001");
    s = login::UserNameEdited(s, "admin");
    // The step is given the digest, not the password, so the dialog state never has to hold the
    // password.
    const login::Confirmed c = login::Confirm(s, PWHash::fromPassword("pw"));
    EXPECT_FALSE(c.state.shown);
    EXPECT_EQ(c.values.serverAddress, "rec");
    EXPECT_EQ(c.values.serverPort, 9001);
    EXPECT_EQ(c.values.userName, "admin");
    EXPECT_EQ(c.values.passwordHash, PWHash::fromPassword("pw"));
}

// The limit is 32 bytes: of 40 characters the first 32 stay, and the overlong name is shortened
// rather than refused.
TEST(LoginDialogState, NamesLongerThanTheBoxAreCut) {
    const LoginDialogState s = login::UserNameEdited({}, ByteString(40, 'u'));
    EXPECT_EQ(s.userName, ByteString(32, 'u'));
}

// ConfirmAutoLogin empties the caller's optional when it uses it. The second call with the same
// variable therefore finds nothing and returns no login.
TEST(LoginDialogState, AutoLoginIsUsedOnceAndForgotten) {
    std::optional<AutoLogin> pending = AutoLogin{"admin", PWHash::fromPassword("pa-ss")};
    const LoginDialogState s = login::StartLogin({}, kRecent, "h", 1);
    std::optional<login::Confirmed> c = login::ConfirmAutoLogin(s, pending);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->values.userName, "admin");
    EXPECT_EQ(c->values.passwordHash, PWHash::fromPassword("pa-ss"));
    EXPECT_FALSE(pending.has_value());
    EXPECT_FALSE(login::ConfirmAutoLogin(s, pending).has_value());
}

// An empty user name gives no login, yet the pending entry is cleared all the same, so it can't
// come up again at a later attempt.
TEST(LoginDialogState, AutoLoginWithoutUserDoesNothingAndIsForgotten) {
    std::optional<AutoLogin> pending = AutoLogin{"", PWHash::fromPassword("x")};
    EXPECT_FALSE(login::ConfirmAutoLogin({}, pending).has_value());
    EXPECT_FALSE(pending.has_value());
}

// --- the widget -------------------------------------------------------------------------------

// Counts what the dialog asks of the program.
class RecordingLoginServices final : public LoginDialogServices {
public:
    // The dialog takes ownership of this object, so results go into variables of the fixture, held
    // by reference, where a test can still read them. Those variables must outlive the dialog.
    RecordingLoginServices(std::vector<LoginRequestValues>& confirmed, int& closeRequests)
        : confirmed_(confirmed), closeRequests_(closeRequests) {}
    void LoginConfirmed(const LoginRequestValues& values) override { confirmed_.push_back(values); }
    void CloseRequested() override { ++closeRequests_; }

private:
    std::vector<LoginRequestValues>& confirmed_;
    int& closeRequests_;
};

class LoginDialogWidgetTest : public ::testing::Test {
protected:
    FakeEventPump pump;
    std::vector<LoginRequestValues> confirmed;
    int closeRequests = 0;
    // Declared after the pump and the two result variables because members are built in order of
    // declaration and destroyed in reverse: the dialog must not outlive what it refers to.
    LoginDialog dialog{std::make_unique<RecordingLoginServices>(confirmed, closeRequests), &pump};
    // A named variable, since StartLogin takes the pending login by reference and clears it once
    // used.
    std::optional<AutoLogin> noAutoLogin;

    void pressKey(int key) {
        // The event goes to the dialog itself and not to a focused child. sendEvent returns after
        // the event is handled, so a test can check the effect at once.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
    }
};

TEST_F(LoginDialogWidgetTest, TypedLoginLeavesOnlyTheDigest) {
    dialog.StartLogin(kRecent, "127.0.0.1", 8765, noAutoLogin);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.serverBox()->currentText(), "127.0.0.1:8765");
    // The empty first entry of kRecent counts as one of the three.
    EXPECT_EQ(dialog.serverBox()->count(), 3);
    EXPECT_FALSE(dialog.messageLabel()->isVisible());
    // Showing the dialog must run the event pump at least once; the exact number of calls is left
    // open.
    EXPECT_GE(pump.calls, 1);

    dialog.serverBox()->setEditText("rec:9100");
    dialog.userBox()->setText("admin");
    dialog.passwordBox()->setText("secret");
    dialog.okButton()->click();

    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].serverAddress, "rec");
    EXPECT_EQ(confirmed[0].serverPort, 9100);
    EXPECT_EQ(confirmed[0].userName, "admin");
    EXPECT_EQ(confirmed[0].passwordHash, PWHash::fromPassword("secret"));
    // The password box is emptied on OK, so the digest handed over above is what remains of the
    // typed password.
    EXPECT_TRUE(dialog.passwordBox()->text().isEmpty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LoginDialogWidgetTest, InvalidLoginShowsTheReasonUntilTheUserTypes) {
    dialog.StartLogin(kRecent, "h", 1, noAutoLogin);
    dialog.userBox()->setText("admin");
    dialog.passwordBox()->setText("wrong");
    // Hides the dialog as a first attempt would. InvalidLogin then has to bring it back with the
    // name kept and the password gone.
    dialog.Confirm();
    dialog.InvalidLogin(kRecent, "h", 1, u"Server error message: Invalid user name or password.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.userBox()->text(), "admin");
    EXPECT_TRUE(dialog.passwordBox()->text().isEmpty());
    EXPECT_TRUE(dialog.messageLabel()->isVisible());
    EXPECT_EQ(dialog.messageLabel()->text(),
              "Server error message: Invalid user name or password.");
    // setText emits textChanged but not textEdited, so this passes only if the dialog listens to
    // the former.
    dialog.passwordBox()->setText("x");
    EXPECT_FALSE(dialog.messageLabel()->isVisible());
}

TEST_F(LoginDialogWidgetTest, AutoLoginConfirmsAtOnceOnlyTheFirstTime) {
    std::optional<AutoLogin> autoLogin = AutoLogin{"demo", PWHash::fromPassword("demo")};
    // The login is confirmed inside this call, so the dialog is already hidden again when it
    // returns.
    dialog.StartLogin(kRecent, "127.0.0.1", 8765, autoLogin);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].userName, "demo");
    EXPECT_EQ(confirmed[0].passwordHash, PWHash::fromPassword("demo"));
    EXPECT_FALSE(autoLogin.has_value());
    EXPECT_FALSE(dialog.isVisible());

    // A refused automatic login must not be repeated, or the client would keep sending the same
    // wrong credentials. The emptied `autoLogin` makes the next StartLogin wait for the user, and
    // the count stays at 1.
    dialog.InvalidLogin(kRecent, "127.0.0.1", 8765, u"no");
    dialog.StartLogin(kRecent, "127.0.0.1", 8765, autoLogin);
    EXPECT_EQ(confirmed.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
}

// The button and the Escape key each add one request. The dialog merely asks through its services,
// and no login is confirmed on the way.
TEST_F(LoginDialogWidgetTest, CloseAndEscapeAskToEndTheProgram) {
    dialog.StartLogin(kRecent, "h", 1, noAutoLogin);
    dialog.closeButton()->click();
    EXPECT_EQ(closeRequests, 1);
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(closeRequests, 2);
    EXPECT_TRUE(confirmed.empty());
}

// close() called from code hides the dialog without a close request, unlike the close button and
// Escape above.
TEST_F(LoginDialogWidgetTest, TheProgramClosingTheDialogEndsNothing) {
    dialog.StartLogin(kRecent, "h", 1, noAutoLogin);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(closeRequests, 0);
}

// The password box is left empty here, so an empty password doesn't hold back the login.
TEST_F(LoginDialogWidgetTest, EnterPressesOk) {
    dialog.StartLogin(kRecent, "h", 1, noAutoLogin);
    dialog.userBox()->setText("u");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(confirmed.size(), 1u);
}

// StartLogin isn't called, so the captions must be in place once the dialog is constructed.
TEST_F(LoginDialogWidgetTest, CaptionsComeFromTheTextTable) {
    EXPECT_EQ(dialog.windowTitle(), "Ostrel2 user login");
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_EQ(dialog.closeButton()->text(), "Close");
}

}  // namespace
}  // namespace ostrel
