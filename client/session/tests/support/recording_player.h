/*
 * Writes the calls a main window makes on a player as short text lines, in order, so a test can
 * compare them directly. Receiver ownership comes from a list the test fills, and loaded tracks
 * are kept as values beside the call log.
 */
#pragma once

// A player window that owns the receivers a test gives it and records what
// the main window asks of it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/session/tests/support/stand_in_windows.h"

namespace ostrel::test {

class RecordingPlayer : public WindowlessPlayer {
public:
    bool IsMyReceiver(std::int16_t receiver) const override {
        return std::find(owned.begin(), owned.end(), receiver) != owned.end();
    }
    // The base class is initialised first, so its own state is set as well. For example, player 3
    // named Yard logs "init 3 'Yard' host:8765 live", without the last word when it is not live.
    void InitPlayer(std::int16_t index, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        WindowlessPlayer::InitPlayer(index, name, host, port, live);
        calls.push_back("init " + std::to_string(index) + " '" + ByteString(name) + "' " +
                        ByteString(host) + ":" + std::to_string(port) + (live ? " live" : ""));
    }
    // Both lists are replaced by each load, while the log gets just the word "tracks".
    void LoadTracks(const std::vector<std::int16_t>& sourceIds,
                    const std::vector<ByteString>& filePaths) override {
        sources = sourceIds;
        files = filePaths;
        calls.push_back("tracks");
    }
    void SearchNextFrame(std::int16_t origin, std::int16_t sourceId, std::uint8_t code) override {
        calls.push_back("frame " + std::to_string(origin) + " " + std::to_string(sourceId) + " " +
                        std::to_string(code));
    }
    // The numbers follow the parameter order: origin, source, left, top, width, height.
    // std::to_string writes the byte values as decimal numbers, not as characters.
    void SearchMotion(std::int16_t origin, std::int16_t sourceId, std::uint8_t left,
                      std::uint8_t top, std::uint8_t width, std::uint8_t height) override {
        calls.push_back("motion " + std::to_string(origin) + " " + std::to_string(sourceId) + " " +
                        std::to_string(left) + " " + std::to_string(top) + " " +
                        std::to_string(width) + " " + std::to_string(height));
    }

    std::vector<std::int16_t> owned;
    std::vector<std::string> calls;
    std::vector<std::int16_t> sources;
    std::vector<ByteString> files;
};

}  // namespace ostrel::test
