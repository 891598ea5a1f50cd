#pragma once

// The player window: the playback controls under the window's menu, in the
// tool-window frame (inside the main window in single-window mode, a window
// of its own otherwise). It shows what its Player sets and hands it the
// user's commands; the Player lives as long as the window.

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/foundation/ui/window_keys.h"
#include "client/foundation/ui/window_services.h"
#include "client/playback/player/player_host.h"

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;

namespace ostrel {

class Player;
class PlayerControls;

// What a key press in the player window does. Only Ctrl+Tab looks at the
// modifier keys; the keypad's + and − are told from the main keyboard's.
enum class PlayerKeyCommand : std::uint8_t {
    HotKey,               // the shared hot-key table decides
    RepeatPreviousFrame,  // O
    RepeatNextFrame,      // P
    TogglePause,          // Space
    NextDay,              // keypad +
    PreviousDay,          // keypad −
    RepeatMotion,         // M
    FocusNextWindow,      // Ctrl+Tab
};
PlayerKeyCommand PlayerKeyCommandOf(int qtKey, Qt::KeyboardModifiers modifiers);

// A player window's size in twips: its width, and its height in the normal
// and the extended view.
inline constexpr double kPlayerWidthTwips = 4890;
inline constexpr double kPlayerHeightTwips = 3375;
inline constexpr double kPlayerExtendedHeightTwips = 4860;

// Where a player window without a stored place may go: the part of the
// wall (inside the main window) or of the screen (a window of its own) that
// the main window's left bar or strip leaves, and what already lies there
// (tiles or monitor windows, other players), in the same pixels.
struct PlayerPlacementRoom {
    QRect area;
    std::vector<QRect> occupied;
};

// The place of a window of `size` without a stored place: the first spot,
// top-most then left-most, inside `area` that covers nothing `occupied` (the
// corners right of and below what is there, `gap` apart); without one, the
// `cascade`-th step of a cascade from the area's top left, kept inside it
// where it fits.
QPoint UnplacedWindowPlace(const PlayerPlacementRoom& room, QSize size, int cascade, int gap = 3);

// What the player window asks of the program, for the player in registry
// slot `player`. HandleKey runs a key of the shared hot-key table.
class PlayerFormServices : public WindowServices {
public:
    // The filter button: the text search dialog chooses the player's filter.
    virtual void ChooseTextSearchFilter(std::int16_t player) = 0;
    // The setup menu command: the settings dialog at its playback tab.
    virtual void OpenPlaybackSettings() = 0;
    // The properties menu command: the player setup dialog on this player.
    virtual void OpenPlayerSetup(std::int16_t player) = 0;
    virtual bool IsPlayerSetupVisible() const = 0;
    // Unloads the player (from the event loop, outside the window's handlers).
    virtual void ClosePlayer(std::int16_t player) = 0;
    // A key handed on from the player in `player`'s slot, which the focus
    // cycle moves on from.
    virtual void HandleKeyOfPlayer(KeyPress key, std::int16_t player) = 0;
    // True when the shared hot-key table has the key (for the user's rights).
    virtual bool IsHotKey(KeyPress key) const = 0;
    // Where the window of `player` may open when no place was stored:
    // `inside` is the main window's client area (single-window mode), or
    // the screen's available area for a window of its own.
    virtual PlayerPlacementRoom PlacementRoom(std::int16_t player, QRect inside) const = 0;
};

class PlayerForm final : public QWidget, public PlayerView {
public:
    // `mainWindow` may be null (the window alone in tests).
    PlayerForm(std::unique_ptr<PlayerFormServices> services, QWidget* mainWindow);
    ~PlayerForm() override;

    // The player the window drives; set once, right after construction.
    void attach(std::unique_ptr<Player> player);
    // Lets go of the player's controls before the player goes.
    void detachControls();
    Player* player() const { return player_.get(); }

    void LoadLanguage();
    bool IsExtendedView() const { return extendedView_; }
    // Ends in that view: the menu command toggles from the opposite one.
    void SetExtendedView(bool value);
    // Position and size in twips: relative to the main window's client area
    // (the wall's top-left) in single-window mode, on the screen otherwise.
    // A window not yet shown keeps them for its showing.
    void SetWindowRect(double left, double top, double width, double height);
    // The window's place in twips, counted as SetWindowRect counts it. While
    // the window stays where a rectangle put it, that rectangle's own twips.
    double WindowLeft() const { return reportedPlace().x; }
    double WindowTop() const { return reportedPlace().y; }

    // The menu commands.
    void ExtraCommand();
    void RefreshCommand();
    void SetupCommand();
    void PropertiesCommand();
    void CloseCommand();
    // The window got the focus or a click: the open setup dialog follows it.
    void Activate();

    // For tests: the controls and menus.
    PlayerControls& controls() { return *controls_; }
    QMenu& playerMenu() { return *playerMenu_; }
    QAction* action(const char* name) const;

    // --- PlayerView ---
    void SetCaption(ByteView caption) override;
    void ShowPlayerWindow() override;
    void FocusPlayerWindow() override;
    void SetSetupMenuEnabled(bool enabled) override;
    // The window menu follows the playback controls: no refresh, setup or
    // close from it while a graph, a search or an export runs.
    void SetControlsEnabled(bool enabled) override;
    void ClearTrackSelectors() override {}
    void AddTrackName(ByteView) override {}
    void SelectFirstTrack() override {}
    void ShowPlaybackDate(double) override {}
    void ShowPanel(const PlayerPanel& panel) override;
    void ShowZoomMenu(const ZoomMenuState& menu) override;
    void FocusPlayButton() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void placeWindow();
    double twipsPerPixel() const;
    bool embedded() const;
    // The caption strip's height while shown inside the main window, else 0.
    int captionHeight() const;
    QPoint clientOrigin() const;
    QPoint unplacedPlace() const;
    struct TwipsPoint {
        double x = 0;
        double y = 0;
    };
    // The place now in pixels, counted as SetWindowRect counts twips.
    QPoint currentPlace() const;
    TwipsPoint reportedPlace() const;
    // Posts the player's close to the client state, which unloads it once.
    void postClose();
    // A key on the window or one of its routed controls: true when the
    // player used it, false when it is the control's (the hot-key table
    // does not use it), nothing for a hot key.
    std::optional<bool> ownKey(const QKeyEvent& key);

    std::unique_ptr<PlayerFormServices> services_;
    QWidget* mainWindow_;
    std::unique_ptr<Player> player_;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::StayHere,
                     [this](const QKeyEvent& key, QObject*) { return ownKey(key); },
                     [this](KeyPress key) { return services_->IsHotKey(key); }};
    PlayerControls* controls_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* playerMenu_ = nullptr;
    QMenu* locksMenu_ = nullptr;
    bool extendedView_ = false;
    bool activating_ = false;
    bool closePosted_ = false;
    struct TwipsRect {
        double left = 0;
        double top = 0;
        double width = kPlayerWidthTwips;
        double height = kPlayerHeightTwips;
    };
    std::optional<TwipsRect> rect_;
    // Where placeWindow put the window last, in pixels and in twips.
    struct Placed {
        QPoint pixels;
        TwipsPoint twips;
    };
    std::optional<Placed> placed_;
};

}  // namespace ostrel
