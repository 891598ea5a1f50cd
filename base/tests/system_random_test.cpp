// Random bits from the kernel, also in a process with no descriptor left.

#include "base/system_random.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace ostrel {
namespace {

TEST(SystemRandom, GivesBitsWithNoDescriptorLeft) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // A new descriptor takes the lowest free number: below it, none fits.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const auto first = SystemRandom64();
    const auto second = SystemRandom64();
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    if (probe >= 0) ::close(probe);
    ASSERT_LT(probe, 0) << "the limit left room for a descriptor";
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);
}

}  // namespace
}  // namespace ostrel
