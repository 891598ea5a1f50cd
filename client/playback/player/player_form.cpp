#include "client/playback/player/player_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/twips.h"
#include "client/foundation/ui/widget_window.h"
#include "client/foundation/ui/window_frame.h"
#include "client/foundation/ui/window_keys.h"
#include "client/playback/player/player_controls.h"
#include "client/playback/player/player_session.h"
#include "client/playback/player/timeline_widget.h"

namespace ostrel {

namespace {

// Unplaced players that find no free spot open this many pixels apart from
// the top left of their room, by slot.
constexpr int kCascadeStep = 20;
constexpr int kCascadeCount = 8;
// Room kept for a window manager's frame and title bar around a player that
// opens as a window of its own.
constexpr int kFrameRoomWidth = 8;
constexpr int kFrameRoomHeight = 34;

}  // namespace

QPoint UnplacedWindowPlace(const PlayerPlacementRoom& room, QSize size, int cascade, int gap) {
    const QRect& area = room.area;
    std::vector<QPoint> candidates{area.topLeft()};
    for (const QRect& o : room.occupied) {
        const int right = o.right() + 1 + gap;
        const int below = o.bottom() + 1 + gap;
        candidates.insert(candidates.end(), {QPoint(right, o.top()), QPoint(right, area.top()),
                                             QPoint(o.left(), below), QPoint(area.left(), below)});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](QPoint a, QPoint b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    const int margin = std::max(0, gap - 1);
    for (const QPoint p : candidates) {
        const QRect r(p, size);
        if (!area.contains(r)) continue;
        // The gap stays free on every side, also towards what the spot
        // was not taken from.
        const QRect kept = r.adjusted(-margin, -margin, margin, margin);
        if (std::none_of(room.occupied.begin(), room.occupied.end(),
                         [&kept](const QRect& o) { return o.intersects(kept); }))
            return p;
    }
    // No free spot: a cascade, inside the room where the window fits.
    QPoint p = area.topLeft() + QPoint(kCascadeStep, kCascadeStep) * std::max(0, cascade);
    p.setX(std::max(area.left(), std::min(p.x(), area.left() + area.width() - size.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.top() + area.height() - size.height())));
    return p;
}

PlayerKeyCommand PlayerKeyCommandOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (IsFocusCycleKey(qtKey, modifiers)) return PlayerKeyCommand::FocusNextWindow;
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (qtKey) {
        case Qt::Key_O:
            return PlayerKeyCommand::RepeatPreviousFrame;
        case Qt::Key_P:
            return PlayerKeyCommand::RepeatNextFrame;
        case Qt::Key_Space:
            return PlayerKeyCommand::TogglePause;
        case Qt::Key_M:
            return PlayerKeyCommand::RepeatMotion;
        case Qt::Key_Plus:
            return keypad ? PlayerKeyCommand::NextDay : PlayerKeyCommand::HotKey;
        case Qt::Key_Minus:
            return keypad ? PlayerKeyCommand::PreviousDay : PlayerKeyCommand::HotKey;
        default:
            return PlayerKeyCommand::HotKey;
    }
}

PlayerForm::PlayerForm(std::unique_ptr<PlayerFormServices> services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), services_(std::move(services)), mainWindow_(mainWindow) {
    build();
    LoadLanguage();
}

PlayerForm::~PlayerForm() = default;

void PlayerForm::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    layout->setMenuBar(menuBar_);
    playerMenu_ = menuBar_->addMenu(QString());
    playerMenu_->setObjectName("PlayerMenu");
    const auto item = [this](QMenu* menu, const char* name, void (PlayerForm::*command)()) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QLatin1String(name));
        if (command != nullptr)
            connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        return a;
    };
    item(playerMenu_, "MRefresh", &PlayerForm::RefreshCommand);
    item(playerMenu_, "PBSetup", &PlayerForm::SetupCommand);
    item(playerMenu_, "Props", &PlayerForm::PropertiesCommand);
    locksMenu_ = playerMenu_->addMenu(QString());
    locksMenu_->setObjectName("mLocks");
    locksMenu_->menuAction()->setObjectName("mLocks");
    connect(item(locksMenu_, "mTSLockSet", nullptr), &QAction::triggered, this, [this] {
        if (player_) player_->TSLockSet();
    });
    connect(item(locksMenu_, "mTSLockClear", nullptr), &QAction::triggered, this, [this] {
        if (player_) player_->TSLockClear();
    });
    item(playerMenu_, "mExtra", &PlayerForm::ExtraCommand)->setCheckable(true);
    item(playerMenu_, "MClose", &PlayerForm::CloseCommand);

    controls_ = new PlayerControls(this);
    layout->addWidget(controls_);
    controls_->onChooseFilter = [this] {
        // The filter button: the text search dialog chooses the filter.
        if (player_) services_->ChooseTextSearchFilter(player_->PlayerIndex());
    };

    // Keys on the window and on the controls that take them share one table.
    keys_.Watch(*this);
    for (QWidget* routed :
         std::initializer_list<QWidget*>{&controls_->timeline(), &controls_->graphTrack(),
                                         &controls_->speedSlider(), &controls_->dayPicker()}) {
        keys_.Watch(*routed);
        routed->installEventFilter(this);
    }
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Focus entering the window from elsewhere activates it (single-window
    // mode has no window activation of its own).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now != nullptr && isAncestorOf(now) && (old == nullptr || !isAncestorOf(old)) &&
            now != this)
            Activate();
    });
    resize(320, 225);
}

