#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace ostrel::test {

// The one QApplication of a test program: made before the first test and
// destroyed after the last, while Qt's own globals still exist. Tests run
// with QT_QPA_PLATFORM=offscreen when none is set, so no display is needed.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!app_) app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "ostrel-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// GoogleTest takes ownership of registered environments.
inline ::testing::Environment* const kQtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

inline QApplication& qtApplication() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace ostrel::test
