/*
 * Puts a PlayerToolState on screen and turns what the user does into steps of PlayerToolLogic. A
 * widget's signal goes through run(), which lets the logic do one step and then shows the
 * resulting state again, so the widgets follow the logic and not the other way round. The logic
 * reaches the players through a services adapter that looks them up in AppMod by slot. While the
 * state is being shown, showing_ keeps run() from starting another step. A holder at the end wraps
 * the dialog as the PlayerToolWindow that MakePlayerToolWindow returns.
 */
#include "client/session/player_tool_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/commands/hot_keys.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }
QString shown(const ByteString& s) { return QString::fromStdU16String(bytesToText(s)); }
// The reverse of shown(). The logic keeps its text as bytes, so what is typed is converted before
// it is handed over or compared with the state.
ByteString typed(const QString& s) { return textToBytes(s.toStdU16String()); }

// The client state and its players, as the dialog sees them.
class AppModPlayerToolServices final : public PlayerToolServices {
public:
    explicit AppModPlayerToolServices(AppMod& app) : app_(app) {}

    std::int16_t LastPlayerSlot() const override { return app_.players().LastPlayerSlot(); }
    bool HasPlayer(std::int16_t slot) const override {
        return app_.players().Player(slot) != nullptr;
    }
    std::int16_t PlayerIndexAtOrdinal(std::int16_t k) const override {
        return app_.players().PlayerIndexAtOrdinal(k);
    }
    std::int16_t PlayerOrdinal(std::int16_t slot) const override {
        return app_.players().PlayerOrdinal(slot);
    }
    std::int16_t CreatePlayer() override { return app_.players().CreatePlayer(); }
    void ClosePlayer(std::int16_t slot) override { app_.players().ClosePlayer(slot); }
    ByteString ServerAddress() const override { return app_.login().ServerAddress(); }
    std::int32_t ServerPort() const override { return app_.login().ServerPort(); }
    ByteString PlayerWord() const override { return textToBytes(Translation::GetText(17)); }
    // Walks the receiver pool from 1 up to and including LastIndex(), so the result keeps pool
    // order. A receiver that a player owns is passed over, which keeps a player's own stream from
    // being offered as a live source.
    std::vector<Source> LiveSources() const override {
        std::vector<Source> out;
        for (std::int16_t r = 1; r <= app_.receivers().LastIndex(); ++r) {
            if (!app_.receivers().IsReceiverInUse(r) || app_.players().IsReceiverOwnedByPlayer(r))
                continue;
            if (const PooledReceiver* rec = app_.receivers().Receiver(r))
                out.push_back(Source{ByteString(rec->GetSrcName()), rec->GetSrcID()});
        }
        return out;
    }

    // The player is looked up anew on each call and no pointer is kept, so a slot whose player has
    // gone gives an empty name. The other per-player methods follow the same pattern.
    ByteString GetMyName(std::int16_t slot) const override {
        const PlayerWindow* p = app_.players().Player(slot);
        return p != nullptr ? p->GetMyName() : ByteString();
    }
    void SetPlayerName(std::int16_t slot, ByteView name) override {
        if (PlayerWindow* p = app_.players().Player(slot)) p->SetPlayerName(name);
    }
    // Zero for a missing player means that a loop over its tracks does nothing.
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
    // A missing player gives -1, so the result has to be checked before it is used as a track.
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
        // The returned object lives to the end of the method, so both the lookup and the reload
        // happen while it is held. It has to stay a named variable: a temporary would end with
        // this line.
        auto scope = app_.players().PlayerHandler();
        if (PlayerWindow* p = app_.players().Player(slot)) p->Reload(createMonitors);
    }
    // The slot serves twice: it finds the player window and is also passed on to it.
    void InitPlayer(std::int16_t slot, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        if (PlayerWindow* p = app_.players().Player(slot))
            p->InitPlayer(slot, name, host, port, live);
    }
    // Runs waiting events in the middle of a logic step. Handlers of this dialog or of other
    // windows can run before it returns, which is why run() watches whether the dialog still
    // exists.
    void PumpEvents() override { QCoreApplication::processEvents(); }
    void RunBrowser() override { app_.tools().Browser().RunBrowser(1); }

private:
    AppMod& app_;
};

}  // namespace

