/*
 * Builds the player setup window and keeps its controls in step with one state value. User actions
 * go through run, which lets a step replace state_ and then writes the result back into the
 * controls. Steps that depend on the open players read a new snapshot, and those that change the
 * players read another afterwards. The showing_ flag keeps the dialog's own display from being
 * taken for user input. OK, Cancel and the close box hide the window without resetting state_.
 */
#include "client/playback/setup/player_tool_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/named_control.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/widget_window.h"

namespace ostrel {

PlayerToolDialog::PlayerToolDialog(std::unique_ptr<PlayerToolServices> services,
                                   QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), services_(std::move(services)), mainWindow_(mainWindow) {
    // The controls must exist before wire and LoadLanguage use them. The show called last is the
    // overload that takes a state: it fills in the controls and does not make the window visible.
    build();
    wire();
    LoadLanguage();
    show(state_);
}

PlayerToolDialog::~PlayerToolDialog() = default;

void PlayerToolDialog::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    playerCombo_ = NamedControl<QComboBox>("playerCombo", this);
    newPlayerButton_ = NamedControl<QPushButton>("newPlayerButton", this);
    deletePlayerButton_ = NamedControl<QPushButton>("deletePlayerButton", this);
    top->addWidget(playerCombo_, 1);
    top->addWidget(newPlayerButton_);
    top->addWidget(deletePlayerButton_);
    layout->addLayout(top);

    playerFrame_ = NamedControl<QGroupBox>("playerFrame", this);
    auto* grid = new QGridLayout(playerFrame_);
    nameLabel_ = NamedControl<QLabel>("nameLabel", playerFrame_);
    nameEdit_ = NamedControl<QLineEdit>("nameEdit", playerFrame_);
    grid->addWidget(nameLabel_, 0, 0);
    grid->addWidget(nameEdit_, 0, 1, 1, 3);
    trackLabel_ = NamedControl<QLabel>("trackLabel", playerFrame_);
    trackCombo_ = NamedControl<QComboBox>("trackCombo", playerFrame_);
    addTrackButton_ = NamedControl<QPushButton>("addTrackButton", playerFrame_);
    deleteTrackButton_ = NamedControl<QPushButton>("deleteTrackButton", playerFrame_);
    grid->addWidget(trackLabel_, 1, 0);
    grid->addWidget(trackCombo_, 1, 1);
    grid->addWidget(addTrackButton_, 1, 2);
    grid->addWidget(deleteTrackButton_, 1, 3);

    // Nested in playerFrame_, so Qt disables the whole track group along with the player frame.
    trackFrame_ = NamedControl<QGroupBox>("trackFrame", playerFrame_);
    auto* trackGrid = new QGridLayout(trackFrame_);
    sourceOption_ = NamedControl<QRadioButton>("sourceOption", trackFrame_);
    sourceCombo_ = NamedControl<QComboBox>("sourceCombo", trackFrame_);
    fileOption_ = NamedControl<QRadioButton>("fileOption", trackFrame_);
    filePathEdit_ = NamedControl<QLineEdit>("filePathEdit", trackFrame_);
    chooseFileButton_ = NamedControl<QPushButton>("chooseFileButton", "...", trackFrame_);
    trackGrid->addWidget(sourceOption_, 0, 0);
    trackGrid->addWidget(sourceCombo_, 0, 1, 1, 2);
    trackGrid->addWidget(fileOption_, 1, 0);
    trackGrid->addWidget(filePathEdit_, 1, 1);
    trackGrid->addWidget(chooseFileButton_, 1, 2);
    grid->addWidget(trackFrame_, 2, 0, 1, 4);
    layout->addWidget(playerFrame_);

    auto* buttons = new QHBoxLayout;
    okButton_ = NamedControl<QPushButton>("okButton", this);
    cancelButton_ = NamedControl<QPushButton>("cancelButton", this);
    applyButton_ = NamedControl<QPushButton>("applyButton", this);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(applyButton_);
    layout->addLayout(buttons);

    keys_.WatchWithChildren(*this);
    SelectAllOnFocus(*nameEdit_);
}

// A step may let events run, for example while a new player opens, and the dialog can be destroyed
// meanwhile; the QPointer then reads null and state_ is not touched again. showing_ is false while
// a step runs, so a run nested in it, such as SetFile called from the browser, still takes effect.
template <typename Step>
void PlayerToolDialog::run(Step step) {
    if (showing_) return;  // the dialog's own display of the state
    QPointer<PlayerToolDialog> alive(this);
    step();
    if (alive) show(state_);
}

PlayerToolSnapshot PlayerToolDialog::snapshot() const { return ReadPlayerToolSnapshot(*services_); }

