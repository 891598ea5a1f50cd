#include "client/playback/text_count/text_count_state.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

void choose(std::vector<bool>& list, int p, bool chosen) {
    if (p >= 0 && static_cast<std::size_t>(p) < list.size())
        list[static_cast<std::size_t>(p)] = chosen;
}

bool any(const std::vector<bool>& list) {
    return std::find(list.begin(), list.end(), true) != list.end();
}

}  // namespace

void FillFilterList(TextCountFormState& state, const FilterListAccess& filters) {
    state.Filters.clear();
    for (std::int16_t n = 1; n <= filters.Count(); ++n) state.Filters.push_back(filters.Name(n));
    state.FilterChosen.assign(state.Filters.size(), false);
}

void FillSourceList(TextCountFormState& state, const BrowserSources& sources) {
    state.Sources.clear();
    for (std::int16_t i = 1; i <= sources.LastReceiver(); ++i) {
        if (!sources.IsReceiverInUse(i) || sources.IsReceiverOwnedByPlayer(i)) continue;
        state.Sources.push_back({i, sources.GetSrcID(i), sources.GetSrcName(i)});
    }
    state.SourceChosen.assign(state.Sources.size(), false);
}

void ResetPeriod(TextCountFormState& state, double today) {
    const double day = std::floor(today);
    state.Period = {day, 0, day, 86399};
}

void ChooseFilter(TextCountFormState& state, int p, bool chosen) {
    choose(state.FilterChosen, p, chosen);
}

void ChooseSource(TextCountFormState& state, int p, bool chosen) {
    choose(state.SourceChosen, p, chosen);
}

bool SearchEnabled(const TextCountFormState& state) {
    return any(state.FilterChosen) && any(state.SourceChosen);
}

std::optional<TextCountSnapshot> TakeSnapshot(const TextCountFormState& state,
                                              const FilterListAccess& filters,
                                              const BrowserSources& sources,
                                              const std::function<void(const ByteString&)>& log) {
    if (!SearchEnabled(state)) return std::nullopt;
    TextCountSnapshot snapshot;
    for (std::size_t p = 0; p < state.Sources.size(); ++p) {
        if (!state.SourceChosen[p]) continue;
        const std::int16_t receiver = state.Sources[p].receiver;
        snapshot.sources.push_back(
            {receiver, sources.GetSrcID(receiver), sources.GetSrcName(receiver)});
    }
    for (std::size_t p = 0; p < state.Filters.size(); ++p) {
        if (!state.FilterChosen[p]) continue;
        const auto entry = static_cast<std::int16_t>(p + 1);
        if (entry > filters.Count() || filters.Name(entry) != state.Filters[p]) {
            log("Filter \"" + state.Filters[p] + "\" is no longer in the filter list; left out.");
            continue;
        }
        snapshot.filters.push_back({filters.Name(entry), filters.Definition(entry)});
    }
    if (snapshot.filters.empty() || snapshot.sources.empty()) return std::nullopt;
    snapshot.period = state.Period;
    return snapshot;
}

}  // namespace ostrel
