#pragma once

// The report wizard's window state and the pure functions its controls
// call: the filter and source lists with their choices, the period, and the
// snapshot a count runs on.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/byte_string.h"
#include "client/playback/browser/browser_state.h"
#include "client/playback/filters/filters_services.h"
#include "client/playback/text_count/text_count_session.h"

namespace ostrel {

struct TextCountFormState {
    // The filter names as listed when the wizard was opened: position p
    // stands for filter list entry p + 1.
    std::vector<ByteString> Filters;
    std::vector<bool> FilterChosen;
    // The live sources in receiver order.
    std::vector<TextCountSource> Sources;
    std::vector<bool> SourceChosen;
    TextCountPeriod Period;
    // What the wizard was opened with; nothing reads them.
    std::int16_t CallerMonitor = -1;
    std::int16_t TargetPlayer = -1;
    std::int16_t TargetNGN = -1;
};

// The count's snapshot, and the lines for the debug log about chosen
// filters left out of it.
struct SnapshotTaken {
    std::optional<TextCountSnapshot> snapshot;
    std::vector<ByteString> leftOut;
};

namespace text_count {

TextCountFormState FillFilterList(const TextCountFormState& state, const FilterListAccess& filters);
// Every receiver in use that no player owns.
TextCountFormState FillSourceList(const TextCountFormState& state, const BrowserSources& sources);
// Today 00:00:00 to 23:59:59; `today` is a date value (its fraction ignored).
TextCountFormState ResetPeriod(const TextCountFormState& state, double today);
// Position p chosen or not; nothing outside the list.
TextCountFormState ChooseFilter(const TextCountFormState& state, int p, bool chosen);
TextCountFormState ChooseSource(const TextCountFormState& state, int p, bool chosen);
// Search is possible with at least one filter and one source chosen.
bool SearchEnabled(const TextCountFormState& state);

// The count's snapshot: the chosen sources as the pool names them now, and
// the chosen filters as the filter list holds them now. A chosen filter
// whose entry is gone or holds another name (deleted in the editor since
// the wizard was opened) is left out with a line for the log; no snapshot
// when no source or no filter is left.
SnapshotTaken TakeSnapshot(const TextCountFormState& state, const FilterListAccess& filters,
                           const BrowserSources& sources);

}  // namespace text_count

}  // namespace ostrel
