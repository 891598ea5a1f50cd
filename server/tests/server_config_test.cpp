#include "server/server_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/foundation/core/sha1.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/protocol/corp_config.h"
#include "server/recording_server.h"
#include "server/tests/support/test_client.h"

namespace ostrel::server {
namespace {

const std::string kDigest = "89E495E7941CF9E40E6980D14A16BF023CCD4C91";  // "demo"

TEST(ServerConfig, ReadsServerUsersSourcesAndCorporateData) {
    const std::string text =
        "# comment\n"
        "[server]\n"
        "listen = 0.0.0.0:9000\n"
        "time_scale = 0.5   ; half the intervals\n"
        "checked_frames = true\n"
        "io_threads = 3\n"
        "[user demo]\n"
        "password_sha1 = " +
        kDigest +
        "\n"
        "rights = 0x16F\n"
        "faults = reject-login; status-length:2\n"
        "[source 7]\n"
        "name = Front #1\n"
        "type = image\n"
        "width = 1920\n"
        "height = 1080\n"
        "fps = 12.5\n"
        "quality = 60\n"
        "loop_seconds = 1\n"
        "pattern = test-card\n"
        "[source 2]\n"
        "type = text\n"
        "[source 4]\n"
        "type = text\n"
        "till = 12\n"
        "[corporate]\n"
        "data_hex = 0102FF\n";
    const ConfigResult result = parseServerConfig(text);
    ASSERT_TRUE(result.config) << result.error;
    const ServerConfig& config = *result.config;
    EXPECT_EQ(config.listen, "0.0.0.0:9000");
    EXPECT_DOUBLE_EQ(config.timeScale, 0.5);
    EXPECT_TRUE(config.checkedFrames);
    EXPECT_EQ(config.ioThreads, 3);
    ASSERT_EQ(config.users.size(), 1u);
    EXPECT_EQ(config.users[0].name, "demo");
    EXPECT_EQ(config.users[0].passwordDigest, kDigest);
    EXPECT_EQ(config.users[0].rights, 0x16F);
    EXPECT_TRUE(config.users[0].faults.rejectLogin);
    EXPECT_EQ(config.users[0].faults.statusFieldLength, 2u);
    ASSERT_EQ(config.sources.size(), 3u);
    EXPECT_EQ(config.sources[0].id, 7);
    EXPECT_EQ(config.sources[0].name, "Front #1");
    EXPECT_EQ(config.sources[0].picture.width, 1920);
    EXPECT_EQ(config.sources[0].picture.height, 1080);
    EXPECT_DOUBLE_EQ(config.sources[0].picture.fps, 12.5);
    EXPECT_EQ(config.sources[0].picture.quality, 60);
    EXPECT_EQ(config.sources[0].picture.pattern, PicturePattern::TestCard);
    EXPECT_EQ(config.sources[1].picture.pattern, PicturePattern::Scene);
    EXPECT_EQ(config.sources[1].kind, SourceKind::Text);
    EXPECT_EQ(config.sources[1].name, "Source 2");
    EXPECT_EQ(config.sources[1].till, 2);  // the source id when not given
    EXPECT_EQ(config.sources[2].till, 12);
    EXPECT_EQ(config.corporateConfig, ByteString("\x01\x02\xFF", 3));
    EXPECT_EQ(config.findSource(2), &config.sources[1]);
    EXPECT_EQ(config.findSource(3), nullptr);
    EXPECT_EQ(config.findUser("nobody"), nullptr);
}

TEST(ServerConfig, CorporateSectionsBecomeTablesWithTheServerMarkedAsItself) {
    const ConfigResult result = parseServerConfig(
        "[corporate]\nversion = 2\n"
        "[corporate server 2]\nname = Branch\naddress = 10.0.0.5\nport = 8766\n"
        "[corporate server 1]\nname = Head\naddress = self\n"
        "[corporate stream 1]\nname = Cam\nserver = 9\nnumber = -5\n"
        "[corporate view 1]\nname = V\nlayout = 3\nparent = 0\n"
        "cell = first cell, 1, 0, 1, 0, 0, -1, -1\n"
        "cell = second, 1, 1, 0, 10, 20, 300, 400\n"
        "[corporate view 2]\nname = Under V\nlayout = 1\nparent = 1\n"
        "[corporate list 1]\ntext1 = a\ntext2 = b\nnumber = 7\nitems = 3, -4\n"
        "[corporate list 2]\n");
    ASSERT_TRUE(result.config) << result.error;
    ASSERT_TRUE(result.config->corporate);
    EXPECT_TRUE(result.config->corporateConfig.empty());
    const CorporateSettings& corporate = *result.config->corporate;
    EXPECT_EQ(corporate.version, 2);
    EXPECT_EQ(corporate.selfServers, std::vector<std::size_t>{1});

    CorpConfigTables expected;
    expected.CorpServers.push_back({"Head", "", 0});
    expected.CorpServers.push_back({"Branch", "10.0.0.5", 8766});
    expected.CorpStreams.push_back({"Cam", 9, -5});
    CorpViewRecord view;
    view.Name = "V";
    view.Layout = 3;
    view.Cells.push_back({"first cell", 1, 0, true, 0, 0, -1, -1});
    view.Cells.push_back({"second", 1, 1, false, 10, 20, 300, 400});
    expected.CorpViewDefs.push_back(view);
    CorpViewRecord under;
    under.Name = "Under V";
    under.Layout = 1;
    under.ParentIndex = 1;
    expected.CorpViewDefs.push_back(under);
    CorpListRecord list;
    list.Text1 = "a";
    list.Text2 = "b";
    list.Number = 7;
    list.Items = {0, 3, -4};
    expected.CorpLists.push_back(list);
    expected.CorpLists.emplace_back();
    EXPECT_EQ(corporate.tables, expected);

    // `self` takes the address and port the server is bound to.
    const auto bytes = encodeCorporate(corporate, "192.168.1.2", 9001);
    ASSERT_TRUE(bytes);
    CorpConfigTables back;
    ASSERT_EQ(ParseCorpConfig(*bytes, back), 0);
    expected.CorpServers[1].Address = "192.168.1.2";
    expected.CorpServers[1].Port = 9001;
    EXPECT_EQ(back, expected);
}

TEST(ServerConfig, CorporateVersionDefaultsTo2AndVersion1HasNoParents) {
    const ConfigResult latest = parseServerConfig("[corporate stream 1]\nname = a\n");
    ASSERT_TRUE(latest.config) << latest.error;
    ASSERT_TRUE(latest.config->corporate);
    EXPECT_EQ(latest.config->corporate->version, 2);

    const ConfigResult older =
        parseServerConfig("[corporate]\nversion = 1\n[corporate view 1]\nname = v\nlayout = 2\n");
    ASSERT_TRUE(older.config) << older.error;
    const auto bytes = encodeCorporate(*older.config->corporate, "h", 1);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(byteAt(*bytes, 0), 1);
}

TEST(ServerConfig, ImageSourcesTakeSizesInTurn) {
    const ConfigResult result =
        parseServerConfig("[source 1]\nsizes = 640x480 , 320X240\nsize_period = 2.5\n");
    ASSERT_TRUE(result.config) << result.error;
    const SourceConfig& s = result.config->sources.at(0);
    EXPECT_EQ(s.sizes, (std::vector<std::pair<int, int>>{{640, 480}, {320, 240}}));
    EXPECT_DOUBLE_EQ(s.sizePeriod, 2.5);
    EXPECT_EQ(s.picture.width, 640);
    EXPECT_EQ(s.picture.height, 480);
}

TEST(ServerConfig, LimitsHaveDefaultsAndTakeTheirKeys) {
    const ServerConfig defaults = parseServerConfig("").config.value();
    EXPECT_EQ(defaults.maxConnections, 500);
    EXPECT_DOUBLE_EQ(defaults.loginTimeout, 10);
    EXPECT_DOUBLE_EQ(defaults.requestTimeout, 10);
    EXPECT_EQ(defaults.maxEnginesPerSession, 64);
    EXPECT_DOUBLE_EQ(defaults.loginDelay, 0.25);
    EXPECT_DOUBLE_EQ(defaults.loginDelayMax, 3);
    const auto result = parseServerConfig(
        "[server]\nmax_connections = 2000\nlogin_timeout = 0.5\nrequest_timeout = 30\n"
        "max_engines = 16\nlogin_delay = 0\nlogin_delay_max = 4\n");
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->maxConnections, 2000);
    EXPECT_DOUBLE_EQ(result.config->loginTimeout, 0.5);
    EXPECT_DOUBLE_EQ(result.config->requestTimeout, 30);
    EXPECT_EQ(result.config->maxEnginesPerSession, 16);
    EXPECT_DOUBLE_EQ(result.config->loginDelay, 0);
    EXPECT_DOUBLE_EQ(result.config->loginDelayMax, 4);
    EXPECT_EQ(engineIdsFree(*result.config), 32767);
}

TEST(ServerConfig, RightsTakeTheFullUnsignedRange) {
    const auto result =
        parseServerConfig("[user a]\npassword_sha1 = " + kDigest + "\nrights = 0xFFFFFFFF\n");
    ASSERT_TRUE(result.config) << result.error;
    EXPECT_EQ(result.config->users[0].rights, -1);
}

struct BadConfig {
    const char* name;
    std::string text;
    const char* errorPart;
};

void PrintTo(const BadConfig& c, std::ostream* out) { *out << c.name; }

class ServerConfigErrors : public ::testing::TestWithParam<BadConfig> {};

TEST_P(ServerConfigErrors, AreRefusedWithTheLine) {
    const ConfigResult result = parseServerConfig(GetParam().text);
    EXPECT_FALSE(result.config);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerConfigErrors,
    ::testing::Values(
        BadConfig{"KeyOutsideSection", "listen = x\n", "line 1"},
        BadConfig{"UnknownSection", "[serverx]\n", "unknown section"},
        BadConfig{"UnknownKey", "[server]\nport = 1\n", "unknown key 'port'"},
        BadConfig{"ClearPassword", "[user a]\npassword = demo\n", "unknown key 'password'"},
        BadConfig{"LowerCaseDigest",
                  "[user a]\npassword_sha1 = 89e495e7941cf9e40e6980d14a16bf023ccd4c91\n",
                  "password_sha1"},
        BadConfig{"ShortDigest", "[user a]\npassword_sha1 = 89E4\n", "password_sha1"},
        BadConfig{"DuplicateUser",
                  "[user a]\npassword_sha1 = " + kDigest +
                      "\n[user a]\npassword_sha1 = " + kDigest + "\n",
                  "given twice"},
        BadConfig{"DuplicateKey", "[server]\nio_threads = 1\nio_threads = 2\n", "line 3"},
        BadConfig{"BadFaults", "[user a]\npassword_sha1 = " + kDigest + "\nfaults = explode\n",
                  "unknown fault"},
        BadConfig{"SourceIdNotNumber", "[source x]\n", "source id"},
        BadConfig{"SourceIdTooLarge", "[source 40000]\n", "source id"},
        BadConfig{"DuplicateSource", "[source 1]\n[source 1]\n", "given twice"},
        BadConfig{"UnknownType", "[source 1]\ntype = video\n", "type must be"},
        BadConfig{"TooSmall", "[source 1]\nwidth = 8\n", "width"},
        BadConfig{"RateZero", "[source 1]\nfps = 0\n", "fps"},
        BadConfig{"QualityHigh", "[source 1]\nquality = 101\n", "quality"},
        BadConfig{"UnknownPattern", "[source 1]\npattern = bars\n", "pattern must be"},
        BadConfig{"SizesNotAList", "[source 1]\nsizes = big\n", "sizes must be"},
        BadConfig{"SizesTooSmall", "[source 1]\nsizes = 640x480, 32x24\n", "sizes must be"},
        BadConfig{"SizesEmptyItem", "[source 1]\nsizes = 640x480,\n", "sizes must be"},
        BadConfig{"SizePeriodZero", "[source 1]\nsize_period = 0\n", "size_period"},
        BadConfig{"TillTooLarge", "[source 1]\ntype = text\ntill = 10000\n", "till"},
        BadConfig{"TimeScaleNotNumber", "[server]\ntime_scale = fast\n", "time_scale"},
        BadConfig{"CheckedNotBool", "[server]\nchecked_frames = maybe\n", "checked_frames"},
        BadConfig{"RightsNotNumber", "[user a]\npassword_sha1 = " + kDigest + "\nrights = all\n",
                  "rights"},
        BadConfig{"CorporateOddHex", "[corporate]\ndata_hex = 123\n", "data_hex"},
        BadConfig{"CorporateEmpty", "[corporate]\n", "line 1: [corporate] needs data_hex"},
        BadConfig{"CorporateHexAndSections",
                  "[corporate]\ndata_hex = 02\n[corporate stream 1]\nname = a\n",
                  "line 1: data_hex sends bytes as they are"},
        BadConfig{"CorporateVersion3", "[corporate]\nversion = 3\n", "line 2: version must be"},
        BadConfig{"CorporateTwice", "[corporate]\nversion = 2\n[corporate]\n", "line 3"},
        BadConfig{"CorporateUnknownTable", "[corporate camera 1]\n", "unknown section"},
        BadConfig{"CorporateRowNotNumber", "[corporate stream one]\n", "row number"},
        BadConfig{"CorporateRowZero", "[corporate view 0]\n", "row number"},
        BadConfig{"CorporateRowTwice", "[corporate list 1]\n[corporate list 1]\n",
                  "line 2: [corporate list 1] given twice"},
        BadConfig{"CorporateRowGap", "[corporate stream 1]\n[corporate stream 3]\n",
                  "line 2: [corporate stream 3] comes without row 2"},
        BadConfig{"CorporateServerNoAddress", "[corporate server 1]\nname = a\nport = 1\n",
                  "needs an address"},
        BadConfig{"CorporateServerNoPort", "[corporate server 1]\naddress = h\n", "needs a port"},
        BadConfig{"CorporateServerBadPort", "[corporate server 1]\naddress = h\nport = 70000\n",
                  "line 3: port must be"},
        BadConfig{"CorporateSelfWithPort", "[corporate server 1]\naddress = self\nport = 8765\n",
                  "line 3: a server whose address is self"},
        BadConfig{"CorporateStreamNumberTooLarge",
                  "[corporate stream 1]\nserver = 1\nnumber = 32768\n",
                  "line 3: number must be a number from -32768 to 32767"},
        BadConfig{"CorporateStreamUnknownKey", "[corporate stream 1]\ncamera = 1\n",
                  "unknown key 'camera'"},
        BadConfig{"CorporateCellShort", "[corporate view 1]\ncell = a, 1, 0, 1\n",
                  "line 2: cell must be: name, stream"},
        BadConfig{"CorporateCellNotNumber",
                  "[corporate view 1]\ncell = a, 1, 0, 1, 0, 0, wide, -1\n",
                  "a cell's width must be"},
        BadConfig{"CorporateCellFlag2", "[corporate view 1]\ncell = a, 1, 0, 2, 0, 0, -1, -1\n",
                  "flag must be 0 or 1"},
        BadConfig{"CorporateParentInVersion1",
                  "[corporate]\nversion = 1\n[corporate view 1]\nparent = 1\n",
                  "line 4: a parent needs version 2"},
        BadConfig{"CorporateItemNotNumber", "[corporate list 1]\nitems = 1, x\n",
                  "line 2: an item must be"},
        BadConfig{"CorporateListNumberTooLarge", "[corporate list 1]\nnumber = 2147483648\n",
                  "number must be"},
        BadConfig{"CellOutsideAView", "[source 1]\ncell = a\n", "unknown key 'cell'"},
        BadConfig{"HeaderUnclosed", "[server\n", "']'"},
        BadConfig{"NoConnections", "[server]\nmax_connections = 0\n", "max_connections"},
        BadConfig{"LoginTimeoutZero", "[server]\nlogin_timeout = 0\n", "login_timeout"},
        BadConfig{"RequestTimeoutNotNumber", "[server]\nrequest_timeout = soon\n",
                  "request_timeout"},
        BadConfig{"EnginesBeyondATrackList", "[server]\nmax_engines = 101\n", "max_engines"},
        // The client gives up on a login answer after 5 s.
        BadConfig{"LoginDelayPastTheClientsPatience", "[server]\nlogin_delay_max = 4.5\n",
                  "login_delay_max must be a number from 0 to 4"},
        BadConfig{"LoginDelayAboveItsCap", "[server]\nlogin_delay = 2\nlogin_delay_max = 1\n",
                  "login_delay must not exceed login_delay_max"},
        BadConfig{"MoreEnginesThanIds", "[server]\nmax_connections = 1000\nmax_engines = 64\n",
                  "max_connections x max_engines (64000) exceeds the 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each error of a configuration file names the file, the line of the value
// at fault (a section's header for what the section lacks or its own name)
// and what the value may be.
struct BadConfigFile {
    const char* name;
    std::string text;
    int line;
    const char* allowed;
};

void PrintTo(const BadConfigFile& c, std::ostream* out) { *out << c.name; }

class ServerConfigFileErrors : public ::testing::TestWithParam<BadConfigFile> {};

TEST_P(ServerConfigFileErrors, NameTheFileTheLineAndWhatIsAllowed) {
    const ostrel::test::TempFolder folder;
    const std::string path = folder.file("server.ini").string();
    ostrel::test::writeFileBytes(path, GetParam().text);
    const ConfigResult result = loadServerConfig(path);
    ASSERT_FALSE(result.config);
    const std::string place = path + ": line " + std::to_string(GetParam().line) + ": ";
    EXPECT_EQ(result.error.rfind(place, 0), 0u) << result.error;
    EXPECT_NE(result.error.find(GetParam().allowed), std::string::npos) << result.error;
}

const std::string kLongName(1001, 'n');
const std::string kLongText(32768, 't');

INSTANTIATE_TEST_SUITE_P(
    EveryKey, ServerConfigFileErrors,
    ::testing::Values(
        // The file's shape.
        BadConfigFile{"HeaderUnclosed", "# x\n[server\n", 2, "want [NAME]"},
        BadConfigFile{"NoEqualsSign", "[server]\nlisten\n", 2, "'key = value'"},
        BadConfigFile{"EmptyKey", "[server]\n = 1\n", 2, "'key = value'"},
        BadConfigFile{"KeyTwice", "[server]\nio_threads = 1\n\nio_threads = 2\n", 4,
                      "one line each"},
        BadConfigFile{"OutsideASection", "\nlisten = 127.0.0.1:1\n", 2, "[user NAME]"},
        BadConfigFile{"UnknownSection", "[server]\n[camera 1]\n", 2, "[source N]"},
        BadConfigFile{"UnknownKey", "[server]\nport = 1\n", 2, "its keys: listen, time_scale"},
        // [server]
        BadConfigFile{"ListenPortTooLarge", "[server]\nlisten = 127.0.0.1:70000\n", 2,
                      "ADDRESS:PORT, a host name or address"},
        BadConfigFile{"ListenPortRange", "[server]\nlisten = 127.0.0.1:70000\n", 2,
                      "a port from 0 to 65535"},
        BadConfigFile{"ListenWithoutPort", "[server]\n\nlisten = 127.0.0.1\n", 3, "ADDRESS:PORT"},
        BadConfigFile{"ListenWithoutHost", "[server]\nlisten = :8765\n", 2, "ADDRESS:PORT"},
        BadConfigFile{"TimeScale", "[server]\ntime_scale = 0\n", 2, "from 0.0001 to 100"},
        BadConfigFile{"CheckedFrames", "[server]\nchecked_frames = maybe\n", 2, "true or false"},
        BadConfigFile{"IoThreadsFraction", "[server]\nio_threads = 2.5\n", 2,
                      "io_threads must be a whole number from 1 to 16"},
        BadConfigFile{"IoThreadsTooMany", "[server]\nio_threads = 17\n", 2, "from 1 to 16"},
        BadConfigFile{"MaxConnections", "[server]\nmax_connections = 100001\n", 2,
                      "from 1 to 100000"},
        BadConfigFile{"LoginTimeout", "[server]\nlogin_timeout = never\n", 2, "from 0.01 to 86400"},
        BadConfigFile{"RequestTimeout", "[server]\nrequest_timeout = -1\n", 2,
                      "from 0.01 to 86400"},
        BadConfigFile{"MaxEngines", "[server]\nmax_engines = 0\n", 2, "from 1 to 100"},
        BadConfigFile{"LoginDelay", "[server]\nlogin_delay = 5\n", 2, "from 0 to 4"},
        BadConfigFile{"LoginDelayMax", "[server]\nlogin_delay_max = x\n", 2, "from 0 to 4"},
        BadConfigFile{"LoginDelayAboveItsCap", "[server]\nlogin_delay_max = 1\nlogin_delay = 2\n",
                      3, "must not exceed login_delay_max (1)"},
        BadConfigFile{"LoginDelayCapBelowTheDefaultDelay", "[server]\nlogin_delay_max = 0.1\n", 2,
                      "must not exceed login_delay_max (0.1)"},
        BadConfigFile{"EnginesBeyondTheIds", "[server]\nmax_engines = 64\nmax_connections = 1000\n",
                      3, "lower max_connections or max_engines"},
        // [user NAME]
        BadConfigFile{"DigestMissing", "[user a]\nrights = 1\n", 1, "40 upper-case hex digits"},
        BadConfigFile{"DigestMalformed", "[user a]\nrights = 1\npassword_sha1 = 89E4\n", 3,
                      "40 upper-case hex digits"},
        BadConfigFile{"DigestLowerCase",
                      "[user a]\npassword_sha1 = 89e495e7941cf9e40e6980d14a16bf023ccd4c91\n", 2,
                      "40 upper-case hex digits"},
        BadConfigFile{"Rights", "[user a]\npassword_sha1 = " + kDigest + "\nrights = 0x1FFFFFFFF\n",
                      3, "0x hex up to 0xFFFFFFFF"},
        BadConfigFile{"Faults", "[user a]\npassword_sha1 = " + kDigest + "\nfaults = explode\n", 3,
                      "fault scripts of server/README.md"},
        BadConfigFile{"UserTwice",
                      "[user a]\npassword_sha1 = " + kDigest +
                          "\n[user a]\npassword_sha1 = " + kDigest + "\n",
                      3, "given twice"},
        // [source N]
        BadConfigFile{"SourceId", "[source -1]\n", 1, "from 0 to 32767"},
        BadConfigFile{"SourceName", "[source 1]\ntype = image\nname = " + kLongName + "\n", 3,
                      "at most 1000 bytes"},
        BadConfigFile{"SourceType", "[source 1]\ntype = video\n", 2,
                      "image, text, sound, events, no-signal or no-data"},
        BadConfigFile{"Width", "[source 1]\nwidth = 4097\n", 2, "from 64 to 4096"},
        BadConfigFile{"WidthFraction", "[source 1]\nwidth = 640.5\n", 2,
                      "width must be a whole number"},
        BadConfigFile{"Height", "[source 1]\nheight = 63\n", 2, "from 64 to 4096"},
        BadConfigFile{"Fps", "[source 1]\nfps = 101\n", 2, "from 0.1 to 100"},
        BadConfigFile{"Quality", "[source 1]\nquality = 0\n", 2, "from 1 to 100"},
        BadConfigFile{"LoopSeconds", "[source 1]\nloop_seconds = 21\n", 2, "from 0.04 to 20"},
        BadConfigFile{"Pattern", "[source 1]\npattern = bars\n", 2, "scene or test-card"},
        BadConfigFile{"Sizes", "[source 1]\nsizes = 640x480, big\n", 2,
                      "WIDTHxHEIGHT, each side 64 to 4096"},
        BadConfigFile{"SizePeriod", "[source 1]\nsize_period = 0\n", 2, "from 0.04 to 86400"},
        BadConfigFile{"Till", "[source 1]\ntype = text\ntill = -1\n", 3, "from 0 to 9999"},
        BadConfigFile{"SourceTwice", "[source 1]\n[source 1]\n", 2, "given twice"},
        // The corporate sections.
        BadConfigFile{"CorporateVersion", "[corporate]\nversion = 3\n", 2, "0, 1 or 2"},
        BadConfigFile{"CorporateDataHex", "[corporate]\ndata_hex = 0G\n", 2, "two digits a byte"},
        BadConfigFile{"CorporateServerAddressMissing", "[corporate server 1]\nport = 1\n", 1,
                      "needs an address (or self)"},
        BadConfigFile{"CorporateServerPort",
                      "[corporate server 1]\naddress = 10.0.0.1\nport = 65536\n", 3,
                      "from 0 to 65535 or self"},
        BadConfigFile{"CorporateServerName",
                      "[corporate server 1]\nname = " + kLongText + "\naddress = self\n", 2,
                      "at most 32767 bytes"},
        BadConfigFile{"CorporateStreamServer", "[corporate stream 1]\nserver = 40000\n", 2,
                      "from -32768 to 32767"},
        BadConfigFile{"CorporateViewLayout", "[corporate view 1]\nlayout = x\n", 2,
                      "from -32768 to 32767"},
        BadConfigFile{"CorporateCellName",
                      "[corporate view 1]\ncell = " + kLongText + ", 1, 0, 1, 0, 0, -1, -1\n", 2,
                      "at most 32767 bytes"},
        BadConfigFile{"CorporateParentInVersion0",
                      "[corporate]\nversion = 0\n[corporate view 1]\nlayout = 1\nparent = 1\n", 5,
                      "parent must be 0 in version 0"},
        BadConfigFile{"CorporateListText", "[corporate list 1]\ntext2 = " + kLongText + "\n", 2,
                      "at most 32767 bytes"},
        BadConfigFile{"CorporateListItems", "[corporate list 1]\nitems = 1, 99999\n", 2,
                      "from -32768 to 32767"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerConfig, ListenAddressesTakeAHostAndAPortUpTo65535) {
    struct Case {
        const char* text;
        std::optional<std::string> host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:8765", "127.0.0.1", 8765}, {"0.0.0.0:0", "0.0.0.0", 0},
        {"[::1]:65535", "::1", 65535},         {"localhost:80", "localhost", 80},
        {"127.0.0.1:65536", std::nullopt, 0},  {"127.0.0.1:70000", std::nullopt, 0},
        {"127.0.0.1", std::nullopt, 0},        {":8765", std::nullopt, 0},
        {"[]:8765", std::nullopt, 0},          {"127.0.0.1:-1", std::nullopt, 0},
        {"127.0.0.1:80x", std::nullopt, 0},    {"127.0.0.1:", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto address = parseListenAddress(c.text);
        ASSERT_EQ(address.has_value(), c.host.has_value()) << c.text;
        if (!address) continue;
        EXPECT_EQ(address->host, *c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
}

// An address of the right form that the machine does not have is found
// only when the server binds it: that message names the line too.
TEST(ServerConfig, AListenAddressThatCannotBeBoundNamesItsFileAndLine) {
    const ostrel::test::TempFolder folder;
    const std::string path = folder.file("server.ini").string();
    // 192.0.2.0/24 is kept for documentation: no machine has it.
    ostrel::test::writeFileBytes(path, "[server]\nio_threads = 1\nlisten = 192.0.2.1:0\n");
    ConfigResult loaded = loadServerConfig(path);
    ASSERT_TRUE(loaded.config) << loaded.error;
    EXPECT_EQ(loaded.config->listenSource, path + ": line 3");
    ServerOptions options;
    options.config = std::move(*loaded.config);
    options.encoderThreads = 1;
    RecordingServer server(std::move(options));
    std::string error;
    ASSERT_FALSE(server.start(&error));
    EXPECT_NE(error.find("cannot bind 192.0.2.1:0 (" + path + ": line 3): "), std::string::npos)
        << error;
}

TEST(ServerConfig, ShippedDefaultHasTheDemoUserAndAWallOfSources) {
    const ConfigResult result =
        loadServerConfig(testing::sourceDir() + "/server/default-config.ini");
    ASSERT_TRUE(result.config) << result.error;
    const UserAccount* demo = result.config->findUser("demo");
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->passwordDigest, sha1HexUpper("demo"));
    EXPECT_EQ(result.config->listen, "127.0.0.1:8765");
    EXPECT_GE(result.config->sources.size(), 4u);
    EXPECT_LE(result.config->sources.size(), 16u);
    bool kinds[8] = {};
    for (const SourceConfig& source : result.config->sources)
        kinds[static_cast<int>(source.kind)] = true;
    for (SourceKind kind : {SourceKind::Image, SourceKind::Text, SourceKind::NoSignal,
                            SourceKind::NoData, SourceKind::Sound, SourceKind::EventList}) {
        EXPECT_TRUE(kinds[static_cast<int>(kind)]) << sourceKindName(kind);
    }
}

TEST(ServerConfig, ShippedViewerUserHasNoRights) {
    const ConfigResult result =
        loadServerConfig(testing::sourceDir() + "/server/default-config.ini");
    ASSERT_TRUE(result.config) << result.error;
    const UserAccount* viewer = result.config->findUser("viewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->passwordDigest, sha1HexUpper("viewer"));
    EXPECT_EQ(viewer->rights, 0);
}

// The demo's tills are called "Till 1" and "Till 2": their receipts print
// those numbers.
TEST(ServerConfig, ShippedTillsPrintTheNumbersOfTheirNames) {
    const ConfigResult result =
        loadServerConfig(testing::sourceDir() + "/server/default-config.ini");
    ASSERT_TRUE(result.config) << result.error;
    int tills = 0;
    for (const SourceConfig& source : result.config->sources) {
        if (source.kind != SourceKind::Text) continue;
        ++tills;
        ASSERT_EQ(source.name.rfind("Till ", 0), 0u) << source.name;
        EXPECT_EQ(source.name.substr(5), std::to_string(source.till)) << source.name;
    }
    EXPECT_EQ(tills, 2);
}

TEST(ServerConfig, MissingFileIsAnError) {
    const ConfigResult result = loadServerConfig("/nonexistent/server.ini");
    EXPECT_FALSE(result.config);
    EXPECT_NE(result.error.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::server
