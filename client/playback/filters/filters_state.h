#pragma once

// The filter editor's state and the pure functions its controls call. The
// editor shows entry i of the filter list (1-based) as combo position i - 1.

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

// The program's list of named search filters as the playback windows see
// it: 1-based, Count() entries.
class FilterListAccess {
public:
    virtual ~FilterListAccess() = default;
    virtual std::int16_t Count() const = 0;
    // Empty outside 1..Count().
    virtual ByteString Name(std::int16_t n) const = 0;
    virtual ByteString Definition(std::int16_t n) const = 0;
    virtual void Set(std::int16_t n, ByteView name, ByteView definition) = 0;
    // The new entry's index; -1 when the list is full.
    virtual std::int16_t Append(ByteView name) = 0;
    virtual void Delete(std::int16_t n) = 0;
};

struct FiltersState {
    std::vector<ByteString> Combo;  // the names, combo position 0 = list entry 1
    int Selected = -1;
    ByteString NameText;
    ByteString DefinitionText;
    bool EditEnabled = false;  // Delete, Apply, the labels, the boxes and the frame
    bool ApplyEnabled = false;
};

void FillFilterCombo(FiltersState& state, const FilterListAccess& list);
// An index outside the combo becomes 0, or -1 when the combo is empty.
void SelectFilter(FiltersState& state, const FilterListAccess& list, int index);
// What the user typed into the name or definition box.
void EditName(FiltersState& state, ByteView text);
void EditDefinition(FiltersState& state, ByteView text);
// Each returns whether the list changed.
bool ApplyFilter(FiltersState& state, FilterListAccess& list);
bool NewFilter(FiltersState& state, FilterListAccess& list);
bool DeleteFilter(FiltersState& state, FilterListAccess& list);

}  // namespace ostrel
