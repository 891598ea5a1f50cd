#pragma once

// The windows and services of a client state that has no main window (the
// client state on its own, in tests and tools). They keep only what the
// client state needs to run: visibility, focus and caption reloads, and the
// state their callers read back. The main window gives the real windows
// through the client state's factories.

#include <cstdint>
#include <memory>
#include <vector>

#include "client/session/adapters/playback_services.h"
#include "client/session/adapters/profile_services.h"
#include "client/session/state/client_windows.h"

namespace ostrel {

// Shown or hidden, and counts of focus and caption requests for tests.
template <typename Base>
class HiddenWindow : public Base {
public:
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void TakeFocus() override { ++focusCount_; }
    void LoadLanguage() override { ++languageLoads_; }

    int focusCount() const { return focusCount_; }
    int languageLoads() const { return languageLoads_; }

private:
    bool visible_ = false;
    int focusCount_ = 0;
    int languageLoads_ = 0;
};

// The browser of a client state that has no main window to send its
// requests (the client state on its own, in tests): it never shows.
class ClosedBrowser : public BrowserWindow {
public:
    bool IsVisible() const override { return false; }
    void SetVisible(bool) override {}
    void TakeFocus() override {}
    void LoadLanguage() override {}
    void RunBrowser(std::uint8_t) override {}
    void ShowFiles() override {}
    void SetArchieveDirs(const std::vector<ByteString>&) override {}
    void FileFunctionCompleted() override {}
};

// The filter editor and the report wizard of a client state that has no
// main window (the client state on its own, in tests): they never show.
class ClosedFilters : public FiltersWindow {
public:
    bool IsVisible() const override { return false; }
    void SetVisible(bool) override {}
    void TakeFocus() override {}
    void LoadLanguage() override {}
    void Switch() override {}
};

class ClosedTextCount : public TextCountWindow {
public:
    bool IsVisible() const override { return false; }
    void SetVisible(bool) override {}
    void TakeFocus() override {}
    void LoadLanguage() override {}
    void InitSearch(std::int16_t, std::int16_t, std::int16_t) override {}
};

// The monitor properties dialog of a client state that has no main window
// (the client state on its own, in tests): it only reports itself shown.
class WindowlessMonitorTool : public HiddenWindow<MonitorToolWindow> {
public:
    void Switch(std::int16_t) override { SetVisible(true); }
};

// The corporate views of a client state that has no main window (the client
// state on its own, in tests): shown when asked, with no layouts to apply.
class WindowlessCorpViews : public HiddenWindow<CorpViewsWindow> {
public:
    void ShowData() override { SetVisible(true); }
    void ClearSelectedView() override {}
    void LoadCorpView(std::int16_t) override {}
};

// The player of a client state that has no main window (the client state
// on its own, in tests): it opens no session and borrows no receiver.
class WindowlessPlayer : public HiddenWindow<PlayerWindow> {
public:
    bool IsMyReceiver(std::int16_t) const override { return false; }
    void InitPlayer(std::int16_t index, ByteView, ByteView, std::int32_t, bool) override {
        index_ = index;
        SetVisible(true);
    }
    void LoadTracks(const std::vector<std::int16_t>&, const std::vector<ByteString>&) override {}
    void SetActiveReceiver(std::int16_t) override {}
    void SearchNextFrame(std::int16_t, std::int16_t, std::uint8_t) override {}
    void SearchMotion(std::int16_t, std::int16_t, std::uint8_t, std::uint8_t, std::uint8_t,
                      std::uint8_t) override {}
    void SearchButtonClick(std::uint8_t) override {}
    void SearchTextButtonClick(bool, bool) override {}
    // Now: it has no time line of its own.
    void GetPlayerDateTime(double& date, double& seconds) const override;
    void SetPlayerDateTime(double, double) override {}
    void ReleaseMyReceivers() override {}
    std::int16_t index() const { return index_; }

private:
    std::int16_t index_ = -1;
};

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
