/*
 * Shows the properties of one open monitor in Qt controls and writes them back to the client
 * state. Switch lists monitors and sources afresh, monitor_tool::Switch turns the lists into a
 * MonitorToolState, and showState puts that state into the controls. User edits go through
 * changed, which marks state_ and enables Apply; ApplyClick then reads the controls into state_
 * and hands what TakeApply returns to ApplyMonitorProperties. The lists may be out of date by the
 * time a button is pressed, so slots and receivers are checked again before use.
 */
#include "client/session/monitor_tool.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

QString toQt(ByteView text) { return QString::fromStdU16String(bytesToText(text)); }
ByteString fromQt(const QString& text) { return textToBytes(text.toStdU16String()); }

// The number is the slot, so slot 3 gives "Monitor 3"; the word does not go through Translation.
ByteString DefaultName(std::int16_t n) { return "Monitor " + std::to_string(n); }

}  // namespace

// --- the client state's side ---

std::vector<MonitorToolMonitor> ListMonitors(const AppMod& app) {
    std::vector<MonitorToolMonitor> list;
    if (app.monitors().SingleWindowMode()) {
        const SWMonitorLib& wall = app.monitors().wall();
        // Slots count from 1 and may have gaps, so an entry's place in the list is not its slot:
        // with tiles 1 and 3 in use, entry 1 carries slot 3. Callers go by the stored slot.
        for (std::int16_t n = 1; n <= wall.LastTileIndex(); ++n) {
            if (!wall.IsTileInUse(n)) continue;
            const TSWMonitor& tile = *wall.Tile(n);
            list.push_back({n, tile.name, tile.ReceiverIndex, tile.Volume, tile.MonitorType,
                            tile.TextAppendMode});
        }
        return list;
    }
    for (std::int16_t n = 1; n <= app.monitors().LastMonitorSlot(); ++n) {
        const MonitorWindow* window = app.monitors().Monitor(n);
        if (window == nullptr) continue;
        list.push_back({n, window->GetMonitorName(), window->GetReceiver(), window->GetVolume(),
                        window->GetMonitorType(), window->GetTextAppendMode()});
    }
    return list;
}

std::vector<MonitorToolSource> ListSources(const AppMod& app) {
    std::vector<MonitorToolSource> list;
    for (std::int16_t i = 1; i <= app.receivers().LastIndex(); ++i) {
        if (app.receivers().IsReceiverInUse(i))
            list.push_back({i, app.receivers().Receiver(i)->GetSrcName()});
    }
    return list;
}

void ApplyMonitorProperties(AppMod& app, const MonitorToolApply& values) {
    // The list was filled earlier: a receiver freed since then shows nothing.
    const std::int16_t receiver =
        app.receivers().IsReceiverInUse(values.receiver) ? values.receiver : -1;
    // The size modes are 0, 1 and 2; a larger value such as 3 falls back to 0, auto size.
    const std::uint8_t sizeMode = values.sizeMode <= 2 ? values.sizeMode : 0;
    if (app.monitors().SingleWindowMode()) {
        SWMonitorLib& wall = app.monitors().wall();
        // The tile may have been closed since the dialog listed it; leaving here means nothing has
        // been written yet.
        if (!wall.IsTileInUse(values.slot)) return;
        TSWMonitor& tile = *wall.Tile(values.slot);
        tile.name = values.name;
        tile.MonitorType = sizeMode;
        tile.TextAppendMode = values.textMode;
        // The text mode is kept on the monitor and on its receiver, so both are written; with -1
        // there is no receiver to tell.
        if (receiver != -1) app.receivers().Receiver(receiver)->SetTextAppendMode(values.textMode);
        tile.Checked = false;
        wall.SetSwMonitorReceiver(values.slot, receiver, false, -1);
        // The volume is addressed by receiver, not by slot, so the tile is bound to its receiver
        // first.
        app.monitors().SetReceiverMonitorsVolume(receiver, values.volume);
        return;
    }
    MonitorWindow* window = app.monitors().Monitor(values.slot);
    if (window == nullptr) return;
    window->SetReceiver(receiver);
    app.monitors().SetReceiverMonitorsVolume(receiver, values.volume);
    window->SetMonitorName(values.name);
    window->SetMonitorType(sizeMode);
    window->SetTextAppendMode(values.textMode);
    if (receiver != -1) app.receivers().Receiver(receiver)->SetTextAppendMode(values.textMode);
}

