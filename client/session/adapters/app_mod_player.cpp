/*
 * Joins one playback session to the client state and to its window, in both directions. The
 * session calls out through a host object that turns its requests into calls on receivers,
 * monitors, tools and players; the form calls out through a services object; the client calls in
 * through the window object, which passes calls on to the session or the form. The window object
 * builds the host first, then the form, then the session that refers to both, and its destructor
 * detaches the session before it gives up the form. The form may die earlier, so it is reached
 * through a guarded pointer.
 */
#include "client/session/adapters/app_mod_player.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "client/foundation/ui/widget_window.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/playback/player/player_form.h"
#include "client/playback/player/player_session.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/commands/main_actions.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/monitor_window.h"

namespace ostrel {

namespace {

// The client state, as a player sees it.
class AppModPlayerHost final : public PlayerHost {
public:
    // The callbacks are copied out of the options, which stay intact: the window's constructor
    // reads the platform, timeouts and tool bar callback from the same object afterwards. Each of
    // the three may be empty and is tested where it is called.
    AppModPlayerHost(AppMod& app, const PlayerWindowOptions& options)
        : app_(app),
          showMessage_(options.showMessage),
          repeatSearch_(options.repeatSearch),
          currentDateValue_(options.currentDateValue) {}

    void LogDebug(std::uint8_t level, ByteView text) override { app_.LogDebug(level, text); }
    ByteString UserName() const override { return app_.login().UserName(); }
    const PWHash& PasswordHash() const override { return app_.login().PasswordHash(); }
    std::int32_t UserRights() const override { return app_.login().Rights().word(); }
    std::int32_t PlaybackTimerInterval() const override {
        return app_.settings().PlaybackTimerInterval();
    }
    double CurrentDateValue() const override {
        if (currentDateValue_) return currentDateValue_();
        // Days since 30 December 1899, local time.
        const QDateTime now = QDateTime::currentDateTime();
        // The clock is read once, so day and time belong to the same instant even around midnight.
        // Noon on 1 January 1900 gives 2 whole days plus 43200000 / 86400000, that is 2.5; the
        // floating divisor keeps the fraction that an integer one would drop.
        const qint64 days = QDate(1899, 12, 30).daysTo(now.date());
        return static_cast<double>(days) + now.time().msecsSinceStartOfDay() / 86400000.0;
    }
    PlayerOptions Options() const override {
        const ClientSettings& s = app_.settings().Values();
        // The values are matched by position, so their order must follow the fields of
        // PlayerOptions. Swapping two of a like type would compile and silently exchange the
        // settings.
        return PlayerOptions{s.PlaybackJump,          s.PlaybackMDType,    s.PlaybackMDCompression,
                             s.PlaybackMDNoise,       s.PlaybackMDTrigger, s.BuildGraph,
                             s.PlaybackAVIResolution, s.PlaybackAVIFPS};
    }
    void ShowMessage(const std::u16string& text) override {
        if (showMessage_) showMessage_(text);
    }

