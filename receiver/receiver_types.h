#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace ostrel {

// The receiver control's session states, as StateChange reports them.
enum class ReceiverState : std::int16_t {
    Uninitialised = 0,  // free; no source
    Idle = 1,           // source known, not connected
    Paused = 2,         // socket closed; reconnect when the pause is over
    Connecting = 5,     // socket connect issued
    SessionRequested = 10,
    LoginRequested = 11,
    DataRequested = 100,
    DataArriving = 110,  // bytes arrived after the request
    DataReady = 120,     // a data message was processed
};

// First argument of ErrorEvent.
enum class ReceiverErrorCode : std::int32_t {
    SocketError = 1,
    ClosedByHost = 2,
    ConnectTimeout = 3,
    StateTimeout = 4,
    SendNotConnected = 5,
    WrongState = 6,
    InvalidAnswer = 7,
    LoginRejected = 8,
};

// The type of a source's newest frame.
enum class StreamDataType : std::uint8_t {
    None = 0,
    Image = 1,
    Text = 2,
    NoSignal = 3,
    NoData = 4,
    DecodeError = 5,
    Audio = 6,
    EventList = 7,
};

// How text frames accumulate in the control.
enum class TextAppendMode : std::uint8_t {
    Automatic = 0,  // append; start over at a playback-mode change and in playback mode 1
    Replace = 1,
    Append = 2,  // append and never start over
};

// Set by a player for the controls it borrows; 0 for a live source.
namespace PlaybackMode {
inline constexpr std::uint8_t Live = 0;
inline constexpr std::uint8_t Positioned = 1;  // each text frame replaces the text
inline constexpr std::uint8_t Backward = 3;    // new text goes in front
}  // namespace PlaybackMode

namespace ReceiverTiming {
using namespace std::chrono_literals;
// How long a failed session waits before it connects again.
inline constexpr std::chrono::milliseconds kReconnectPause = 5000ms;
// A control nobody polled for longer than this disconnects at its next data.
inline constexpr std::chrono::milliseconds kKeepAliveLimit = 2000ms;
// The longest wait for the socket to report closed before a new connect.
inline constexpr std::chrono::milliseconds kCloseWait = 2000ms;
// A control with a decoder pool that nobody polled for longer than this
// sends no pictures to the pool until its next poll.
inline constexpr std::chrono::milliseconds kDecodeIdleLimit = 1000ms;
}  // namespace ReceiverTiming

namespace ReceiverLimits {
// Capacity and hard maximum of the receive buffer.
inline constexpr std::int32_t kReceiveBufferInitial = 1024;
inline constexpr std::int32_t kReceiveBufferMax = 10000000;
// Most characters of text a control keeps.
inline constexpr std::size_t kMaxTextLength = 8000;
// The frame counter runs 0..kMaxFrameCounter and then starts again at 0.
inline constexpr std::int32_t kMaxFrameCounter = 999999;
// Frames per frame-rate measurement.
inline constexpr std::int32_t kFpsWindow = 50;
}  // namespace ReceiverLimits

}  // namespace ostrel
