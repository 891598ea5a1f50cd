#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/profiles/corporate/ostrel_corp.h"
#include "client/profiles/store/profile_store.h"
#include "client/session/state/app_settings.h"
#include "client/session/state/command_runner.h"
#include "client/session/state/focus_cycle.h"
#include "client/session/state/login_state.h"
#include "client/session/state/monitor_registry.h"
#include "client/session/state/player_registry.h"
#include "client/session/state/receiver_pool.h"
#include "client/session/state/server_files.h"
#include "client/session/state/server_lists.h"
#include "client/session/state/sound.h"
#include "client/session/state/tool_windows.h"

namespace ostrel {

class MainWindowServices;

// The names of the window factories left empty ("browser", "player" ...), in
// the order of the members; empty when every one is there.
std::vector<std::string_view> MissingWindowFactories(const ClientWindowFactories& windows);

// The parts the client state is built over that the program makes: the
// profile file's store, the corporate configuration and the sound output.
struct AppModParts {
    std::unique_ptr<ProfileStore> profiles;
    std::unique_ptr<CorporateConfig> corporate;
    std::unique_ptr<AudioOutput> sound;
};

// The names of the parts left empty ("profiles", "corporate", "sound"), in
// the order of the members; empty when every one is there.
std::vector<std::string_view> MissingParts(const AppModParts& parts);

// The client-wide state of the program, one per running program, made of
// the parts it owns: who is logged in to which server (login), the stream
// and file lists from the server (lists), the settings, the recent servers
// and filter files (files), the monitors and the display mode (monitors),
// the player windows (players), the pool of receiver controls (receivers),
// the tool windows (tools), the Ctrl+Tab cycle (focus) and the sound output
// (sound). Callers reach the part they need; what the state keeps itself
// are the operations that span parts. Every window reads and changes it on
// the user-interface thread.
//
// Registries and lists are indexed from 1 with element 0 empty; -1 means
// none for monitor, player and receiver indexes. Monitor and player windows,
// receiver controls and tool windows live in SlotRegistry objects: one stays
// valid while events are pumped and the registry grows, and closing one
// empties its slot at once but destroys it only when no handler of the
// registry is on the stack (see MonitorHandler, PlayerHandler).
class AppMod {
public:
    // Throws std::invalid_argument, naming them, when window factories or
    // parts are missing: a wiring fault stops the program at start-up rather
    // than leaving a window that never shows or a part that does nothing.
    AppMod(ReceiverFactory receiverFactory, ClientWindowFactories windows, AppModParts parts,
           std::filesystem::path settingsFile = defaultSettingsFile());
    ~AppMod();
    AppMod(const AppMod&) = delete;
    AppMod& operator=(const AppMod&) = delete;

    // --- collaborators ---
    // Not owned; null: the main window's part of every operation is skipped.
    void setMainWindow(MainWindowServices* mainWindow);
    // Where the client state's own debug entries go (level, text).
    void setDebugLog(std::function<void(std::uint8_t, ByteView)> log) {
        debugLog_ = std::move(log);
    }
    void LogDebug(std::uint8_t level, ByteView text) const;
    ProfileStore& profiles() { return *profiles_; }
    CorporateConfig& corporate() { return *corporate_; }

    // --- the parts ---
    LoginState& login() { return login_; }
    const LoginState& login() const { return login_; }
    ServerLists& lists() { return lists_; }
    const ServerLists& lists() const { return lists_; }
    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }
    ServerFiles& files() { return files_; }
    const ServerFiles& files() const { return files_; }
    MonitorRegistry& monitors() { return monitors_; }
    const MonitorRegistry& monitors() const { return monitors_; }
    PlayerRegistry& players() { return players_; }
    const PlayerRegistry& players() const { return players_; }
    ReceiverPool& receivers() { return pool_; }
    const ReceiverPool& receivers() const { return pool_; }
    ToolWindows& tools() { return tools_; }
    const ToolWindows& tools() const { return tools_; }
    FocusCycle& focus() { return focus_; }
    Sound& sound() { return sound_; }

    // --- operations over several parts ---
    // What every login answer does before it is tested: the server goes to
    // the recent servers (unless listed) and its address and port to the settings.
    void RecordLoginAnswer();
    // The values the start-up step reads once: server and port go to the
    // login, the corporate switch and player interval to the settings; the
    // logger's four values are returned for the caller to hand on.
    StartupSettings LoadStartupValues();
    void UpdateMenuState(UserRights rights);
    // Switches the language of every window (creating tool windows that were
    // never opened, hidden); nothing for a code outside 1..3 or the current one.
    void ReloadAllLanguages(std::int16_t code);

    // --- keys ---
    // Where the shared hot keys run, the command router (not owned); null:
    // they do nothing.
    void setCommandRouter(CommandRunner* commands) { commands_ = commands; }
    // A shared hot key of every window but the main window, the modifier
    // state compared as a whole; false when the key is none (or its right is
    // missing).
    bool RunHotkey(KeyPress key);
    // A key press in any window but the main window: Ctrl+Tab moves the
    // focus on from `stageAfter` (with the window's own slot for monitor
    // and player windows), anything else goes to the hot-key table.
    void HandleWindowKey(KeyPress key, FocusStage stageAfter, std::int16_t ownSlot = 0);

    // --- bulk ---
    void ShutdownClient();

    // left = the smaller x, width = |x2 - x1| + 1; the same for top and height.
    static void NormalizeRect(float& left, float& top, float& width, float& height, float x1,
                              float y1, float x2, float y2);

private:
    ClientWindowFactories factories_;
    MainWindowServices* mainWindow_ = nullptr;
    CommandRunner* commands_ = nullptr;
    std::unique_ptr<ProfileStore> profiles_;
    std::unique_ptr<CorporateConfig> corporate_;
    std::function<void(std::uint8_t, ByteView)> debugLog_;

    LoginState login_;
    ServerLists lists_;
    AppSettings settings_;
    ServerFiles files_;
    Sound sound_;
    ToolWindows tools_;
    PlayerRegistry players_;
    MonitorRegistry monitors_;
    ReceiverPool pool_;
    FocusCycle focus_;
};

}  // namespace ostrel
