/*
 * The state functions alter and return a copy, so the caller decides when to adopt it. Apply, New
 * and Delete yield only a request. Once ChangeFilterList has made it on the list, Changed runs
 * Fill and then Select, which brings the combo and the boxes back in line with the list.
 */
#include "client/playback/filters/filters_state.h"

#include "client/playback/filters/filters_services.h"

namespace ostrel::filters {

namespace {

constexpr ByteView kNewFilterName = "New Filter";

std::int16_t entryOf(int position) { return static_cast<std::int16_t>(position + 1); }

}  // namespace

FiltersState Fill(const FiltersState& state, const FilterListAccess& list) {
    FiltersState next = state;
    next.Combo.clear();
    for (std::int16_t n = 1; n <= list.Count(); ++n) next.Combo.push_back(list.Name(n));
    return next;
}

FiltersState Select(const FiltersState& state, const FilterListAccess& list, int index) {
    FiltersState next = state;
    const int entries = static_cast<int>(next.Combo.size());
    // Tested before the range check, which would otherwise give 0 for an empty combo and make the
    // code below read entry 1.
    if (entries == 0) {
        index = -1;
    } else if (index < 0 || index >= entries) {
        index = 0;
    }
    next.Selected = index;
    if (index >= 0) {
        next.NameText = list.Name(entryOf(index));
        next.DefinitionText = list.Definition(entryOf(index));
        next.EditEnabled = true;
    } else {
        next.NameText.clear();
        next.DefinitionText.clear();
        next.EditEnabled = false;
    }
    next.ApplyEnabled = false;
    return next;
}

FiltersState EditName(const FiltersState& state, ByteView text) {
    FiltersState next = state;
    next.NameText = ByteString(text);
    if (next.EditEnabled) next.ApplyEnabled = true;
    return next;
}

FiltersState EditDefinition(const FiltersState& state, ByteView text) {
    FiltersState next = state;
    next.DefinitionText = ByteString(text);
    if (next.EditEnabled) next.ApplyEnabled = true;
    return next;
}

std::optional<FilterChange> Apply(const FiltersState& state, const FilterListAccess& list) {
    const int position = state.Selected;
    // The list is asked as well as the state: with two entries left, position 2 means entry 3 and
    // is refused.
    if (position < 0 || entryOf(position) > list.Count()) return std::nullopt;
    return FilterChange{FilterChange::Kind::Set, entryOf(position), state.NameText,
                        state.DefinitionText};
}

FilterChange New() {
    return FilterChange{FilterChange::Kind::Append, 0, ByteString(kNewFilterName), {}};
}

std::optional<FilterChange> Delete(const FiltersState& state) {
    if (state.Selected < 0) return std::nullopt;
    return FilterChange{FilterChange::Kind::Delete, entryOf(state.Selected), {}, {}};
}

FiltersState Changed(const FiltersState& state, const FilterListAccess& list, int position) {
    // Fill comes first because Select checks the position against the combo's size, and a just
    // appended entry would fall outside the old one.
    return Select(Fill(state, list), list, position);
}

}  // namespace ostrel::filters
