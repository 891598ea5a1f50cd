#pragma once

// The parts of a client state as tests build it: each part a test leaves
// empty is one that does nothing (sound never available, profiles that hold
// nothing) or the program's own corporate configuration.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/playback/sound/audio_output.h"
#include "client/profiles/corporate/ostrel_corp.h"
#include "client/profiles/store/profile_store.h"
#include "client/session/state/app_mod.h"

namespace ostrel::test {

// Sound output that is never available: every call does nothing. Tests
// derive from it to count what reaches the tracks. Not the program's own
// NoSoundDeviceOutput, which the client state takes for its fallback.
class SilentAudioOutput : public AudioOutput {
public:
    bool Available() const override { return false; }
    void PlayTrackPcm(std::int32_t, const std::vector<std::int16_t>&, std::int32_t) override {}
    void StopAllTracks() override {}
    void ReleaseAllTracks() override {}
};

// Profiles that hold nothing: applying one opens no monitor and no player.
class EmptyProfileStore : public ProfileStore {
public:
    static constexpr std::int16_t kHighestProfile = 12;
    void LoadProfiles(const std::filesystem::path&) override {}
    std::int16_t HighestProfileNumber() const override { return kHighestProfile; }
    void ApplyProfile(std::int16_t) override {}
};

// `given` with every empty part filled: profiles that hold nothing, the
// program's own corporate configuration, silent sound.
inline AppModParts TestAppParts(AppModParts given) {
    if (!given.profiles) given.profiles = std::make_unique<EmptyProfileStore>();
    if (!given.corporate) given.corporate = std::make_unique<OstrelCorp>();
    if (!given.sound) given.sound = std::make_unique<SilentAudioOutput>();
    return given;
}
inline AppModParts TestAppParts() { return TestAppParts(AppModParts{}); }
// The test's own sound output or corporate configuration, the rest filled.
inline AppModParts TestAppParts(std::unique_ptr<AudioOutput> sound) {
    AppModParts given;
    given.sound = std::move(sound);
    return TestAppParts(std::move(given));
}
inline AppModParts TestAppParts(std::unique_ptr<CorporateConfig> corporate) {
    AppModParts given;
    given.corporate = std::move(corporate);
    return TestAppParts(std::move(given));
}

}  // namespace ostrel::test
