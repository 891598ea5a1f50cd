/*
 * Gives the player setup dialog its access to the client state and keeps the dialog behind the
 * interface the client uses for it. Calls from the dialog go through a services object that finds
 * the player by slot and forwards to it; calls from the client go through a holder to the dialog.
 * The dialog owns the services object, and both sides tolerate a missing partner: an empty slot
 * gives neutral values, and a dialog that is gone ignores the call.
 */
#include "client/session/adapters/app_mod_player_tool.h"

#include <QCoreApplication>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/app_mod_sources.h"

namespace ostrel {

namespace {

// The client state and its players, as the dialog sees them.
class AppModPlayerToolServices final : public AppModWindowServicesOf<PlayerToolServices> {
public:
    AppModPlayerToolServices(AppMod& app, QWidget* mainWindow, MainWindowServices* mainServices)
        : AppModWindowServicesOf(app, ToolWindowKind::PlayerTool, mainWindow),
          mainServices_(mainServices) {}

    std::int16_t LastPlayerSlot() const override { return app_.players().LastPlayerSlot(); }
    // Slots up to LastPlayerSlot can be empty, so a caller walking them needs this test to tell
    // which ones hold a player.
    bool HasPlayer(std::int16_t slot) const override {
        return app_.players().Player(slot) != nullptr;
    }
    std::int16_t PlayerOrdinal(std::int16_t slot) const override {
        return app_.players().PlayerOrdinal(slot);
    }
    std::int16_t CreatePlayer() override { return app_.players().CreatePlayer(); }
    void ClosePlayer(std::int16_t slot) override { app_.players().ClosePlayer(slot); }
    ByteString ServerAddress() const override { return app_.login().ServerAddress(); }
    std::int32_t ServerPort() const override { return app_.login().ServerPort(); }
    ByteString PlayerWord() const override { return textToBytes(Translation::GetText(17)); }
    // The receivers found are turned into pairs of name and source id, and the receiver index is
    // dropped. The list is a snapshot: sources that come or go later do not change it.
    std::vector<Source> LiveSources() const override {
        const AppModSourcesOf<BrowserSources> pool(app_);
        std::vector<Source> out;
        for (const std::int16_t r : LiveSourceReceivers(pool))
            out.push_back(Source{pool.GetSrcName(r), pool.GetSrcID(r)});
        return out;
    }

    // The player is looked up anew in this and the following calls and no pointer is kept, because
    // a player can be closed between two calls of the dialog. An empty slot then gives an empty
    // name, 0 or -1, and changes to it are dropped.
    ByteString GetMyName(std::int16_t slot) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetMyName() : ByteString();
    }
    void SetPlayerName(std::int16_t slot, ByteView name) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->SetPlayerName(name);
    }
    std::int16_t GetTrackCount(std::int16_t slot) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetTrackCount() : std::int16_t{0};
    }
    std::int16_t GetTrackID(std::int16_t slot, std::int16_t position) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetTrackID(position) : std::int16_t{-1};
    }
    std::uint8_t GetTrackType(std::int16_t slot, std::int16_t position) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetTrackType(position) : std::uint8_t{0};
    }
    std::int16_t GetTrackSrcID(std::int16_t slot, std::int16_t position) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetTrackSrcID(position) : std::int16_t{-1};
    }
    ByteString GetTrackFilePath(std::int16_t slot, std::int16_t position) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetTrackFilePath(position) : ByteString();
    }
    std::int16_t AddTrack(std::int16_t slot) override {
        PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->AddTrack() : std::int16_t{-1};
    }
    void DeleteTrack(std::int16_t slot, std::int16_t position) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->DeleteTrack(position);
    }
    void SetTrackAsSrc(std::int16_t slot, std::int16_t position, std::int16_t srcId) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->SetTrackAsSrc(position, srcId);
    }
    void SetTrackAsFile(std::int16_t slot, std::int16_t position, ByteView path) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->SetTrackAsFile(position, path);
    }
    void SetPlaybackDate(std::int16_t slot, double date) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->SetPlaybackDate(date);
    }
    void SwitchToPlaybackMode(std::int16_t slot) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->SwitchToPlaybackMode();
    }
    void Reload(std::int16_t slot, bool createMonitors) override {
        // The scope is taken before the lookup and lasts to the end of the method, so a player
        // closed in the course of its own reload is not destroyed while Reload is still running on
        // it.
        auto scope = app_.players().PlayerHandler();
        if (PlayerWindow* p = app_.players().Player(slot)) p->Reload(createMonitors);
    }
    void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        // The slot serves twice: to find the player, and as the index the player is told it has.
        // The two must agree.
        if (PlayerWindow* p = app_.players().Player(slot))
            p->InitPlayer(slot, name, host, port, live);
    }
    // Other handlers run inside this call and can close players, so what was read before it may be
    // out of date afterwards.
    void PumpEvents() override { QCoreApplication::processEvents(); }
    void RunBrowser() override { app_.tools().Browser().RunBrowser(1); }

    void UpdateToolBar() override {
        if (mainServices_ != nullptr) mainServices_->UpdateToolBar();
    }
    // OK and Cancel give the focus back to the main window.
    void MainWindowToFront() override {
        if (mainServices_ != nullptr) mainServices_->TakeFocus();
    }

private:
    // Not owned. It may be null, and the tool bar and focus calls then do nothing; otherwise it
    // must outlive the dialog's use of it.
    MainWindowServices* mainServices_;
};

class PlayerToolHolder final : public ToolWindowHolder<PlayerToolWindow, PlayerToolDialog> {
public:
    // The dialog is built within the base class's arguments, since the base takes it ready made.
    // The services pass into the dialog's ownership, so this class keeps no pointer to them.
    PlayerToolHolder(AppMod& app, QWidget* mainWindow, MainWindowServices* mainServices)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new PlayerToolDialog(std::make_unique<AppModPlayerToolServices>(
                                                    app, mainWindow, mainServices),
                                                mainWindow)) {}

    // The dialog can be gone before its holder, so it is fetched and tested at each call.
    void Switch(std::int16_t position) override {
        if (PlayerToolDialog* dialog = widget()) dialog->Switch(position);
    }
    void SetFile(ByteView path, std::int32_t dateCode) override {
        if (PlayerToolDialog* dialog = widget()) dialog->SetFile(path, dateCode);
    }
    PlayerToolDialog* dialog() const { return widget(); }
};

}  // namespace

std::unique_ptr<PlayerToolWindow> MakePlayerToolWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowServices* mainServices) {
    return std::make_unique<PlayerToolHolder>(app, mainWindow, mainServices);
}

// Null for a window of another class: the pointer form of the cast does not throw. It is also null
// when the holder's dialog no longer exists.
PlayerToolDialog* PlayerToolDialogOf(PlayerToolWindow& window) {
    auto* holder = dynamic_cast<PlayerToolHolder*>(&window);
    return holder != nullptr ? holder->dialog() : nullptr;
}

}  // namespace ostrel