    std::int16_t AcquireReceiver() override { return app_.receivers().AcquireReceiver(); }
    void FreeReceiverControl(std::int16_t r) override { app_.receivers().FreeReceiverControl(r); }
    bool IsReceiverInUse(std::int16_t r) const override {
        return app_.receivers().IsReceiverInUse(r);
    }
    // The session supplies the source and its address; the user name and password digits are added
    // from the login as it stands at this call. An index without a receiver is ignored, as in the
    // setters below.
    void InitReceiver(std::int16_t r, ByteView name, std::int16_t srcID, ByteView address,
                      std::int32_t port) override {
        if (PooledReceiver* rec = app_.receivers().Receiver(r))
            rec->InitReceiver(name, srcID, address, port, app_.login().UserName(),
                              app_.login().PasswordHash().digits());
    }
    void SetReceiverSrcID(std::int16_t r, std::int16_t id) override {
        if (PooledReceiver* rec = app_.receivers().Receiver(r)) rec->SetSrcID(id);
    }
    void SetReceiverSrcName(std::int16_t r, ByteView name) override {
        if (PooledReceiver* rec = app_.receivers().Receiver(r)) rec->SetSrcName(name);
    }
    void ConnectReceiver(std::int16_t r) override {
        if (PooledReceiver* rec = app_.receivers().Receiver(r)) rec->Connect();
    }
    void SetReceiverPlaybackMode(std::int16_t r, std::uint8_t mode) override {
        if (PooledReceiver* rec = app_.receivers().Receiver(r)) rec->SetPlaybackMode(mode);
    }
    void SetReceiverTextAppendMode(std::int16_t r, std::uint8_t mode) override {
        if (PooledReceiver* rec = app_.receivers().Receiver(r)) rec->SetTextAppendMode(mode);
    }
    std::int16_t ReceiverSrcID(std::int16_t r) const override {
        const PooledReceiver* rec = app_.receivers().Receiver(r);
        return rec != nullptr ? rec->GetSrcID() : std::int16_t{-1};
    }
    ByteString ReceiverSrcName(std::int16_t r) const override {
        const PooledReceiver* rec = app_.receivers().Receiver(r);
        return rec != nullptr ? ByteString(rec->GetSrcName()) : ByteString();
    }
    std::int16_t FindReceiverOfSource(std::int16_t sourceId, ByteView address,
                                      std::int32_t port) const override {
        return app_.receivers().FindReceiverOfSource(sourceId, address, port);
    }
    void SetTrackMute(std::int16_t r, bool mute) override {
        app_.sound().audio().SetTrackMute(r, mute);
    }

    // Decides what a monitor index means in the methods below: a tile of the wall when true, the
    // slot of a monitor window when false. An index obtained in one mode must not be used in the
    // other.
    bool SingleWindowMode() const override { return app_.monitors().SingleWindowMode(); }
    std::int16_t CreateMonitor() override { return app_.monitors().CreateMonitor(); }
    void CloseMonitor(std::int16_t m) override { app_.monitors().CloseMonitor(m); }
    // Collects the indexes into a list of its own, so the caller can close monitors while walking
    // it. The order depends on the mode: a player on 1 and 4 gets {4, 1} for tiles, which are
    // scanned downwards, and {1, 4} for windows, which are scanned upwards.
    std::vector<std::int16_t> MonitorsOfPlayer(std::int16_t player) const override {
        std::vector<std::int16_t> out;
        if (app_.monitors().SingleWindowMode()) {
            for (std::int16_t i = app_.monitors().wall().LastTileIndex(); i >= 1; --i) {
                const TSWMonitor* tile = app_.monitors().wall().Tile(i);
                if (tile != nullptr && !tile->IsFree && tile->PlayerIndex == player)
                    out.push_back(i);
            }
        } else {
            for (std::int16_t m = 1; m <= app_.monitors().LastMonitorSlot(); ++m) {
                const MonitorWindow* window = app_.monitors().Monitor(m);
                if (window != nullptr && window->GetPlayerIndex() == player) out.push_back(m);
            }
        }
        return out;
    }
    void ShowTrackTile(std::int16_t m, const TileRect& rect, ByteView name, std::int16_t receiver,
                       std::int16_t player) override {
        TSWMonitor* tile = app_.monitors().wall().Tile(m);
        if (tile == nullptr) return;
        tile->Left = rect.left;
        tile->Top = rect.top;
        tile->Width = rect.width;
        tile->Height = rect.height;
        // The whole picture stretched over the size the player opens the
        // tile at: a tile of the picture's own size would grow over the
        // wall as soon as a picture larger than the tile came.
        tile->MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
        // Overwrites the source rectangle the tile had before, so a part of the picture chosen in
        // an earlier use does not carry over to this track.
        tile->SrcLeft = 0;
        tile->SrcTop = 0;
        tile->SrcWidth = -1;
        tile->SrcHeight = -1;
        tile->name = ByteString(name);
        // Binding comes last, when the tile already has its place, size mode and name, so the wall
        // does not take on the new receiver with the old geometry. The false is the
        // switchedFromLive argument that RebindMonitor passes on.
        app_.monitors().wall().SetSwMonitorReceiver(m, receiver, false, player);
    }
    // The window counterpart of ShowTrackTile. It takes no rectangle, and sets receiver, interval
    // and player one by one. InitMonitor runs first, so that whatever it resets cannot undo those
    // three.
    void ShowTrackWindow(std::int16_t m, ByteView name, std::int16_t receiver,
                         std::int32_t interval, std::int16_t player) override {
        MonitorWindow* window = app_.monitors().Monitor(m);
        if (window == nullptr) return;
        window->InitMonitor(m, name);
        window->SetReceiver(receiver);
        window->SetInterval(interval);
        window->SetPlayerIndex(player);
    }
    std::int16_t MonitorReceiver(std::int16_t m) const override {
        if (app_.monitors().SingleWindowMode()) {
            const TSWMonitor* tile = app_.monitors().wall().Tile(m);
            return tile != nullptr ? tile->ReceiverIndex : std::int16_t{-1};
        }
        const MonitorWindow* window = app_.monitors().Monitor(m);
        return window != nullptr ? window->GetReceiver() : std::int16_t{-1};
    }
    std::uint8_t MonitorTextAppendMode(std::int16_t m) const override {
        if (app_.monitors().SingleWindowMode()) {
            const TSWMonitor* tile = app_.monitors().wall().Tile(m);
            return tile != nullptr ? tile->TextAppendMode : std::uint8_t{0};
        }
        const MonitorWindow* window = app_.monitors().Monitor(m);
        return window != nullptr ? window->GetTextAppendMode() : std::uint8_t{0};
    }
    // In window mode the receiver alone is handed over: switchedFromLive and player are used for
    // tiles, and the window is given no new player index.
    void RebindMonitor(std::int16_t m, std::int16_t receiver, bool switchedFromLive,
                       std::int16_t player) override {
        if (app_.monitors().SingleWindowMode()) {
            app_.monitors().wall().SetSwMonitorReceiver(m, receiver, switchedFromLive, player);
        } else if (MonitorWindow* window = app_.monitors().Monitor(m)) {
            window->SetReceiver(receiver);
        }
    }