void PlayerForm::attach(std::unique_ptr<Player> player) {
    player_ = std::move(player);
    controls_->setPlayer(player_.get());
}

void PlayerForm::detachControls() {
    controls_->setPlayer(nullptr);
    controls_->onChooseFilter = nullptr;
}

QAction* PlayerForm::action(const char* name) const {
    for (QAction* a : findChildren<QAction*>()) {
        if (a->objectName() == QLatin1String(name)) return a;
    }
    for (QAction* a : controls_->zoomMenu().actions()) {
        if (a->objectName() == QLatin1String(name)) return a;
    }
    return nullptr;
}

void PlayerForm::LoadLanguage() {
    controls_->loadLanguage();
    // The captions that also show a value (the speed, the play button's
    // state, the search lock) come from the player.
    if (player_) player_->LoadLanguage();
    playerMenu_->setTitle(uiText(9));
    const std::pair<const char*, int> items[] = {
        {"MRefresh", 78},   {"PBSetup", 22},      {"Props", 49},  {"mLocks", 79},
        {"mTSLockSet", 80}, {"mTSLockClear", 81}, {"mExtra", 82}, {"MClose", 2},
    };
    for (const auto& [name, id] : items) {
        if (QAction* a = action(name)) a->setText(uiText(id));
    }
}

void PlayerForm::SetExtendedView(bool value) {
    extendedView_ = !value;
    ExtraCommand();
}

void PlayerForm::ExtraCommand() {
    extendedView_ = !extendedView_;
    if (QAction* a = action("mExtra")) a->setChecked(extendedView_);
    controls_->setExtended(extendedView_);
    // Only the height changes; the window stays where it is.
    const double height = extendedView_ ? kPlayerExtendedHeightTwips : kPlayerHeightTwips;
    if (rect_) rect_->height = height;
    const int pixels = static_cast<int>(std::lround(height / twipsPerPixel()));
    if (embedded()) {
        resize(width(), pixels + captionHeight());
    } else {
        const PixelRect outer = OuterGeometryOf(*this);
        SetOuterGeometry(*this, PixelRect{outer.left, outer.top, width(), pixels},
                         WindowPlacing{.sizeIsClient = true});
    }
}

void PlayerForm::RefreshCommand() {
    if (player_) player_->Refresh();
}

void PlayerForm::SetupCommand() { services_->OpenPlaybackSettings(); }

void PlayerForm::PropertiesCommand() {
    if (!player_) return;
    services_->OpenPlayerSetup(player_->PlayerIndex());
}

void PlayerForm::CloseCommand() { postClose(); }

