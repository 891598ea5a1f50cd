#pragma once

// What the filter editor asks of the program: the filter list, the work that
// follows a change, and the window services.

#include <cstdint>
#include <optional>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"
#include "client/playback/filters/filters_state.h"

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

class FiltersServices : public WindowServices {
public:
    virtual FilterListAccess& FilterList() = 0;
    // After every Apply, New and Delete: the list is saved and the text
    // search dialog refreshed when it is visible.
    virtual void FiltersChanged() = 0;
    // The close box: the editor is unloaded (its widget deleted later).
    virtual void Unload() = 0;
};

// Makes a button's change, if it asks one, on the list and returns the
// editor's state after it; nothing when the list did not change (nothing
// asked, or the list is full).
std::optional<FiltersState> ChangeFilterList(const FiltersState& state,
                                             const std::optional<FilterChange>& change,
                                             FilterListAccess& list);

}  // namespace ostrel
