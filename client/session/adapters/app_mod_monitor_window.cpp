/*
 * Runs one monitor as a window of its own and ties its widget to the client state both ways. Calls
 * from the client state and from profiles enter through AppModMonitorWindow and go to the widget
 * or its form. What the form needs comes back through AppModMonitorHost, which looks receivers,
 * players and tools up in the client state at each call. The window object contains the host, but
 * the widget can live a little longer, so it is detached before it is let go. MonitorFormOf and
 * MonitorWidgetOf lead from the interface back to the widget.
 */
#include "client/session/adapters/app_mod_monitor_window.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <array>
#include <optional>
#include <stdexcept>

#include "client/foundation/ui/widget_window.h"
#include "client/monitors/wall/tile_picture.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/session/commands/main_actions.h"
#include "client/session/printout/tile_print.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/open_player.h"
#include "receiver/ostrel_rec.h"

namespace ostrel {

namespace {

// New windows keep clear of the main window strip by this much (twips).
constexpr std::int32_t kClearOfMainWindow = 100;

// Without a screen the size is 0. Otherwise pixels become twips: a width of 1920 gives 1920 times
// kTwipsPerPixel.
std::int32_t screenTwips(bool width) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return 0;
    const QRect g = screen->geometry();
    return (width ? g.width() : g.height()) * kTwipsPerPixel;
}

class AppModMonitorWindow;

// The client state as one monitor window's form sees it.
class AppModMonitorHost final : public MonitorFormHost {
public:
    AppModMonitorHost(AppMod& app, const MonitorWindowOptions& options)
        : app_(app), options_(options) {}

    // A receiver that is gone or has no control reads as 0, so the form gets a figure without
    // testing for it; GetFPS does the same.
    std::uint8_t GetMotionPerc(std::int16_t r) const override {
        const OstrelRec* c = control(r);
        return c != nullptr ? c->GetMotionPerc() : 0;
    }
    double GetFPS(std::int16_t r) const override {
        const OstrelRec* c = control(r);
        return c != nullptr ? c->GetFPS() : 0;
    }
    ByteString GetSrcName(std::int16_t r) const override {
        const PooledReceiver* p = app_.receivers().Receiver(r);
        return p != nullptr ? p->GetSrcName() : ByteString();
    }
    // -1 stands for a number with no receiver, where GetSrcName gives an empty name.
    std::int16_t GetSrcID(std::int16_t r) const override {
        const PooledReceiver* p = app_.receivers().Receiver(r);
        return p != nullptr ? p->GetSrcID() : std::int16_t{-1};
    }
    bool IsReceiverOwnedByPlayer(std::int16_t r) const override {
        return app_.players().IsReceiverOwnedByPlayer(r);
    }
    std::int16_t PlayerOfReceiver(std::int16_t r) const override {
        const std::int16_t p = app_.players().FindPlayerOfReceiver(r);
        // The found number is checked against the slot range and then against the slot itself, so
        // a result other than -1 names a player that exists at this moment.
        return p >= 1 && p <= app_.players().LastPlayerSlot() && app_.players().Player(p) != nullptr
                   ? p
                   : std::int16_t{-1};
    }
    bool MayPlayBack() const override {
        // Asks with the login rights of this moment, so a change of rights counts from the next
        // question on; MayReport works the same way.
        return MayRun(MainCommand::Playback, app_.login().Rights());
    }
    bool MayReport() const override {
        return MayRun(MainCommand::TextReport, app_.login().Rights());
    }
    char16_t DecimalSign() const override {
        // The default locale decides. Only the first UTF-16 unit of its sign is used, and a full
        // stop stands in when the sign is empty.
        const QString sign = QLocale().decimalPoint();
        return sign.isEmpty() ? u'.' : static_cast<char16_t>(sign.at(0).unicode());
    }

