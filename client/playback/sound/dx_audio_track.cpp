/*
 * Streams samples through a looping ring: each DXSStreamPCMAudio call appends to the backlog,
 * moves what fits into the ring and keeps it playing. The write cursor and the ring's play
 * position together tell how much is free, so stopping resets both. The backlog moves only during
 * such a call, so the feed has to repeat even without new samples.
 */
#include "client/playback/sound/dx_audio_track.h"

namespace ostrel {

DXAudioTrack::~DXAudioTrack() {
    backlog_.clear();
    if (buffer_) buffer_->Stop();
}

void DXAudioTrack::SetMute(bool mute) {
    muted_ = mute;
    if (mute) DXSStopAudio();
}

std::int32_t DXAudioTrack::GetVolume() const { return buffer_ ? buffer_->Volume() : 0; }

void DXAudioTrack::SetVolume(std::int32_t volume) {
    if (volume < kSoundVolumeMin || volume > kSoundVolumeMax) return;
    if (buffer_) buffer_->SetVolume(volume);
}

void DXAudioTrack::Initialize(std::unique_ptr<SoundRingBuffer> buffer) {
    if (buffer_) buffer_->Stop();
    backlog_.clear();
    writeCursor_ = 0;
    muted_ = false;
    buffer_ = std::move(buffer);
}

void DXAudioTrack::DXSRunAudio() {
    if (!muted_ && buffer_) buffer_->Play();
}

void DXAudioTrack::DXSStopAudio() {
    if (buffer_) {
        buffer_->Stop();
        buffer_->SetPlayPosition(0);
    }
    writeCursor_ = 0;
    backlog_.clear();
}

bool DXAudioTrack::DXSStreamPCMAudio(std::span<const std::int16_t> samples) {
    if (muted_ || !buffer_) return false;

    // The free part of the ring runs from the write position up to two bytes
    // short of the play position, so that a full ring never reads as empty.
    const std::int32_t play = buffer_->PlayPosition();
    const std::int32_t write = writeCursor_;
    // Equal positions leave nothing free. On a fresh track the first call only queues and starts
    // the ring, and later calls fill in behind the moving play position. With play at 1000 and
    // write at 200, 798 bytes are free.
    std::int32_t free = 0;
    if (play > write) {
        free = play - write - 2;
    } else if (play < write) {
        free = kSoundRingBytes - write + play - 2;
    }

    if (!samples.empty()) {
        // Cuts before appending and keeps the oldest bytes: 12000 waiting become 8000, then the
        // new samples follow.
        if (backlog_.size() > kBacklogLimit) backlog_.resize(kBacklogKeep);
        const std::size_t start = backlog_.size();
        backlog_.resize(start + 2 * samples.size());
        char* out = backlog_.data() + start;
        for (const std::int16_t s : samples) {
            const auto u = static_cast<std::uint16_t>(s);
            *out++ = static_cast<char>(u & 0xFF);
            *out++ = static_cast<char>(u >> 8);
        }
    }

    if (backlog_.size() < 2) {
        buffer_->Stop();
        return false;
    }

    if (free % 2 != 0) free -= 1;
    if (free >= 2) {
        const auto n = static_cast<std::int32_t>(
            std::min<std::size_t>(static_cast<std::size_t>(free), backlog_.size()));
        buffer_->Write(write, ByteView(backlog_).substr(0, static_cast<std::size_t>(n)));
        backlog_.erase(0, static_cast<std::size_t>(n));
        writeCursor_ = write + n;
        if (writeCursor_ >= kSoundRingBytes) writeCursor_ -= kSoundRingBytes;
    }
    DXSRunAudio();
    return true;
}

}  // namespace ostrel
