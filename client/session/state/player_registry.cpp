/*
 * Keeps the player windows in numbered slots and passes calls on to them, skipping empty slots.
 * Walks over the slots read the last index again on each pass, since a call may change it. A
 * handler scope held during a call keeps a window alive after it has left its slot, until the call
 * is done.
 */
#include "client/session/state/player_registry.h"

#include "client/session/state/tool_windows.h"

namespace ostrel {

PlayerRegistry::PlayerRegistry(std::function<std::unique_ptr<PlayerWindow>()> factory,
                               ToolWindows& tools)
    : factory_(std::move(factory)), tools_(tools) {}

PlayerWindow* PlayerRegistry::Player(std::int16_t n) const { return players_.at(n); }

std::int16_t PlayerRegistry::CountPlayers() const { return players_.Count(); }

bool PlayerRegistry::IsPlayerSlotInUse(std::int16_t n) const { return players_.IsOccupied(n); }

std::int16_t PlayerRegistry::PlayerOrdinal(std::int16_t n) const { return players_.Ordinal(n); }

std::int16_t PlayerRegistry::PlayerIndexAtOrdinal(std::int16_t k) const {
    return players_.IndexAtOrdinal(k);
}

std::int16_t PlayerRegistry::FirstFreePlayerSlot() const { return players_.FirstFree(); }

// The factory runs before a slot is sought, so a window is built even when none is free and -1
// comes back; the caller still has to initialise it.
std::int16_t PlayerRegistry::CreatePlayer() { return players_.Add(factory_()); }

void PlayerRegistry::PlayersReceiversReplaced() {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        // Taken anew for each slot and before the lookup, so a player closed during its own call
        // lives until that pass ends.
        auto scope = PlayerHandler();
        if (PlayerWindow* player = Player(n)) player->ReceiversReplaced();
    }
}

void PlayerRegistry::ClosePlayer(std::int16_t n) {
    // Done before the lookup, so it runs for an empty slot too.
    tools_.HideTextSearchFor(n);
    PlayerWindow* player = Player(n);
    if (player == nullptr) return;
    {
        // The slot is empty before the player lets its receivers go, and the
        // player lives until it has done so.
        SlotRegistry<PlayerWindow>::HandlerScope scope(players_);
        players_.Remove(n);
        player->Unload();
    }
    if (tools_.IsToolVisible(ToolWindowKind::PlayerTool)) tools_.PlayerTool().Switch(1);
}

void PlayerRegistry::CloseAllPlayers() {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) ClosePlayer(n);
}

void PlayerRegistry::SetPlayersVisible(bool visible) {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        if (PlayerWindow* player = Player(n)) player->SetVisible(visible);
    }
}

bool PlayerRegistry::IsReceiverOwnedByPlayer(std::int16_t receiver) const {
    return FindPlayerOfReceiver(receiver) != -1;
}

std::int16_t PlayerRegistry::FindPlayerOfReceiver(std::int16_t receiver) const {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        const PlayerWindow* player = Player(n);
        if (player != nullptr && player->IsMyReceiver(receiver)) return n;
    }
    return -1;
}

void PlayerRegistry::GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const {
    // An empty slot leaves date and seconds as the caller set them.
    if (const PlayerWindow* window = Player(player)) window->GetPlayerDateTime(date, seconds);
}

void PlayerRegistry::SetPlayerDateTime(std::int16_t player, double date, double seconds) {
    if (PlayerWindow* window = Player(player)) window->SetPlayerDateTime(date, seconds);
}

}  // namespace ostrel