    bool SingleWindowMode() const override { return app_.monitors().SingleWindowMode(); }
    std::int16_t LastMonitorSlot() const override { return app_.monitors().LastMonitorSlot(); }
    MonitorForm* Form(std::int16_t slot) override {
        return MonitorFormOf(app_.monitors().Monitor(slot));
    }
    std::int16_t CreateMonitor() override {
        // On the wall the monitors are tiles and not windows, so the form gets -1 and nothing is
        // created.
        if (app_.monitors().SingleWindowMode()) return -1;
        return app_.monitors().CreateMonitor();
    }
    void CloseMonitor(std::int16_t slot) override { app_.monitors().CloseMonitor(slot); }
    std::int16_t GeneralMonitorIndex() const override {
        return app_.monitors().wall().GeneralMonitorIndex;
    }
    void SetGeneralMonitorIndex(std::int16_t slot) override {
        app_.monitors().wall().GeneralMonitorIndex = slot;
    }
    std::int32_t MainWindowRight() const override {
        return options_.mainWindowRight ? options_.mainWindowRight() : 0;
    }
    std::int32_t ScreenWidth() const override { return screenTwips(true); }
    std::int32_t ScreenHeight() const override { return screenTwips(false); }

    void OpenPlayer(const std::vector<std::int16_t>& sources) override {
        OpenPlayerForSources(app_, sources);
    }
    void SearchMotion(std::int16_t player, std::int16_t monitor, std::int16_t sourceId,
                      const MotionArea& a) override {
        // The player may have closed since the form learned its number; the request is then
        // dropped, as in SearchNextFrame.
        if (PlayerWindow* p = app_.players().Player(player))
            p->SearchMotion(monitor, sourceId, a.left, a.top, a.width, a.height);
    }
    void SearchNextFrame(std::int16_t player, std::int16_t monitor, std::int16_t sourceId,
                         std::uint8_t code) override {
        if (PlayerWindow* p = app_.players().Player(player))
            p->SearchNextFrame(monitor, sourceId, code);
    }
    void TextSearch(std::int16_t monitor, std::int16_t player, std::int16_t sourceId,
                    ByteView sourceName) override {
        app_.tools().TextSearch().InitSearch(monitor, player, sourceId, sourceName, 0);
    }
    void TextReport(std::int16_t monitor, std::int16_t player, std::int16_t sourceId) override {
        app_.tools().TextCount().InitSearch(monitor, player, sourceId);
    }
    void ShowProperties(std::int16_t monitor) override {
        MonitorToolWindow& tool = app_.tools().MonitorTool();
        // Switch takes the monitor's ordinal, so the slot is converted first.
        tool.Switch(app_.monitors().MonitorOrdinal(monitor));
        if (options_.updateToolBar) options_.updateToolBar();
        if (options_.pumpEvents) options_.pumpEvents();
        // Events run by the pump can close the dialog, so it is looked up again here instead of
        // using the reference from above.
        if (ClientWindow* shown = app_.tools().ExistingTool(ToolWindowKind::MonitorTool))
            shown->TakeFocus();
    }
    void Activated(std::int16_t monitor) override {
        // Stops here unless the dialog is on screen, so activating a monitor moves a visible
        // dialog along but does not bring one up.
        if (!app_.tools().IsToolVisible(ToolWindowKind::MonitorTool)) return;
        app_.tools().MonitorTool().Switch(app_.monitors().MonitorOrdinal(monitor));
        if (options_.updateToolBar) options_.updateToolBar();
        if (options_.pumpEvents) options_.pumpEvents();
    }
    void Print(const QImage& client) override {
        const PrintPicture picture = CopyTilePicture(client, 0, 0, client.width(), client.height());
        // At the picture's screen size, as the wall's tile print.
        PrintTileShowingOutcome(picture, options_.printSurface,
                                [this](const std::u16string& message) { ShowMessage(message); });
    }
    void ShowMessage(const std::u16string& text) override {
        if (options_.showMessage) options_.showMessage(text);
    }
    void OtherKey(std::uint16_t keyCode, std::uint16_t shift, std::int16_t monitor) override {
        app_.HandleWindowKey(KeyPress{keyCode, shift}, kStageAfterMonitor, monitor);
    }
    void EnterHandler() override {
        handlers_.Enter([this] { return app_.monitors().MonitorHandler(); });
    }
    // Leaving the last scope may destroy this window, and this object with it.
    void LeaveHandler() override { handlers_.Leave(); }

private:
    // Two things can be missing: the pooled receiver with this number, or its control. Either
    // gives null, which GetMotionPerc and GetFPS turn into 0.
    OstrelRec* control(std::int16_t r) const {
        PooledReceiver* p = app_.receivers().Receiver(r);
        return p != nullptr ? p->control() : nullptr;
    }

