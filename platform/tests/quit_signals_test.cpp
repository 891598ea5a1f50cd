#include "platform/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/quit_signal_cases.h"

namespace ostrel {
namespace {

using test::QuitSignalCase;

class QuitSignalsTest : public ::testing::TestWithParam<QuitSignalCase> {};

struct sigaction currentAction(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action;
}

// The signal is only noted by its handler; what it asks for runs from the
// event loop, once, and the handler does not stay for a second one.
TEST_P(QuitSignalsTest, ReachesTheEventLoopOnce) {
    const int signal = GetParam().signal;
    // Started under nohup or from a script's background job, this program
    // would have the signal ignored, which the object leaves alone: each case
    // starts from the default action.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    struct sigaction started {};
    ASSERT_EQ(::sigaction(signal, &defaults, &started), 0);
    {
        std::vector<int> received;
        const QuitSignals quitSignals([&](int number) { received.push_back(number); });
        ASSERT_EQ(quitSignals.caught(), QuitSignalNumbers());
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(received.empty());
        ASSERT_TRUE(test::runEventsUntil([&] { return !received.empty(); }));
        test::runEventsFor(20);
        EXPECT_EQ(received, std::vector<int>{signal});
        EXPECT_EQ(currentAction(signal).sa_handler, SIG_DFL);
    }
    ::sigaction(signal, &started, nullptr);
}

// nohup and a script's background jobs start a program with the signal
// ignored; it stays ignored.
TEST_P(QuitSignalsTest, SignalIgnoredAtStartStaysIgnored) {
    const int signal = GetParam().signal;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(signal, &ignore, &before), 0);
    std::vector<int> received;
    {
        const QuitSignals quitSignals([&](int number) { received.push_back(number); });
        for (const int caught : quitSignals.caught()) EXPECT_NE(caught, signal);
        EXPECT_EQ(quitSignals.caught().size(), QuitSignalNumbers().size() - 1);
        ASSERT_EQ(::raise(signal), 0);
        test::runEventsFor(20);
        EXPECT_TRUE(received.empty());
        EXPECT_EQ(currentAction(signal).sa_handler, SIG_IGN);
    }
    ::sigaction(signal, &before, nullptr);
}

void ownHandler(int) {}

TEST_P(QuitSignalsTest, HandlerBeforeComesBack) {
    const int signal = GetParam().signal;
    struct sigaction own {};
    own.sa_handler = ownHandler;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(signal, &own, &before), 0);
    {
        const QuitSignals quitSignals([](int) {});
        EXPECT_NE(currentAction(signal).sa_handler, ownHandler);
    }
    EXPECT_EQ(currentAction(signal).sa_handler, ownHandler);
    ::sigaction(signal, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalsTest, test::QuitSignalCases(),
                         test::QuitSignalCaseName);

}  // namespace
}  // namespace ostrel
