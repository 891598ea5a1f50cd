#include "client/session/state/app_mod.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/translation.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/commands/command_router.h"
#include "client/session/state/idle_services.h"

namespace ostrel {

namespace {

bool EqualIgnoringAsciiCase(ByteView a, ByteView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

ClientWindowFactories requireEveryFactory(ClientWindowFactories windows) {
    const std::vector<std::string_view> missing = MissingWindowFactories(windows);
    if (missing.empty()) return windows;
    std::string names;
    for (std::string_view name : missing) {
        if (!names.empty()) names += ", ";
        names += name;
    }
    throw std::invalid_argument(
        "The client state was built without a factory for these windows: " + names + ".");
}

}  // namespace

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

AppMod::AppMod(ReceiverFactory receiverFactory, ClientWindowFactories windows,
               std::filesystem::path settingsFile)
    : factories_(requireEveryFactory(std::move(windows))),
      settingsStore_(std::move(settingsFile)),
      audio_(std::make_unique<SilentAudioOutput>()),
      profiles_(std::make_unique<EmptyProfileStore>()),
      corporate_(std::make_unique<OstrelCorp>()),
      pool_(std::move(receiverFactory)) {
    wall_.setHost(this);
}

AppMod::~AppMod() {
    // Players give their receivers and monitors back as they go: close them
    // while the pool and the wall still exist.
    CloseAllPlayers();
}

void AppMod::setAudioOutput(std::unique_ptr<AudioOutput> audio) {
    audio_ = audio ? std::move(audio) : std::make_unique<SilentAudioOutput>();
}

void AppMod::setProfileStore(std::unique_ptr<ProfileStore> profiles) {
    profiles_ = profiles ? std::move(profiles) : std::make_unique<EmptyProfileStore>();
}

void AppMod::setCorporateConfig(std::unique_ptr<CorporateConfig> corporate) {
    corporate_ = corporate ? std::move(corporate) : std::make_unique<OstrelCorp>();
}

void AppMod::logDebug(std::uint8_t level, ByteView text) const {
    if (debugLog_) debugLog_(level, text);
}

// --- session ---

ByteString AppMod::CurrentServerText() const {
    return ServerAddress + ":" + std::to_string(ServerPort);
}

void AppMod::RecordLoginAnswer() {
    AddRecentServer(CurrentServerText());
    SaveServerSetting(settingsStore_, ServerAddress, ServerPort);
}

void AppMod::ClearLogin() {
    UserName.clear();
    PasswordHash.clear();
    Rights = UserRights{};
}

// --- settings ---

StartupSettings AppMod::LoadStartupValues() {
    StartupSettings startup = LoadStartupSettings(settingsStore_);
    ServerAddress = startup.ServerAddress;
    ServerPort = startup.ServerPort;
    PlaybackTimerInterval = startup.PlaybackTimerInterval;
    CorpConfEnabled = startup.CorpConfEnabled;
    return startup;
}

void AppMod::LoadSettings() {
    const ClientSettings loaded = LoadClientSettings(settingsStore_);
    if (CaptionSettingsDiffer(Settings, loaded)) CaptionSettingsChanged = true;
    Settings = loaded;
}

bool AppMod::SaveSettings() { return SaveClientSettings(settingsStore_, Settings); }

void AppMod::UpdateMenuState(UserRights rights) {
    if (!mainWindow_) return;
    const auto enabled = MenuStateFor(rights);
    for (std::size_t i = 0; i < kRightBoundItems.size(); ++i) {
        mainWindow_->SetItemEnabled(kRightBoundItems[i].item, enabled[i]);
    }
}

void AppMod::ReloadAllLanguages(std::int16_t code) {
    if (code < 1 || code > 3 || code == Settings.LanguageCode) return;
    Settings.LanguageCode = code;
    Translation::SelectLanguage(code);
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        if (PlayerWindow* player = Player(n)) player->LoadLanguage();
    }
    Filters().LoadLanguage();
    TextCount().LoadLanguage();
    TextSearch().LoadLanguage();
    SettingsTool().LoadLanguage();
    PlayerTool().LoadLanguage();
    MonitorTool().LoadLanguage();
    Browser().LoadLanguage();
    LoginForm().LoadLanguage();
    CorpViews().LoadLanguage();
    if (mainWindow_) mainWindow_->LoadLanguage();
}

// --- recent servers and filters ---

std::filesystem::path AppMod::DefaultServersPath() { return dataFilePath("Servers.dat"); }
std::filesystem::path AppMod::DefaultFiltersPath() { return dataFilePath("Filters.kf"); }

void AppMod::LoadServers(const std::filesystem::path& path) {
    RecentServers = ostrel::LoadServers(path);
}

bool AppMod::SaveServers(const std::filesystem::path& path) const {
    return ostrel::SaveServers(path, RecentServers);
}

void AppMod::LoadFilters(const std::filesystem::path& path) {
    FilterList = ostrel::LoadFilters(path);
}

bool AppMod::SaveFilters(const std::filesystem::path& path) const {
    return ostrel::SaveFilters(path, FilterList);
}

// --- monitors ---

MonitorWindow* AppMod::Monitor(std::int16_t n) const { return monitors_.at(n); }

bool AppMod::IsMonitorSlotInUse(std::int16_t n) const {
    if (SingleWindowMode()) {
        const TSWMonitor* tile = wall_.Tile(n);
        return tile != nullptr && !tile->IsFree;
    }
    return Monitor(n) != nullptr;
}

// The monitor numbers run over the wall's tiles in single-window mode and
// over the window registry otherwise; the counting rules are the registry's.
std::int16_t AppMod::CountMonitors() const {
    const std::int16_t last = SingleWindowMode() ? wall_.LastTileIndex() : LastMonitorSlot();
    return slot_rules::CountThrough(last, [this](std::int16_t n) { return IsMonitorSlotInUse(n); });
}

std::int16_t AppMod::MonitorOrdinal(std::int16_t n) const {
    const std::int16_t last = SingleWindowMode() ? wall_.LastTileIndex() : LastMonitorSlot();
    return slot_rules::Ordinal(n, last, [this](std::int16_t i) { return IsMonitorSlotInUse(i); });
}

std::int16_t AppMod::MonitorIndexAtOrdinal(std::int16_t k) const {
    const std::int16_t last = SingleWindowMode() ? wall_.LastTileIndex() : LastMonitorSlot();
    return slot_rules::IndexAtOrdinal(k, last,
                                      [this](std::int16_t i) { return IsMonitorSlotInUse(i); });
}

std::int16_t AppMod::FirstFreeMonitorSlot() const {
    const std::int16_t last = SingleWindowMode() ? wall_.LastTileIndex() : LastMonitorSlot();
    return slot_rules::FirstFree(last, [this](std::int16_t n) { return IsMonitorSlotInUse(n); });
}

std::int16_t AppMod::CreateMonitor() {
    if (!SingleWindowMode()) return monitors_.Add(factories_.monitor());
    std::int16_t i = FirstFreeMonitorSlot();
    if (i == -1) {
        i = wall_.AppendTile();
        if (i == -1) return -1;
    }
    TSWMonitor& tile = *wall_.Tile(i);
    for (TBitmap* surface : {&tile.MonBitmap, &tile.CaptionBitmap}) {
        surface->InitBitmap(1, 1, 24);
        surface->SetFont("Fixedsys", 9, false, false, false, false);
    }
    tile.Volume = 0;
    tile.IsFree = false;
    tile.MonitorType = 0;
    tile.name = "Monitor " + std::to_string(i);
    wall_.SetSwMonitorReceiver(i, -1, false, -1);
    tile.TextAppendMode = 0;
    wall_.ZOrder.push_back(i);
    return i;
}

void AppMod::closeMonitorWindow(std::int16_t n) {
    if (Monitor(n) == nullptr) return;
    // However the window goes (close box, the properties dialog's Delete),
    // the next window opened in its slot is an ordinary one.
    if (n == wall_.GeneralMonitorIndex) wall_.GeneralMonitorIndex = -1;
    monitors_.Remove(n);
    if (IsToolVisible(ToolWindowKind::MonitorTool)) MonitorTool().Switch(1);
}

void AppMod::closeTile(std::int16_t n) {
    wall_.ClearPointerMode();
    TSWMonitor* tile = wall_.Tile(n);
    if (tile == nullptr || tile->IsFree) return;
    if (n == wall_.GeneralMonitorIndex) wall_.GeneralMonitorIndex = -1;
    tile->IsFree = true;
    tile->MonBitmap.free();
    tile->CaptionBitmap.free();
    wall_.RemoveFromZOrder(n);
}

void AppMod::CloseMonitor(std::int16_t n) {
    if (n < 1) return;
    if (SingleWindowMode()) {
        closeTile(n);
    } else {
        closeMonitorWindow(n);
    }
}

void AppMod::CloseAllMonitors() {
    wall_.GeneralMonitorByDoubleClick = false;
    if (SingleWindowMode()) {
        for (std::int16_t n = wall_.LastTileIndex(); n >= 1; --n) CloseMonitor(n);
    } else {
        for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) CloseMonitor(n);
    }
}

