#pragma once

// The sound device as a track uses it: a looping ring of 16-bit mono samples
// at 8000 samples per second, half a second long, that plays on its own
// while the track writes behind its play position.

#include <cstdint>
#include <memory>

#include "base/byte_string.h"

namespace ostrel {

inline constexpr std::int32_t kSoundRingBytes = 8000;
inline constexpr int kSoundSampleRate = 8000;
// Volumes are hundredths of a decibel: 0 full, -10000 silent.
inline constexpr std::int32_t kSoundVolumeMax = 0;
inline constexpr std::int32_t kSoundVolumeMin = -10000;

class SoundRingBuffer {
public:
    virtual ~SoundRingBuffer() = default;
    // Byte offset (0 to kSoundRingBytes - 1, always even) of the next sample to play.
    virtual std::int32_t PlayPosition() const = 0;
    virtual void SetPlayPosition(std::int32_t offset) = 0;
    // Copies the bytes (little-endian samples) into the ring from offset on,
    // continuing at offset 0 past the end.
    virtual void Write(std::int32_t offset, ByteView bytes) = 0;
    // Plays looping; playing again changes nothing.
    virtual void Play() = 0;
    // The play position stays where it is.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual std::int32_t Volume() const = 0;
    virtual void SetVolume(std::int32_t volume) = 0;
};

// Where tracks get their rings: the program's one sound device.
class SoundRingSource {
public:
    virtual ~SoundRingSource() = default;
    // False once it is known that no sound can be played: the program runs silent.
    virtual bool Usable() const = 0;
    // A new stopped ring at full volume; null when none can be made.
    virtual std::unique_ptr<SoundRingBuffer> CreateRing() = 0;
};

}  // namespace ostrel