    // Differs from MonitorReceiver for tiles: a free tile counts as having no receiver and gives
    // -1, even if its ReceiverIndex is still filled, while MonitorReceiver reports that index as
    // it stands.
    std::int16_t SearchMonitorReceiver(std::int16_t m) const override {
        if (app_.monitors().SingleWindowMode()) {
            const TSWMonitor* tile = app_.monitors().wall().Tile(m);
            return tile != nullptr && !tile->IsFree ? tile->ReceiverIndex : std::int16_t{-1};
        }
        const MonitorWindow* window = app_.monitors().Monitor(m);
        return window != nullptr ? window->GetReceiver() : std::int16_t{-1};
    }
    void RepeatMonitorSearch(std::int16_t m, bool motion, std::uint8_t mdType) override {
        if (repeatSearch_) repeatSearch_(m, motion, mdType);
    }

    void SwitchMonitorToolToNone() override {
        if (app_.tools().IsToolVisible(ToolWindowKind::MonitorTool))
            app_.tools().MonitorTool().Switch(-1);
    }
    void HideTextSearchFor(std::int16_t player) override { app_.tools().HideTextSearchFor(player); }
    void ClosePlayer(std::int16_t player) override { app_.players().ClosePlayer(player); }
    // Pairs with LeaveHandler. A function that takes the scope is passed, not a scope, so the
    // nesting helper can take one when it needs it. The scope lives in handlers_ because it has to
    // last across two separate calls, which no local variable could span.
    void EnterHandler() override {
        handlers_.Enter([this] { return app_.players().PlayerHandler(); });
    }
    // Leaving the last scope may destroy this window, and this object with it.
    void LeaveHandler() override { handlers_.Leave(); }

private:
    AppMod& app_;
    std::function<void(const std::u16string&)> showMessage_;
    std::function<void(std::int16_t, bool, std::uint8_t)> repeatSearch_;
    std::function<double()> currentDateValue_;
    NestedHandlerScope<PlayerWindow> handlers_;
};

// The client state, as the player window sees it.
class AppModPlayerFormServices final : public AppModWindowServicesOf<PlayerFormServices> {
public:
    AppModPlayerFormServices(AppMod& app, QWidget* mainWindow, std::function<void()> updateToolBar)
        : AppModWindowServicesOf(app, ToolWindowKind::PlayerTool, mainWindow),
          mainWindow_(mainWindow),
          updateToolBar_(std::move(updateToolBar)) {}