void AppMod::SetMonitorsVisible(bool visible) {
    if (SingleWindowMode()) return;
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        if (MonitorWindow* window = Monitor(n)) window->SetVisible(visible);
    }
}

void AppMod::UncheckAllMonitors() {
    if (!SingleWindowMode()) {
        for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
            if (MonitorWindow* window = Monitor(n)) window->Uncheck();
        }
        return;
    }
    for (std::int16_t n = 1; n <= wall_.LastTileIndex(); ++n) {
        TSWMonitor* tile = wall_.Tile(n);
        if (tile->IsFree || !tile->Checked) continue;
        tile->Checked = false;
        tile->LastFrameID = -1;
    }
}

std::int16_t AppMod::FindMonitorOfReceiver(std::int16_t receiver) const {
    if (SingleWindowMode()) {
        for (std::int16_t n = 1; n <= wall_.LastTileIndex(); ++n) {
            const TSWMonitor* tile = wall_.Tile(n);
            if (!tile->IsFree && tile->ReceiverIndex == receiver) return n;
        }
        return -1;
    }
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        const MonitorWindow* window = Monitor(n);
        if (window != nullptr && window->GetReceiver() == receiver) return n;
    }
    return -1;
}

void AppMod::SetReceiverMonitorsVolume(std::int16_t receiver, std::int16_t volume) {
    if (receiver < 1) return;
    if (SingleWindowMode()) {
        for (std::int16_t n = 1; n <= wall_.LastTileIndex(); ++n) {
            TSWMonitor* tile = wall_.Tile(n);
            if (!tile->IsFree && tile->ReceiverIndex == receiver) tile->Volume = volume;
        }
        return;
    }
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        MonitorWindow* window = Monitor(n);
        if (window != nullptr && window->GetReceiver() == receiver) window->SetVolume(volume);
    }
}

