#pragma once

// The program's one sound output: a single SDL output stream at 8000 mono
// 16-bit samples per second whose callback mixes the ring of every playing
// track, each at its own play position and volume. The device is opened on
// the first Play of any ring; when it cannot be opened the program runs
// silent from then on.

#include <cstdint>
#include <memory>

#include "client/playback/sound/sound_ring.h"

namespace ostrel {

class SoundMixer final : public SoundRingSource {
public:
    SoundMixer();
    ~SoundMixer() override;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Starts the audio subsystem (no device yet); false when there is none.
    bool Start();

    bool Usable() const override;
    std::unique_ptr<SoundRingBuffer> CreateRing() override;

    // The output stream has been opened.
    bool DeviceOpen() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

// The linear gain of a volume in hundredths of a decibel: 10^(v / 2000).
double soundGain(std::int32_t volume);

}  // namespace ostrel
