/*
 * Mixes all playing rings into one mono 16-bit stream on an SDL audio device. Start only brings up
 * SDL's audio subsystem, and the first ring to play opens the device. From then on SDL runs the
 * callback on its own thread, which sums the rings and clamps the result. Mixer and rings share
 * one core, so a ring may outlive the mixer.
 */
#include "client/playback/sound/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace ostrel {

namespace {

constexpr int kRingSamples = kSoundRingBytes / 2;
// About 32 ms per callback: small next to the 100 ms feed, large enough
// for the dummy and slow drivers.
constexpr Uint16 kCallbackSamples = 256;

class MixerRing;

}  // namespace

// Turns hundredths of a decibel into a factor: -2000 is -20 dB and gives 0.1. The lowest volume is
// made exact silence, and anything above 0 counts as 0, so sound is never amplified.
double soundGain(std::int32_t volume) {
    if (volume <= kSoundVolumeMin) return 0.0;
    return std::pow(10.0, static_cast<double>(std::min(volume, 0)) / 2000.0);
}

// Shared between the mixer, its rings and the audio thread. Everything the
// callback reads is changed only while the device is locked.
struct SoundMixer::Core {
    bool started = false;
    // Stays set once the subsystem or the device could not be started, so neither is tried again
    // on every feed.
    bool failed = false;
    SDL_AudioDeviceID device = 0;
    // Not owned. A ring adds itself when made and removes itself when destroyed.
    std::vector<MixerRing*> rings;
    // Sums are 32-bit so that several loud rings don't overflow before the clamp.
    std::vector<std::int32_t> mix;

    struct Lock {
        explicit Lock(const Core& c) : device(c.device) {
            if (device != 0) SDL_LockAudioDevice(device);
        }
        ~Lock() {
            if (device != 0) SDL_UnlockAudioDevice(device);
        }
        // A copy of the id, so that the unlock goes to the device that was locked. With no device
        // open the lock does nothing.
        SDL_AudioDeviceID device;
    };

    bool ensureOpen();
    void close();
    static void callback(void* user, Uint8* stream, int length);
};

namespace {

class MixerRing final : public SoundRingBuffer {
public:
    explicit MixerRing(std::shared_ptr<SoundMixer::Core> core) : core_(std::move(core)) {
        SoundMixer::Core::Lock lock(*core_);
        core_->rings.push_back(this);
    }
    ~MixerRing() override {
        // The lock waits for a running callback to finish, so the ring is off the list before its
        // memory goes.
        SoundMixer::Core::Lock lock(*core_);
        std::erase(core_->rings, this);
    }

    std::int32_t PlayPosition() const override {
        SoundMixer::Core::Lock lock(*core_);
        // Callers count in bytes, the ring in 2-byte samples. Going the other way, an odd offset
        // rounds down: 7 becomes sample 3.
        return position_ * 2;
    }
    void SetPlayPosition(std::int32_t offset) override {
        SoundMixer::Core::Lock lock(*core_);
        position_ = std::clamp(offset, 0, kSoundRingBytes - 1) / 2;
    }
    void Write(std::int32_t offset, ByteView bytes) override {
        SoundMixer::Core::Lock lock(*core_);
        int sample = std::clamp(offset, 0, kSoundRingBytes - 1) / 2;
        // Each pair of bytes is one sample, low byte first. A single byte left at the end is
        // ignored.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<std::uint8_t>(bytes[i]);
            const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
            samples_[static_cast<std::size_t>(sample)] = static_cast<std::int16_t>(lo | (hi << 8));
            if (++sample == kRingSamples) sample = 0;
        }
    }
    void Play() override {
        if (playing_) return;
        // Must come before the lock, which would otherwise hold id 0 and lock nothing. If the
        // device can't be opened the ring stays stopped.
        if (!core_->ensureOpen()) return;
        SoundMixer::Core::Lock lock(*core_);
        playing_ = true;
    }
    void Stop() override {
        SoundMixer::Core::Lock lock(*core_);
        playing_ = false;
    }
    bool IsPlaying() const override { return playing_; }
    std::int32_t Volume() const override { return volume_; }
    void SetVolume(std::int32_t volume) override {
        SoundMixer::Core::Lock lock(*core_);
        volume_ = volume;
        gain_ = static_cast<float>(soundGain(volume));
    }

    // Audio thread, device locked.
    void mixInto(std::int32_t* out, int count) {
        if (!playing_) return;
        for (int i = 0; i < count; ++i) {
            // Adds to what other rings have put there. The position runs round the ring without
            // end, so old samples sound again unless they are overwritten or the ring is stopped.
            out[i] += static_cast<std::int32_t>(
                std::lround(samples_[static_cast<std::size_t>(position_)] * gain_));
            if (++position_ == kRingSamples) position_ = 0;
        }
    }

private:
    std::shared_ptr<SoundMixer::Core> core_;
    std::array<std::int16_t, kRingSamples> samples_{};
    int position_ = 0;  // in samples
    bool playing_ = false;
    std::int32_t volume_ = 0;
    float gain_ = 1.0f;
};

}  // namespace

bool SoundMixer::Core::ensureOpen() {
    if (device != 0) return true;
    if (!started || failed) return false;
    SDL_AudioSpec want{};
    want.freq = kSoundSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kCallbackSamples;
    want.callback = &Core::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        failed = true;
        return false;
    }
    device = id;
    // SDL opens a device paused, and the callback starts only after this.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SoundMixer::Core::close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        // Rings that are still alive lock through this id, and 0 turns those locks into no-ops.
        device = 0;
    }
}

void SoundMixer::Core::callback(void* user, Uint8* stream, int length) {
    auto* core = static_cast<Core*>(user);
    const int count = length / 2;
    core->mix.assign(static_cast<std::size_t>(count), 0);
    for (MixerRing* ring : core->rings) ring->mixInto(core->mix.data(), count);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    for (int i = 0; i < count; ++i) {
        // Two rings at 30000 add up to 60000, which is held at 32767. A plain cast would wrap it
        // to -5536.
        out[i] = static_cast<std::int16_t>(
            std::clamp(core->mix[static_cast<std::size_t>(i)], -32768, 32767));
    }
}

SoundMixer::SoundMixer() : core_(std::make_shared<Core>()) {}

SoundMixer::~SoundMixer() {
    // Rings that outlive the mixer keep the core; the stream stops here.
    core_->close();
    // The device is closed before its subsystem, and the quit is made only to match an init that
    // succeeded.
    if (core_->started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    core_->started = false;
    // With these flags ensureOpen refuses, so a ring that is still alive can't open a new device.
    core_->failed = true;
}

bool SoundMixer::Start() {
    if (core_->started) return true;
    if (core_->failed) return false;
    // The program owns its signals and its window; SDL only plays sound.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core_->failed = true;
        return false;
    }
    core_->started = true;
    return true;
}

bool SoundMixer::Usable() const { return core_->started && !core_->failed; }

std::unique_ptr<SoundRingBuffer> SoundMixer::CreateRing() {
    // A track given this null ring stays silent and drops its samples.
    if (!Usable()) return nullptr;
    return std::make_unique<MixerRing>(core_);
}

bool SoundMixer::DeviceOpen() const { return core_->device != 0; }

}  // namespace ostrel
