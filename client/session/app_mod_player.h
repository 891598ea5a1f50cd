#pragma once

// The player window (client/playback/player_session.h) as the client state
// knows it: the client state as its PlayerHost, a bare window (caption and
// track selector) as its PlayerView, and the PlayerWindow and profile
// controls over both.

#include <functional>
#include <memory>

#include "client/session/playback_services.h"
#include "platform/session_platform.h"
#include "receiver/protocol/protocol_timeouts.h"

class QWidget;

namespace ostrel {

class AppMod;

struct PlayerWindowOptions {
    // Each player's own socket and timer (the real ones by default).
    std::function<SessionPlatform()> platform;
    PlayerTimeouts timeouts;
};

std::unique_ptr<PlayerWindow> MakePlayerWindow(AppMod& app, QWidget* mainWindow,
                                               PlayerWindowOptions options = {});

}  // namespace ostrel
