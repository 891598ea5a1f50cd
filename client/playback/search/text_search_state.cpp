#include "client/playback/search/text_search_state.h"

namespace ostrel {

void TextSearchLogic::FillFilterCombo() {
    state_.filters.assign(1, ByteString("-custom-"));
    for (std::int16_t i = 1; i <= services_.FilterCount(); ++i)
        state_.filters.push_back(services_.FilterName(i));
}

void TextSearchLogic::InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer,
                                 std::int16_t targetNGN, ByteView title, std::uint8_t dialogType) {
    state_.CallerMonitor = callerMonitor;
    state_.TargetPlayer = targetPlayer;
    state_.TargetNGN = targetNGN;
    state_.DialogType = dialogType;
    state_.title = ByteString(title);
    UpdateFilters();
}

void TextSearchLogic::UpdateFilters() {
    FillFilterCombo();
    ChooseFilter(0);
}

void TextSearchLogic::ChooseFilter(int entry) {
    if (entry < 0 || entry >= static_cast<int>(state_.filters.size())) entry = 0;
    state_.filter = entry;
    state_.definition.clear();
    if (entry >= 1) {
        state_.definition = state_.filters[static_cast<std::size_t>(entry)];
        state_.definitionEnabled = false;
    } else {
        state_.definitionEnabled = true;
    }
}

TextSearchLogic::Outcome TextSearchLogic::FindClick() {
    if (!services_.IsPlayerSlotInUse(state_.TargetPlayer)) return Outcome::Nothing;
    ByteString definition = state_.definition;
    ByteString name = state_.definition;
    const bool predefined = state_.filter >= 1;
    if (predefined) {
        const auto n = static_cast<std::int16_t>(state_.filter);
        definition = services_.FilterDefinition(n);
        name = state_.filters[static_cast<std::size_t>(state_.filter)];
    }
    if (!state_.chooseMode()) {
        services_.SearchText(state_.TargetPlayer, state_.CallerMonitor, state_.TargetNGN,
                             definition, state_.caseSensitive);
        return Outcome::Searched;
    }
    services_.SetTextSearchFilter(state_.TargetPlayer, name, definition, predefined,
                                  state_.caseSensitive);
    return Outcome::Chosen;
}

}  // namespace ostrel
