/*
 * Runs the text count state functions without a window: each takes a form state and returns the
 * changed one, so the tests assign every result back to the fixture's state. The fixture fills
 * filters, sources and period first; the tests then choose entries by zero-based index and ask for
 * a snapshot. A snapshot is checked against the fake filter list and source pool as they stand at
 * that moment, which is why some tests alter these after choosing.
 */
#include "client/playback/text_count/text_count_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/playback/tests/support/fake_sources.h"
#include "client/playback/tests/support/vector_filter_list.h"

namespace ostrel {
namespace {

using Entries = std::vector<std::pair<ByteString, ByteString>>;

class TextCountStateTest : public ::testing::Test {
protected:
    TextCountStateTest() {
        // Three of these five reach the state. The second and third drop out, yet the others keep
        // their one-based pool position, so Till 2 stays number 4.
        sources.pool = {{"Till 1", 11},
                        {"Player track", 12, true, true},
                        {"free", 13, false},
                        {"Till 2", 14},
                        {"Entrance", 15}};
        state = text_count::FillFilterList(state, filters);
        state = text_count::FillSourceList(state, sources);
        // The fraction is dropped: the period becomes day 46373 from second 0 to second 86399.
        state = text_count::ResetPeriod(state, 46373.75);
    }
    // Appends the left-out lines to log, so a test that takes two snapshots has to clear log in
    // between.
    std::optional<TextCountSnapshot> Snapshot() {
        SnapshotTaken taken = text_count::TakeSnapshot(state, filters, sources);
        log.insert(log.end(), taken.leftOut.begin(), taken.leftOut.end());
        return std::move(taken.snapshot);
    }

    test::VectorFilterList filters{Entries{{"TOTAL", "TOTAL"}, {"CASH", "Cash"}, {"CARD", "Card"}}};
    test::FakeSources sources;
    TextCountFormState state;
    std::vector<ByteString> log;
};

TEST_F(TextCountStateTest, OpensOnTheLiveSourcesAndTodayWithNothingChosen) {
    EXPECT_EQ(state.Filters, (std::vector<ByteString>{"TOTAL", "CASH", "CARD"}));
    ASSERT_EQ(state.Sources.size(), 3u);
    EXPECT_EQ(state.Sources[0], (TextCountSource{1, 11, "Till 1"}));
    EXPECT_EQ(state.Sources[1], (TextCountSource{4, 14, "Till 2"}));
    EXPECT_EQ(state.Sources[2], (TextCountSource{5, 15, "Entrance"}));
    EXPECT_EQ(state.Period, (TextCountPeriod{46373, 0, 46373, 86399}));
    EXPECT_FALSE(text_count::SearchEnabled(state));
    EXPECT_FALSE(Snapshot());
}

TEST_F(TextCountStateTest, SearchNeedsAFilterAndASource) {
    state = text_count::ChooseFilter(state, 1, true);
    EXPECT_FALSE(text_count::SearchEnabled(state));
    state = text_count::ChooseSource(state, 2, true);
    EXPECT_TRUE(text_count::SearchEnabled(state));
    state = text_count::ChooseFilter(state, 1, false);
    EXPECT_FALSE(text_count::SearchEnabled(state));
    state = text_count::ChooseFilter(state, 7, true);  // outside the list: nothing
    EXPECT_FALSE(text_count::SearchEnabled(state));
}

TEST_F(TextCountStateTest, TheSnapshotTakesTheChoiceAsItIsNow) {
    state = text_count::ChooseFilter(state, 0, true);
    state = text_count::ChooseFilter(state, 2, true);
    state = text_count::ChooseSource(state, 0, true);
    state = text_count::ChooseSource(state, 2, true);
    sources.pool[4].name = "Front door";  // renamed since the wizard opened
    state.Period = {46372, 36000, 46372, 39599};
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->sources,
              (std::vector<TextCountSource>{{1, 11, "Till 1"}, {5, 15, "Front door"}}));
    EXPECT_EQ(snapshot->filters,
              (std::vector<TextCountFilter>{{"TOTAL", "TOTAL"}, {"CARD", "Card"}}));
    EXPECT_EQ(snapshot->period, (TextCountPeriod{46372, 36000, 46372, 39599}));
    EXPECT_TRUE(log.empty());
}

TEST_F(TextCountStateTest, AFilterDeletedOrReplacedSinceOpeningIsLeftOut) {
    state = text_count::ChooseFilter(state, 1, true);
    state = text_count::ChooseFilter(state, 2, true);
    state = text_count::ChooseSource(state, 0, true);
    filters.Delete(2);  // CASH gone: position 2 now holds CARD, position 3 nothing
    auto snapshot = Snapshot();
    // CARD now sits at position 2 but is not picked up there: a choice holds only while its own
    // position has the same text. With no filter left there is no snapshot, although a source is
    // chosen.
    EXPECT_FALSE(snapshot);
    EXPECT_EQ(log, (std::vector<ByteString>{
                       "Filter \"CASH\" is no longer in the filter list; left out.",
                       "Filter \"CARD\" is no longer in the filter list; left out."}));
    filters.Append("CARD");
    // Position 3 holds CARD again, so that choice counts, with its current label. CASH still meets
    // CARD at position 2 and gives the one log line.
    filters.Set(3, "CARD", "card now");
    log.clear();
    snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->filters, (std::vector<TextCountFilter>{{"CARD", "card now"}}));
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace ostrel
