#pragma once

// The player (client/playback/player/player_session.h) as the client state
// knows it: the client state as its PlayerHost and, through
// PlayerFormServices, its window's (client/playback/player/player_form.h);
// the window as its PlayerView, and the PlayerWindow and profile controls
// over both.

#include <functional>
#include <memory>
#include <string>

#include "client/session/state/player_window.h"
#include "platform/session_platform.h"
#include "receiver/protocol/protocol_timeouts.h"

class QWidget;

namespace ostrel {

class AppMod;
class Player;

struct PlayerWindowOptions {
    // Each player's own socket and timer (the real ones by default).
    std::function<SessionPlatform()> platform;
    PlayerTimeouts timeouts;
    // The message window (nothing is shown without it).
    std::function<void(const std::u16string&)> showMessage;
    // Repeats a search from a monitor: a tile (through the main window) or a
    // monitor window; `motion` the motion search over its selection, else
    // the frame search of mdType (2 next, 3 previous).
    std::function<void(std::int16_t monitor, bool motion, std::uint8_t mdType)> repeatSearch;
    // The player's clock: the local date and time as a date value (see
    // PlayerHost::CurrentDateValue). Empty: the system clock. Tests and
    // benchmarks step it themselves and call the clock's tick.
    std::function<double()> currentDateValue = {};
    // The main window's tool bar follows the setup dialog's visibility.
    std::function<void()> updateToolBar;
};

std::unique_ptr<PlayerWindow> MakePlayerWindow(AppMod& app, QWidget* mainWindow,
                                               PlayerWindowOptions options = {});

// The player session behind a window MakePlayerWindow made (null for any
// other window, or once it is gone): for tests and benchmarks that drive its
// clock and searches.
Player* PlayerSessionOf(PlayerWindow* window);
class PlayerForm;
// The window of a player MakePlayerWindow made; null for any other.
PlayerForm* PlayerFormOf(PlayerWindow& window);

}  // namespace ostrel
