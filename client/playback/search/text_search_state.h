#pragma once

// The text search dialog's state and steps, without widgets: a filter
// chosen from the filter list (entry i of the choice is filter i; entry 0
// a definition typed on the spot) and a case switch, handed to a player's
// search (search mode) or to the player to keep (choose mode).

#include <cstdint>
#include <vector>

#include "base/byte_string.h"
#include "client/playback/search/text_search_services.h"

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

class TextSearchLogic {
public:
    explicit TextSearchLogic(TextSearchServices& services) : services_(services) {}
    const TextSearchState& state() const { return state_; }

    void InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer, std::int16_t targetNGN,
                    ByteView title, std::uint8_t dialogType);
    void UpdateFilters();
    // A choice in the filter list, by the user or the dialog: the definition
    // box empties first.
    void ChooseFilter(int entry);
    void DefinitionEdited(ByteView text) { state_.definition = ByteString(text); }
    void SetCaseSensitive(bool on) { state_.caseSensitive = on; }
    // "Find" / "OK": false when nothing happened (the player is gone); true
    // when choose mode handed the filter over and the dialog hides.
    enum class Outcome : std::uint8_t { Nothing, Searched, Chosen };
    Outcome FindClick();

private:
    void FillFilterCombo();

    TextSearchServices& services_;
    TextSearchState state_;
};

}  // namespace ostrel
