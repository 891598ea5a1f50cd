/*
 * Builds the client-wide state from its parts and runs the operations that span several of them.
 * The constructor refuses an incomplete set of factories or parts, then ties the registries
 * together by reference, so the order in which members are built and destroyed matters. The main
 * window, command router and debug log are attached afterwards, and the operations here skip
 * whichever is not set. Settings and translation change before windows reload their texts, and
 * shutdown closes windows before it releases receivers.
 */
#include "client/session/state/app_mod.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "client/foundation/core/string_helpers.h"
#include "client/foundation/core/translation.h"
#include "client/playback/sound/audio_output.h"

namespace ostrel {

namespace {

ClientWindowFactories requireEveryFactory(ClientWindowFactories windows) {
    const std::vector<std::string_view> missing = MissingWindowFactories(windows);
    if (missing.empty()) return windows;
    throw std::invalid_argument("The client state was built without a factory for these windows: " +
                                JoinNames(missing) + ".");
}

// Hands back the same object it was given, so the initializer list can test all the parts before
// moving the first one out. Tested after that move, profiles would be reported missing.
AppModParts& requireEveryPart(AppModParts& parts) {
    const std::vector<std::string_view> missing = MissingParts(parts);
    if (missing.empty()) return parts;
    throw std::invalid_argument(
        "The client state was built without these parts: " + JoinNames(missing) + ".");
}

}  // namespace

// Each factory is tested by hand: one added to ClientWindowFactories without a line here would
// pass construction even when empty.
std::vector<std::string_view> MissingWindowFactories(const ClientWindowFactories& windows) {
    std::vector<std::string_view> missing;
    const auto check = [&missing](bool present, std::string_view name) {
        if (!present) missing.push_back(name);
    };
    check(bool(windows.browser), "browser");
    check(bool(windows.filters), "filters");
    check(bool(windows.playerTool), "playerTool");
    check(bool(windows.textCount), "textCount");
    check(bool(windows.textSearch), "textSearch");
    check(bool(windows.monitorTool), "monitorTool");
    check(bool(windows.settingsTool), "settingsTool");
    check(bool(windows.messageForm), "messageForm");
    check(bool(windows.corpViews), "corpViews");
    check(bool(windows.loginForm), "loginForm");
    check(bool(windows.player), "player");
    check(bool(windows.monitor), "monitor");
    return missing;
}

std::vector<std::string_view> MissingParts(const AppModParts& parts) {
    std::vector<std::string_view> missing;
    if (!parts.profiles) missing.push_back("profiles");
    if (!parts.corporate) missing.push_back("corporate");
    if (!parts.sound) missing.push_back("sound");
    return missing;
}

// Members are built in the order the header declares them, not the order written here. The
// factories come first because the tools, players and monitors use them; the sound output is in
// place before any of the windows. The pool's log callback goes through LogDebug, which does
// nothing until a log is set.
AppMod::AppMod(ReceiverFactory receiverFactory, ClientWindowFactories windows, AppModParts parts,
               std::filesystem::path settingsFile)
    : factories_(requireEveryFactory(std::move(windows))),
      profiles_(std::move(requireEveryPart(parts).profiles)),
      corporate_(std::move(parts.corporate)),
      settings_(std::move(settingsFile)),
      sound_(std::move(parts.sound)),
      tools_(factories_),
      players_(factories_.player, tools_),
      monitors_(factories_.monitor, players_, tools_),
      pool_(std::move(receiverFactory), login_,
            [this](std::uint8_t level, ByteView text) { LogDebug(level, text); }),
      focus_(monitors_, players_, tools_) {}

// Members are destroyed in reverse order of declaration, so without this call the pool and the
// monitors would be gone before the players.
AppMod::~AppMod() {
    // Players give their receivers and monitors back as they go: close them
    // while the pool and the wall still exist.
    players_.CloseAllPlayers();
}

// The focus cycle keeps its own pointer, so both must change together; passing null detaches both.
void AppMod::setMainWindow(MainWindowServices* mainWindow) {
    mainWindow_ = mainWindow;
    focus_.setMainWindow(mainWindow);
}

void AppMod::LogDebug(std::uint8_t level, ByteView text) const {
    if (debugLog_) debugLog_(level, text);
}

// --- operations over several parts ---

void AppMod::RecordLoginAnswer() {
    // Both lines read the login state, so the server must already be set there when this runs.
    files_.RecentServers().AddRecentServer(login_.CurrentServerText());
    SaveServerSetting(settings_.store(), login_.ServerAddress(), login_.ServerPort());
}

StartupSettings AppMod::LoadStartupValues() {
    StartupSettings startup = settings_.LoadStartupValues();
    login_.SetServerAddress(startup.ServerAddress);
    login_.SetServerPort(startup.ServerPort);
    return startup;
}

void AppMod::UpdateMenuState(UserRights rights) {
    if (mainWindow_ && commands_) commands_->EnableRightBoundItems(*mainWindow_, rights);
}

void AppMod::ReloadAllLanguages(std::int16_t code) {
    // With language 1 current, code 2 goes on while 1 and 4 return here. The new code is only held
    // in memory until the settings are saved.
    if (code < 1 || code > 3 || code == settings_.Values().LanguageCode) return;
    settings_.SetLanguageCode(code);
    Translation::SelectLanguage(code);
    // Slots count from 1 and a closed player leaves its slot empty, hence the null test.
    for (std::int16_t n = 1; n <= players_.LastPlayerSlot(); ++n) {
        if (PlayerWindow* player = players_.Player(n)) player->LoadLanguage();
    }
    tools_.Filters().LoadLanguage();
    tools_.TextCount().LoadLanguage();
    tools_.TextSearch().LoadLanguage();
    tools_.SettingsTool().LoadLanguage();
    tools_.PlayerTool().LoadLanguage();
    tools_.MonitorTool().LoadLanguage();
    tools_.Browser().LoadLanguage();
    tools_.LoginForm().LoadLanguage();
    tools_.CorpViews().LoadLanguage();
    if (mainWindow_) mainWindow_->LoadLanguage();
}

// --- keys ---

bool AppMod::RunHotkey(KeyPress key) { return commands_ != nullptr && commands_->RunHotkey(key); }

void AppMod::HandleWindowKey(KeyPress key, FocusStage stageAfter, std::int16_t ownSlot) {
    if (IsFocusCycleKey(key)) {
        focus_.FocusNextWindow(stageAfter, ownSlot);
        return;
    }
    RunHotkey(key);
}

// --- bulk ---

void AppMod::ShutdownClient() {
    // Players close before the pool releases everything, so they can still hand their receivers
    // back. The destructor closes the players again later, which must then find nothing left to
    // do.
    monitors_.CloseAllMonitors();
    players_.CloseAllPlayers();
    pool_.ReleaseAllReceivers();
    tools_.UnloadAllForms();
}

// Both edges count: x1 = 10 and x2 = 4 give left 4 and width 7, and equal corners give a width of
// 1, not 0. The corners are passed by value, so a caller may pass the same variables as outputs.
void AppMod::NormalizeRect(float& left, float& top, float& width, float& height, float x1, float y1,
                           float x2, float y2) {
    left = std::min(x1, x2);
    width = std::abs(x2 - x1) + 1;
    top = std::min(y1, y2);
    height = std::abs(y2 - y1) + 1;
}

}  // namespace ostrel
