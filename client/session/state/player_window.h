#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_string.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

// What kind of thing a player track plays; profiles store the same values.
enum class TrackType : std::uint8_t { Source = 1, File = 2 };

// A player window, as the client state, the wall, the monitor windows and
// the profiles drive it. One window per slot of the client state's player
// registry; destroying it gives back every receiver it borrowed.
class PlayerWindow : public ClientWindow {
public:
    // True when receiver r is one of the window's track receivers.
    virtual bool IsMyReceiver(std::int16_t receiver) const = 0;
    // Prepares the window of registry slot `index` for a new session and shows it.
    virtual void InitPlayer(std::int16_t index, ByteView name, ByteView host, std::int32_t port,
                            bool live) = 0;
    // Source ids and file paths from element 1 (element 0 empty each).
    virtual void LoadTracks(const std::vector<std::int16_t>& sourceIds,
                            const std::vector<ByteString>& filePaths) = 0;
    virtual void SetActiveReceiver(std::int16_t receiver) = 0;
    // code 3 previous frame, 2 next frame.
    virtual void SearchNextFrame(std::int16_t origin, std::int16_t sourceId, std::uint8_t code) = 0;
    // The area in percent of the picture.
    virtual void SearchMotion(std::int16_t origin, std::int16_t sourceId, std::uint8_t left,
                              std::uint8_t top, std::uint8_t width, std::uint8_t height) = 0;
    virtual void SearchButtonClick(std::uint8_t code) = 0;
    virtual void SearchTextButtonClick(bool backward, bool useLock) = 0;
    // The text search dialog's search, and the filter it chooses for the
    // window's own text search buttons.
    virtual void SearchText(std::int16_t /*origin*/, std::int16_t /*sourceId*/, ByteView /*filter*/,
                            bool /*caseSensitive*/, bool /*backward*/) {}
    virtual void SetTextSearchFilter(ByteView /*description*/, ByteView /*definition*/,
                                     bool /*predefined*/, bool /*caseSensitive*/) {}
    // The track position whose receiver the text search buttons use; -1 none.
    virtual std::int16_t GetTSLock() const { return -1; }
    // The player's day (whole days) and its position in seconds since midnight.
    virtual void GetPlayerDateTime(double& date, double& seconds) const = 0;
    virtual void SetPlayerDateTime(double date, double seconds) = 0;
    // The frame request ("0007"): the player's engines move to that moment
    // (DateCode, TimeCode) and, with a nonzero interval, play on from there.
    virtual void SendFrameRequest(std::int32_t /*frameDate*/, std::int32_t /*frameTime*/,
                                  std::int32_t /*turboPlaybackInterval*/) {}
    // The setup dialog's calls: the name, the tracks by position (from 1),
    // the day, live mode and the reload. A window without a player of its
    // own has no tracks.
    virtual ByteString GetMyName() const { return {}; }
    virtual void SetPlayerName(ByteView /*name*/) {}
    virtual std::int16_t GetTrackCount() const { return 0; }
    virtual std::int16_t GetTrackID(std::int16_t /*position*/) const { return -1; }
    virtual std::uint8_t GetTrackType(std::int16_t /*position*/) const { return 0; }
    virtual std::int16_t GetTrackSrcID(std::int16_t /*position*/) const { return -1; }
    virtual ByteString GetTrackFilePath(std::int16_t /*position*/) const { return {}; }
    virtual std::int16_t AddTrack() { return -1; }
    virtual void DeleteTrack(std::int16_t /*position*/) {}
    virtual void SetTrackAsSrc(std::int16_t /*position*/, std::int16_t /*sourceId*/) {}
    virtual void SetTrackAsFile(std::int16_t /*position*/, ByteView /*path*/) {}
    // A whole date value.
    virtual void SetPlaybackDate(double /*date*/) {}
    virtual void SwitchToPlaybackMode() {}
    virtual void Reload(bool /*createMonitors*/) {}
    // Gives back every receiver the window borrowed and empties its list.
    virtual void ReleaseMyReceivers() = 0;
    // The window's unload, once, as the client state closes it: monitors
    // closed and receivers given back.
    virtual void Unload() { ReleaseMyReceivers(); }
    // A new stream list released every receiver, the window's too: it
    // borrows new ones, keeps its monitors on its tracks and reconnects.
    virtual void ReceiversReplaced() {}
};

}  // namespace ostrel