std::int16_t OpenNewMonitor(AppMod& app) {
    const std::int16_t n = app.monitors().CreateMonitor();
    // Without this check -1 would be used as a slot below.
    if (n == -1) return -1;
    if (app.monitors().SingleWindowMode()) {
        TSWMonitor& tile = *app.monitors().wall().Tile(n);
        // Each new tile starts with this same frame, so two made in a row lie on top of each other
        // until one is moved.
        tile.Width = 320;
        tile.Height = 240;
        tile.Left = 100;
        tile.Top = 100;
        tile.MonitorType = 0;
        tile.name = DefaultName(n);
        app.monitors().wall().SetSwMonitorReceiver(n, -1, false, -1);
    } else if (MonitorWindow* window = app.monitors().Monitor(n)) {
        // InitMonitor sets the window's slot and defaults, so it comes before the calls that set
        // single properties.
        window->InitMonitor(n, DefaultName(n));
        window->SetReceiver(-1);
        window->SetInterval(100);
    }
    return n;
}

// --- the dialog ---

MonitorToolDialog::MonitorToolDialog(AppMod& app, QWidget* mainWindow, MonitorToolHooks hooks)
    : QWidget(mainWindow, Qt::Window),
      app_(app),
      mainWindow_(mainWindow),
      hooks_(std::move(hooks)) {
    auto* layout = new QVBoxLayout(this);  // owned by the dialog
    combo1_ = new QComboBox(this);
    layout->addWidget(combo1_);

    frame1_ = new QGroupBox(this);
    auto* properties = new QGridLayout(frame1_);
    label2_ = new QLabel(frame1_);
    text1_ = new QLineEdit(frame1_);
    label1_ = new QLabel(frame1_);
    combo2_ = new QComboBox(frame1_);
    properties->addWidget(label2_, 0, 0);
    properties->addWidget(text1_, 0, 1);
    properties->addWidget(label1_, 1, 0);
    properties->addWidget(combo2_, 1, 1);
    layout->addWidget(frame1_);

    auto* modes = new QHBoxLayout;  // owned by the layout
    frame2_ = new QGroupBox(this);
    frame4_ = new QGroupBox(this);
    for (QGroupBox* frame : {frame2_, frame4_}) {
        auto* column = new QVBoxLayout(frame);
        // options_ holds both groups in one array: 0 to 2 are the size modes in frame2_, 3 to 5
        // the text modes in frame4_. Qt makes radio buttons with the same parent exclusive, so the
        // separate frames let each group keep its own choice.
        const int first = frame == frame2_ ? 0 : 3;
        for (int k = first; k < first + 3; ++k) {
            auto* option = new QRadioButton(frame);
            options_[static_cast<std::size_t>(k)] = option;
            column->addWidget(option);
            connect(option, &QRadioButton::clicked, this, [this] { changed(); });
        }
        modes->addWidget(frame);
    }
    layout->addLayout(modes);

    frame3_ = new QGroupBox(this);
    auto* volume = new QVBoxLayout(frame3_);
    slider_ = new QSlider(Qt::Horizontal, frame3_);
    // QSlider clamps setValue to this range, and ApplyClick reads the clamped value back.
    slider_->setRange(0, monitor_tool::kSliderMax);
    volume->addWidget(slider_);
    layout->addWidget(frame3_);

    auto* buttons = new QHBoxLayout;  // owned by the layout
    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    apply_ = new QPushButton(this);
    new_ = new QPushButton(this);
    delete_ = new QPushButton(this);
    for (QPushButton* button : {ok_, cancel_, apply_, new_, delete_}) buttons->addWidget(button);
    layout->addLayout(buttons);

    // activated and textEdited fire for user input, not for setCurrentIndex or setText. The
    // slider's valueChanged also fires on setValue, which is why changed has to look at showing_.
    connect(combo1_, &QComboBox::activated, this, [this](int entry) { selectMonitor(entry); });
    connect(combo2_, &QComboBox::activated, this, [this] { changed(); });
    connect(text1_, &QLineEdit::textEdited, this, [this] { changed(); });
    connect(slider_, &QSlider::valueChanged, this, [this] { changed(); });
    connect(ok_, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(apply_, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(new_, &QPushButton::clicked, this, [this] { NewClick(); });
    connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });

    installEventFilter(this);
    // Key events go to the child that has the focus, so the filter is put on the children as well
    // as the dialog. This must follow the creation of the controls: a child added later would not
    // be filtered.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    // Writes to the labels, frames and buttons, so they must exist by now. It touches captions
    // alone and can be called again without disturbing the values shown.
    LoadLanguage();
    showState(state_);
}

