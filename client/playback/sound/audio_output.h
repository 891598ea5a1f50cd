#pragma once

#include <cstdint>
#include <vector>

namespace ostrel {

// Sound output, one track per receiver index.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Whether sound output could be started.
    virtual bool Available() const = 0;
    // Queues samples (in playing order) on the track of receiver n (created on first use) at
    // the volume (hundredths of a decibel, -10000..0; above 0 keeps the
    // track's volume). Empty samples still move queued sound on.
    virtual void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                              std::int32_t volume) = 0;
    // Mutes or unmutes the track of receiver n (a player mutes its tracks
    // while it is not playing). Output without tracks ignores it.
    virtual void SetTrackMute(std::int32_t receiver, bool mute) {
        (void)receiver;
        (void)mute;
    }
    // Stops every track (play position and backlog reset).
    virtual void StopAllTracks() = 0;
    // Frees every track, at quit.
    virtual void ReleaseAllTracks() = 0;
};

// The output of a computer without a sound device (or whose device could
// not be started): never available, every call does nothing.
class NoSoundDeviceOutput final : public AudioOutput {
public:
    bool Available() const override { return false; }
    void PlayTrackPcm(std::int32_t, const std::vector<std::int16_t>&, std::int32_t) override {}
    void StopAllTracks() override {}
    void ReleaseAllTracks() override {}
};

}  // namespace ostrel
