#include "client/playback/filters/filters_state.h"

namespace ostrel {

namespace {

constexpr ByteView kNewFilterName = "New Filter";

std::int16_t entryOf(int position) { return static_cast<std::int16_t>(position + 1); }

}  // namespace

void FillFilterCombo(FiltersState& state, const FilterListAccess& list) {
    state.Combo.clear();
    for (std::int16_t n = 1; n <= list.Count(); ++n) state.Combo.push_back(list.Name(n));
}

void SelectFilter(FiltersState& state, const FilterListAccess& list, int index) {
    const int entries = static_cast<int>(state.Combo.size());
    if (entries == 0) {
        index = -1;
    } else if (index < 0 || index >= entries) {
        index = 0;
    }
    state.Selected = index;
    if (index >= 0) {
        state.NameText = list.Name(entryOf(index));
        state.DefinitionText = list.Definition(entryOf(index));
        state.EditEnabled = true;
    } else {
        state.NameText.clear();
        state.DefinitionText.clear();
        state.EditEnabled = false;
    }
    state.ApplyEnabled = false;
}

void EditName(FiltersState& state, ByteView text) {
    state.NameText = ByteString(text);
    if (state.EditEnabled) state.ApplyEnabled = true;
}

void EditDefinition(FiltersState& state, ByteView text) {
    state.DefinitionText = ByteString(text);
    if (state.EditEnabled) state.ApplyEnabled = true;
}

bool ApplyFilter(FiltersState& state, FilterListAccess& list) {
    const int position = state.Selected;
    if (position < 0 || entryOf(position) > list.Count()) return false;
    list.Set(entryOf(position), state.NameText, state.DefinitionText);
    FillFilterCombo(state, list);
    SelectFilter(state, list, position);
    return true;
}

bool NewFilter(FiltersState& state, FilterListAccess& list) {
    const std::int16_t added = list.Append(kNewFilterName);
    if (added < 1) return false;
    FillFilterCombo(state, list);
    SelectFilter(state, list, added - 1);
    return true;
}

bool DeleteFilter(FiltersState& state, FilterListAccess& list) {
    if (state.Selected < 0) return false;
    list.Delete(entryOf(state.Selected));
    FillFilterCombo(state, list);
    SelectFilter(state, list, 0);
    return true;
}

}  // namespace ostrel
