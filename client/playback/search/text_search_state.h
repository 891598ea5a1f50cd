#pragma once

// The text search dialog's state and its steps, plain values in and out: a filter
// chosen from the filter list (entry i of the choice is filter i; entry 0
// a definition typed on the spot) and a case switch, handed to a player's
// search (search mode) or to the player to keep (choose mode).

#include <cstdint>
#include <vector>

#include "base/byte_string.h"

namespace ostrel {

inline constexpr std::uint8_t kTextSearchChooseMode = 1;

struct TextSearchState {
    std::int16_t CallerMonitor = -1;
    std::int16_t TargetPlayer = -1;
    std::int16_t TargetNGN = -1;
    std::uint8_t DialogType = 0;
    ByteString title;  // the source name after the caption

    // Entry 0 "-custom-", then the filters' names.
    std::vector<ByteString> filters;
    int filter = 0;
    ByteString definition;  // Text1
    bool definitionEnabled = true;
    bool caseSensitive = false;
    bool chooseMode() const { return DialogType == kTextSearchChooseMode; }
};

// What "Find" / "OK" hands to the target player: the search itself (search
// mode) or the filter to keep (choose mode). A chosen filter of the list
// goes by its name and its definition (`namedDefinition`); a typed one by
// the text typed, as both.
struct TextSearchRequest {
    bool choose = false;
    std::int16_t player = -1;
    std::int16_t origin = -1;
    std::int16_t sourceId = -1;
    ByteString description;
    ByteString definition;
    bool predefined = false;
    bool caseSensitive = false;
};

namespace text_search {

// The dialog opened for a search (search mode) or a choice (choose mode):
// the filter choice filled from the filter list's names, "-custom-" chosen.
TextSearchState InitSearch(const TextSearchState& state, std::int16_t callerMonitor,
                           std::int16_t targetPlayer, std::int16_t targetNGN, ByteView title,
                           std::uint8_t dialogType, const std::vector<ByteString>& filterNames);
// The filter list changed: the choice filled anew, "-custom-" chosen.
TextSearchState UpdateFilters(const TextSearchState& state,
                              const std::vector<ByteString>& filterNames);
// A choice in the filter list, by the user or the dialog: the definition
// box empties first.
TextSearchState ChooseFilter(const TextSearchState& state, int entry);
TextSearchState EditDefinition(const TextSearchState& state, ByteView text);
TextSearchState SetCaseSensitive(const TextSearchState& state, bool on);

// What "Find" / "OK" hands to the target player (TextSearchRequest).
TextSearchRequest FindRequest(const TextSearchState& state, ByteView namedDefinition);

}  // namespace text_search

}  // namespace ostrel