    void ChooseTextSearchFilter(std::int16_t player) override {
        app_.tools().TextSearch().InitSearch(-1, player, -1, "", 1);
    }
    void OpenPlaybackSettings() override { app_.tools().SettingsTool().Switch(2); }
    // Switch takes a position one below the player's ordinal: ordinal 3 gives 2. The slot number
    // itself is not passed on; the ordinal is looked up for it. The subtraction yields an int,
    // hence the cast back.
    void OpenPlayerSetup(std::int16_t player) override {
        app_.tools().PlayerTool().Switch(
            static_cast<std::int16_t>(app_.players().PlayerOrdinal(player) - 1));
        // The main window's tool bar follows the tool windows' visibility.
        if (updateToolBar_) updateToolBar_();
    }
    bool IsPlayerSetupVisible() const override {
        return app_.tools().IsToolVisible(ToolWindowKind::PlayerTool);
    }
    void ClosePlayer(std::int16_t player) override { app_.players().ClosePlayer(player); }
    void HandleKeyOfPlayer(KeyPress key, std::int16_t player) override {
        app_.HandleWindowKey(key, kStageAfterPlayer, player);
    }
    // The lookup takes the rights of the login, so the same key can be a hot key for one user and
    // not for another.
    bool IsHotKey(KeyPress key) const override {
        return FindGlobalHotkey(key, app_.login().Rights()) != nullptr;
    }
    // A key of the shared hot-key table (Ctrl+Tab is the player's own).
    void HandleKey(KeyPress key) override { app_.HandleWindowKey(key, kStageAfterPlayer); }
    PlayerPlacementRoom PlacementRoom(std::int16_t player, QRect inside) const override;

private:
    // Becomes null when the main window is destroyed, which PlacementRoom tests before measuring;
    // a plain pointer would dangle.
    QPointer<QWidget> mainWindow_;
    std::function<void()> updateToolBar_;
};

// The widget, and the player it owns, go at the next turn of the event loop:
// an unload can come from inside the player's own socket or timer event.
class AppModPlayerWindow final : public PlayerWindow, public ProfilePlayerControl {
public:
    // host_ is ready before the form and the session exist, because members are built in
    // declaration order. The form comes before the session, since the session takes it as its view
    // and the form then becomes the session's owner.
    AppModPlayerWindow(AppMod& app, QWidget* mainWindow, PlayerWindowOptions options)
        : host_(app, options),
          widget_(new PlayerForm(
              std::make_unique<AppModPlayerFormServices>(app, mainWindow, options.updateToolBar),
              mainWindow)) {
        // The session keeps working with host_ and the form, so neither may go while it is still
        // attached. An empty platform factory selects the Qt platform.
        widget_->attach(std::make_unique<Player>(
            options.platform ? options.platform() : makeQtSessionPlatform(), host_, *widget_,
            options.timeouts));
    }

    // Order matters. The form and its session live on until the event loop turns, but host_ dies
    // with this object, so the session is detached first, then the form's controls, and last the
    // form is handed over for deletion. If Qt has already destroyed the form, for instance with
    // its parent, the pointer is null and nothing is left to detach.
    ~AppModPlayerWindow() override {
        if (!widget_) return;
        if (Player* p = player()) p->Detach();
        widget_->detachControls();
        RetireWidget(widget_);
    }

