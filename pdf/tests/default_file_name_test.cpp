/*
 * A table test for the folder that the default PDF name is built from. OSTREL2_HOME wins and is
 * used as it stands, then XDG_DATA_HOME plus Ostrel2, then HOME plus .local/share/Ostrel2; with
 * none of them set, the bare file name is left.
 */
#include "pdf/default_file_name.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

TEST(DefaultFileName, FollowsTheDataFolderRules) {
    struct Case {
        const char* ostrelHome;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An empty value counts as unset for the first two variables, and a trailing slash is not
    // doubled: /xdg/ gives /xdg/Ostrel2/qmpdf.pdf.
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
        test::ScopedEnv ostrelHome("OSTREL2_HOME", c.ostrelHome);
        test::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(scrivel::defaultPdfFileName(), c.expected);
    }
}

}  // namespace
}  // namespace ostrel