// logic_ keeps a reference to *services_, so services_ has to be declared before logic_ in the
// class: members are built in that order and destroyed in reverse.
PlayerToolDialog::PlayerToolDialog(AppMod& app, QWidget* mainWindow, MainWindowHooks* hooks)
    : QWidget(mainWindow, Qt::Window),
      app_(app),
      mainWindow_(mainWindow),
      hooks_(hooks),
      services_(std::make_unique<AppModPlayerToolServices>(app)),
      logic_(*services_) {
    // The widgets must exist before wire() connects them and LoadLanguage() sets their captions.
    build();
    wire();
    LoadLanguage();
    // This is the class's own show(), which fills the widgets from the state. It does not make the
    // window visible; Switch() does that.
    show(logic_.state());
}

PlayerToolDialog::~PlayerToolDialog() = default;

// Each widget has a parent that deletes it, so the member pointers own nothing. The object names
// match the control names used in the comments of PlayerToolState.
void PlayerToolDialog::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton(this);
    command2_->setObjectName("Command2");
    top->addWidget(combo1_, 1);
    top->addWidget(command1_);
    top->addWidget(command2_);
    layout->addLayout(top);

    frame1_ = new QGroupBox(this);
    frame1_->setObjectName("Frame1");
    auto* grid = new QGridLayout(frame1_);
    label1_ = new QLabel(frame1_);
    label1_->setObjectName("Label1");
    text1_ = new QLineEdit(frame1_);
    text1_->setObjectName("Text1");
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(text1_, 0, 1, 1, 3);
    label2_ = new QLabel(frame1_);
    label2_->setObjectName("Label2");
    combo2_ = new QComboBox(frame1_);
    combo2_->setObjectName("Combo2");
    command3_ = new QPushButton(frame1_);
    command3_->setObjectName("Command3");
    command4_ = new QPushButton(frame1_);
    command4_->setObjectName("Command4");
    grid->addWidget(label2_, 1, 0);
    grid->addWidget(combo2_, 1, 1);
    grid->addWidget(command3_, 1, 2);
    grid->addWidget(command4_, 1, 3);

    // Frame2 sits inside Frame1, so disabling Frame1 also disables the track controls, whatever
    // their own setting is.
    frame2_ = new QGroupBox(frame1_);
    frame2_->setObjectName("Frame2");
    auto* trackGrid = new QGridLayout(frame2_);
    option1_ = new QRadioButton(frame2_);
    option1_->setObjectName("Option1");
    combo3_ = new QComboBox(frame2_);
    combo3_->setObjectName("Combo3");
    option2_ = new QRadioButton(frame2_);
    option2_->setObjectName("Option2");
    text2_ = new QLineEdit(frame2_);
    text2_->setObjectName("Text2");
    command5_ = new QPushButton("...", frame2_);
    command5_->setObjectName("Command5");
    trackGrid->addWidget(option1_, 0, 0);
    trackGrid->addWidget(combo3_, 0, 1, 1, 2);
    trackGrid->addWidget(option2_, 1, 0);
    trackGrid->addWidget(text2_, 1, 1);
    trackGrid->addWidget(command5_, 1, 2);
    grid->addWidget(frame2_, 2, 0, 1, 4);
    layout->addWidget(frame1_);

    auto* buttons = new QHBoxLayout;
    command6_ = new QPushButton(this);
    command6_->setObjectName("Command6");
    command7_ = new QPushButton(this);
    command7_->setObjectName("Command7");
    command8_ = new QPushButton(this);
    command8_->setObjectName("Command8");
    buttons->addStretch(1);
    buttons->addWidget(command6_);
    buttons->addWidget(command7_);
    buttons->addWidget(command8_);
    layout->addLayout(buttons);

    // Has to come last, as findChildren() finds only widgets that already exist. Key events go to
    // the focused child and not first to the dialog, so each child needs the filter as well.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// The way from a signal to the logic and back. Choosing the third entry of Combo2, for example,
// gives index 2, calls ChooseTrack(2) and then shows the state that this leaves.
template <typename Step>
void PlayerToolDialog::run(Step step) {
    if (showing_) return;  // the dialog's own display of the state
    QPointer<PlayerToolDialog> alive(this);
    step(logic_);
    // A step may pump events, and one of them may destroy the dialog. The QPointer is null then,
    // and no member may be touched any more.
    if (alive) show(logic_.state());
}

