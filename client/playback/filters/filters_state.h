#pragma once

// The filter editor's state and the pure functions its controls call. The
// editor shows entry i of the filter list (1-based) as combo position i - 1.
// The functions read the list and never change it: a button gives the
// change it asks of the list (FilterChange), which the editor makes through
// its services (filters_services.h).

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

class FilterListAccess;

struct FiltersState {
    std::vector<ByteString> Combo;  // the names, combo position 0 = list entry 1
    int Selected = -1;
    ByteString NameText;
    ByteString DefinitionText;
    bool EditEnabled = false;  // Delete, Apply, the labels, the boxes and the frame
    bool ApplyEnabled = false;
};

// A change a button asks of the filter list.
struct FilterChange {
    enum class Kind : std::uint8_t { Set, Append, Delete };
    Kind kind = Kind::Set;
    std::int16_t entry = 0;  // Set and Delete: the list entry (1-based)
    ByteString name;         // Set and Append
    ByteString definition;   // Set
};

namespace filters {

// The combo refilled from the list.
FiltersState Fill(const FiltersState& state, const FilterListAccess& list);
// An index outside the combo becomes 0, or -1 when the combo is empty.
FiltersState Select(const FiltersState& state, const FilterListAccess& list, int index);
// What the user typed into the name or definition box.
FiltersState EditName(const FiltersState& state, ByteView text);
FiltersState EditDefinition(const FiltersState& state, ByteView text);

// Apply: the selected entry set to the boxes; nothing without a selection.
std::optional<FilterChange> Apply(const FiltersState& state, const FilterListAccess& list);
// New: an entry "New Filter" appended.
FilterChange New();
// Delete: the selected entry deleted; nothing without a selection.
std::optional<FilterChange> Delete(const FiltersState& state);

// After a change to the list: the combo refilled and combo position
// `position` selected.
FiltersState Changed(const FiltersState& state, const FilterListAccess& list, int position);

}  // namespace filters

}  // namespace ostrel