    PlayerForm* form() const { return widget_.data(); }

    // --- ClientWindow ---
    bool IsVisible() const override { return WidgetVisible(widget_); }
    void SetVisible(bool visible) override { SetWidgetVisible(widget_, visible); }
    void TakeFocus() override { FocusWidget(widget_); }
    void LoadLanguage() override {
        if (widget_) widget_->LoadLanguage();
    }

    // --- PlayerWindow ---
    void Unload() override {
        if (Player* p = player()) p->Unload(false);
    }
    bool IsMyReceiver(std::int16_t receiver) const override {
        const Player* p = player();
        return p != nullptr && p->IsMyReceiver(receiver);
    }
    void InitPlayer(std::int16_t index, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        if (Player* p = player()) p->InitPlayer(index, name, host, port, live);
    }
    void LoadTracks(const std::vector<std::int16_t>& sourceIds,
                    const std::vector<ByteString>& filePaths) override {
        if (Player* p = player()) p->LoadTracks(sourceIds, filePaths);
    }
    void SetActiveReceiver(std::int16_t receiver) override {
        if (Player* p = player()) p->SetActiveReceiver(receiver);
    }
    void SearchNextFrame(std::int16_t origin, std::int16_t sourceId, std::uint8_t code) override {
        if (Player* p = player()) p->SearchNextFrame(origin, sourceId, code);
    }
    void SearchMotion(std::int16_t origin, std::int16_t sourceId, std::uint8_t left,
                      std::uint8_t top, std::uint8_t width, std::uint8_t height) override {
        if (Player* p = player()) p->SearchMotion(origin, sourceId, left, top, width, height);
    }
    void SearchButtonClick(std::uint8_t code) override {
        if (Player* p = player()) p->SearchButtonClick(code);
    }
    void SearchTextButtonClick(bool backward, bool useLock) override {
        if (Player* p = player()) p->SearchTextButtonClick(backward, useLock);
    }
    void SearchText(std::int16_t origin, std::int16_t sourceId, ByteView filter, bool caseSensitive,
                    bool backward) override {
        if (Player* p = player()) p->SearchText(origin, sourceId, filter, caseSensitive, backward);
    }
    void SetTextSearchFilter(ByteView description, ByteView definition, bool predefined,
                             bool caseSensitive) override {
        if (Player* p = player())
            p->SetTextSearchFilter(description, definition, predefined, caseSensitive);
    }
    std::int16_t GetTSLock() const override {
        const Player* p = player();
        return p != nullptr ? p->GetTSLock() : std::int16_t{-1};
    }
    void GetPlayerDateTime(double& date, double& seconds) const override {
        // Both results are set before the session is asked, so the caller reads 0 and not an
        // uninitialised value when the session is gone.
        date = 0;
        seconds = 0;
        if (const Player* p = player()) p->GetPlayerDateTime(date, seconds);
    }
    void SetPlayerDateTime(double date, double seconds) override {
        if (Player* p = player()) p->SetPlayerDateTime(date, seconds);
    }
    void SendFrameRequest(std::int32_t frameDate, std::int32_t frameTime,
                          std::int32_t turboPlaybackInterval) override {
        if (Player* p = player()) p->SendFrameRequest(frameDate, frameTime, turboPlaybackInterval);
    }
    void ReleaseMyReceivers() override {
        if (Player* p = player()) p->ReleaseMyReceivers();
    }
    ByteString GetMyName() const override {
        const Player* p = player();
        return p != nullptr ? p->GetMyName() : ByteString();
    }
    void SetPlayerName(ByteView name) override {
        if (Player* p = player()) p->SetPlayerName(name);
    }
    std::int16_t GetTrackCount() const override {
        const Player* p = player();
        return p != nullptr ? p->GetTrackCount() : std::int16_t{0};
    }
    std::int16_t GetTrackID(std::int16_t position) const override {
        const Player* p = player();
        return p != nullptr ? p->GetTrackID(position) : std::int16_t{-1};
    }
    std::uint8_t GetTrackType(std::int16_t position) const override {
        const Player* p = player();
        return p != nullptr ? p->GetTrackType(position) : std::uint8_t{0};
    }
    std::int16_t GetTrackSrcID(std::int16_t position) const override {
        const Player* p = player();
        return p != nullptr ? p->GetTrackSrcID(position) : std::int16_t{-1};
    }
    ByteString GetTrackFilePath(std::int16_t position) const override {
        const Player* p = player();
        return p != nullptr ? p->GetTrackFilePath(position) : ByteString();
    }
    void DeleteTrack(std::int16_t position) override {
        if (Player* p = player()) p->DeleteTrack(position);
    }
    void SetPlaybackDate(double date) override {
        if (Player* p = player()) p->SetPlaybackDate(date);
    }
    void SwitchToPlaybackMode() override {
        if (Player* p = player()) p->SwitchToPlaybackMode();
    }
    void ReceiversReplaced() override {
        if (Player* p = player()) p->ReceiversReplaced();
    }

