#include "client/session/state/sound.h"

#include "client/session/state/idle_services.h"

namespace ostrel {

Sound::Sound() : audio_(std::make_unique<SilentAudioOutput>()) {}

void Sound::setAudioOutput(std::unique_ptr<AudioOutput> audio) {
    audio_ = audio ? std::move(audio) : std::make_unique<SilentAudioOutput>();
}

void Sound::PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                         std::int32_t volume) {
    if (!audioAvailable_ || receiver < 1) return;
    audio_->PlayTrackPcm(receiver, samples, volume);
}

void Sound::StopAllTracks() {
    if (audioAvailable_) audio_->StopAllTracks();
}

}  // namespace ostrel
