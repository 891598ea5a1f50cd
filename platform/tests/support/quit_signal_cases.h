#pragma once

// The signals that must end the client the way its Quit command does, as a
// table for parameterised tests (the quit-signal object alone, and the whole
// program).

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace ostrel::test {

struct QuitSignalCase {
    const char* name;
    int signal;
};

inline auto QuitSignalCases() {
    return ::testing::Values(QuitSignalCase{"TERM", SIGTERM}, QuitSignalCase{"INT", SIGINT},
                             QuitSignalCase{"HUP", SIGHUP});
}

inline std::string QuitSignalCaseName(const ::testing::TestParamInfo<QuitSignalCase>& info) {
    return info.param.name;
}

}  // namespace ostrel::test
