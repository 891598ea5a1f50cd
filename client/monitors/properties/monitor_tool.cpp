/*
 * Builds the monitor properties window and moves values between its controls and a
 * MonitorToolState. Services supply fresh lists, the functions in monitor_tool compute the next
 * state, and showState writes that state into the controls. User edits take another path: they
 * only mark the state as changed and stay in the controls until ApplyClick collects them and hands
 * the result to the services. The buttons and the close box hide the window without destroying it,
 * so Switch has to refill it when it is used again.
 */
#include "client/monitors/properties/monitor_tool.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

// The services pointer must not be null: the keys_ member dereferences it in its initialiser. That
// also requires services_ to stay declared before keys_, since members are built in declaration
// order.
MonitorToolDialog::MonitorToolDialog(std::unique_ptr<MonitorToolServices> services,
                                     QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), services_(std::move(services)), mainWindow_(mainWindow) {
    auto* layout = new QVBoxLayout(this);  // owned by the dialog
    monitorCombo_ = new QComboBox(this);
    layout->addWidget(monitorCombo_);

    propertiesFrame_ = new QGroupBox(this);
    auto* properties = new QGridLayout(propertiesFrame_);
    nameLabel_ = new QLabel(propertiesFrame_);
    nameEdit_ = new QLineEdit(propertiesFrame_);
    sourceLabel_ = new QLabel(propertiesFrame_);
    sourceCombo_ = new QComboBox(propertiesFrame_);
    properties->addWidget(nameLabel_, 0, 0);
    properties->addWidget(nameEdit_, 0, 1);
    properties->addWidget(sourceLabel_, 1, 0);
    properties->addWidget(sourceCombo_, 1, 1);
    layout->addWidget(propertiesFrame_);

    auto* modes = new QHBoxLayout;  // owned by the layout
    sizeModeFrame_ = new QGroupBox(this);
    textModeFrame_ = new QGroupBox(this);
    for (QGroupBox* frame : {sizeModeFrame_, textModeFrame_}) {
        auto* column = new QVBoxLayout(frame);
        // Options 0 to 2 are the size modes and 3 to 5 the text modes. Radio buttons exclude each
        // other within one parent, so having a frame for each group keeps the two choices
        // independent.
        const int first = frame == sizeModeFrame_ ? 0 : 3;
        for (int k = first; k < first + 3; ++k) {
            auto* option = new QRadioButton(frame);
            options_[static_cast<std::size_t>(k)] = option;
            column->addWidget(option);
            // The clicked signal comes from the user's action and not from setChecked, so filling
            // the controls does not fire it.
            connect(option, &QRadioButton::clicked, this, [this] { changed(); });
        }
        modes->addWidget(frame);
    }
    layout->addLayout(modes);

    volumeFrame_ = new QGroupBox(this);
    auto* volume = new QVBoxLayout(volumeFrame_);
    volumeSlider_ = new QSlider(Qt::Horizontal, volumeFrame_);
    volumeSlider_->setRange(0, monitor_tool::kSliderMax);
    volume->addWidget(volumeSlider_);
    layout->addWidget(volumeFrame_);

    auto* buttons = new QHBoxLayout;  // owned by the layout
    okButton_ = new QPushButton(this);
    cancelButton_ = new QPushButton(this);
    applyButton_ = new QPushButton(this);
    newButton_ = new QPushButton(this);
    deleteButton_ = new QPushButton(this);
    for (QPushButton* button : {okButton_, cancelButton_, applyButton_, newButton_, deleteButton_})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // The activated signal also fires when the user picks the entry already shown, which reloads
    // that monitor's properties and drops unapplied edits.
    connect(monitorCombo_, &QComboBox::activated, this,
            [this](int entry) { selectMonitor(entry); });
    connect(sourceCombo_, &QComboBox::activated, this, [this] { changed(); });
    connect(nameEdit_, &QLineEdit::textEdited, this, [this] { changed(); });
    // Unlike the signals used for the other controls, valueChanged also fires when code sets the
    // slider; the showing_ flag exists to filter that out.
    connect(volumeSlider_, &QSlider::valueChanged, this, [this] { changed(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(newButton_, &QPushButton::clicked, this, [this] { NewClick(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteClick(); });

    keys_.WatchWithChildren(*this);
    SelectAllOnFocus(*nameEdit_);
    LoadLanguage();
    // The default state has no monitor and empty lists, so the properties stay disabled until
    // Switch is called.
    showState(state_);
}

MonitorToolDialog::~MonitorToolDialog() = default;

// Rewrites captions only, so a repeated call keeps the lists, the selection and pending edits. The
// captions of options_ must follow the mode values, because showState and ApplyClick use the value
// as the index (text modes plus 3).
void MonitorToolDialog::LoadLanguage() {
    setWindowTitle(uiText(58));
    propertiesFrame_->setTitle(uiText(49));
    nameLabel_->setText(uiText(59));
    sourceLabel_->setText(uiText(60));
    sizeModeFrame_->setTitle(uiText(61));
    options_[0]->setText(uiText(62));
    options_[1]->setText(uiText(63));
    options_[2]->setText(uiText(64));
    textModeFrame_->setTitle(uiText(65));
    options_[3]->setText(uiText(66));
    options_[4]->setText(uiText(67));
    options_[5]->setText(uiText(68));
    volumeFrame_->setTitle(uiText(69));
    okButton_->setText(uiText(1));
    cancelButton_->setText(uiText(70));
    applyButton_->setText(uiText(57));
    newButton_->setText(uiText(53));
    deleteButton_->setText(uiText(54));
}

// Reads both lists anew, so unapplied edits are lost. The controls are filled before the window is
// brought into view.
void MonitorToolDialog::Switch(int position) {
    showState(monitor_tool::Switch(services_->ListMonitors(), services_->ListSources(), position));
    if (ToolWindowOutOfSight(*this, services_->SingleWindowMode()))
        ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
}

void MonitorToolDialog::showState(const MonitorToolState& s) {
    // Filling the controls is no change of the user's.
    showing_ = true;
    state_ = s;
    monitorCombo_->clear();
    for (const ByteString& name : s.monitorNames) monitorCombo_->addItem(toDisplayText(name));
    // Adding the first item to an empty combo box selects it, so the index is set after the fill;
    // -1 then clears the selection.
    monitorCombo_->setCurrentIndex(s.monitor);
    sourceCombo_->clear();
    for (const ByteString& name : s.sourceNames) sourceCombo_->addItem(toDisplayText(name));
    sourceCombo_->setCurrentIndex(s.source);
    nameEdit_->setText(toDisplayText(s.name));
    volumeSlider_->setValue(s.slider);
    // The modes index the array unchecked and must be 0 to 2, which Select ensures. Checking one
    // option unchecks the others in its frame.
    options_[static_cast<std::size_t>(s.sizeMode)]->setChecked(true);
    options_[3 + static_cast<std::size_t>(s.textMode)]->setChecked(true);
    for (QWidget* control : std::initializer_list<QWidget*>{
             propertiesFrame_, sizeModeFrame_, volumeFrame_, sourceLabel_, nameLabel_, nameEdit_,
             sourceCombo_, options_[0], options_[1], options_[2], volumeSlider_})
        control->setEnabled(s.propertiesEnabled);
    applyButton_->setEnabled(s.applyEnabled);
    deleteButton_->setEnabled(s.deleteEnabled);
    showing_ = false;
}

// Looks the monitor up by the slot it was listed with, not by its index, because monitors may have
// closed since. With slots 1, 2 and 4 listed and slot 2 now closed, entry 2 still finds slot 4,
// although the fresh list has just two elements. If the slot is gone, Select receives null.
void MonitorToolDialog::selectMonitor(int entry) {
    std::optional<MonitorToolMonitor> shown;
    if (entry >= 0 && entry < static_cast<int>(state_.monitorSlots.size())) {
        const std::int16_t slot = state_.monitorSlots[static_cast<std::size_t>(entry)];
        for (const MonitorToolMonitor& m : services_->ListMonitors())
            if (m.slot == slot) shown = m;
    }
    showState(monitor_tool::Select(state_, entry, shown ? &*shown : nullptr));
}

void MonitorToolDialog::changed() {
    if (showing_) return;
    state_ = monitor_tool::MarkChanged(state_);
    // Set directly and not through showState, which would refill the controls from state_ and
    // overwrite the edit just made.
    applyButton_->setEnabled(true);
}

void MonitorToolDialog::ApplyClick() {
    // The controls as the user left them.
    state_.name = fromDisplayText(nameEdit_->text());
    // A combo box without a selection reports -1, which becomes entry 0, no source.
    state_.source = std::max(sourceCombo_->currentIndex(), 0);
    state_.slider = volumeSlider_->value();
    for (std::uint8_t k = 0; k < 3; ++k) {
        if (options_[k]->isChecked()) state_.sizeMode = k;
        if (options_[3 + k]->isChecked()) state_.textMode = k;
    }
    const monitor_tool::Applied applied = monitor_tool::TakeApply(state_);
    state_ = applied.state;
    const std::optional<MonitorToolApply>& values = applied.values;
    // Disabled even when there is nothing to write, in step with the flag TakeApply has cleared.
    applyButton_->setEnabled(false);
    if (!values) return;
    services_->ApplyMonitorProperties(*values);
    // TakeApply has renamed the entry in the state; this brings the visible list in line without
    // refilling the other controls.
    if (state_.monitor >= 0) monitorCombo_->setItemText(state_.monitor, toDisplayText(state_.name));
}

// Without a pending change ApplyClick writes nothing, so OK then merely closes. The tool bar is
// updated after hide because it follows the visibility.
void MonitorToolDialog::OkClick() {
    ApplyClick();
    hide();
    services_->UpdateToolBar();
}

// Unapplied edits remain in the hidden controls until the next Switch or selection replaces them.
void MonitorToolDialog::CancelClick() {
    hide();
    services_->UpdateToolBar();
    services_->MainWindowToFront();
}

void MonitorToolDialog::NewClick() {
    const std::int16_t n = services_->OpenNewMonitor();
    if (n == -1) return;
    // Switch expects a position, not a slot: with slots 1, 2 and 4 open, a new monitor in slot 5
    // is at position 4.
    Switch(services_->MonitorOrdinal(n));
}

void MonitorToolDialog::DeleteClick() {
    if (state_.monitor < 0 || state_.monitor >= static_cast<int>(state_.monitorSlots.size()))
        return;
    const std::int16_t slot = state_.monitorSlots[static_cast<std::size_t>(state_.monitor)];
    // The monitor may have been closed elsewhere since it was listed; the dialog is then left as
    // it is.
    if (!services_->IsMonitorSlotInUse(slot)) return;
    services_->CloseMonitor(slot);
    // Lets whatever the closing left pending run before Switch reads the list again. Position 1
    // selects the first remaining monitor, or none if that was the last.
    services_->PumpEvents();
    Switch(1);
}

void MonitorToolDialog::closeEvent(QCloseEvent* event) {
    // The close box only hides the dialog.
    event->ignore();
    hide();
    services_->UpdateToolBar();
}

}  // namespace ostrel