// --- players ---

PlayerWindow* AppMod::Player(std::int16_t n) const { return players_.at(n); }

std::int16_t AppMod::CountPlayers() const { return players_.Count(); }

bool AppMod::IsPlayerSlotInUse(std::int16_t n) const { return players_.IsOccupied(n); }

std::int16_t AppMod::PlayerOrdinal(std::int16_t n) const { return players_.Ordinal(n); }

std::int16_t AppMod::PlayerIndexAtOrdinal(std::int16_t k) const {
    return players_.IndexAtOrdinal(k);
}

std::int16_t AppMod::FirstFreePlayerSlot() const { return players_.FirstFree(); }

std::int16_t AppMod::CreatePlayer() { return players_.Add(factories_.player()); }

void AppMod::HideTextSearchFor(std::int16_t n) {
    TextSearchWindow* textSearch = existing<TextSearchWindow>(ToolWindowKind::TextSearch);
    if (textSearch && textSearch->IsVisible() && textSearch->GetTargetPlayer() == n) {
        textSearch->SetVisible(false);
    }
}

void AppMod::PlayersReceiversReplaced() {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        auto scope = PlayerHandler();
        if (PlayerWindow* player = Player(n)) player->ReceiversReplaced();
    }
}

void AppMod::ClosePlayer(std::int16_t n) {
    HideTextSearchFor(n);
    PlayerWindow* player = Player(n);
    if (player == nullptr) return;
    {
        // The slot is empty before the player lets its receivers go, and the
        // player lives until it has done so.
        SlotRegistry<PlayerWindow>::HandlerScope scope(players_);
        players_.Remove(n);
        player->Unload();
    }
    if (IsToolVisible(ToolWindowKind::PlayerTool)) PlayerTool().Switch(1);
}

void AppMod::CloseAllPlayers() {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) ClosePlayer(n);
}

void AppMod::SetPlayersVisible(bool visible) {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        if (PlayerWindow* player = Player(n)) player->SetVisible(visible);
    }
}

bool AppMod::IsReceiverOwnedByPlayer(std::int16_t receiver) const {
    return FindPlayerOfReceiver(receiver) != -1;
}