MonitorToolDialog::~MonitorToolDialog() = default;

void MonitorToolDialog::LoadLanguage() {
    setWindowTitle(caption(58));
    frame1_->setTitle(caption(49));
    label2_->setText(caption(59));
    label1_->setText(caption(60));
    frame2_->setTitle(caption(61));
    options_[0]->setText(caption(62));
    options_[1]->setText(caption(63));
    options_[2]->setText(caption(64));
    frame4_->setTitle(caption(65));
    options_[3]->setText(caption(66));
    options_[4]->setText(caption(67));
    options_[5]->setText(caption(68));
    frame3_->setTitle(caption(69));
    ok_->setText(caption(1));
    cancel_->setText(caption(70));
    apply_->setText(caption(57));
    new_->setText(caption(53));
    delete_->setText(caption(54));
}

void MonitorToolDialog::Switch(int position) {
    // The state is rebuilt from the live lists, so edits that were not applied are dropped, even
    // when the dialog is already visible.
    showState(monitor_tool::Switch(ListMonitors(app_), ListSources(app_), position));
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, app_.monitors().SingleWindowMode());
}

void MonitorToolDialog::showState(const MonitorToolState& s) {
    // Filling the controls is no change of the user's.
    showing_ = true;
    // The constructor passes state_ itself, so s may be the same object; this is then a
    // self-assignment and the reads from s below still hold.
    state_ = s;
    combo1_->clear();
    for (const ByteString& name : s.monitorNames) combo1_->addItem(toQt(name));
    // Comes after the filling, because a QComboBox selects its first item by itself when items are
    // added to an empty list; -1 leaves nothing selected.
    combo1_->setCurrentIndex(s.monitor);
    combo2_->clear();
    for (const ByteString& name : s.sourceNames) combo2_->addItem(toQt(name));
    combo2_->setCurrentIndex(s.source);
    text1_->setText(toQt(s.name));
    slider_->setValue(s.slider);
    options_[static_cast<std::size_t>(s.sizeMode)]->setChecked(true);
    // Text modes sit three places further on in options_: mode 1 checks options_[4]. Both modes
    // must be 0 to 2 to stay within their group.
    options_[3 + static_cast<std::size_t>(s.textMode)]->setChecked(true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{frame1_, frame2_, frame3_, label1_, label2_, text1_,
                                         combo2_, options_[0], options_[1], options_[2], slider_})
        control->setEnabled(s.propertiesEnabled);
    apply_->setEnabled(s.applyEnabled);
    delete_->setEnabled(s.deleteEnabled);
    // An early return above this line would leave the flag set, and changed would then ignore the
    // user's edits.
    showing_ = false;
}

void MonitorToolDialog::selectMonitor(int entry) {
    // The entry is turned into its slot and looked up in a fresh list, so the values shown are
    // current. If the monitor has been closed meanwhile, shown stays empty and Select gets a null
    // pointer.
    std::optional<MonitorToolMonitor> shown;
    if (entry >= 0 && entry < static_cast<int>(state_.monitorSlots.size())) {
        const std::int16_t slot = state_.monitorSlots[static_cast<std::size_t>(entry)];
        for (const MonitorToolMonitor& m : ListMonitors(app_))
            if (m.slot == slot) shown = m;
    }
    MonitorToolState s = state_;
    monitor_tool::Select(s, entry, shown ? &*shown : nullptr);
    showState(s);
}

void MonitorToolDialog::changed() {
    if (showing_) return;
    monitor_tool::MarkChanged(state_);
    apply_->setEnabled(true);
}

