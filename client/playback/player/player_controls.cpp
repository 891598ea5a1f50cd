/*
 * Builds the widgets of the playback controls, turns their signals into calls on the attached
 * Player, and draws the PlayerPanel that comes back. A user's action goes from a widget through a
 * handler made in wire() to the player, and the player's answer returns through showPanel(), which
 * sets the widgets without echoing those changes. The shared state is player_, which may be null
 * or replaced at any time, so handlers look it up when they run. build() must finish before
 * wire(), since wire() connects the widgets that build() creates.
 */
#include "client/playback/player/player_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <type_traits>

#include "client/foundation/core/translation.h"
#include "client/foundation/ui/named_control.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/playback/player/playback_clock.h"
#include "client/playback/player/player_session.h"
#include "client/playback/player/timeline_widget.h"

namespace ostrel {

namespace {

QString text(const std::u16string& s) { return QString::fromStdU16String(s); }
QString caption(int id) { return text(Translation::GetText(id)); }

// Date values count days from 30 December 1899.
const QDate kDayZero(1899, 12, 30);
// Rounds down, so the time of day is dropped: 2.75 becomes 2 and gives 1 January 1900. For values
// before day zero, floor still picks the day the moment lies in under this count, so -0.5 becomes
// -1, 29 December 1899.
QDate dateOf(double day) { return kDayZero.addDays(static_cast<qint64>(std::floor(day))); }
// The reverse of dateOf for whole days: 1 January 1900 gives 2.0, with no time part.
double dayOf(const QDate& date) { return static_cast<double>(kDayZero.daysTo(date)); }

}  // namespace

// player_ is still null here, so a signal raised while the controls are being set up reaches no
// player.
PlayerControls::PlayerControls(QWidget* parent) : QWidget(parent) {
    build();
    wire();
}

// Defined here rather than in the header because the unique_ptr to QMenu needs the complete type
// to delete it, and the header only forward-declares it.
PlayerControls::~PlayerControls() = default;

// Creates the widgets and their layout. Widgets with a parent are owned by Qt's parent chain, so
// the raw pointers in the class do not own them.
void PlayerControls::build() {
    // Laid out top to bottom as the window shows them: the time line's
    // frame, the button row, the speed frame and the extra controls, which
    // only the extended view shows.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    timelineFrame_ = NamedControl<QGroupBox>("Frame3", this);
    auto* timelineGrid = new QGridLayout(timelineFrame_);
    timelineGrid->setContentsMargins(2, 2, 2, 2);
    timelineGrid->setSpacing(2);
    timeline_ = NamedControl<TimelineWidget>("BitmapSlider1", timelineFrame_);
    timelineGrid->addWidget(timeline_, 0, 0, 1, 3);
    graphLabel_ = NamedControl<QLabel>("Label1", timelineFrame_);
    timelineGrid->addWidget(graphLabel_, 1, 0);
    graphTrack_ = NamedControl<QComboBox>("graphTrack", timelineFrame_);
    timelineGrid->addWidget(graphTrack_, 1, 1);
    position_ = NamedControl<QLabel>("positionLabel", timelineFrame_);
    timelineGrid->addWidget(position_, 1, 2);
    layout->addWidget(timelineFrame_);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    jumpBack_ = NamedControl<QPushButton>("Command1", "<<", this);
    play_ = NamedControl<QPushButton>("playButton", this);
    jumpForward_ = NamedControl<QPushButton>("Command3", ">>", this);
    previousDay_ = NamedControl<QPushButton>("Command4", "-", this);
    day_ = NamedControl<QDateEdit>("DTPicker1", this);
    day_->setCalendarPopup(true);
    day_->setDisplayFormat("dd.MM.yyyy");
    nextDay_ = NamedControl<QPushButton>("Command5", "+", this);
    live_ = NamedControl<QPushButton>("liveButton", this);
    for (QPushButton* b : {jumpBack_, jumpForward_, previousDay_, nextDay_}) b->setMaximumWidth(32);
    for (QWidget* w : std::initializer_list<QWidget*>{jumpBack_, play_, jumpForward_, previousDay_,
                                                      day_, nextDay_, live_})
        row->addWidget(w);
    layout->addLayout(row);

    // Sits between the button row and the speed frame but starts hidden; showPanel() swaps it with
    // the live button.
    progressFrame_ = NamedControl<QGroupBox>("Frame2", QStringLiteral(" Progress "), this);
    auto* progressRow = new QHBoxLayout(progressFrame_);
    progressRow->setContentsMargins(2, 2, 2, 2);
    progress_ = NamedControl<QProgressBar>("ProgressBar1", progressFrame_);
    progress_->setRange(0, 100);
    progressRow->addWidget(progress_);
    progressFrame_->hide();
    layout->addWidget(progressFrame_);

    speedFrame_ = NamedControl<QGroupBox>("Frame1", this);
    auto* speedRow = new QHBoxLayout(speedFrame_);
    speedRow->setContentsMargins(2, 2, 2, 2);
    speed_ = NamedControl<QSlider>("speedSlider", Qt::Horizontal, speedFrame_);
    // Setting the range can move the slider's value by itself. Nothing is connected yet, so that
    // change does not reach the player.
    speed_->setRange(playback::kSpeedSliderMin, playback::kSpeedSliderMax);
    speed_->setSingleStep(1);
    speed_->setPageStep(1);
    speedRow->addWidget(speed_);
    layout->addWidget(speedFrame_);

    extraFrame_ = NamedControl<QGroupBox>("Frame4", this);
    auto* grid = new QGridLayout(extraFrame_);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    trackLabel_ = NamedControl<QLabel>("Label3", extraFrame_);
    grid->addWidget(trackLabel_, 0, 0);
    searchTrack_ = NamedControl<QComboBox>("trackSelector", extraFrame_);
    grid->addWidget(searchTrack_, 0, 1, 1, 2);
    lock_ = NamedControl<QLabel>("Label5", extraFrame_);
    grid->addWidget(lock_, 0, 3, 1, 2);
    filterLabel_ = NamedControl<QLabel>("Label4", extraFrame_);
    grid->addWidget(filterLabel_, 1, 0);
    filter_ = NamedControl<QLineEdit>("Text1", extraFrame_);
    grid->addWidget(filter_, 1, 1, 1, 2);
    chooseFilter_ = NamedControl<QPushButton>("Command9", "...", extraFrame_);
    chooseFilter_->setMaximumWidth(32);
    grid->addWidget(chooseFilter_, 1, 3);
    caseSensitive_ = NamedControl<QCheckBox>("Check1", extraFrame_);
    grid->addWidget(caseSensitive_, 1, 4);
    searchBack_ = NamedControl<QPushButton>("Command7", "<", extraFrame_);
    searchForward_ = NamedControl<QPushButton>("Command8", ">", extraFrame_);
    previousFrame_ = NamedControl<QPushButton>("Command10", "|<", extraFrame_);
    nextFrame_ = NamedControl<QPushButton>("Command11", ">|", extraFrame_);
    grid->addWidget(searchBack_, 2, 1);
    grid->addWidget(searchForward_, 2, 2);
    grid->addWidget(previousFrame_, 2, 3);
    grid->addWidget(nextFrame_, 2, 4);
    // Hidden explicitly, so isExtended() answers false even before the window is first shown.
    extraFrame_->hide();
    layout->addWidget(extraFrame_);
    layout->addStretch(1);

    // Gets no interval here and does not run until a panel asks for it in showPanel().
    clock_ = new QTimer(this);
    // Has no parent widget, so the unique_ptr is its owner. It stays empty until wire() adds the
    // actions.
    zoomMenu_ = std::make_unique<QMenu>();
    zoomMenu_->setObjectName("SliderMenu");
    SelectAllOnFocus(*filter_);
    // The pointer over the window's background, the speed frame or the time
    // line's frame hides the time label.
    setMouseTracking(true);
    // A mouse move over a frame is delivered to the frame, and without tracking only while a
    // button is held. Each frame therefore needs its own tracking and the filter, which passes the
    // move on as mouseMoveEvent() does for the background.
    for (QGroupBox* frame : {speedFrame_, timelineFrame_}) {
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
    }
    loadLanguage();
}

// Can run again at any time to change the language. It puts the play button back to its plain
// caption, and the next panel with a non-empty playCaption replaces that.
void PlayerControls::loadLanguage() {
    graphLabel_->setText(caption(72));
    play_->setText(caption(73));
    live_->setText(caption(74));
    trackLabel_->setText(caption(75));
    filterLabel_->setText(caption(76));
    caseSensitive_->setText(caption(77));
    previousFrame_->setToolTip(caption(138));
    nextFrame_->setToolTip(caption(137));
    searchBack_->setToolTip(caption(136));
    searchForward_->setToolTip(caption(135));
    jumpBack_->setToolTip(caption(140));
    jumpForward_->setToolTip(caption(139));
    // Actions are found by object name, so their order does not matter and the separator matches
    // nothing. On the first call, from build(), the menu is still empty; wire() sets the first
    // captions itself.
    for (QAction* action : zoomMenu_->actions()) {
        const QString name = action->objectName();
        if (name == "ZoomNormal") action->setText(caption(83));
        if (name == "ZoomSelect") action->setText(caption(84));
        if (name == "ZoomOut") action->setText(caption(85));
        if (name == "SelectionExport") action->setText(caption(86));
    }
}

void PlayerControls::setExtended(bool on) { extraFrame_->setVisible(on); }

// Asks isHidden() rather than isVisible(), which would also be false while the frame is switched
// on but its window is not shown.
bool PlayerControls::isExtended() const { return !extraFrame_->isHidden(); }

void PlayerControls::mouseMoveEvent(QMouseEvent* event) {
    if (player_ != nullptr) player_->PointerOverWindow();
    QWidget::mouseMoveEvent(event);
}

// Only observes: the base class's result is returned, so the frame still receives the event.
bool PlayerControls::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == speedFrame_ || watched == timelineFrame_) &&
        event->type() == QEvent::MouseMove && player_ != nullptr)
        player_->PointerOverWindow();
    return QWidget::eventFilter(watched, event);
}