std::int16_t AppMod::FindPlayerOfReceiver(std::int16_t receiver) const {
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        const PlayerWindow* player = Player(n);
        if (player != nullptr && player->IsMyReceiver(receiver)) return n;
    }
    return -1;
}

// --- receiver pool ---

std::int16_t AppMod::AcquireReceiver() {
    const std::int16_t n = pool_.Acquire();
    if (n == -1) {
        logDebug(10, "Receiver pool full: " + std::to_string(pool_.LastIndex()) +
                         " receivers in use, none left to give");
    }
    return n;
}

std::int16_t AppMod::TakeReceiverFor(ByteView srcName, std::int16_t srcID, ByteView address,
                                     std::int32_t port) {
    const std::int16_t n = pool_.Acquire();
    if (n == -1) {
        logDebug(10, "Receiver pool full (" + std::to_string(ReceiverPool::kMaxReceivers) +
                         "): no receiver for source " + std::to_string(srcID) + " \"" +
                         ByteString(srcName) + "\"");
        return -1;
    }
    pool_.at(n)->InitReceiver(srcName, srcID, address, port, UserName, PasswordHash.digits());
    return n;
}

std::int16_t AppMod::FindReceiverOfSource(std::int16_t srcID, ByteView address,
                                          std::int32_t port) const {
    if (port < 1) {
        address = ServerAddress;
        port = ServerPort;
    }
    for (std::int16_t n = 1; n <= pool_.LastIndex(); ++n) {
        if (!pool_.IsInUse(n)) continue;
        const PooledReceiver& r = *pool_.at(n);
        if (r.GetSrcID() == srcID && r.GetSrcPort() == port &&
            EqualIgnoringAsciiCase(r.GetSrcAddress(), address)) {
            return n;
        }
    }
    return -1;
}

// --- tool windows ---

template <typename T>
T& AppMod::ensure(ToolWindowKind kind, const std::function<std::unique_ptr<T>()>& make) {
    if (T* window = existing<T>(kind)) return *window;
    std::unique_ptr<T> made = make();
    T& window = *made;
    tools_.Put(toolSlot(kind), std::move(made));
    window.SetVisible(false);
    return window;
}

BrowserWindow& AppMod::Browser() { return ensure(ToolWindowKind::Browser, factories_.browser); }
FiltersWindow& AppMod::Filters() { return ensure(ToolWindowKind::Filters, factories_.filters); }
PlayerToolWindow& AppMod::PlayerTool() {
    return ensure(ToolWindowKind::PlayerTool, factories_.playerTool);
}
TextCountWindow& AppMod::TextCount() {
    return ensure(ToolWindowKind::TextCount, factories_.textCount);
}
TextSearchWindow& AppMod::TextSearch() {
    return ensure(ToolWindowKind::TextSearch, factories_.textSearch);
}
MonitorToolWindow& AppMod::MonitorTool() {
    return ensure(ToolWindowKind::MonitorTool, factories_.monitorTool);
}
SettingsToolWindow& AppMod::SettingsTool() {
    return ensure(ToolWindowKind::SettingsTool, factories_.settingsTool);
}
ClientWindow& AppMod::MessageForm() {
    return ensure(ToolWindowKind::MessageForm, factories_.messageForm);
}
CorpViewsWindow& AppMod::CorpViews() {
    return ensure(ToolWindowKind::CorpViews, factories_.corpViews);
}
ClientWindow& AppMod::LoginForm() {
    return ensure(ToolWindowKind::LoginForm, factories_.loginForm);
}

ClientWindow* AppMod::ExistingTool(ToolWindowKind kind) const { return tools_.at(toolSlot(kind)); }

bool AppMod::IsToolVisible(ToolWindowKind kind) const {
    const ClientWindow* window = ExistingTool(kind);
    return window != nullptr && window->IsVisible();
}

void AppMod::UnloadAllForms() {
    for (ToolWindowKind kind :
         {ToolWindowKind::Filters, ToolWindowKind::TextCount, ToolWindowKind::TextSearch,
          ToolWindowKind::SettingsTool, ToolWindowKind::PlayerTool, ToolWindowKind::MonitorTool,
          ToolWindowKind::Browser, ToolWindowKind::MessageForm, ToolWindowKind::CorpViews,
          ToolWindowKind::LoginForm}) {
        tools_.Remove(toolSlot(kind));
    }
}

void AppMod::UnloadTool(ToolWindowKind kind) { tools_.Remove(toolSlot(kind)); }

