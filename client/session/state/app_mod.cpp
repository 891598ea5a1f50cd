#include "client/session/state/app_mod.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/foundation/core/translation.h"
#include "client/profiles/ostrel_corp.h"
#include "client/profiles/profile_store.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/stand_in_windows.h"

namespace ostrel {

namespace {

template <typename T, typename StandIn>
void DefaultTo(std::function<std::unique_ptr<T>()>& factory) {
    if (!factory) factory = [] { return std::make_unique<StandIn>(); };
}

// The settings tool of a client state without a main window (tests of the
// state alone): shown and hidden, with nothing to draw.
class WindowlessSettingsTool : public HiddenWindow<SettingsToolWindow> {
public:
    void Switch(std::uint8_t) override { SetVisible(true); }
};

// The player setup and text search dialogs of a client state without a
// main window, the same way.
class WindowlessPlayerTool : public HiddenWindow<PlayerToolWindow> {
public:
    void Switch(std::int16_t) override { SetVisible(true); }
    void SetFile(ByteView, std::int32_t) override {}
};

class WindowlessTextSearch : public HiddenWindow<TextSearchWindow> {
public:
    std::int16_t GetTargetPlayer() const override { return targetPlayer_; }
    void InitSearch(std::int16_t, std::int16_t targetPlayer, std::int16_t, ByteView,
                    std::uint8_t) override {
        targetPlayer_ = targetPlayer;
        SetVisible(true);
    }
    void UpdateFilters() override {}

private:
    std::int16_t targetPlayer_ = -1;
};

// Every factory left empty gets its stand-in; the monitor windows' default
// is the real one, made on the client state itself.
ClientWindowFactories Completed(ClientWindowFactories factories, AppMod& app) {
    DefaultTo<BrowserWindow, ClosedBrowser>(factories.browser);
    DefaultTo<FiltersWindow, ClosedFilters>(factories.filters);
    DefaultTo<PlayerToolWindow, WindowlessPlayerTool>(factories.playerTool);
    DefaultTo<TextCountWindow, ClosedTextCount>(factories.textCount);
    DefaultTo<TextSearchWindow, WindowlessTextSearch>(factories.textSearch);
    DefaultTo<MonitorToolWindow, WindowlessMonitorTool>(factories.monitorTool);
    DefaultTo<SettingsToolWindow, WindowlessSettingsTool>(factories.settingsTool);
    DefaultTo<ClientWindow, HiddenWindow<ClientWindow>>(factories.messageForm);
    DefaultTo<CorpViewsWindow, WindowlessCorpViews>(factories.corpViews);
    DefaultTo<ClientWindow, HiddenWindow<ClientWindow>>(factories.loginForm);
    DefaultTo<PlayerWindow, WindowlessPlayer>(factories.player);
    if (!factories.monitor)
        factories.monitor = [&app] { return MakeMonitorWindow(app, MonitorWindowOptions{}); };
    return factories;
}

}  // namespace

AppMod::AppMod(ReceiverFactory receiverFactory, ClientWindowFactories windows,
               std::filesystem::path settingsFile)
    : factories_(Completed(std::move(windows), *this)),
      profiles_(std::make_unique<EmptyProfileStore>()),
      corporate_(std::make_unique<OstrelCorp>()),
      settings_(std::move(settingsFile)),
      tools_(factories_),
      players_(factories_.player, tools_),
      monitors_(factories_.monitor, players_, tools_),
      pool_(std::move(receiverFactory), login_,
            [this](std::uint8_t level, ByteView text) { logDebug(level, text); }),
      focus_(monitors_, players_, tools_) {}

AppMod::~AppMod() {
    // Players give their receivers and monitors back as they go: close them
    // while the pool and the wall still exist.
    players_.CloseAllPlayers();
}

void AppMod::setMainWindow(MainWindowHooks* mainWindow) {
    mainWindow_ = mainWindow;
    focus_.setMainWindow(mainWindow);
}

void AppMod::setProfileStore(std::unique_ptr<ProfileStore> profiles) {
    profiles_ = profiles ? std::move(profiles) : std::make_unique<EmptyProfileStore>();
}

void AppMod::setCorporateConfig(std::unique_ptr<CorporateConfig> corporate) {
    corporate_ = corporate ? std::move(corporate) : std::make_unique<OstrelCorp>();
}

void AppMod::LogDebug(std::uint8_t level, ByteView text) const { logDebug(level, text); }

void AppMod::logDebug(std::uint8_t level, ByteView text) const {
    if (debugLog_) debugLog_(level, text);
}

// --- operations over several parts ---

void AppMod::RecordLoginAnswer() {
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
    if (!mainWindow_) return;
    const auto enabled = MenuStateFor(rights);
    for (std::size_t i = 0; i < kRightBoundItems.size(); ++i) {
        mainWindow_->SetItemEnabled(kRightBoundItems[i].item, enabled[i]);
    }
}

void AppMod::ReloadAllLanguages(std::int16_t code) {
    if (code < 1 || code > 3 || code == settings_.Values().LanguageCode) return;
    settings_.SetLanguageCode(code);
    Translation::SelectLanguage(code);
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

void AppMod::HandleGlobalHotkey(std::uint16_t keyCode, std::uint16_t shift) {
    const MainAction* action = FindGlobalHotkey({keyCode, shift}, login_.Rights());
    if (action == nullptr) return;
    switch (action->command) {
        case MainCommand::Arch:
            tools_.Browser().RunBrowser(0);
            break;
        case MainCommand::Cleanup:
            tools_.Browser().RunBrowser(2);
            break;
        case MainCommand::FilterTool:
            tools_.Filters().Switch();
            break;
        case MainCommand::MonitorM:
            tools_.MonitorTool().Switch(-1);
            if (mainWindow_) mainWindow_->UpdateToolBar();
            break;
        case MainCommand::Logoff:
            if (mainWindow_) mainWindow_->DoLogoff({});
            break;
        case MainCommand::PlayerM:
            tools_.PlayerTool().Switch(0);
            if (mainWindow_) mainWindow_->UpdateToolBar();
            break;
        case MainCommand::Statistics:
            tools_.TextCount().InitSearch(-1, -1, -1);
            break;
        case MainCommand::Settings:
            tools_.SettingsTool().Switch(1);
            break;
        case MainCommand::LoadProfile:
            if (mainWindow_) mainWindow_->LoadProfileX(action->argument);
            break;
        case MainCommand::SwitchSingleWindow:
            if (mainWindow_) mainWindow_->SwitchSingleWindow();
            break;
        // The main window's own commands have no shared hot key.
        case MainCommand::None:
        case MainCommand::MainMenu:
        case MainCommand::Toolbox:
        case MainCommand::AdminTools:
        case MainCommand::ProfileM:
        case MainCommand::LoadTemplate:
        case MainCommand::WindowM:
        case MainCommand::TextMenu:
        case MainCommand::SelectionMenu:
        case MainCommand::Zoom:
        case MainCommand::ResizeMonitor:
        case MainCommand::mViews:
        case MainCommand::SaveProfile:
        case MainCommand::ProfileCopy:
        case MainCommand::ProfilePaste:
        case MainCommand::ProfileClear:
        case MainCommand::Template:
        case MainCommand::ImageFit:
        case MainCommand::Nine:
        case MainCommand::Sixteen:
        case MainCommand::TileM:
        case MainCommand::CascadeM:
        case MainCommand::PrintMonitors:
        case MainCommand::Quit:
        case MainCommand::Playback:
        case MainCommand::TextSearchMenu:
        case MainCommand::TextReport:
        case MainCommand::SelectAll:
        case MainCommand::SelectionToNewMonitor:
        case MainCommand::MotionSearch:
        case MainCommand::ToClipboard:
        case MainCommand::ShowCoordinates:
        case MainCommand::ZoomFull:
        case MainCommand::ZoomSelected:
        case MainCommand::Resize1_1:
        case MainCommand::ResizeDouble:
        case MainCommand::ResizeHalf:
        case MainCommand::ResizeImageSize:
        case MainCommand::mPrint:
        case MainCommand::Clone:
        case MainCommand::SWMClose:
        case MainCommand::MonitorProperties:
        case MainCommand::ToolbarMonitor:
        case MainCommand::ToolbarPlayer:
        case MainCommand::ToolbarCorpViews:
        case MainCommand::FocusNextWindow:
        case MainCommand::SnapOrPlace:
        case MainCommand::SetNextReceiver:
        case MainCommand::PreviousFrameSearch:
        case MainCommand::NextFrameSearch:
            break;
    }
}

void AppMod::HandleWindowKey(KeyPress key, FocusStage stageAfter, std::int16_t ownSlot) {
    if (IsFocusCycleKey(key)) {
        focus_.FocusNextWindow(stageAfter, ownSlot);
        return;
    }
    HandleGlobalHotkey(key.keyCode, key.shift);
}

// --- bulk ---

void AppMod::ShutdownClient() {
    monitors_.CloseAllMonitors();
    players_.CloseAllPlayers();
    pool_.ReleaseAllReceivers();
    tools_.UnloadAllForms();
}

void AppMod::NormalizeRect(float& left, float& top, float& width, float& height, float x1, float y1,
                           float x2, float y2) {
    left = std::min(x1, x2);
    width = std::abs(x2 - x1) + 1;
    top = std::min(y1, y2);
    height = std::abs(y2 - y1) + 1;
}

}  // namespace ostrel
