#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/foundation/core/slot_registry.h"
#include "client/session/state/player_window.h"

namespace ostrel {

class ToolWindows;

// The open player windows, in slots from 1 (an empty slot holds no window).
class PlayerRegistry {
public:
    // The tool windows are told when a player goes (text search, player setup).
    PlayerRegistry(std::function<std::unique_ptr<PlayerWindow>()> factory, ToolWindows& tools);

    PlayerWindow* Player(std::int16_t n) const;
    std::int16_t LastPlayerSlot() const { return players_.LastIndex(); }
    std::int16_t CountPlayers() const;
    std::int16_t PlayerOrdinal(std::int16_t n) const;
    std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const;
    bool IsPlayerSlotInUse(std::int16_t n) const;
    std::int16_t FirstFreePlayerSlot() const;
    std::int16_t CreatePlayer();
    void ClosePlayer(std::int16_t n);
    // After a new stream list released every receiver: each open player
    // borrows new ones and keeps its monitors on its tracks.
    void PlayersReceiversReplaced();
    void CloseAllPlayers();
    void SetPlayersVisible(bool visible);
    bool IsReceiverOwnedByPlayer(std::int16_t receiver) const;
    std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const;
    // Held by a player window's handler while it runs: a player closed
    // meanwhile (itself included) is destroyed when the handler returns.
    [[nodiscard]] SlotRegistry<PlayerWindow>::HandlerScope PlayerHandler() {
        return SlotRegistry<PlayerWindow>::HandlerScope(players_);
    }
    // Player n's position (whole days, seconds since midnight); nothing
    // for an empty slot.
    void GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const;
    void SetPlayerDateTime(std::int16_t player, double date, double seconds);

private:
    std::function<std::unique_ptr<PlayerWindow>()> factory_;
    ToolWindows& tools_;
    SlotRegistry<PlayerWindow> players_;
};

}  // namespace ostrel