    // --- ProfilePlayerControl ---
    void SetWindowRect(double left, double top, double width, double height) override {
        // Position, size and extended view belong to the form, so these calls bypass the session;
        // tracks, lock and live mode go to the session.
        if (widget_) widget_->SetWindowRect(left, top, width, height);
    }
    std::int16_t AddTrack() override {
        Player* p = player();
        return p != nullptr ? p->AddTrack() : std::int16_t{-1};
    }
    void SetTrackAsSrc(std::int16_t position, std::int16_t sourceId) override {
        if (Player* p = player()) p->SetTrackAsSrc(position, sourceId);
    }
    void SetTrackAsFile(std::int16_t position, ByteView path) override {
        if (Player* p = player()) p->SetTrackAsFile(position, path);
    }
    void Reload(bool closeMonitors) override {
        if (Player* p = player()) p->Reload(closeMonitors);
    }
    std::int16_t GetReceiver(std::int16_t position) const override {
        const Player* p = player();
        return p != nullptr ? p->GetReceiver(position) : std::int16_t{-1};
    }
    void SetTSLock(std::int16_t lock) override {
        if (Player* p = player()) p->SetTSLock(lock);
    }
    void SetExtendedView(bool on) override {
        if (widget_) widget_->SetExtendedView(on);
    }
    bool GetLiveMode() const override {
        const Player* p = player();
        return p != nullptr && p->GetLiveMode();
    }
    std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t receiver) const override {
        const Player* p = player();
        return p != nullptr ? p->GetTrackIndexFromReceiverIndex(receiver) : std::int16_t{-1};
    }
    bool IsExtendedView() const override { return widget_ && widget_->IsExtendedView(); }
    double WindowLeft() const override { return widget_ ? widget_->WindowLeft() : 0; }
    double WindowTop() const override { return widget_ ? widget_->WindowTop() : 0; }

    // The way from this object to the session. It is asked again at each call and the result is
    // not stored, since the form owns the session and Qt can destroy the form in between. Without
    // a form, calls that return nothing do nothing, and queries give neutral values such as -1, 0,
    // false or an empty name.
    Player* player() const { return widget_ ? widget_->player() : nullptr; }

private:
    AppModPlayerHost host_;
    // Guards the form without owning it: the destructor has to retire it explicitly, as dropping
    // this pointer would leave the form alive.
    QPointer<PlayerForm> widget_;
};

}  // namespace

// The cast turns both a null window and a window of another class into null, so no test is needed
// before it. The class is local to this source file, so other code reaches the session through
// this function.
Player* PlayerSessionOf(PlayerWindow* window) {
    auto* made = dynamic_cast<AppModPlayerWindow*>(window);
    return made != nullptr ? made->player() : nullptr;
}

std::unique_ptr<PlayerWindow> MakePlayerWindow(AppMod& app, QWidget* mainWindow,
                                               PlayerWindowOptions options) {
    return std::make_unique<AppModPlayerWindow>(app, mainWindow, std::move(options));
}

