/*
 * Each step copies the state it is given, changes the copy and returns it, so a caller must store
 * the result. InitSearch runs through UpdateFilters and that through ChooseFilter, so an opening
 * or a list change ends with entry 0 and an empty, enabled definition. FindRequest turns the state
 * into what goes to the player.
 */
#include "client/playback/search/text_search_state.h"

namespace ostrel::text_search {

TextSearchState InitSearch(const TextSearchState& state, std::int16_t callerMonitor,
                           std::int16_t targetPlayer, std::int16_t targetNGN, ByteView title,
                           std::uint8_t dialogType, const std::vector<ByteString>& filterNames) {
    TextSearchState next = state;
    next.CallerMonitor = callerMonitor;
    next.TargetPlayer = targetPlayer;
    next.TargetNGN = targetNGN;
    next.DialogType = dialogType;
    next.title = ByteString(title);
    return UpdateFilters(next, filterNames);
}

TextSearchState UpdateFilters(const TextSearchState& state,
                              const std::vector<ByteString>& filterNames) {
    TextSearchState next = state;
    // assign drops the old names and puts the typed entry at index 0, so the names Sales and
    // Refunds become entries 1 and 2.
    next.filters.assign(1, ByteString("-custom-"));
    next.filters.insert(next.filters.end(), filterNames.begin(), filterNames.end());
    return ChooseFilter(next, 0);
}

TextSearchState ChooseFilter(const TextSearchState& state, int entry) {
    TextSearchState next = state;
    // A combo box without a selection reports -1; that and any entry past the end become entry 0.
    if (entry < 0 || entry >= static_cast<int>(next.filters.size())) entry = 0;
    next.filter = entry;
    next.definition.clear();
    if (entry >= 1) {
        next.definition = next.filters[static_cast<std::size_t>(entry)];
        next.definitionEnabled = false;
    } else {
        next.definitionEnabled = true;
    }
    return next;
}

TextSearchState EditDefinition(const TextSearchState& state, ByteView text) {
    TextSearchState next = state;
    next.definition = ByteString(text);
    return next;
}

TextSearchState SetCaseSensitive(const TextSearchState& state, bool on) {
    TextSearchState next = state;
    next.caseSensitive = on;
    return next;
}

TextSearchRequest FindRequest(const TextSearchState& state, ByteView namedDefinition) {
    TextSearchRequest request;
    request.choose = state.chooseMode();
    request.player = state.TargetPlayer;
    request.origin = state.CallerMonitor;
    request.sourceId = state.TargetNGN;
    request.caseSensitive = state.caseSensitive;
    request.predefined = state.filter >= 1;
    request.description = state.definition;
    request.definition = state.definition;
    if (request.predefined) {
        request.definition = ByteString(namedDefinition);
        // The index is in range because ChooseFilter checks it and UpdateFilters resets it
        // whenever the list is replaced.
        request.description = state.filters[static_cast<std::size_t>(state.filter)];
    }
    return request;
}

}  // namespace ostrel::text_search
