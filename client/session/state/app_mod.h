#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/protocol_values.h"
#include "client/foundation/core/settings_store.h"
#include "client/foundation/core/slot_registry.h"
#include "client/monitors/sw_monitor_lib.h"
#include "client/playback/browser/archive_file_item.h"
#include "client/session/adapters/playback_services.h"
#include "client/session/adapters/profile_services.h"
#include "client/session/commands/hot_keys.h"
#include "client/session/state/client_settings.h"
#include "client/session/state/client_windows.h"
#include "client/session/state/filter_list.h"
#include "client/session/state/monitor_window.h"
#include "client/session/state/receiver_pool.h"
#include "client/session/state/recent_servers.h"
#include "client/session/state/user_rights.h"

namespace ostrel {

class CommandRouter;

// How the client state makes the windows it opens. Every member is
// required: the client state refuses to start without one
// (MissingWindowFactories).
struct ClientWindowFactories {
    std::function<std::unique_ptr<BrowserWindow>()> browser;
    std::function<std::unique_ptr<FiltersWindow>()> filters;
    std::function<std::unique_ptr<PlayerToolWindow>()> playerTool;
    std::function<std::unique_ptr<TextCountWindow>()> textCount;
    std::function<std::unique_ptr<TextSearchWindow>()> textSearch;
    std::function<std::unique_ptr<MonitorToolWindow>()> monitorTool;
    std::function<std::unique_ptr<SettingsToolWindow>()> settingsTool;
    std::function<std::unique_ptr<ClientWindow>()> messageForm;
    std::function<std::unique_ptr<CorpViewsWindow>()> corpViews;
    std::function<std::unique_ptr<ClientWindow>()> loginForm;
    std::function<std::unique_ptr<PlayerWindow>()> player;
    std::function<std::unique_ptr<MonitorWindow>()> monitor;
};

// The names of the factories left empty ("browser", "player" ...), in the
// order of the members; empty when every one is there.
std::vector<std::string_view> MissingWindowFactories(const ClientWindowFactories& windows);

// The client-wide state of the program: who is logged in to which server,
// the settings, the registries of monitors and player windows, the stream
// and file lists from the server, the display mode, the tool windows and the
// pool of receiver controls. There is one per running program; every window
// reads and changes it on the user-interface thread.
//
// Registries and lists are indexed from 1 with element 0 empty; -1 means
// none for monitor, player and receiver indexes. Monitor and player windows,
// receiver controls and tool windows live in SlotRegistry objects: one stays
// valid while events are pumped and the registry grows, and closing one
// empties its slot at once but destroys it only when no handler of the
// registry is on the stack (see MonitorHandler, PlayerHandler).
class AppMod : public WallHost {
public:
    // Throws std::invalid_argument, naming them, when window factories are
    // missing: a wiring fault stops the program at start-up rather than
    // leaving a window that never shows.
    AppMod(ReceiverFactory receiverFactory, ClientWindowFactories windows,
           std::filesystem::path settingsFile = defaultSettingsFile());
    ~AppMod() override;
    AppMod(const AppMod&) = delete;
    AppMod& operator=(const AppMod&) = delete;

    // --- collaborators ---
    // Not owned; null: the main window's part of every operation is skipped.
    void setMainWindow(MainWindowHooks* mainWindow) { mainWindow_ = mainWindow; }
    void setAudioOutput(std::unique_ptr<AudioOutput> audio);
    void setProfileStore(std::unique_ptr<ProfileStore> profiles);
    void setCorporateConfig(std::unique_ptr<CorporateConfig> corporate);
    // Where the client state's own debug entries go (level, text).
    void setDebugLog(std::function<void(std::uint8_t, ByteView)> log) {
        debugLog_ = std::move(log);
    }
    void LogDebug(std::uint8_t level, ByteView text) const { logDebug(level, text); }
    AudioOutput& audio() { return *audio_; }
    ProfileStore& profiles() { return *profiles_; }
    CorporateConfig& corporate() { return *corporate_; }
    SettingsStore& settingsStore() { return settingsStore_; }

    // --- session ---
    ByteString ServerAddress{setting::kDefaultSrvAddress};
    std::int32_t ServerPort = setting::kSrvPort.fallback;
    ByteString UserName;
    // The digest of the typed password; the password itself is never kept,
    // and the digest is never logged or written.
    PWHash PasswordHash;
    UserRights Rights;
    std::vector<StreamInfoRecord> Streams = std::vector<StreamInfoRecord>(1);
    std::vector<ArchiveFileItem> ArchiveFileList = std::vector<ArchiveFileItem>(1);

    // "host:port" of the current server.
    ByteString CurrentServerText() const;
    // What every login answer does before it is tested: the server goes to
    // the recent servers (unless listed) and its address and port to the settings.
    void RecordLoginAnswer();
    // Log-off: user name, password digest and rights emptied.
    void ClearLogin();