PlayerForm* PlayerFormOf(PlayerWindow& window) {
    // The cast is made on the pointer, since a failed cast of the reference would throw
    // std::bad_cast instead of giving null.
    auto* made = dynamic_cast<AppModPlayerWindow*>(&window);
    return made != nullptr ? made->form() : nullptr;
}

// Works out the room for a player window: the area to use and the rectangles already taken. In
// single window mode, tiles and embedded players are measured from the wall's origin; in window
// mode, monitor windows and the main window's strip are measured on the screen. The caller's
// `inside` has to be in the matching coordinates.
PlayerPlacementRoom AppModPlayerFormServices::PlacementRoom(std::int16_t player,
                                                            QRect inside) const {
    PlayerPlacementRoom room{inside, {}};
    const bool single = app_.monitors().SingleWindowMode();
    // The wall's origin in the main window: other players inside it are
    // measured from there, as the tiles are.
    QPoint wallOrigin;
    // The cast gives null for a null pointer or another kind of widget; the origin then stays at
    // (0, 0) and nothing is shifted.
    if (auto* main = qobject_cast<QMainWindow*>(mainWindow_.data()))
        if (const QWidget* wall = main->centralWidget()) wallOrigin = wall->geometry().topLeft();
    // In both modes the new left edge is held at inside.right(), which in a QRect is the last
    // column inside. A very narrow `inside` therefore still leaves an area one column wide, not an
    // empty or reversed one.
    if (single) {
        // Right of the left bar with its tool and profile buttons.
        room.area.setLeft(std::min(inside.right(), inside.left() + kWallLeft));
        const SWMonitorLib& wall = app_.monitors().wall();
        // Tile indexes start at 1 and the last one is included. A tile in use but without a
        // positive size is passed over, as it covers nothing on the wall.
        for (std::int16_t i = 1; i <= wall.LastTileIndex(); ++i) {
            const TSWMonitor* tile = wall.Tile(i);
            if (tile != nullptr && !tile->IsFree && tile->Width > 0 && tile->Height > 0)
                room.occupied.emplace_back(tile->Left, tile->Top, tile->Width, tile->Height);
        }
    } else {
        // Right of the main window's strip, where it is on this screen.
        if (mainWindow_ && mainWindow_->isVisible()) {
            const QRect strip = mainWindow_->frameGeometry();
            // A strip that starts in the right half is ignored, since cutting the area at its
            // right edge would leave little or nothing. With a screen from 0 to 1919 the limit is
            // 960: a strip 200 wide at 0 ends at 199, so the area starts at 199 + 1 + 3 = 203,
            // while a strip at 1700 changes nothing.
            if (strip.intersects(inside) && strip.left() <= inside.left() + inside.width() / 2)
                room.area.setLeft(std::min(inside.right(), strip.right() + 1 + 3));
        }
        for (std::int16_t m = 1; m <= app_.monitors().LastMonitorSlot(); ++m) {
            QWidget* w = MonitorWidgetOf(app_.monitors().Monitor(m));
            if (w != nullptr && w->isVisible()) room.occupied.push_back(w->frameGeometry());
        }
    }
    for (std::int16_t n = 1; n <= app_.players().LastPlayerSlot(); ++n) {
        // The player being placed is left out, or its own present position would count as an
        // obstacle.
        PlayerWindow* other = n != player ? app_.players().Player(n) : nullptr;
        const PlayerForm* form = other != nullptr ? PlayerFormOf(*other) : nullptr;
        if (form == nullptr || !form->isVisible()) continue;
        // A form that is a window of its own reports its frame on the screen. An embedded one
        // reports its place relative to its parent, so the wall's origin is subtracted: with the
        // wall at (60, 30), a form at (260, 130) becomes (200, 100).
        room.occupied.push_back(form->isWindow() ? form->frameGeometry()
                                                 : form->geometry().translated(-wallOrigin));
    }
    return room;
}

}  // namespace ostrel
