// The corporate configuration as the server sends it: the structured
// sections written into field 20 with the head's own address, and a
// replacement pushed as a fresh stream list to the connections that asked
// for one (and to no other).

#include <gtest/gtest.h>

#include "receiver/protocol/corp_config.h"
#include "server/tests/support/test_client.h"
#include "server/tests/support/two_servers.h"

namespace ostrel::server::testing {
namespace {

CorpConfigTables parsed(ByteView bytes) {
    CorpConfigTables tables;
    EXPECT_EQ(ParseCorpConfig(bytes, tables), 0);
    return tables;
}

std::optional<Received> streamList(TestClient& client) {
    if (!client.send(qmp::StreamNGNInfoRequest{})) return std::nullopt;
    return client.nextWithCode("0002");
}

TEST(CorporatePush, HeadNamesItselfAndTheBranchTheBranchSendsNoConfiguration) {
    TwoServers servers;
    std::string error;
    ASSERT_TRUE(servers.start(&error)) << error;

    TestClient head(servers.head->port());
    ASSERT_TRUE(head.logIn("demo", "demo"));
    const auto list = streamList(head);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->has(20));
    const CorpConfigTables tables = parsed(list->field(20));
    ASSERT_EQ(tables.CorpServers.size(), 3u);
    EXPECT_EQ(tables.CorpServers[1].Name, "Head");
    EXPECT_EQ(tables.CorpServers[1].Address, "127.0.0.1");
    EXPECT_EQ(tables.CorpServers[1].Port, servers.head->port());
    EXPECT_EQ(tables.CorpServers[2].Name, "Branch");
    EXPECT_EQ(tables.CorpServers[2].Port, servers.branch->port());
    ASSERT_EQ(tables.CorpStreams.size(), 5u);
    EXPECT_EQ(tables.CorpStreams[TwoServers::kBranchGate].ServerIndex, 2);
    EXPECT_EQ(tables.CorpStreams[TwoServers::kBranchGate].StreamNumber, 2);
    EXPECT_EQ(tables.CorpStreams[TwoServers::kNowhere].ServerIndex, 3);
    ASSERT_EQ(tables.CorpViewDefs.size(), 3u);
    EXPECT_EQ(tables.CorpViewDefs[2].ParentIndex, 1);
    ASSERT_EQ(tables.CorpViewDefs[2].Cells.size(), 3u);
    EXPECT_EQ(tables.CorpViewDefs[2].Cells[2].Player, 1);
    EXPECT_EQ(tables.CorpViewDefs[1].Cells[1].SrcWidth, -1);
    ASSERT_EQ(tables.CorpLists.size(), 2u);
    EXPECT_EQ(tables.CorpLists[1].Items, (std::vector<std::int16_t>{0, 3, 4}));

    TestClient branch(servers.branch->port());
    ASSERT_TRUE(branch.logIn("demo", "demo"));
    const auto branchList = streamList(branch);
    ASSERT_TRUE(branchList);
    EXPECT_FALSE(branchList->has(20));
}

TEST(CorporatePush, AReplacementReachesEveryConnectionThatAskedForTheStreamList) {
    TwoServers servers;
    std::string error;
    ASSERT_TRUE(servers.start(&error)) << error;
    TestClient asked1(servers.head->port());
    TestClient asked2(servers.head->port());
    TestClient quiet(servers.head->port());
    for (TestClient* c : {&asked1, &asked2, &quiet}) ASSERT_TRUE(c->logIn("demo", "demo"));
    ASSERT_TRUE(streamList(asked1));
    ASSERT_TRUE(streamList(asked2));

    CorporateSettings settings;
    settings.tables.CorpServers.push_back({"Only", "", 0});
    settings.selfServers = {1};
    settings.tables.CorpStreams.push_back({"Door", 1, 1});
    ASSERT_TRUE(servers.head->replaceCorporateConfig(settings));

    for (TestClient* c : {&asked1, &asked2}) {
        const auto pushed = c->nextWithCode("0002");
        ASSERT_TRUE(pushed);
        const CorpConfigTables tables = parsed(pushed->field(20));
        ASSERT_EQ(tables.CorpServers.size(), 2u);
        EXPECT_EQ(tables.CorpServers[1].Name, "Only");
        EXPECT_EQ(tables.CorpServers[1].Port, servers.head->port());
        EXPECT_EQ(tables.CorpStreams.size(), 2u);
        // The stream list itself comes along unchanged.
        EXPECT_TRUE(pushed->has(5));
    }
    // One push per replacement: after a second one, the next list is the
    // second configuration, not a repeat of the first.
    servers.head->replaceCorporateConfig(ByteString("\x02\0\0\0\0\0\0\0\0", 9));
    const auto second = asked1.nextWithCode("0002");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->field(20).size(), 9u);
    // `quiet` shares asked1's loop, which looked at both after the wake: a
    // push to it would come before the answer to its next request.
    ASSERT_TRUE(quiet.send(qmp::SessionRequest{}));
    const auto first = quiet.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, "0011") << "a connection that never asked gets no stream list";

    // A later asker gets the configuration as it stands; raw bytes replace it
    // again.
    TestClient later(servers.head->port());
    ASSERT_TRUE(later.logIn("demo", "demo"));
    const auto laterList = streamList(later);
    ASSERT_TRUE(laterList);
    EXPECT_EQ(laterList->field(20), ByteString("\x02\0\0\0\0\0\0\0\0", 9));
    servers.head->replaceCorporateConfig(ByteString("\x03", 1));
    const auto damaged = later.nextWithCode("0002");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->field(20), ByteString("\x03", 1));
}

TEST(CorporatePush, TablesTheWriterRefusesReplaceNothing) {
    TwoServers servers;
    std::string error;
    ASSERT_TRUE(servers.start(&error)) << error;
    CorporateSettings settings;
    settings.version = 3;
    EXPECT_FALSE(servers.head->replaceCorporateConfig(settings));
    TestClient c(servers.head->port());
    ASSERT_TRUE(c.logIn("demo", "demo"));
    const auto list = streamList(c);
    ASSERT_TRUE(list);
    EXPECT_EQ(parsed(list->field(20)).CorpServers[1].Name, "Head");
}

}  // namespace
}  // namespace ostrel::server::testing
