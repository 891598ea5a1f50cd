/*
 * Tests OstrelCorp with a write and parse round trip: a fixture is turned into bytes, parsed back
 * and compared as whole tables. One object goes through the steps in turn, so a check also shows
 * what the parse or clear before it left behind.
 */
#include "client/profiles/corporate/ostrel_corp.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

// The rows are appended behind an entry 0 that default tables already hold, so Branch lands at
// index 2, the server number the stream row names.
CorpConfigTables TwoServersOneStream() {
    CorpConfigTables t;
    t.CorpServers.push_back({"Head", "10.0.0.1", 8765});
    t.CorpServers.push_back({"Branch", "10.0.0.2", 8766});
    t.CorpStreams.push_back({"Cam", 2, 5});
    CorpViewRecord view;
    view.Name = "V";
    view.Layout = 1;
    view.Cells.push_back({"c", 1, 0, false, 0, 0, -1, -1});
    t.CorpViewDefs.push_back(view);
    return t;
}

TEST(OstrelCorp, StartsEmptyAndEachParseReplacesTheTables) {
    OstrelCorp corp;
    EXPECT_EQ(corp.Tables(), CorpConfigTables{});

    const ByteString bytes = WriteCorpConfig(TwoServersOneStream(), 2).value();
    EXPECT_EQ(corp.ParseCorpConfig(bytes), 0);
    EXPECT_EQ(corp.Tables(), TwoServersOneStream());
    ASSERT_EQ(corp.CorpServers().size(), 3u);
    EXPECT_EQ(corp.CorpServers()[2].Name, "Branch");
    EXPECT_EQ(corp.CorpStreams()[1].ServerIndex, 2);
    EXPECT_EQ(corp.CorpViewDefs()[1].Cells.size(), 2u);
    EXPECT_EQ(corp.CorpLists().size(), 1u);

    // A configuration cut inside its stream row: the servers read before it
    // stay, the row holds what was read, the views and lists are gone.
    EXPECT_EQ(corp.ParseCorpConfig(ByteView(bytes).substr(0, bytes.size() - 40)), 1);
    EXPECT_EQ(corp.CorpServers(), TwoServersOneStream().CorpServers);
    ASSERT_EQ(corp.CorpStreams().size(), 2u);
    EXPECT_EQ(corp.CorpStreams()[1].Name, "Cam");
    // The 40 bytes cut off end after the name and before this number is complete; changing the
    // fixture's view would move that point.
    EXPECT_EQ(corp.CorpStreams()[1].StreamNumber, 0);
    EXPECT_EQ(corp.CorpViewDefs().size(), 1u);

    corp.ClearCorpConfig();
    EXPECT_EQ(corp.Tables(), CorpConfigTables{});
    EXPECT_EQ(corp.ParseCorpConfig(ByteString(1, '\x03')), 1);
    EXPECT_EQ(corp.Tables(), CorpConfigTables{});
}

}  // namespace
}  // namespace ostrel
