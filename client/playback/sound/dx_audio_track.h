#pragma once

// One sound source's track: the samples waiting to be played (the backlog)
// and a looping ring on the sound device that the track keeps filled behind
// the device's play position. Fed from the wall refresh every 100 ms.

#include <cstdint>
#include <memory>
#include <span>

#include "base/byte_string.h"
#include "client/playback/sound/sound_ring.h"

namespace ostrel {

class DXAudioTrack {
public:
    // More waiting bytes than this are cut back to kBacklogKeep when new
    // samples arrive: the ring could not take them in time.
    static constexpr std::size_t kBacklogLimit = 10000;
    static constexpr std::size_t kBacklogKeep = 8000;

    DXAudioTrack() = default;
    ~DXAudioTrack();
    DXAudioTrack(const DXAudioTrack&) = delete;
    DXAudioTrack& operator=(const DXAudioTrack&) = delete;

    // Muting stops and rewinds the track and drops what waits; while muted
    // nothing is queued or played. Unmuting alone does not start it.
    void SetMute(bool mute);
    // Hundredths of a decibel; 0 without a ring.
    std::int32_t GetVolume() const;
    // Passed on only within -10000 to 0.
    void SetVolume(std::int32_t volume);
    // Empty backlog, write position 0, not muted, on the given ring (null: a
    // silent track that drops everything).
    void Initialize(std::unique_ptr<SoundRingBuffer> buffer);
    // Plays looping unless muted.
    void DXSRunAudio();
    // Stopped, rewound, backlog emptied.
    void DXSStopAudio();
    // Queues the samples (none: only moves waiting sound on) and writes as
    // much of the backlog into the ring as fits behind the play position.
    // False when muted, without a ring, or when nothing is left to play
    // (the ring is then stopped where it stands).
    bool DXSStreamPCMAudio(std::span<const std::int16_t> samples);

    bool Muted() const { return muted_; }
    std::int32_t WriteCursor() const { return writeCursor_; }
    ByteView Backlog() const { return backlog_; }
    SoundRingBuffer* buffer() const { return buffer_.get(); }

private:
    std::unique_ptr<SoundRingBuffer> buffer_;
    ByteString backlog_;
    std::int32_t writeCursor_ = 0;
    bool muted_ = false;
};

}  // namespace ostrel