void MonitorToolDialog::ApplyClick() {
    // The controls as the user left them.
    state_.name = fromQt(text1_->text());
    // currentIndex is -1 when no source is selected; it is stored as entry 0.
    state_.source = std::max(combo2_->currentIndex(), 0);
    state_.slider = slider_->value();
    // One pass reads both groups: k = 1 tests options_[1] for the size mode and options_[4] for
    // the text mode.
    for (std::uint8_t k = 0; k < 3; ++k) {
        if (options_[k]->isChecked()) state_.sizeMode = k;
        if (options_[3 + k]->isChecked()) state_.textMode = k;
    }
    // Without values nothing is written to the monitor, but the Apply button is switched off in
    // either case.
    const std::optional<MonitorToolApply> values = monitor_tool::TakeApply(state_);
    apply_->setEnabled(false);
    if (!values) return;
    ApplyMonitorProperties(app_, *values);
    // Renames the entry in place, which keeps the selection and avoids refilling the lists.
    if (state_.monitor >= 0) combo1_->setItemText(state_.monitor, toQt(state_.name));
}

void MonitorToolDialog::OkClick() {
    ApplyClick();
    hide();
    // The hooks may be left empty, and calling an empty std::function throws, hence the test
    // before each call.
    if (hooks_.updateToolBar) hooks_.updateToolBar();
}

void MonitorToolDialog::CancelClick() {
    // Nothing is written here, but what Apply has already written stays.
    hide();
    if (hooks_.updateToolBar) hooks_.updateToolBar();
    if (hooks_.raiseMainWindow) hooks_.raiseMainWindow();
}

void MonitorToolDialog::NewClick() {
    const std::int16_t n = OpenNewMonitor(app_);
    if (n == -1) return;
    // Switch wants a position among the open monitors, not a slot: with slots 1, 3 and 4 open,
    // slot 4 is at position 3. The monitor exists from here on, whether or not Apply follows.
    Switch(app_.monitors().MonitorOrdinal(n));
}

void MonitorToolDialog::DeleteClick() {
    if (state_.monitor < 0 || state_.monitor >= static_cast<int>(state_.monitorSlots.size()))
        return;
    const std::int16_t slot = state_.monitorSlots[static_cast<std::size_t>(state_.monitor)];
    // The slot comes from the list as last shown, and the monitor may have been closed in another
    // way since.
    if (!app_.monitors().IsMonitorSlotInUse(slot)) return;
    app_.monitors().CloseMonitor(slot);
    // Pending messages run before Switch lists the monitors again, so the new list is read after
    // they have been handled.
    if (hooks_.pumpEvents) hooks_.pumpEvents();
    Switch(1);
}

void MonitorToolDialog::closeEvent(QCloseEvent* event) {
    // The close box only hides the dialog.
    event->ignore();
    // Ignoring the close event leaves the window up, so it has to be hidden explicitly.
    hide();
    if (hooks_.updateToolBar) hooks_.updateToolBar();
}

bool MonitorToolDialog::eventFilter(QObject* watched, QEvent* event) {
    // A value from the key filter is final: true keeps the event from the control, false lets it
    // through. No value means the event goes to QWidget's own handling.
    if (const std::optional<bool> consumed = keys_.Filter(watched, event, {text1_}))
        return *consumed;
    return QWidget::eventFilter(watched, event);
}

namespace {

class MonitorToolHolder final : public ToolWindowHolder<MonitorToolWindow, MonitorToolDialog> {
public:
    MonitorToolHolder(AppMod& app, QWidget* mainWindow, MonitorToolHooks hooks)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new MonitorToolDialog(app, mainWindow, std::move(hooks))) {}
    // widget() can return null, and the call then does nothing.
    void Switch(std::int16_t position) override {
        if (MonitorToolDialog* dialog = widget()) dialog->Switch(position);
    }
};

}  // namespace

// The dialog keeps a reference to app and the mainWindow pointer, so app must outlive it; as a
// child of mainWindow it is deleted with that window at the latest.
std::unique_ptr<MonitorToolWindow> MakeMonitorToolWindow(AppMod& app, QWidget* mainWindow,
                                                         MonitorToolHooks hooks) {
    return std::make_unique<MonitorToolHolder>(app, mainWindow, std::move(hooks));
}

}  // namespace ostrel
