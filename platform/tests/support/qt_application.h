#pragma once

// The one QApplication of a test program, and the loop that runs its events
// while a test waits for something to happen.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>

namespace ostrel::test {

// Made before the first test and destroyed after the last, while Qt's own
// globals still exist. Tests run with QT_QPA_PLATFORM=offscreen when none is
// set, so no display is needed; closing the last window ends nothing.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    int argc_ = 1;
    char name_[12] = "ostrel-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Every test program that includes this header has the application.
// GoogleTest takes ownership of registered environments.
inline ::testing::Environment* const kQtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

QApplication& qtApplication();

// Runs Qt's events until `condition` holds (true) or a generous deadline
// passes (false). The deadline is a bound for a broken run, never a
// measurement.
bool runEventsUntil(const std::function<bool()>& condition, int deadlineMs = 15000);

// Runs Qt's events for about `ms` milliseconds.
void runEventsFor(int ms);

}  // namespace ostrel::test
