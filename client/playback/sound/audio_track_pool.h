#pragma once

// The sound output of the client state: one track per receiver index, fed
// by the wall refresh, muted and unmuted by the Player windows, stopped at
// log-off and quit. Does nothing at all while sound is unavailable.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/playback/sound/audio_output.h"
#include "client/playback/sound/dx_audio_track.h"
#include "client/playback/sound/sound_ring.h"

namespace ostrel {

class AudioTrackPool final : public AudioOutput {
public:
    // Receiver indexes are 16-bit; anything above is ignored.
    static constexpr std::int32_t kHighestReceiver = 32767;

    explicit AudioTrackPool(std::shared_ptr<SoundRingSource> source);
    ~AudioTrackPool() override;

    bool Available() const override;
    // A track is made only for samples: receivers that never deliver sound
    // get none, and an empty call on a receiver without a track does nothing.
    // A volume of 1 or more leaves the track's volume as it is.
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume) override;
    void StopAllTracks() override;
    void ReleaseAllTracks() override;

    // Mutes or unmutes receiver n's track, making it when needed so that a
    // mute set before the first sound holds.
    void SetTrackMute(std::int32_t receiver, bool mute) override;

    // Receiver n's track, or null.
    DXAudioTrack* Track(std::int32_t receiver) const;
    // Highest index the array reaches (0 when empty).
    std::int32_t TrackSlots() const { return static_cast<std::int32_t>(tracks_.size()) - 1; }

private:
    DXAudioTrack& ensureTrack(std::int32_t receiver);

    std::shared_ptr<SoundRingSource> source_;
    // Element n is receiver n's track; element 0 is never filled.
    std::vector<std::unique_ptr<DXAudioTrack>> tracks_ =
        std::vector<std::unique_ptr<DXAudioTrack>>(1);
};

// The program's sound output over SDL, started (subsystem only; the device
// opens with the first sound). When SDL has no audio, Available() is false.
std::unique_ptr<AudioTrackPool> MakeSoundOutput();

}  // namespace ostrel
