#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/playback/sound/audio_output.h"

namespace ostrel {

// The client's sound output: one track per receiver index, played while
// the output could be started.
class Sound {
public:
    // The output is required: throws std::invalid_argument for null.
    explicit Sound(std::unique_ptr<AudioOutput> audio);

    AudioOutput& audio() { return *audio_; }

    // The start-up step: sound is available when the output could be
    // started. When it could not (no sound device), the output becomes a
    // NoSoundDeviceOutput and `log` gets kNoSoundDeviceLine once, at level
    // kNoSoundDeviceLevel.
    void StartOutput(const std::function<void(std::uint8_t, ByteView)>& log);
    static constexpr std::uint8_t kNoSoundDeviceLevel = 1;
    static constexpr std::string_view kNoSoundDeviceLine = "No sound device: sound is off.";

    // Sound output could be started (the start-up step tells).
    bool AudioAvailable() const { return audioAvailable_; }
    void SetAudioAvailable(bool available) { audioAvailable_ = available; }

    // Queues samples on receiver n's track; nothing while sound output is
    // unavailable or for n below 1.
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume);
    // Every track stopped (log-off and quit); nothing while sound is unavailable.
    void StopAllTracks();

private:
    std::unique_ptr<AudioOutput> audio_;
    bool audioAvailable_ = false;
};

}  // namespace ostrel
