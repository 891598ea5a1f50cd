// The text search dialog's steps against a fake filter list and player.

#include "client/playback/search/text_search_state.h"

#include <gtest/gtest.h>

#include <string>

#include "client/playback/search/text_search_dialog.h"

namespace ostrel {
namespace {

// Plays the program for the dialog's steps. Tests set the filter list and whether the player is
// open, and each handed-over search or filter is logged in calls as one string, so a single
// comparison checks the target, the texts and the flags.
class FakeServices final : public TextSearchServices {
public:
    std::vector<std::pair<ByteString, ByteString>> filters;
    bool playerOpen = true;
    std::vector<std::string> calls;

    std::int16_t FilterCount() const override { return static_cast<std::int16_t>(filters.size()); }
    ByteString FilterName(std::int16_t n) const override {
        // Filters count from 1, so filter 1 is at index 0. A number outside the list makes at()
        // throw, which fails the test instead of reading past the end.
        return filters.at(static_cast<std::size_t>(n - 1)).first;
    }
    ByteString FilterDefinition(std::int16_t n) const override {
        return filters.at(static_cast<std::size_t>(n - 1)).second;
    }
    // Slot 2 is the one slot that can be in use, which is why the tests pass 2 as the target
    // player.
    bool IsPlayerSlotInUse(std::int16_t slot) const override { return playerOpen && slot == 2; }
    void SearchText(std::int16_t slot, std::int16_t origin, std::int16_t source, ByteView filter,
                    bool cs) override {
        // The case flag adds a word only when set: slot 2, origin 3, source 7 and filter A|B with
        // case give "search 2 3 7 'A|B' case".
        calls.push_back("search " + std::to_string(slot) + " " + std::to_string(origin) + " " +
                        std::to_string(source) + " '" + std::string(filter) + "'" +
                        (cs ? " case" : ""));
    }
    void SetTextSearchFilter(std::int16_t slot, ByteView description, ByteView definition,
                             bool predefined, bool cs) override {
        calls.push_back("filter " + std::to_string(slot) + " '" + std::string(description) + "' '" +
                        std::string(definition) + "'" + (predefined ? " named" : "") +
                        (cs ? " case" : ""));
    }
    void OpenFilters() override {}
    void Unload() override {}
    bool SingleWindowMode() const override { return true; }
    void MainWindowToFront() override {}
    void HandleKey(KeyPress) override {}
};

// With no filters, entry 1 is out of range and falls back to entry 0, so the box stays open for
// typing.
TEST(TextSearchTest, AnEmptyListLeavesOnlyCustomAndTheBoxEnabled) {
    FakeServices services;
    TextSearchState state;
    state = text_search::InitSearch(state, 3, 2, 7, "Till 1", 0, FilterNames(services));
    EXPECT_EQ(state.filters, (std::vector<ByteString>{"-custom-"}));
    EXPECT_TRUE(state.definitionEnabled);
    state = text_search::ChooseFilter(state, 1);
    EXPECT_EQ(state.filter, 0);
    EXPECT_TRUE(state.definitionEnabled);
}

// Each row is one press of the button. A typed text goes out as both description and definition;
// entry 2 goes out as the name Refunds with the definition R*, marked as named.
TEST(TextSearchTest, FindAndOkHandOverTheFilterByMode) {
    struct Case {
        std::uint8_t mode;
        int entry;
        const char* typed;
        bool caseSensitive;
        const char* call;
    };
    const Case cases[] = {
        {0, 0, "SALE", false, "search 2 3 7 'SALE'"},
        {0, 1, "", true, "search 2 3 7 'A|B' case"},
        {1, 0, "VOID", false, "filter 2 'VOID' 'VOID'"},
        {1, 2, "", true, "filter 2 'Refunds' 'R*' named case"},
    };
    for (const Case& c : cases) {
        FakeServices services;
        services.filters = {{"Sales", "A|B"}, {"Refunds", "R*"}};
        TextSearchState state;
        state = text_search::InitSearch(state, c.mode == 1 ? -1 : 3, 2, c.mode == 1 ? -1 : 7,
                                        "Till 1", c.mode, FilterNames(services));
        if (c.mode == 1) {
            // choose mode's own arguments
            state = text_search::InitSearch(state, 3, 2, 7, "", 1, FilterNames(services));
        }
        state = text_search::ChooseFilter(state, c.entry);
        // Typing has to follow ChooseFilter, which empties the definition. Named entries get no
        // typing, as their box is disabled.
        if (c.entry == 0) state = text_search::EditDefinition(state, c.typed);
        state = text_search::SetCaseSensitive(state, c.caseSensitive);
        const auto outcome = RunFind(state, services);
        EXPECT_EQ(services.calls, (std::vector<std::string>{c.call}));
        EXPECT_EQ(outcome, c.mode == 1 ? TextSearchOutcome::Chosen : TextSearchOutcome::Searched);
        // The same settings search again with one more press.
        if (c.mode == 0) {
            // RunFind takes the state as const, so a second press finds the same settings and logs
            // a second call.
            RunFind(state, services);
            EXPECT_EQ(services.calls.size(), 2u);
        }
    }
}

TEST(TextSearchTest, ANamedFilterShowsItsNameInADisabledBox) {
    FakeServices services;
    services.filters = {{"Sales", "A|B"}};
    TextSearchState state;
    state = text_search::InitSearch(state, -1, 2, -1, "", 1, FilterNames(services));
    state = text_search::ChooseFilter(state, 1);
    // The box holds the name, not the definition A|B, which is fetched only when the search is
    // run. Going back to entry 0 must not leave the name behind as if it had been typed.
    EXPECT_EQ(state.definition, "Sales");
    EXPECT_FALSE(state.definitionEnabled);
    state = text_search::ChooseFilter(state, 0);
    EXPECT_EQ(state.definition, "");
    EXPECT_TRUE(state.definitionEnabled);
}

TEST(TextSearchTest, AListChangeGoesBackToCustomWithAnEmptyBox) {
    FakeServices services;
    services.filters = {{"Sales", "A|B"}};
    TextSearchState state;
    state = text_search::InitSearch(state, -1, 2, -1, "", 1, FilterNames(services));
    state = text_search::ChooseFilter(state, 1);
    services.filters.push_back({"New Filter", ""});
    // The state keeps its own copy of the names, so the filter pushed above is unknown to it until
    // this call. The size of 3 below is "-custom-", Sales and New Filter.
    state = text_search::UpdateFilters(state, FilterNames(services));
    EXPECT_EQ(state.filter, 0);
    EXPECT_EQ(state.definition, "");
    EXPECT_EQ(state.filters.size(), 3u);
}

TEST(TextSearchTest, AClosedTargetPlayerMakesFindDoNothing) {
    FakeServices services;
    services.playerOpen = false;
    TextSearchState state;
    state = text_search::InitSearch(state, 3, 2, 7, "Till 1", 0, FilterNames(services));
    state = text_search::EditDefinition(state, "SALE");
    // The slot is checked before anything is sent, so no call is logged and the typed text is
    // still there for another try.
    EXPECT_EQ(RunFind(state, services), TextSearchOutcome::Nothing);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(state.definition, "SALE");
}

}  // namespace
}  // namespace ostrel