void PlayerForm::postClose() {
    if (!player_ || closePosted_) return;
    closePosted_ = true;
    // The close runs from the event loop, outside this window's handlers;
    // the window is gone with its slot by then, or another player took it.
    const std::int16_t index = player_->PlayerIndex();
    const Player* self = player_.get();
    QTimer::singleShot(0, this, [this, index, self] {
        closePosted_ = false;
        if (player_.get() == self) services_->ClosePlayer(index);
    });
}

void PlayerForm::Activate() {
    if (activating_ || !player_ || player_->Closing()) return;
    activating_ = true;
    if (embedded()) raise();
    if (services_->IsPlayerSetupVisible()) PropertiesCommand();
    activating_ = false;
}

std::optional<bool> PlayerForm::ownKey(const QKeyEvent& key) {
    if (!player_) return false;
    switch (PlayerKeyCommandOf(key.key(), key.modifiers())) {
        // The play button's keys, wherever in the window they are pressed:
        // the player acts on them by their key codes.
        case PlayerKeyCommand::RepeatPreviousFrame:
            return player_->PlayButtonKey(kVkO);
        case PlayerKeyCommand::RepeatNextFrame:
            return player_->PlayButtonKey(kVkP);
        case PlayerKeyCommand::RepeatMotion:
            return player_->PlayButtonKey(kVkM);
        case PlayerKeyCommand::NextDay:
            return player_->PlayButtonKey(kVkNumpadPlus);
        case PlayerKeyCommand::PreviousDay:
            return player_->PlayButtonKey(kVkNumpadMinus);
        case PlayerKeyCommand::TogglePause:
            player_->TogglePause();
            return true;
        case PlayerKeyCommand::FocusNextWindow:
            services_->HandleKeyOfPlayer(kFocusCycleKey, player_->PlayerIndex());
            return true;
        case PlayerKeyCommand::HotKey:
            break;
    }
    // The filter hands on what the hot-key table knows; the rest (arrows,
    // digits) goes on to the control.
    return std::nullopt;
}

bool PlayerForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) Activate();
    return QWidget::eventFilter(watched, event);
}

void PlayerForm::mouseMoveEvent(QMouseEvent* event) {
    if (player_) player_->PointerOverWindow();
    QWidget::mouseMoveEvent(event);
}

void PlayerForm::mousePressEvent(QMouseEvent* event) {
    Activate();
    QWidget::mousePressEvent(event);
}

void PlayerForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) Activate();
    QWidget::changeEvent(event);
}

void PlayerForm::closeEvent(QCloseEvent* event) {
    // The unload is never cancelled, and never runs under the close event:
    // the client state closes the player from the event loop.
    event->ignore();
    postClose();
}

double PlayerForm::twipsPerPixel() const {
    const double tpp = TwipsPerPixel(*this);
    return tpp > 0 ? tpp : 15.0;
}

bool PlayerForm::embedded() const { return !isWindow() && parentWidget() != nullptr; }

int PlayerForm::captionHeight() const {
    // Inside the main window the caption strip comes on top of the size in
    // twips, as a window's title bar does: the controls get the same room
    // in both modes.
    const QWidget* strip = ToolWindowCaptionStrip(*this);
    return strip != nullptr ? strip->height() : 0;
}

QPoint PlayerForm::clientOrigin() const {
    // The main window's client area is the wall, under the menu and tool bars.
    if (auto* main = qobject_cast<QMainWindow*>(mainWindow_)) {
        if (QWidget* wall = main->centralWidget()) return wall->geometry().topLeft();
    }
    return {0, 0};
}

void PlayerForm::SetWindowRect(double left, double top, double width, double height) {
    rect_ = TwipsRect{left, top, width, height};
    if (isVisible()) {
        placeWindow();
    } else {
        placed_.reset();  // reports the new rectangle until it is shown
    }
}