// Connects widgets, time line callbacks and menu actions. Two helpers wrap each call in the null
// check: with() for handlers without an argument, with1() for those with one.
void PlayerControls::wire() {
    // Each action reaches the player only while one is attached.
    const auto with = [this](auto call) {
        // Captures this, not the player, so player_ is read when the signal arrives. setPlayer()
        // can attach, swap or detach a player without reconnecting anything.
        return [this, call]() {
            if (player_ != nullptr) call(*player_);
        };
    };
    // The argument type cannot be deduced from the call, so the type_identity value names it. The
    // returned lambda then has one fixed parameter type that connect() can match to the signal.
    const auto with1 = [this]<typename A>(auto call, std::type_identity<A>) {
        return [this, call](A a) {
            if (player_ != nullptr) call(*player_, a);
        };
    };
    connect(clock_, &QTimer::timeout, this, with([](Player& p) { p.ClockTick(); }));
    // sliderMoved comes from dragging the handle, while valueChanged comes with any change of
    // value, also by keyboard. The player gets them as separate steps.
    connect(speed_, &QSlider::sliderMoved, this,
            with1([](Player& p, int v) { p.SpeedSliderScrolled(v); }, std::type_identity<int>{}));
    connect(speed_, &QSlider::valueChanged, this,
            with1([](Player& p, int v) { p.SpeedSliderChanged(v); }, std::type_identity<int>{}));
    connect(play_, &QPushButton::clicked, this, with([](Player& p) { p.PlayButtonClick(); }));
    connect(jumpBack_, &QPushButton::clicked, this, with([](Player& p) { p.JumpBack(); }));
    connect(jumpForward_, &QPushButton::clicked, this, with([](Player& p) { p.JumpForward(); }));
    connect(previousDay_, &QPushButton::clicked, this, with([](Player& p) { p.PreviousDay(); }));
    connect(nextDay_, &QPushButton::clicked, this, with([](Player& p) { p.NextDay(); }));
    connect(live_, &QPushButton::clicked, this, with([](Player& p) { p.LiveButtonClick(); }));
    // dateChanged also fires when code sets the date, which is why showPanel() blocks the picker's
    // signals. The player receives a whole day number.
    connect(day_, &QDateEdit::dateChanged, this,
            with1([](Player& p, QDate d) { p.DayPicked(dayOf(d)); }, std::type_identity<QDate>{}));
    // activated fires for the user's choice and not for setCurrentIndex(), and also when the same
    // entry is picked again.
    connect(graphTrack_, &QComboBox::activated, this,
            with1([](Player& p, int i) { p.SelectGraphTrack(i); }, std::type_identity<int>{}));
    connect(searchTrack_, &QComboBox::activated, this,
            with1([](Player& p, int i) { p.SelectSearchTrack(i); }, std::type_identity<int>{}));
    // textEdited is not sent by setText(), so showPanel() can write the filter without a signal
    // blocker.
    connect(filter_, &QLineEdit::textEdited, this,
            with1([](Player& p, QString s) { p.SetFilterText(s.toStdU16String()); },
                  std::type_identity<QString>{}));
    connect(caseSensitive_, &QCheckBox::toggled, this,
            with1([](Player& p, bool on) { p.SetCaseSensitive(on); }, std::type_identity<bool>{}));
    // The first argument sets the direction: true searches back, false searches forward.
    connect(searchBack_, &QPushButton::clicked, this,
            with([](Player& p) { p.SearchTextButtonClick(true, true); }));
    connect(searchForward_, &QPushButton::clicked, this,
            with([](Player& p) { p.SearchTextButtonClick(false, true); }));
    connect(previousFrame_, &QPushButton::clicked, this,
            with([](Player& p) { p.SearchButtonClick(3); }));
    connect(nextFrame_, &QPushButton::clicked, this,
            with([](Player& p) { p.SearchButtonClick(2); }));
    // Goes to the window instead of the player. The callback is tested because PlayerForm clears
    // it when it detaches the controls.
    connect(chooseFilter_, &QPushButton::clicked, this, [this] {
        if (onChooseFilter) onChooseFilter();
    });

    timeline_->onHoldStart = with([](Player& p) { p.TimelineHoldStart(); });
    timeline_->onHoldEnd = with([](Player& p) { p.TimelineHoldEnd(); });
    timeline_->onValueChosen = with1([](Player& p, std::int32_t v) { p.TimelineValueChosen(v); },
                                     std::type_identity<std::int32_t>{});
    timeline_->onPointerMoved = with1([](Player& p, std::int32_t v) { p.TimelinePointerMoved(v); },
                                      std::type_identity<std::int32_t>{});
    // Takes three arguments, which with1() cannot carry, so the null check is written out.
    timeline_->onSelectionChanged = [this](bool has, std::int32_t a, std::int32_t b) {
        if (player_ != nullptr) player_->TimelineSelectionChanged(has, a, b);
    };
    timeline_->onRightButton = with([](Player& p) { p.TimelineRightButton(); });

    // Captions are set here because loadLanguage() already ran while the menu was empty. The
    // object names are what loadLanguage() and showZoomMenu() look actions up by, so a renamed
    // action would lose its caption updates and its enabling.
    QAction* normal = zoomMenu_->addAction(caption(83));
    normal->setObjectName("ZoomNormal");
    QAction* select = zoomMenu_->addAction(caption(84));
    select->setObjectName("ZoomSelect");
    QAction* out = zoomMenu_->addAction(caption(85));
    out->setObjectName("ZoomOut");
    zoomMenu_->addSeparator();
    QAction* exportSelection = zoomMenu_->addAction(caption(86));
    exportSelection->setObjectName("SelectionExport");
    connect(normal, &QAction::triggered, this, with([](Player& p) { p.ZoomNormal(); }));
    connect(select, &QAction::triggered, this, with([](Player& p) { p.ZoomSelect(); }));
    connect(out, &QAction::triggered, this, with([](Player& p) { p.ZoomOut(); }));
    connect(exportSelection, &QAction::triggered, this,
            with([](Player& p) { p.SelectionExport(); }));
}

