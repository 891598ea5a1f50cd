/*
 * Drives the state functions together with ChangeFilterList over a test list and checks both the
 * state and the list afterwards. Each table row gives the starting entries, a step to run and the
 * expected outcome; the loop opens the editor the same way for each row, by Fill and then Select
 * of position 0. A full list has a test of its own, since a row can set only the entries.
 */
#include "client/playback/filters/filters_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/playback/filters/filters_services.h"
#include "client/playback/tests/support/vector_filter_list.h"

namespace ostrel {
namespace {

using Entries = std::vector<std::pair<ByteString, ByteString>>;
using test::VectorFilterList;

// A button's change as the editor makes it; whether the list changed.
bool change(FiltersState& state, FilterListAccess& list, std::optional<FilterChange> asked) {
    // The state is replaced only when ChangeFilterList returns one, so a refused request leaves
    // the old state for the checks to see.
    std::optional<FiltersState> next = ChangeFilterList(state, asked, list);
    if (!next) return false;
    state = std::move(*next);
    return true;
}

// One row of the table. The field changed is what act returns, which is false for steps that touch
// only the state; after describes the list, and the fields from combo on describe the state.
struct EditorCase {
    const char* name;
    Entries before;
    // Runs on an editor that was just opened (filled, first entry selected).
    std::function<bool(FiltersState&, FilterListAccess&)> act;
    bool changed;
    Entries after;
    std::vector<ByteString> combo;
    int selected;
    ByteString nameText;
    ByteString definitionText;
    bool editEnabled;
    bool applyEnabled;
};

TEST(FiltersState, EditorCases) {
    const Entries two = {{"TOTAL", "TOTAL"}, {"CASH", "cash"}};
    const std::vector<EditorCase> cases = {
        {"an empty list shows empty, disabled fields",
         {},
         [](FiltersState&, FilterListAccess&) { return false; },
         false,
         {},
         {},
         -1,
         "",
         "",
         false,
         false},
        {"New on an empty list creates and selects New Filter",
         {},
         [](FiltersState& s, FilterListAccess& l) { return change(s, l, filters::New()); },
         true,
         {{"New Filter", ""}},
         {"New Filter"},
         0,
         "New Filter",
         "",
         true,
         false},
        {"selecting shows the entry with Apply disabled",
         two,
         [](FiltersState& s, FilterListAccess& l) {
             s = filters::Select(s, l, 1);
             return false;
         },
         false,
         two,
         {"TOTAL", "CASH"},
         1,
         "CASH",
         "cash",
         true,
         false},
        {"an index beyond the combo selects the first",
         two,
         [](FiltersState& s, FilterListAccess& l) {
             // The combo has positions 0 and 1, so 5 is out of range and Select falls back to 0.
             s = filters::Select(s, l, 5);
             return false;
         },
         false,
         two,
         {"TOTAL", "CASH"},
         0,
         "TOTAL",
         "TOTAL",
         true,
         false},
        {"an edit enables Apply",
         two,
         [](FiltersState& s, FilterListAccess&) {
             // EditDefinition does not compare the text with the stored one: an edit enables Apply
             // whenever the boxes are enabled.
             s = filters::EditDefinition(s, "TOTAL ");
             return false;
         },
         false,
         two,
         {"TOTAL", "CASH"},
         0,
         "TOTAL",
         "TOTAL ",
         true,
         true},
        {"Apply renames in place and keeps the selection",
         two,
         [](FiltersState& s, FilterListAccess& l) {
             s = filters::Select(s, l, 1);
             // Both edits go into the same state, and Apply asks for both texts in one Set on
             // entry 2; ChangeFilterList then selects position 1 again, which disables Apply.
             s = filters::EditName(s, "CARD");
             s = filters::EditDefinition(s, "card");
             return change(s, l, filters::Apply(s, l));
         },
         true,
         {{"TOTAL", "TOTAL"}, {"CARD", "card"}},
         {"TOTAL", "CARD"},
         1,
         "CARD",
         "card",
         true,
         false},
        {"an empty name and a twice-used name are taken",
         two,
         [](FiltersState& s, FilterListAccess& l) {
             s = filters::EditName(s, "");
             // The result is dropped here: the row checks the return of the second Apply and sees
             // the first through the list, whose entry 1 loses its name and keeps its definition.
             change(s, l, filters::Apply(s, l));
             s = filters::Select(s, l, 1);
             s = filters::EditName(s, "");
             return change(s, l, filters::Apply(s, l));
         },
         true,
         {{"", "TOTAL"}, {"", "cash"}},
         {"", ""},
         1,
         "",
         "cash",
         true,
         false},
        {"edits not applied are lost on another choice",
         two,
         [](FiltersState& s, FilterListAccess& l) {
             // Select reads the boxes from the list, so going to position 1 and back to 0 brings
             // back TOTAL in place of the typed text.
             s = filters::EditName(s, "typed");
             s = filters::Select(s, l, 1);
             s = filters::Select(s, l, 0);
             return false;
         },
         false,
         two,
         {"TOTAL", "CASH"},
         0,
         "TOTAL",
         "TOTAL",
         true,
         false},
        {"deleting any entry selects the first",
         two,
         [](FiltersState& s, FilterListAccess& l) {
             // Starts from position 1 so that the expected selection of 0 comes from the deletion
             // and not from the opening.
             s = filters::Select(s, l, 1);
             return change(s, l, filters::Delete(s));
         },
         true,
         {{"TOTAL", "TOTAL"}},
         {"TOTAL"},
         0,
         "TOTAL",
         "TOTAL",
         true,
         false},
        {"deleting the last filter disables the fields",
         {{"ONLY", "x"}},
         [](FiltersState& s, FilterListAccess& l) { return change(s, l, filters::Delete(s)); },
         true,
         {},
         {},
         -1,
         "",
         "",
         false,
         false},
        {"Apply and Delete with nothing selected do nothing",
         {},
         [](FiltersState& s, FilterListAccess& l) {
             // With the boxes disabled the text is stored, yet Apply stays disabled. Both requests
             // come back empty, and since the first call returns false the second runs too.
             s = filters::EditName(s, "x");
             return change(s, l, filters::Apply(s, l)) || change(s, l, filters::Delete(s));
         },
         false,
         {},
         {},
         -1,
         "x",
         "",
         false,
         false},
        {"New appends at the end",
         two,
         [](FiltersState& s, FilterListAccess& l) { return change(s, l, filters::New()); },
         true,
         {{"TOTAL", "TOTAL"}, {"CASH", "cash"}, {"New Filter", ""}},
         {"TOTAL", "CASH", "New Filter"},
         2,
         "New Filter",
         "",
         true,
         false},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        VectorFilterList list(c.before);
        FiltersState state;
        state = filters::Fill(state, list);
        // On an empty list Select turns this 0 into -1.
        state = filters::Select(state, list, 0);
        EXPECT_EQ(c.act(state, list), c.changed);
        EXPECT_EQ(list.entries, c.after);
        EXPECT_EQ(state.Combo, c.combo);
        EXPECT_EQ(state.Selected, c.selected);
        EXPECT_EQ(state.NameText, c.nameText);
        EXPECT_EQ(state.DefinitionText, c.definitionText);
        EXPECT_EQ(state.EditEnabled, c.editEnabled);
        EXPECT_EQ(state.ApplyEnabled, c.applyEnabled);
    }
}

TEST(FiltersState, NewOnAFullListChangesNothing) {
    VectorFilterList list(Entries{{"A", "a"}});
    // Stands for a list with no room, for which Append gives -1 and ChangeFilterList returns no
    // state.
    list.full = true;
    FiltersState state;
    state = filters::Fill(state, list);
    state = filters::Select(state, list, 0);
    EXPECT_FALSE(change(state, list, filters::New()));
    EXPECT_EQ(state.Combo, (std::vector<ByteString>{"A"}));
}

}  // namespace
}  // namespace ostrel