void PlayerForm::placeWindow() {
    const double tpp = twipsPerPixel();
    const auto px = [tpp](double twips) { return static_cast<int>(std::lround(twips / tpp)); };
    const double heightTwips = rect_           ? rect_->height
                               : extendedView_ ? kPlayerExtendedHeightTwips
                                               : kPlayerHeightTwips;
    const double widthTwips = rect_ ? rect_->width : kPlayerWidthTwips;
    resize(px(widthTwips), px(heightTwips) + captionHeight());
    // The stored place, or else the first free spot for the size just set.
    QPoint place = rect_ ? QPoint(px(rect_->left), px(rect_->top)) : unplacedPlace();
    const QPoint asked = place;
    if (embedded()) {
        // Kept where its caption can be reached.
        place = QPoint(std::max(0, place.x()), std::max(0, place.y())) + clientOrigin();
        move(place);
    } else {
        // A window of its own is placed by its outer frame; its size in
        // twips is its own room, as inside the main window.
        SetOuterGeometry(*this, PixelRect{place.x(), place.y(), px(widthTwips), px(heightTwips)},
                         WindowPlacing{.sizeIsClient = true});
    }
    const QPoint now = currentPlace();
    // The rectangle's own twips while the window sits where they put it.
    const TwipsPoint twips = rect_ && now == asked ? TwipsPoint{rect_->left, rect_->top}
                                                   : TwipsPoint{now.x() * tpp, now.y() * tpp};
    placed_ = Placed{now, twips};
}

QPoint PlayerForm::unplacedPlace() const {
    // Inside the main window: its client area, the wall; otherwise the
    // screen the main window is on.
    QRect inside;
    QSize size = this->size().expandedTo(minimumSizeHint());
    if (embedded()) {
        const auto* main = qobject_cast<const QMainWindow*>(mainWindow_);
        const QWidget* wall = main != nullptr ? main->centralWidget() : nullptr;
        inside = QRect(QPoint(0, 0), wall != nullptr ? wall->size() : mainWindow_->size());
    } else {
        const QScreen* s = mainWindow_ != nullptr ? mainWindow_->screen() : screen();
        if (s == nullptr) s = QGuiApplication::primaryScreen();
        inside = s != nullptr ? s->availableGeometry() : QRect(0, 0, 1024, 768);
        size += QSize(kFrameRoomWidth, kFrameRoomHeight);
    }
    const int k = player_ ? std::max(0, player_->PlayerIndex() - 1) % kCascadeCount : 0;
    if (!player_) return UnplacedWindowPlace(PlayerPlacementRoom{inside, {}}, size, k);
    return UnplacedWindowPlace(services_->PlacementRoom(player_->PlayerIndex(), inside), size, k);
}

QPoint PlayerForm::currentPlace() const {
    if (embedded()) return pos() - clientOrigin();
    const PixelRect outer = OuterGeometryOf(*this);
    return {outer.left, outer.top};
}

PlayerForm::TwipsPoint PlayerForm::reportedPlace() const {
    const QPoint now = currentPlace();
    if (placed_) {
        if (placed_->pixels == now) return placed_->twips;
    } else if (rect_) {
        // Not shown yet: where it will go.
        return {rect_->left, rect_->top};
    }
    const double tpp = twipsPerPixel();
    return {now.x() * tpp, now.y() * tpp};
}

void PlayerForm::SetCaption(ByteView text) { setWindowTitle(toDisplayText(text)); }

void PlayerForm::ShowPlayerWindow() {
    const bool wasVisible = isVisible();
    ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
    if (!wasVisible) placeWindow();
}

void PlayerForm::FocusPlayerWindow() {
    if (isVisible()) FocusWidget(this);
}

void PlayerForm::SetSetupMenuEnabled(bool enabled) {
    if (QAction* a = action("PBSetup")) a->setEnabled(enabled);
}

void PlayerForm::SetControlsEnabled(bool enabled) {
    playerMenu_->menuAction()->setEnabled(enabled);
}

void PlayerForm::ShowPanel(const PlayerPanel& panel) { controls_->showPanel(panel); }

void PlayerForm::ShowZoomMenu(const ZoomMenuState& menu) { controls_->showZoomMenu(menu); }

void PlayerForm::FocusPlayButton() { controls_->focusPlayButton(); }

}  // namespace ostrel