void PlayerToolDialog::wire() {
    // Qt reports a cleared choice as -1; the three choosing steps return the state unchanged for
    // it.
    connect(playerCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        run([this, i] { state_ = player_tool::ChoosePlayer(state_, snapshot(), i); });
    });
    connect(trackCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        run([this, i] { state_ = player_tool::ChooseTrack(state_, snapshot(), i); });
    });
    connect(sourceCombo_, &QComboBox::currentIndexChanged, this,
            [this](int i) { run([this, i] { state_ = player_tool::ChooseSource(state_, i); }); });
    // textChanged also fires for setText, so show blocks this box's signals while writing the
    // name. textEdited and clicked, used below, fire only for the user's own actions and need no
    // blocker.
    connect(nameEdit_, &QLineEdit::textChanged, this, [this](const QString& s) {
        run([this, n = fromDisplayText(s)] { state_ = player_tool::NameEdited(state_, n); });
    });
    connect(filePathEdit_, &QLineEdit::textEdited, this, [this](const QString& s) {
        run([this, p = fromDisplayText(s)] { state_ = player_tool::FilePathEdited(state_, p); });
    });
    connect(sourceOption_, &QRadioButton::clicked, this,
            [this] { run([this] { state_ = player_tool::ChooseSourceOption(state_); }); });
    connect(fileOption_, &QRadioButton::clicked, this,
            [this] { run([this] { state_ = player_tool::ChooseFileOption(state_); }); });
    connect(chooseFileButton_, &QPushButton::clicked, this,
            [this] { run([this] { services_->RunBrowser(); }); });
    connect(addTrackButton_, &QPushButton::clicked, this, [this] { run([this] { addTrack(); }); });
    connect(deleteTrackButton_, &QPushButton::clicked, this,
            [this] { run([this] { deleteTrack(); }); });
    connect(newPlayerButton_, &QPushButton::clicked, this, [this] {
        run([this] { newPlayer(); });
        QCoreApplication::processEvents();
        // The new player took the keys as it opened.
        FocusWidget(this);
    });
    connect(deletePlayerButton_, &QPushButton::clicked, this,
            [this] { run([this] { deletePlayer(); }); });
    connect(okButton_, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { ApplyClick(); });
}

// AddTrack answers with a position counted from 1, while the state counts from 0: a third track
// comes back as 3 and is shown at 2. The second snapshot is read after the call so that it holds
// the new track.
void PlayerToolDialog::addTrack() {
    const std::int16_t slot = player_tool::ChosenSlot(state_, snapshot());
    if (slot < 1) return;
    const std::int16_t added = services_->AddTrack(slot);
    state_ = player_tool::TracksEdited(state_, snapshot(), added - 1);
}

// The player loses the track at once, not on Apply; what waits for Apply is the reload. A track of
// 0 skips the deletion, but the list is still read again.
void PlayerToolDialog::deleteTrack() {
    const std::optional<PlayerToolTrackDelete> chosen =
        player_tool::DeleteTrack(state_, snapshot());
    if (!chosen) return;
    if (chosen->track >= 1) services_->DeleteTrack(chosen->slot, chosen->track);
    state_ = player_tool::TracksEdited(state_, snapshot(), 0);
}

void PlayerToolDialog::apply() {
    const std::optional<player_tool::Applied> applied = player_tool::TakeApply(state_, snapshot());
    if (!applied) return;
    // Stored before the write, so that if events run during it and lead back here, Apply is
    // already disabled and nothing is written twice.
    state_ = applied->state;
    if (applied->write) WritePlayerToolApply(*services_, *applied->write);
    // The same position again, as the players now are.
    state_ = player_tool::Switch(state_, snapshot(), static_cast<std::int16_t>(state_.player));
}

void PlayerToolDialog::newPlayer() {
    const std::optional<std::int16_t> position = OpenNewPlayer(*services_);
    if (position) state_ = player_tool::Switch(state_, snapshot(), *position);
}

void PlayerToolDialog::deletePlayer() {
    const std::int16_t slot = player_tool::ChosenSlot(state_, snapshot());
    if (slot < 1) return;
    services_->ClosePlayer(slot);
    // The snapshot is read after closing, so position 0 is the first player left; with none left,
    // Switch sets the position to -1.
    state_ = player_tool::Switch(state_, snapshot(), 0);
}

