/*
 * Checks how the client's start arguments become connection, profile and login options. A table of
 * cases feeds one parameterised test, which parses each argument list and compares every option
 * with the expected value or its absence. Separate tests pin the steps around it: cutting the
 * arguments into parts, marking the arguments that carry a login, and placing a profile name in
 * the file system. The tests share no state, so they can run in any order.
 */
#include "client/session/command_line.h"

#include <gtest/gtest.h>

#include "client/foundation/core/data_folder.h"

namespace ostrel {
namespace {

// One row of the table, filled by position, so the field order matters. An empty optional means
// the option must stay unset. A row that gives a user must give a password too, because the test
// dereferences both together.
struct CommandLineCase {
    const char* name;
    std::vector<ByteString> arguments;
    std::optional<ByteString> address;
    std::optional<std::int32_t> port;
    std::optional<ByteString> profile;
    std::optional<ByteString> user;
    std::optional<ByteString> password;
    // GoogleTest finds this through argument-dependent lookup and prints the case name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

using B = std::optional<ByteString>;
using P = std::optional<std::int32_t>;
const auto none = std::nullopt;

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Options) {
    const CommandLineCase& c = GetParam();
    const CommandLineOptions o = ParseCommandLine(c.arguments);
    EXPECT_EQ(o.serverAddress, c.address);
    EXPECT_EQ(o.serverPort, c.port);
    EXPECT_EQ(o.profileFile, c.profile);
    // Must be an ASSERT: it leaves the test on a mismatch, before an empty expected user could be
    // dereferenced below.
    ASSERT_EQ(o.autoLogin.has_value(), c.user.has_value());
    if (o.autoLogin) {
        EXPECT_EQ(o.autoLogin->user, *c.user);
        // The options hold only a hash, so the expected plain password is hashed the same way
        // before comparing.
        EXPECT_EQ(o.autoLogin->passwordHash, PWHash::fromPassword(*c.password));
    }
}

// An unusable port yields 8765 rather than no port: 70000, abc and 0 all do, while 65535 is kept.
// The login splits at its first colon, so admin:pa:ss gives user admin and password pa:ss. The
// names become test names, so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Examples, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Empty", {}, none, none, none, none, none},
        CommandLineCase{"AddressPortProfile",
                        {"-a10.1.2.3", "-p9000", "-fMy.dat"},
                        B("10.1.2.3"),
                        P(9000),
                        B("My.dat"),
                        none,
                        none},
        CommandLineCase{"PortTooLarge", {"-p70000"}, none, P(8765), none, none, none},
        CommandLineCase{"PortNotANumber", {"-pabc"}, none, P(8765), none, none, none},
        CommandLineCase{"PortZero", {"-p0"}, none, P(8765), none, none, none},
        CommandLineCase{"PortAboveTheSettingRange", {"-p20000"}, none, P(20000), none, none, none},
        CommandLineCase{"PortLargest", {"-p65535"}, none, P(65535), none, none, none},
        CommandLineCase{"UserWithColonsInThePassword",
                        {"-uadmin:pa:ss"},
                        none,
                        none,
                        none,
                        B("admin"),
                        B("pa:ss")},
        CommandLineCase{"UserAsASeparateArgument",
                        {"-u", "admin:pa:ss"},
                        none,
                        none,
                        none,
                        B("admin"),
                        B("pa:ss")},
        CommandLineCase{"UserWithoutColon", {"-uadmin"}, none, none, none, none, none},
        CommandLineCase{"UserWithoutColonKeepsAnEarlierOne",
                        {"-ua:b", "-uadmin"},
                        none,
                        none,
                        none,
                        B("a"),
                        B("b")},
        CommandLineCase{"EmptyPassword", {"-uadmin:"}, none, none, none, B("admin"), B("")},
        CommandLineCase{
            "DashInsideTheAddress", {"-amy-host"}, B("my-host"), none, none, none, none},
        CommandLineCase{
            "DashInsideThePassword", {"-uadmin:pa-ss"}, none, none, none, B("admin"), B("pa-ss")},
        CommandLineCase{
            "PasswordStartingWithADash", {"-u", "admin:-x"}, none, none, none, B("admin"), B("-x")},
        CommandLineCase{
            "TextBeforeTheFirstDash", {"a10.1.2.3"}, B("10.1.2.3"), none, none, none, none},
        CommandLineCase{"UpperCaseLetter", {"-A10.1.2.3"}, B("10.1.2.3"), none, none, none, none},
        CommandLineCase{"BlanksTrimmed",
                        {"-a", " host ", "-p", " 9001 "},
                        B("host"),
                        P(9001),
                        none,
                        none,
                        none},
        CommandLineCase{
            "LaterPartWins", {"-ahost1", "-ahost2"}, B("host2"), none, none, none, none},
        CommandLineCase{
            "OtherLettersIgnored", {"-xfoo", "-q", "-ahost"}, B("host"), none, none, none, none},
        CommandLineCase{
            "LoneDashJoinsThePart", {"-ahost", "-", "x"}, B("host - x"), none, none, none, none},
        CommandLineCase{
            "AbsoluteProfile", {"-f/tmp/p.dat"}, none, none, B("/tmp/p.dat"), none, none}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineParts, KeepEveryPartInOrder) {
    // A dash opens a new part only at the start of an argument with more text after it. The lone
    // dash is therefore joined to the open part with blanks, giving "a x -".
    EXPECT_EQ(CommandLineParts({"lead", "-a", "x", "-", "-pz"}),
              (std::vector<ByteString>{"lead", "a x -", "pz"}));
}

TEST(CommandLineParts, PasswordArgumentsAreThoseOfTheUserPart) {
    // The mark runs from the -u argument up to the next part, so the stray x is covered and -p9000
    // ends it. The letter's case does not matter.
    EXPECT_EQ(PasswordArguments({"-ahost", "-u", "admin:pw", "x", "-p9000", "-Uadmin:pw"}),
              (std::vector<bool>{false, true, true, true, false, true}));
    EXPECT_EQ(PasswordArguments({"u:pw"}), (std::vector<bool>{false}));
}

TEST(ProfilePath, RelativeNamesGoToTheDataFolder) {
    EXPECT_EQ(ResolveProfilePath("My.dat"), dataFolder() / "My.dat");
    EXPECT_EQ(ResolveProfilePath("/abs/My.dat"), std::filesystem::path("/abs/My.dat"));
}

}  // namespace
}  // namespace ostrel
