#pragma once

// Every interval of the server in one place. The ones the client's own
// time-outs are measured against are multiplied by the configuration's time
// scale, so end-to-end tests can run them in a fraction of the real time.

#include <chrono>

namespace ostrel::server {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// The client re-requests data after 5 s of silence; a repeat every second
// keeps an unchanged source well inside that window.
inline constexpr Millis kFrameRepeatInterval = 1000ms;
// Cash-register sources print a receipt line every few seconds.
inline constexpr Millis kReceiptLineInterval = 12000ms;
// Event-list sources log a new event this often.
inline constexpr Millis kEventInterval = 10000ms;
// A "split" fault writes the pieces of a frame this far apart, so they reach
// the client in separate reads.
inline constexpr Millis kSplitPieceDelay = 2ms;

// Not scaled: the sound is real 8 kHz G.711, sent in chunks of this length.
inline constexpr Millis kSoundChunk = 100ms;

// A configuration's seconds (0.25) as milliseconds.
inline Millis secondsAsMillis(double seconds) {
    return Millis(static_cast<Millis::rep>(seconds * 1000.0 + 0.5));
}

inline Millis scaled(Millis interval, double timeScale) {
    const double ms = static_cast<double>(interval.count()) * timeScale;
    return Millis(ms < 1.0 ? 1 : static_cast<Millis::rep>(ms));
}

}  // namespace ostrel::server