void PlayerToolDialog::show(const PlayerToolState& s) {
    showing_ = true;
    // Clearing and refilling a box changes its current index on the way, and the blocker keeps
    // those changes from reaching the handlers. Qt makes the first item added to an empty box
    // current, so a chosen of -1 has to be set explicitly to leave nothing selected.
    const auto fill = [](QComboBox* box, const std::vector<ByteString>& items, int chosen) {
        const QSignalBlocker block(box);
        box->clear();
        for (const ByteString& item : items) box->addItem(toDisplayText(item));
        box->setCurrentIndex(chosen);
    };
    fill(playerCombo_, s.players, s.player);
    fill(trackCombo_, s.tracks, s.track);
    fill(sourceCombo_, s.sources, s.source);
    {
        const QSignalBlocker block(nameEdit_);
        // Written only when different, because setText moves the cursor to the end: otherwise a
        // letter typed in the middle of a name would throw the cursor there.
        if (fromDisplayText(nameEdit_->text()) != s.name) nameEdit_->setText(toDisplayText(s.name));
    }
    if (fromDisplayText(filePathEdit_->text()) != s.filePath)
        filePathEdit_->setText(toDisplayText(s.filePath));
    // Qt refuses to uncheck the checked button of an exclusive pair; it gives way when the other
    // is checked. One of these two calls always checks, so the pair ends up right for either
    // value.
    sourceOption_->setChecked(!s.fileOption);
    fileOption_->setChecked(s.fileOption);
    deletePlayerButton_->setEnabled(s.deletePlayerEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{playerFrame_, nameEdit_, trackCombo_,
                                                      addTrackButton_, nameLabel_, trackLabel_})
        w->setEnabled(s.playerControlsEnabled);
    deleteTrackButton_->setEnabled(s.playerControlsEnabled && s.deleteTrackEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{trackFrame_, sourceOption_, fileOption_})
        w->setEnabled(s.trackControlsEnabled);
    sourceCombo_->setEnabled(s.trackControlsEnabled && s.sourceListEnabled);
    filePathEdit_->setEnabled(s.trackControlsEnabled && s.fileEnabled);
    chooseFileButton_->setEnabled(s.trackControlsEnabled && s.fileEnabled);
    applyButton_->setEnabled(s.applyEnabled);
    showing_ = false;
}

// Corrects the caller's position in place: 5 with two players open becomes 0. One snapshot serves
// both the correction and the display, so both see the same players. With none open the caller
// gets 0 while state_.player is -1.
void PlayerToolDialog::Switch(std::int16_t& position) {
    const PlayerToolSnapshot open = snapshot();
    position = player_tool::PlayerPosition(open, position);
    state_ = player_tool::Switch(state_, open, position);
    show(state_);
    if (ToolWindowOutOfSight(*this, services_->SingleWindowMode()))
        ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
}

// Touches texts only, so it can run again for another language without losing edits.
void PlayerToolDialog::LoadLanguage() {
    setWindowTitle(uiText(87));
    newPlayerButton_->setText(uiText(53));
    deletePlayerButton_->setText(uiText(54));
    playerFrame_->setTitle(uiText(49));
    nameLabel_->setText(uiText(88));
    trackLabel_->setText(uiText(75));
    addTrackButton_->setText(uiText(71));
    deleteTrackButton_->setText(uiText(54));
    trackFrame_->setTitle(uiText(89));
    sourceOption_->setText(uiText(90));
    fileOption_->setText(uiText(91));
    okButton_->setText(uiText(1));
    cancelButton_->setText(uiText(70));
    applyButton_->setText(uiText(57));
}

void PlayerToolDialog::SetFile(ByteView path, std::int32_t dateCode) {
    run([this, p = ByteString(path), dateCode] {
        state_ = player_tool::SetFile(state_, p, dateCode);
    });
}

void PlayerToolDialog::ApplyClick() {
    run([this] { apply(); });
}

void PlayerToolDialog::hideToMain() {
    // Hidden first, because the tool bar update depends on whether the dialog is visible.
    hide();
    services_->UpdateToolBar();
    services_->MainWindowToFront();
}

// Hides the window even when there was nothing to apply, unless the apply step led to the dialog's
// destruction.
void PlayerToolDialog::OkClick() {
    QPointer<PlayerToolDialog> alive(this);
    ApplyClick();
    if (alive) hideToMain();
}

// Undoes nothing: tracks added or deleted and players opened or closed have already changed, and
// unapplied edits stay in state_ until a later step replaces them.
void PlayerToolDialog::CancelClick() { hideToMain(); }

void PlayerToolDialog::closeEvent(QCloseEvent* event) {
    // The close box hides the dialog; the program's own close unloads it.
    event->ignore();
    // Unlike Cancel, this does not bring the main window to the front.
    hide();
    services_->UpdateToolBar();
}

}  // namespace ostrel
