#include "pdf/default_file_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace ostrel {
namespace {

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultFileName, FollowsTheDataFolderRules) {
    struct Case {
        const char* ostrelHome;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/ostrel", "/xdg", "/home/u", "/data/ostrel/qmpdf.pdf"},
        {"/data/ostrel/", nullptr, nullptr, "/data/ostrel/qmpdf.pdf"},
        {nullptr, "/xdg", "/home/u", "/xdg/Ostrel2/qmpdf.pdf"},
        {"", "/xdg/", "/home/u", "/xdg/Ostrel2/qmpdf.pdf"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/Ostrel2/qmpdf.pdf"},
        {nullptr, "", "/home/u", "/home/u/.local/share/Ostrel2/qmpdf.pdf"},
        {nullptr, nullptr, nullptr, "qmpdf.pdf"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment ostrelHome("OSTREL2_HOME", c.ostrelHome);
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(scrivel::defaultPdfFileName(), c.expected);
    }
}

}  // namespace
}  // namespace ostrel
