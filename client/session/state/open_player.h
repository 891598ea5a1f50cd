#pragma once

// Opening a player on the sources chosen in a window: the wall's tiles and
// the monitor windows alike.

#include <cstdint>
#include <vector>

namespace ostrel {

class AppMod;

// A new player on the sources (element 0 empty), named "Player <n>", then
// every check mark cleared; nothing when no player slot is free.
void OpenPlayerForSources(AppMod& app, const std::vector<std::int16_t>& sources);

}  // namespace ostrel
