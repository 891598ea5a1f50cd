/*
 * Carries a button's request out on the list, then rebuilds the editor's state from the list as it
 * now stands; the caller's state is left as it was.
 */
#include "client/playback/filters/filters_services.h"

namespace ostrel {

std::optional<FiltersState> ChangeFilterList(const FiltersState& state,
                                             const std::optional<FilterChange>& change,
                                             FilterListAccess& list) {
    if (!change) return std::nullopt;
    int position = 0;
    switch (change->kind) {
        case FilterChange::Kind::Set:
            list.Set(change->entry, change->name, change->definition);
            position = change->entry - 1;
            break;
        case FilterChange::Kind::Append: {
            const std::int16_t added = list.Append(change->name);
            // Entry indexes begin at 1, so -1 from a full list ends here and no state is rebuilt.
            if (added < 1) return std::nullopt;
            position = added - 1;
            break;
        }
        case FilterChange::Kind::Delete:
            list.Delete(change->entry);
            position = 0;
            break;
    }
    return filters::Changed(state, list, position);
}

}  // namespace ostrel