void PlayerToolDialog::wire() {
    connect(combo1_, &QComboBox::currentIndexChanged, this,
            [this](int i) { run([i](PlayerToolLogic& l) { l.ChoosePlayer(i); }); });
    connect(combo2_, &QComboBox::currentIndexChanged, this,
            [this](int i) { run([i](PlayerToolLogic& l) { l.ChooseTrack(i); }); });
    connect(combo3_, &QComboBox::currentIndexChanged, this,
            [this](int i) { run([i](PlayerToolLogic& l) { l.ChooseSource(i); }); });
    // textChanged also fires when the program sets the text, so show() has to block this signal.
    // The converted bytes are held in the capture and outlive the view that NameEdited() receives.
    connect(text1_, &QLineEdit::textChanged, this, [this](const QString& s) {
        run([n = typed(s)](PlayerToolLogic& l) { l.NameEdited(n); });
    });
    // textEdited fires for the user's typing only, so show() can set Text2 without blocking
    // signals.
    connect(text2_, &QLineEdit::textEdited, this, [this](const QString& s) {
        run([p = typed(s)](PlayerToolLogic& l) { l.FilePathEdited(p); });
    });
    // clicked is not emitted by setChecked(), so showing the state does not count as a choice of
    // the option.
    connect(option1_, &QRadioButton::clicked, this,
            [this] { run([](PlayerToolLogic& l) { l.ChooseSourceOption(); }); });
    connect(option2_, &QRadioButton::clicked, this,
            [this] { run([](PlayerToolLogic& l) { l.ChooseFileOption(); }); });
    connect(command5_, &QPushButton::clicked, this,
            [this] { run([](PlayerToolLogic& l) { l.ChooseFile(); }); });
    connect(command3_, &QPushButton::clicked, this,
            [this] { run([](PlayerToolLogic& l) { l.AddTrackClick(); }); });
    connect(command4_, &QPushButton::clicked, this,
            [this] { run([](PlayerToolLogic& l) { l.DeleteTrackClick(); }); });
    connect(command1_, &QPushButton::clicked, this, [this] {
        run([](PlayerToolLogic& l) { l.NewClick(); });
        // Waiting events are handled before the dialog is raised, so that window changes they
        // bring come first and the dialog ends up in front.
        QCoreApplication::processEvents();
        raise();
        activateWindow();
    });
    connect(command2_, &QPushButton::clicked, this,
            [this] { run([](PlayerToolLogic& l) { l.DeletePlayerClick(); }); });
    connect(command6_, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(command7_, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(command8_, &QPushButton::clicked, this, [this] { ApplyClick(); });
}

void PlayerToolDialog::show(const PlayerToolState& s) {
    showing_ = true;
    // Signals are blocked because refilling a combo box moves its index. With three items and item
    // 2 chosen, it would report -1, then 0, then 2, each looking like a choice by the user.
    const auto fill = [](QComboBox* box, const std::vector<ByteString>& items, int chosen) {
        const QSignalBlocker block(box);
        box->clear();
        for (const ByteString& item : items) box->addItem(shown(item));
        // Needed even when nothing is chosen: adding the first item to an empty box selects it,
        // and -1 takes that back.
        box->setCurrentIndex(chosen);
    };
    fill(combo1_, s.players, s.player);
    fill(combo2_, s.tracks, s.track);
    fill(combo3_, s.sources, s.source);
    {
        const QSignalBlocker block(text1_);
        // The text is set only when it differs. This runs after each keystroke, and setText()
        // would move the cursor to the end while the user types in the middle of a name.
        if (typed(text1_->text()) != s.name) text1_->setText(shown(s.name));
    }
    if (typed(text2_->text()) != s.filePath) text2_->setText(shown(s.filePath));
    // The two buttons share a parent and exclude each other. Qt ignores unchecking the checked
    // one, so a change to the file option takes effect on the next line, where checking Option2
    // clears Option1.
    option1_->setChecked(!s.fileOption);
    option2_->setChecked(s.fileOption);
    command2_->setEnabled(s.deletePlayerEnabled);
    for (QWidget* w :
         std::initializer_list<QWidget*>{frame1_, text1_, combo2_, command3_, label1_, label2_})
        w->setEnabled(s.playerControlsEnabled);
    // Both flags must hold: deleteTrackEnabled alone does not enable the button while the player
    // controls are off. The track controls below combine their flags in the same way.
    command4_->setEnabled(s.playerControlsEnabled && s.deleteTrackEnabled);
    for (QWidget* w : std::initializer_list<QWidget*>{frame2_, option1_, option2_})
        w->setEnabled(s.trackControlsEnabled);
    combo3_->setEnabled(s.trackControlsEnabled && s.sourceListEnabled);
    text2_->setEnabled(s.trackControlsEnabled && s.fileEnabled);
    command5_->setEnabled(s.trackControlsEnabled && s.fileEnabled);
    command8_->setEnabled(s.applyEnabled);
    showing_ = false;
}

// The logic may correct position, and the caller sees the corrected value. The widgets are filled
// before the window opens, and a dialog that is already visible is only refreshed.
void PlayerToolDialog::Switch(std::int16_t& position) {
    logic_.Switch(position);
    show(logic_.state());
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, app_.monitors().SingleWindowMode());
}

// Sets captions only, so it can be called again after a change of language. List entries come from
// the logic's state and stay as they are. Text 54 serves both Command2 and Command4.
void PlayerToolDialog::LoadLanguage() {
    setWindowTitle(caption(87));
    command1_->setText(caption(53));
    command2_->setText(caption(54));
    frame1_->setTitle(caption(49));
    label1_->setText(caption(88));
    label2_->setText(caption(75));
    command3_->setText(caption(71));
    command4_->setText(caption(54));
    frame2_->setTitle(caption(89));
    option1_->setText(caption(90));
    option2_->setText(caption(91));
    command6_->setText(caption(1));
    command7_->setText(caption(70));
    command8_->setText(caption(57));
}

// The path is copied into the step, so the step does not depend on the caller's buffer. As with a
// user action, the call is dropped while the state is being shown.
void PlayerToolDialog::SetFile(ByteView path, std::int32_t dateCode) {
    run([p = ByteString(path), dateCode](PlayerToolLogic& l) { l.SetFile(p, dateCode); });
}

void PlayerToolDialog::ApplyClick() {
    run([](PlayerToolLogic& l) { l.Apply(); });
}

// The dialog is hidden before the hooks are called, so the tool bar update already finds it
// hidden.
void PlayerToolDialog::hideToMain() {
    hide();
    if (hooks_ != nullptr) {
        hooks_->UpdateToolBar();
        hooks_->TakeFocus();
    }
}

// Calls Apply whether or not the Apply button is enabled; what there is to do is left to the
// logic. The dialog is hidden only if it outlived that step.
void PlayerToolDialog::OkClick() {
    QPointer<PlayerToolDialog> alive(this);
    ApplyClick();
    if (alive) hideToMain();
}

// The logic is not told, so edits that were not applied stay in its state until a later step
// replaces them.
void PlayerToolDialog::CancelClick() { hideToMain(); }

void PlayerToolDialog::closeEvent(QCloseEvent* event) {
    // The close box hides the dialog; the program's own close unloads it.
    event->ignore();
    hide();
    // Unlike hideToMain(), this does not ask the main window to take the focus.
    if (hooks_ != nullptr) hooks_->UpdateToolBar();
}

bool PlayerToolDialog::eventFilter(QObject* watched, QEvent* event) {
    // An empty result means that keys_ has not decided about the event, which then takes the
    // normal way. A value is final, and true keeps the event from the watched widget.
    if (const std::optional<bool> consumed = keys_.Filter(watched, event, {text1_}))
        return *consumed;
    return QWidget::eventFilter(watched, event);
}

namespace {

// Passes the calls of the PlayerToolWindow interface on to the dialog. Each call asks widget()
// again and does nothing when it returns null.
class PlayerToolHolder final : public ToolWindowHolder<PlayerToolWindow, PlayerToolDialog> {
public:
    PlayerToolHolder(AppMod& app, QWidget* mainWindow, MainWindowHooks* hooks)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new PlayerToolDialog(app, mainWindow, hooks)) {}

    // position is a copy here, so the correction made by the dialog does not reach the caller.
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
                                                       MainWindowHooks* hooks) {
    return std::make_unique<PlayerToolHolder>(app, mainWindow, hooks);
}

PlayerToolDialog* PlayerToolDialogOf(PlayerToolWindow& window) {
    // The cast is checked at run time, so a PlayerToolWindow of another class gives null.
    auto* holder = dynamic_cast<PlayerToolHolder*>(&window);
    return holder != nullptr ? holder->dialog() : nullptr;
}

}  // namespace ostrel