    // --- settings ---
    bool CorpConfEnabled = false;
    std::int32_t PlaybackTimerInterval = setting::kPlaybackTimerInterval.fallback;
    bool AudioAvailable = false;
    bool CaptionSettingsChanged = false;
    ToolWindowMask ToolWindowsBeforeMinimise = 0;
    std::int32_t DragOffset = 0;
    ClientSettings Settings;

    // The values the start-up step reads once: server, port, corporate
    // switch and player interval are stored here; the logger's four values
    // are returned for the caller to hand on.
    StartupSettings LoadStartupValues();
    void LoadSettings();
    bool SaveSettings();
    void UpdateMenuState(UserRights rights);
    // Switches the language of every window (creating tool windows that were
    // never opened, hidden); nothing for a code outside 1..3 or the current one.
    void ReloadAllLanguages(std::int16_t code);

    // --- recent servers and filters ---
    RecentServerList RecentServers;
    FilterRecordList FilterList;
    static std::filesystem::path DefaultServersPath();  // Servers.dat in the data folder
    static std::filesystem::path DefaultFiltersPath();  // Filters.kf in the data folder
    void LoadServers(const std::filesystem::path& path = DefaultServersPath());
    bool SaveServers(const std::filesystem::path& path = DefaultServersPath()) const;
    void LoadFilters(const std::filesystem::path& path = DefaultFiltersPath());
    bool SaveFilters(const std::filesystem::path& path = DefaultFiltersPath()) const;
    void AddRecentServer(ByteView server) { RecentServers.AddRecentServer(server); }
    std::int16_t FindRecentServer(ByteView server) const {
        return RecentServers.FindRecentServer(server);
    }
    void DeleteFilter(std::int16_t n) { FilterList.DeleteFilter(n); }

    // --- monitors ---
    // The wall of single-window mode; the client state is its host.
    SWMonitorLib& wall() { return wall_; }
    const SWMonitorLib& wall() const { return wall_; }
    // Monitor window in slot n (window mode), or null.
    MonitorWindow* Monitor(std::int16_t n) const;
    std::int16_t LastMonitorSlot() const { return monitors_.LastIndex(); }
    std::int16_t CountMonitors() const;
    std::int16_t MonitorOrdinal(std::int16_t n) const;
    std::int16_t MonitorIndexAtOrdinal(std::int16_t k) const;
    bool IsMonitorSlotInUse(std::int16_t n) const;
    std::int16_t FirstFreeMonitorSlot() const;
    std::int16_t CreateMonitor();
    void CloseMonitor(std::int16_t n);
    void CloseAllMonitors();
    void SetMonitorsVisible(bool visible);
    void UncheckAllMonitors();
    std::int16_t FindMonitorOfReceiver(std::int16_t receiver) const;
    // Held by a monitor window's handler while it runs: a window closed
    // meanwhile (itself included) is destroyed when the handler returns.
    [[nodiscard]] SlotRegistry<MonitorWindow>::HandlerScope MonitorHandler() {
        return SlotRegistry<MonitorWindow>::HandlerScope(monitors_);
    }
    void SetReceiverMonitorsVolume(std::int16_t receiver, std::int16_t volume);

    // --- players ---
    PlayerWindow* Player(std::int16_t n) const;
    std::int16_t LastPlayerSlot() const { return players_.LastIndex(); }
    std::int16_t CountPlayers() const;
    std::int16_t PlayerOrdinal(std::int16_t n) const;
    std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const;
    bool IsPlayerSlotInUse(std::int16_t n) const override;
    std::int16_t FirstFreePlayerSlot() const;
    std::int16_t CreatePlayer();
    void ClosePlayer(std::int16_t n);
    // Hides the text search window when it is visible and works for player n.
    void HideTextSearchFor(std::int16_t n);
    // After a new stream list released every receiver: each open player
    // borrows new ones and keeps its monitors on its tracks.
    void PlayersReceiversReplaced();
    void CloseAllPlayers();
    void SetPlayersVisible(bool visible);
    bool IsReceiverOwnedByPlayer(std::int16_t receiver) const;
    std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const override;
    // Held by a player window's handler while it runs: a player closed
    // meanwhile (itself included) is destroyed when the handler returns.
    [[nodiscard]] SlotRegistry<PlayerWindow>::HandlerScope PlayerHandler() {
        return SlotRegistry<PlayerWindow>::HandlerScope(players_);
    }

