#pragma once

// Every time-out that a QmP sender arms with its send, in one place. A session
// owner re-arms its one time-out timer with the value of the message it sends
// (message_catalogue.h gives each code its value); kNoTimeout means that the
// send turns the timer off.

#include <chrono>

namespace ostrel::qmp {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kNoTimeout{0};

// SessionRequest and LoginRequest, by every session owner.
inline constexpr std::chrono::milliseconds kHandshakeTimeout = 5s;
// The main window's stream-list and archive requests.
inline constexpr std::chrono::milliseconds kSimpleRequestTimeout = 5s;
// A receiver's DataRequest; every DataResponse and FrameRepeat re-arms it.
inline constexpr std::chrono::milliseconds kDataTimeout = 5s;
// CreateTracksRequest of a player window or the text-count wizard.
inline constexpr std::chrono::milliseconds kCreateTracksTimeout = 10s;
// FrameDataRequest of the AVI export.
inline constexpr std::chrono::milliseconds kFrameDataTimeout = 20s;
// GraphRequest of the activity graph.
inline constexpr std::chrono::milliseconds kGraphTimeout = 30s;

}  // namespace ostrel::qmp

namespace ostrel {

// The waits of a player window's session, read through this one table so a
// test or a demonstration run can scale them all at once.
struct PlayerTimeouts {
    std::chrono::milliseconds handshake = qmp::kHandshakeTimeout;
    std::chrono::milliseconds createTracks = qmp::kCreateTracksTimeout;
    std::chrono::milliseconds graph = qmp::kGraphTimeout;
    // The socket's connect, and the pause before a reconnect.
    std::chrono::milliseconds reconnectPause = std::chrono::milliseconds{5000};
    // How long a reconnect waits for the old socket to close.
    std::chrono::milliseconds closeWait = std::chrono::milliseconds{2000};
    // How long a search's cancel waits for the server's answer.
    std::chrono::milliseconds cancel = qmp::kSimpleRequestTimeout;
    // How long an export waits for each frame.
    std::chrono::milliseconds frameData = qmp::kFrameDataTimeout;

    // Every wait multiplied by `factor` (at least 1 ms each).
    PlayerTimeouts scaled(double factor) const {
        const auto scale = [factor](std::chrono::milliseconds ms) {
            const auto count = static_cast<long long>(static_cast<double>(ms.count()) * factor);
            return std::chrono::milliseconds{count < 1 ? 1 : count};
        };
        return PlayerTimeouts{scale(handshake),      scale(createTracks), scale(graph),
                              scale(reconnectPause), scale(closeWait),    scale(cancel),
                              scale(frameData)};
    }
};

}  // namespace ostrel
