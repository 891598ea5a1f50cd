/*
 * Builds and changes the state of the text count wizard by value: the list and choice functions
 * copy the state they are given, alter the copy and return it, so the caller has to keep the
 * result. Filling a list also clears its choices. SearchEnabled and TakeSnapshot then read those
 * choices, and TakeSnapshot asks the filter list and the sources again, so the count runs on
 * current data.
 */
#include "client/playback/text_count/text_count_state.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// A position of -1 or one equal to the list's size changes nothing, so a control without a
// selection can pass its index straight through.
void choose(std::vector<bool>& list, int p, bool chosen) {
    if (p >= 0 && static_cast<std::size_t>(p) < list.size())
        list[static_cast<std::size_t>(p)] = chosen;
}

bool any(const std::vector<bool>& list) {
    return std::find(list.begin(), list.end(), true) != list.end();
}

}  // namespace

namespace text_count {

TextCountFormState FillFilterList(const TextCountFormState& state,
                                  const FilterListAccess& filters) {
    TextCountFormState next = state;
    next.Filters.clear();
    for (std::int16_t n = 1; n <= filters.Count(); ++n) next.Filters.push_back(filters.Name(n));
    // The choice list has to stay as long as the name list, because TakeSnapshot indexes both with
    // the same position.
    next.FilterChosen.assign(next.Filters.size(), false);
    return next;
}

TextCountFormState FillSourceList(const TextCountFormState& state, const BrowserSources& sources) {
    TextCountFormState next = state;
    next.Sources.clear();
    for (const std::int16_t i : LiveSourceReceivers(sources))
        next.Sources.push_back({i, sources.GetSrcID(i), sources.GetSrcName(i)});
    next.SourceChosen.assign(next.Sources.size(), false);
    return next;
}

TextCountFormState ResetPeriod(const TextCountFormState& state, double today) {
    TextCountFormState next = state;
    const double day = std::floor(today);
    // A date value of 45000.75 gives day 45000, and the period runs from second 0 to second 86399
    // of that day, the last of its 86400 seconds.
    next.Period = {day, 0, day, 86399};
    return next;
}

TextCountFormState ChooseFilter(const TextCountFormState& state, int p, bool chosen) {
    TextCountFormState next = state;
    choose(next.FilterChosen, p, chosen);
    return next;
}

TextCountFormState ChooseSource(const TextCountFormState& state, int p, bool chosen) {
    TextCountFormState next = state;
    choose(next.SourceChosen, p, chosen);
    return next;
}

bool SearchEnabled(const TextCountFormState& state) {
    return any(state.FilterChosen) && any(state.SourceChosen);
}

SnapshotTaken TakeSnapshot(const TextCountFormState& state, const FilterListAccess& filters,
                           const BrowserSources& sources) {
    SnapshotTaken taken;
    if (!SearchEnabled(state)) return taken;
    TextCountSnapshot snapshot;
    for (std::size_t p = 0; p < state.Sources.size(); ++p) {
        if (!state.SourceChosen[p]) continue;
        // The receiver number is what identifies a chosen source here; its id and name are read
        // afresh and may differ from those listed.
        const std::int16_t receiver = state.Sources[p].receiver;
        snapshot.sources.push_back(
            {receiver, sources.GetSrcID(receiver), sources.GetSrcName(receiver)});
    }
    for (std::size_t p = 0; p < state.Filters.size(); ++p) {
        if (!state.FilterChosen[p]) continue;
        const auto entry = static_cast<std::int16_t>(p + 1);
        // The count is tested first, so no name is asked for past the end. Position 2 is looked up
        // at entry 3 and nowhere else: if the list A, B, C has become B, C, a chosen C is left out
        // although it now stands at entry 2.
        if (entry > filters.Count() || filters.Name(entry) != state.Filters[p]) {
            taken.leftOut.push_back("Filter \"" + state.Filters[p] +
                                    "\" is no longer in the filter list; left out.");
            continue;
        }
        snapshot.filters.push_back({filters.Name(entry), filters.Definition(entry)});
    }
    // The lines in leftOut still reach the caller when no snapshot is made.
    if (snapshot.filters.empty() || snapshot.sources.empty()) return taken;
    snapshot.period = state.Period;
    taken.snapshot = std::move(snapshot);
    return taken;
}

}  // namespace text_count

}  // namespace ostrel
