/*
 * Routes sound by receiver index to that receiver's own track, which is made when first needed on
 * a ring from the shared source. Playing, muting and stopping do nothing while the source is
 * unusable. The pool owns the tracks and each track owns its ring. After ReleaseAllTracks the pool
 * still works, but new tracks start without the old mute or volume.
 */
#include "client/playback/sound/audio_track_pool.h"

#include "client/playback/sound/sound_mixer.h"

namespace ostrel {

AudioTrackPool::AudioTrackPool(std::shared_ptr<SoundRingSource> source)
    : source_(std::move(source)) {}

AudioTrackPool::~AudioTrackPool() {
    // Tracks give their rings back before the device goes.
    tracks_.clear();
}

bool AudioTrackPool::Available() const { return source_ && source_->Usable(); }

DXAudioTrack* AudioTrackPool::Track(std::int32_t receiver) const {
    if (receiver < 1 || receiver >= static_cast<std::int32_t>(tracks_.size())) return nullptr;
    return tracks_[static_cast<std::size_t>(receiver)].get();
}

DXAudioTrack& AudioTrackPool::ensureTrack(std::int32_t receiver) {
    // Keeps index and receiver equal: receiver 5 on a fresh one-element array grows it to six.
    // Tracks don't move in memory, as the array holds pointers.
    if (receiver >= static_cast<std::int32_t>(tracks_.size()))
        tracks_.resize(static_cast<std::size_t>(receiver) + 1);
    auto& slot = tracks_[static_cast<std::size_t>(receiver)];
    if (!slot) {
        slot = std::make_unique<DXAudioTrack>();
        slot->Initialize(source_->CreateRing());
    }
    return *slot;
}

void AudioTrackPool::PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                                  std::int32_t volume) {
    if (!Available() || receiver < 1 || receiver > kHighestReceiver) return;
    DXAudioTrack* track = Track(receiver);
    if (track == nullptr) {
        if (samples.empty()) return;
        track = &ensureTrack(receiver);
    }
    if (volume < 1 && volume != track->GetVolume()) track->SetVolume(volume);
    track->DXSStreamPCMAudio(samples);
}

void AudioTrackPool::SetTrackMute(std::int32_t receiver, bool mute) {
    if (!Available() || receiver < 1 || receiver > kHighestReceiver) return;
    ensureTrack(receiver).SetMute(mute);
}

void AudioTrackPool::StopAllTracks() {
    if (!Available()) return;
    for (std::size_t i = 1; i < tracks_.size(); ++i) {
        if (tracks_[i]) tracks_[i]->DXSStopAudio();
    }
}

void AudioTrackPool::ReleaseAllTracks() {
    tracks_.clear();
    // Element 0 comes back so that TrackSlots gives 0, not -1.
    tracks_.resize(1);
}

std::unique_ptr<AudioTrackPool> MakeSoundOutput() {
    auto mixer = std::make_shared<SoundMixer>();
    mixer->Start();
    return std::make_unique<AudioTrackPool>(std::move(mixer));
}

}  // namespace ostrel