ToolWindowMask AppMod::HideToolWindows() {
    ToolWindowMask mask = 0;
    for (std::size_t k = 0; k < kMaskedToolWindowCount; ++k) {
        const auto kind = static_cast<ToolWindowKind>(k);
        if (IsToolVisible(kind)) mask |= ToolWindowBit(kind);
    }
    for (std::size_t k = 0; k < kMaskedToolWindowCount; ++k) {
        if (ClientWindow* window = ExistingTool(static_cast<ToolWindowKind>(k)))
            window->SetVisible(false);
    }
    return mask;
}

void AppMod::RestoreToolWindows(ToolWindowMask mask) {
    for (std::size_t k = 0; k < kMaskedToolWindowCount; ++k) {
        const auto kind = static_cast<ToolWindowKind>(k);
        if ((mask & ToolWindowBit(kind)) == 0) continue;
        // A window unloaded since (by a log-off) is not brought back empty.
        if (ClientWindow* window = ExistingTool(kind)) window->SetVisible(true);
    }
}

// --- keys and focus ---

bool AppMod::RunHotkey(KeyPress key) { return commands_ != nullptr && commands_->RunHotkey(key); }

void AppMod::HandleWindowKey(KeyPress key, FocusStage stageAfter, std::int16_t ownSlot) {
    if (IsFocusCycleKey(key)) {
        FocusNextWindow(stageAfter, ownSlot);
        return;
    }
    RunHotkey(key);
}

FocusView AppMod::CurrentFocusView() const {
    FocusView view;
    view.singleWindowMode = SingleWindowMode();
    view.monitorVisible.assign(static_cast<std::size_t>(LastMonitorSlot()) + 1, false);
    for (std::int16_t n = 1; n <= LastMonitorSlot(); ++n) {
        const MonitorWindow* window = Monitor(n);
        view.monitorVisible[static_cast<std::size_t>(n)] = window != nullptr && window->IsVisible();
    }
    view.playerVisible.assign(static_cast<std::size_t>(LastPlayerSlot()) + 1, false);
    for (std::int16_t n = 1; n <= LastPlayerSlot(); ++n) {
        const PlayerWindow* player = Player(n);
        view.playerVisible[static_cast<std::size_t>(n)] = player != nullptr && player->IsVisible();
    }
    for (std::size_t k = 0; k < kToolWindowKindCount; ++k) {
        view.toolVisible[k] = IsToolVisible(static_cast<ToolWindowKind>(k));
    }
    return view;
}

void AppMod::FocusNextWindow(FocusStage stage, std::int16_t index) {
    const FocusTarget target = NextFocusTarget(CurrentFocusView(), stage, index);
    switch (target.kind) {
        case FocusTarget::Kind::Monitor:
            Monitor(target.index)->TakeFocus();
            return;
        case FocusTarget::Kind::Player:
            Player(target.index)->TakeFocus();
            return;
        case FocusTarget::Kind::Tool:
            ExistingTool(target.tool)->TakeFocus();
            return;
        case FocusTarget::Kind::MainWindow:
            if (mainWindow_) mainWindow_->TakeFocus();
            return;
    }
}

// --- what the wall asks of the client state ---

void AppMod::GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const {
    if (const PlayerWindow* window = Player(player)) window->GetPlayerDateTime(date, seconds);
}

void AppMod::SetPlayerDateTime(std::int16_t player, double date, double seconds) {
    if (PlayerWindow* window = Player(player)) window->SetPlayerDateTime(date, seconds);
}

// --- sound ---

void AppMod::PlayTrackPcm(std::int32_t receiver, const std::vector<std::int16_t>& samples,
                          std::int32_t volume) {
    if (!AudioAvailable || receiver < 1) return;
    audio_->PlayTrackPcm(receiver, samples, volume);
}

void AppMod::StopAllTracks() {
    if (AudioAvailable) audio_->StopAllTracks();
}

// --- bulk ---

void AppMod::ShutdownClient() {
    CloseAllMonitors();
    CloseAllPlayers();
    ReleaseAllReceivers();
    UnloadAllForms();
}

void AppMod::NormalizeRect(float& left, float& top, float& width, float& height, float x1, float y1,
                           float x2, float y2) {
    left = std::min(x1, x2);
    width = std::abs(x2 - x1) + 1;
    top = std::min(y1, y2);
    height = std::abs(y2 - y1) + 1;
}

}  // namespace ostrel