    // --- receiver pool ---
    ReceiverPool& receivers() { return pool_; }
    const ReceiverPool& receivers() const { return pool_; }
    PooledReceiver* Receiver(std::int16_t n) const { return pool_.at(n); }
    std::int16_t ReceiverOrdinal(std::int16_t n) const { return pool_.Ordinal(n); }
    std::int16_t ReceiverIndexAtOrdinal(std::int16_t k) const { return pool_.IndexAtOrdinal(k); }
    bool IsReceiverInUse(std::int16_t n) const { return pool_.IsInUse(n); }
    std::int16_t FindFreeReceiver() const { return pool_.FindFree(); }
    // -1 (and a log entry) when the pool is at its limit with every receiver in use.
    std::int16_t AcquireReceiver();
    void FreeReceiverControl(std::int16_t n) { pool_.Free(n); }
    void ReleaseAllReceivers() { pool_.ReleaseAll(); }
    // A receiver for a source of the session's user on a server: acquired
    // and initialised with the user name and password digest. -1 (and a log
    // entry naming the source) when the pool is full.
    std::int16_t TakeReceiverFor(ByteView srcName, std::int16_t srcID, ByteView address,
                                 std::int32_t port);
    // A port below 1 means the session's server.
    std::int16_t FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                      std::int32_t port) const;

    // --- tool windows ---
    // Each is created (hidden) on first use.
    BrowserWindow& Browser();
    FiltersWindow& Filters();
    PlayerToolWindow& PlayerTool();
    TextCountWindow& TextCount();
    TextSearchWindow& TextSearch();
    MonitorToolWindow& MonitorTool();
    SettingsToolWindow& SettingsTool();
    ClientWindow& MessageForm();
    CorpViewsWindow& CorpViews();
    ClientWindow& LoginForm();
    // The window when it exists, else null; never creates one.
    ClientWindow* ExistingTool(ToolWindowKind kind) const;
    bool IsToolVisible(ToolWindowKind kind) const;
    void UnloadAllForms();
    // One tool window unloaded (its close box); the next use makes a new one.
    void UnloadTool(ToolWindowKind kind);
    ToolWindowMask HideToolWindows();
    void RestoreToolWindows(ToolWindowMask mask);

    // --- keys and focus ---
    // Where the shared hot keys run (not owned); null: they do nothing.
    void setCommandRouter(CommandRouter* commands) { commands_ = commands; }
    // A shared hot key of every window but the main window, the modifier
    // state compared as a whole; false when the key is none (or its right is
    // missing).
    bool RunHotkey(KeyPress key);
    // A key press in any window but the main window: Ctrl+Tab moves the
    // focus on from `stageAfter` (with the window's own slot for monitor
    // and player windows), anything else goes to the hot-key table.
    void HandleWindowKey(KeyPress key, FocusStage stageAfter, std::int16_t ownSlot = 0);
    void FocusNextWindow(FocusStage stage, std::int16_t index);
    void FocusNextMonitor(std::int16_t index) { FocusNextWindow(kStageAfterMonitor, index); }
    void FocusNextPlayer(std::int16_t index) { FocusNextWindow(kStageAfterPlayer, index); }
    FocusView CurrentFocusView() const;

    // --- what the wall asks of the client state ---
    // True: the monitors are tiles of the wall; false: windows of their own.
    bool SingleWindowMode() const override { return singleWindowMode_; }
    void SetSingleWindowMode(bool on) { singleWindowMode_ = on; }
    void GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const override;
    void SetPlayerDateTime(std::int16_t player, double date, double seconds) override;

    // --- sound ---
    // Queues samples on receiver n's track; nothing while sound output is
    // unavailable or for n below 1.
    void PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                      std::int32_t volume);
    // Every track stopped (log-off and quit); nothing while sound is unavailable.
    void StopAllTracks();

    // --- bulk ---
    void ShutdownClient();

    // left = the smaller x, width = |x2 - x1| + 1; the same for top and height.
    static void NormalizeRect(float& left, float& top, float& width, float& height, float x1,
                              float y1, float x2, float y2);

private:
    // Tool window slots: kind + 1, each holding the type of its kind.
    static std::int16_t toolSlot(ToolWindowKind kind) {
        return static_cast<std::int16_t>(static_cast<int>(kind) + 1);
    }
    template <typename T>
    T& ensure(ToolWindowKind kind, const std::function<std::unique_ptr<T>()>& make);
    template <typename T>
    T* existing(ToolWindowKind kind) const {
        return static_cast<T*>(tools_.at(toolSlot(kind)));
    }
    void logDebug(std::uint8_t level, ByteView text) const;
    void closeMonitorWindow(std::int16_t n);
    void closeTile(std::int16_t n);

    ClientWindowFactories factories_;
    SettingsStore settingsStore_;
    MainWindowHooks* mainWindow_ = nullptr;
    CommandRouter* commands_ = nullptr;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<ProfileStore> profiles_;
    std::unique_ptr<CorporateConfig> corporate_;
    std::function<void(std::uint8_t, ByteView)> debugLog_;

    bool singleWindowMode_ = true;
    SWMonitorLib wall_;
    SlotRegistry<MonitorWindow> monitors_;
    SlotRegistry<PlayerWindow> players_;
    ReceiverPool pool_;
    SlotRegistry<ClientWindow> tools_;
};

}  // namespace ostrel