// Draws the whole panel on every call. As calls can come often, the steps avoid disturbing what is
// already right: a running timer, a drag, filled lists and the text cursor.
void PlayerControls::showPanel(const PlayerPanel& panel) {
    if (panel.clockRunning) {
        // start() on a running timer begins the wait anew. With an interval of 500 ms and a panel
        // every 200 ms, restarting each time would mean the timer never fires, so it is restarted
        // only when stopped or when the interval changes.
        if (!clock_->isActive() || clock_->interval() != panel.clockInterval)
            clock_->start(panel.clockInterval);
    } else {
        clock_->stop();
    }
    // While the user drags the slider the drag owns its value: setting it
    // here, silently, would leave the drag's own change of value nothing to
    // report, and the player's change step would never run.
    if (!speed_->isSliderDown() && speed_->value() != panel.speed) {
        const QSignalBlocker block(speed_);
        speed_->setValue(panel.speed);
    }
    speedFrame_->setTitle(text(panel.speedCaption));
    // Before the clock's first step the button keeps its "Play".
    if (!panel.playCaption.empty()) play_->setText(text(panel.playCaption));
    // Has its own flag apart from controlsEnabled: during an AVI export the other controls are off
    // while this button, then captioned as cancel, must stay clickable.
    play_->setEnabled(panel.playEnabled);
    // The live button and the extra controls are not in this list, so they stay usable when it is
    // switched off; the filter follows its own flag below.
    for (QWidget* w : std::initializer_list<QWidget*>{jumpBack_, jumpForward_, previousDay_,
                                                      nextDay_, speedFrame_, speed_, graphTrack_,
                                                      day_, graphLabel_, position_})
        w->setEnabled(panel.controlsEnabled);
    timeline_->setVisible(panel.controlsEnabled);
    live_->setStyleSheet(panel.liveOn ? "background-color: rgb(255, 0, 0)" : QString());
    progressFrame_->setVisible(panel.progressShown);
    live_->setVisible(!panel.progressShown);
    // The bar's range is 0 to 100, and QProgressBar ignores a value outside it, keeping the last
    // one.
    progress_->setValue(panel.progress);
    {
        // Without the blocker, showing the player's date would come back to it as DayPicked().
        const QSignalBlocker block(day_);
        day_->setDate(dateOf(panel.pickerDate));
    }
    timeline_->setModel(panel.timeline);
    position_->setText(text(panel.positionText));
    position_->setVisible(panel.positionTextVisible);

    // Fills a track list only when its names differ from the panel's, so an unchanged list is not
    // cleared under a user who has it open.
    const auto fill = [&panel](QComboBox* box, int selected) {
        const QSignalBlocker block(box);
        // Counts are compared first, which keeps the index into trackNames in range; the loop then
        // stops at the first difference. Shown A, B against A, C differs at index 1 and is
        // rebuilt.
        bool same = box->count() == static_cast<int>(panel.trackNames.size());
        for (int i = 0; same && i < box->count(); ++i)
            same = box->itemText(i) == text(panel.trackNames[static_cast<std::size_t>(i)]);
        if (!same) {
            box->clear();
            for (const std::u16string& name : panel.trackNames) box->addItem(text(name));
        }
        // Set on every call, since clearing and refilling also changes the current entry.
        box->setCurrentIndex(selected);
    };
    fill(graphTrack_, panel.graphTrack);
    fill(searchTrack_, panel.searchTrack);
    {
        // toggled fires for setChecked() too, so it is blocked here.
        const QSignalBlocker block(caseSensitive_);
        caseSensitive_->setChecked(panel.caseSensitive);
    }
    // setText() moves the cursor to the end. Skipping equal text lets the user keep typing in the
    // middle of the filter while panels arrive.
    if (filter_->text() != text(panel.filterText)) filter_->setText(text(panel.filterText));
    filter_->setEnabled(panel.filterEnabled);
    lock_->setText(text(panel.lockText));
}

// Sets which commands can be chosen before the menu opens; ZoomNormal is left as it is, enabled.
void PlayerControls::showZoomMenu(const ZoomMenuState& menu) {
    for (QAction* action : zoomMenu_->actions()) {
        if (action->objectName() == "ZoomSelect") action->setEnabled(menu.zoomSelect);
        if (action->objectName() == "ZoomOut") action->setEnabled(menu.zoomOut);
        if (action->objectName() == "SelectionExport") action->setEnabled(menu.exportSelection);
    }
    // popup() returns at once, and the chosen command reaches the player later through the
    // action's triggered signal.
    zoomMenu_->popup(QCursor::pos());
}

// Does nothing while the controls are not visible or the button is disabled.
void PlayerControls::focusPlayButton() {
    if (isVisible() && play_->isEnabled()) play_->setFocus();
}

}  // namespace ostrel
