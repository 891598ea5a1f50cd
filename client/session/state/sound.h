#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/playback/sound/audio_output.h"

namespace ostrel {

// The client's sound output: one track per receiver index, played while
// the output could be started.
class Sound {
public:
    Sound();

    // Null: silence.
    void setAudioOutput(std::unique_ptr<AudioOutput> audio);
    AudioOutput& audio() { return *audio_; }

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
