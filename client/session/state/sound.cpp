/*
 * Keeps an audio output behind one availability flag: until StartOutput or SetAudioAvailable
 * raises it, samples and stops are dropped before they reach the output.
 */
#include "client/session/state/sound.h"

#include <stdexcept>

namespace ostrel {

Sound::Sound(std::unique_ptr<AudioOutput> audio) : audio_(std::move(audio)) {
    if (!audio_) throw std::invalid_argument("The client's sound was built without an output.");
}

void Sound::StartOutput(const std::function<void(std::uint8_t, ByteView)>& log) {
    audioAvailable_ = audio_->Available();
    // With the fallback already in place a second call returns here, so the line is logged once.
    if (audioAvailable_ || dynamic_cast<NoSoundDeviceOutput*>(audio_.get()) != nullptr) return;
    audio_ = std::make_unique<NoSoundDeviceOutput>();
    if (log) log(kNoSoundDeviceLevel, kNoSoundDeviceLine);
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