    AppMod& app_;
    MonitorWindowOptions options_;
    NestedHandlerScope<MonitorWindow> handlers_;
};

// The widget goes at the next turn of the event loop: an unload can come
// from inside the window's own handler.
class AppModMonitorWindow final : public MonitorWindow, public ProfileMonitorControl {
public:
    // host_ is built before the widget, which is given a reference to it, and keeps its own copy
    // of the options. options.receivers must not be null here; MakeMonitorWindow checks that.
    AppModMonitorWindow(AppMod& app, MonitorWindowOptions options)
        : app_(app), host_(app, options) {
        widget_ = new MonitorWidget(host_, *options.receivers);
        // The close goes through the client state, which holds this window by slot, instead of
        // ending the widget directly. MonitorIndex is read when the user closes, not now.
        widget_->onUserClose = [this] {
            app_.monitors().CloseMonitor(widget_->form().MonitorIndex);
        };
        if (options.mainWindow != nullptr) ReturnKeysToMainWindow(*widget_, options.mainWindow);
        // Clear of the main window strip.
        const std::int32_t mainRight = options.mainWindowRight ? options.mainWindowRight() : 0;
        // The gap between the main window's right edge and this window must be at least 100 twips.
        // With the edge at 5000, a window at 5050 is moved to 5100 and one at 5100 stays; top and
        // size are passed on unchanged.
        if (widget_->Left() - mainRight < kClearOfMainWindow)
            widget_->Move(mainRight + kClearOfMainWindow, widget_->Top(), widget_->Width(),
                          widget_->Height());
    }

    ~AppModMonitorWindow() override {
        if (!widget_) return;
        // The widget stays until a later turn of the event loop, while host_ goes with this
        // object, so the widget is detached before it is retired.
        widget_->Detach();
        RetireWidget(widget_);
    }

    MonitorForm& form() { return widget_->form(); }
    const MonitorForm& form() const { return widget_->form(); }
    MonitorWidget* widget() { return widget_; }

    // --- ClientWindow ---
    bool IsVisible() const override { return WidgetVisible(widget_); }
    void SetVisible(bool visible) override { SetWidgetVisible(widget_, visible); }
    void TakeFocus() override { FocusWidget(widget_); }
    void LoadLanguage() override {}

    // --- MonitorWindow ---
    std::int16_t GetReceiver() const override { return form().GetReceiver(); }
    void SetVolume(std::int16_t volume) override { form().SetVolume(volume); }
    std::int16_t GetVolume() const override { return form().GetVolume(); }
    bool IsChecked() const override { return form().IsChecked(); }
    void Uncheck() override { form().Uncheck(); }
    void InitMonitor(std::int16_t index, ByteView name) override {
        form().InitMonitor(index, name);
    }
    void SetReceiver(std::int16_t receiver) override { form().SetReceiver(receiver); }
    void SetNextReceiver() override { form().SetNextReceiver(); }
    void SetInterval(std::int32_t milliseconds) override { form().SetInterval(milliseconds); }
    void SetPlayerIndex(std::int16_t player) override { form().SetPlayerIndex(player); }
    std::int16_t GetPlayerIndex() const override { return form().GetPlayerIndex(); }
    void SetTextAppendMode(std::uint8_t mode) override { form().SetTextAppendMode(mode); }
    std::uint8_t GetTextAppendMode() const override { return form().GetTextAppendMode(); }
    void SetMonitorName(ByteView name) override { form().SetMonitorName(name); }
    ByteString GetMonitorName() const override { return form().GetMonitorName(); }
    void SetMonitorType(std::uint8_t type) override { form().SetMonitorType(type); }
    std::uint8_t GetMonitorType() const override { return form().GetMonitorType(); }
    void SetSrcRect(float left, float top, float width, float height) override {
        form().SetSrcRect(left, top, width, height);
    }
    std::int32_t GetSrcLeft() const override { return form().GetSrcLeft(); }
    std::int32_t GetSrcTop() const override { return form().GetSrcTop(); }
    std::int32_t GetSrcWidth() const override { return form().GetSrcWidth(); }
    std::int32_t GetSrcHeight() const override { return form().GetSrcHeight(); }
    void SetLastWidthHeight(std::int32_t width, std::int32_t height) override {
        form().SetLastWidthHeight(width, height);
    }
    std::int32_t Left() const override { return widget_->Left(); }
    std::int32_t Top() const override { return widget_->Top(); }
    std::int32_t Width() const override { return widget_->Width(); }
    std::int32_t Height() const override { return widget_->Height(); }
    void Move(std::int32_t left, std::int32_t top, std::int32_t width,
              std::int32_t height) override {
        widget_->Move(left, top, width, height);
    }
    void RepeatMDSearch() override { form().RepeatMDSearch(); }
    void RepeatNextFrameSearch(std::uint8_t code) override { form().RepeatNextFrameSearch(code); }
    void BringToFront() override { widget_->BringToFront(); }

