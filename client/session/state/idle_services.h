#pragma once

// What the client state holds until the program gives it the real ones: a
// sound output that is never available and profiles that hold nothing.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "client/playback/sound/audio_output.h"
#include "client/profiles/store/profile_store.h"

namespace ostrel {

// Sound output that is never available: every call does nothing.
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
    void ApplyProfile(std::int16_t, bool) override {}
};

}  // namespace ostrel