    // --- ProfileMonitorControl ---
    void SetWindowRect(std::int32_t left, std::int32_t top, std::int32_t width,
                       std::int32_t height) override {
        // The move comes first, so that currentRect records where the window really ended up,
        // which need not be exactly what was asked.
        Move(left, top, width, height);
        kept_ = KeptRect{{left, top, width, height}, currentRect()};
    }
    // While the window stays where a profile put it, the profile's own
    // twips; once moved or resized, the window's.
    double WindowLeft() const override { return keptOr(0); }
    double WindowTop() const override { return keptOr(1); }
    double WindowWidth() const override { return keptOr(2); }
    double WindowHeight() const override { return keptOr(3); }
    void SetSrcRect(std::int32_t left, std::int32_t top, std::int32_t width,
                    std::int32_t height) override {
        // Two bases each declare a SetSrcRect, told apart by argument type: whole numbers from
        // ProfileMonitorControl, floats from MonitorWindow. The casts bring both to the same call
        // on the form.
        form().SetSrcRect(static_cast<float>(left), static_cast<float>(top),
                          static_cast<float>(width), static_cast<float>(height));
    }

private:
    using TwipsRect = std::array<std::int32_t, 4>;
    struct KeptRect {
        TwipsRect asked;  // the profile's twips
        TwipsRect shown;  // the window's rectangle right after
    };
    TwipsRect currentRect() const {
        if (!widget_) return {};
        return {widget_->Left(), widget_->Top(), widget_->Width(), widget_->Height()};
    }
    // Each side is judged alone. Say a profile asked for left 1003 and the window settled at 1000:
    // while it is still at 1000 this gives 1003, so reading the value back does not drift. Once
    // moved to 1200 it gives 1200, while an unchanged top still gives the value asked for.
    double keptOr(std::size_t i) const {
        const TwipsRect now = currentRect();
        if (kept_ && kept_->shown[i] == now[i]) return kept_->asked[i];
        return now[i];
    }

    AppMod& app_;
    AppModMonitorHost host_;
    // Turns null by itself when the widget is destroyed, which the destructor, currentRect and
    // MonitorFormOf test for.
    QPointer<MonitorWidget> widget_;
    // Empty until a profile places the window; until then the window's own rectangle is reported.
    std::optional<KeptRect> kept_;
};

}  // namespace

std::unique_ptr<MonitorWindow> MakeMonitorWindow(AppMod& app, MonitorWindowOptions options) {
    // Checked here because the constructor dereferences the pointer; the throw comes before any
    // widget is made.
    if (options.receivers == nullptr)
        throw std::invalid_argument("A monitor window was made without the wall's receivers.");
    return std::make_unique<AppModMonitorWindow>(app, std::move(options));
}

MonitorForm* MonitorFormOf(MonitorWindow* window) {
    // Null for a null window, for another kind of window, and for one whose widget is gone. The
    // widget test is needed because form() goes through the widget.
    auto* w = dynamic_cast<AppModMonitorWindow*>(window);
    return w != nullptr && w->widget() != nullptr ? &w->form() : nullptr;
}

MonitorWidget* MonitorWidgetOf(MonitorWindow* window) {
    // Needs no widget test of its own: a QPointer to a destroyed widget converts to null.
    auto* w = dynamic_cast<AppModMonitorWindow*>(window);
    return w != nullptr ? w->widget() : nullptr;
}

}  // namespace ostrel
