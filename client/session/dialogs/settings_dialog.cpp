/*
 * Shows the client settings on three tabs and applies them through the services. `state_` stands
 * between the two: ShowData fills it from the running settings, show() writes it to the controls,
 * and readControls() takes the controls back before a step that needs what the user entered.
 * `showing_` keeps the tab signal quiet while show() works. OK and saving the defaults both go
 * through applySettings, which changes the language before it stores the rest. OK and Cancel only
 * hide the window, while closing it asks the services to unload it.
 */
#include "client/session/dialogs/settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

namespace {

// Control numbers as the captions table names them.
enum Label {
    // Each value is an index into `labels_`: the constructor places a label by it and LoadLanguage
    // captions the same one, so the array needs an entry for every value.
    kType,
    kNoise,
    kCompression,
    kTrigger,
    kJump,
    kResolution,
    kRate,
    kBackground,
    kFontColour,
    kFontSize,
    kColumns,
    kSeparator,
    kLanguage
};

// The order of the entries matters, because the state stores a choice as its index in the list and
// not as its text.
template <std::size_t N>
void fill(QComboBox& box, const std::array<const char*, N>& entries) {
    for (const char* entry : entries) box.addItem(QString::fromLatin1(entry));
}

}  // namespace

SettingsDialog::SettingsDialog(std::unique_ptr<SettingsDialogServices> services,
                               QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), services_(std::move(services)), mainWindow_(mainWindow) {
    // Made in this order, the focus moves through them in it.
    for (QComboBox** box :
         {&detectorTypeList_, &compressionList_, &aviResolutionList_, &aviFrameRateList_,
          &textColumnsList_, &eventSeparatorList_, &languageList_}) {
        *box = new QComboBox(this);
        (*box)->setEditable(false);
    }
    // The loop runs over the addresses of the member pointers, so each new widget lands in its own
    // field.
    for (QLineEdit** edit : {&pixelNoiseBox_, &motionTriggerBox_, &playbackJumpBox_,
                             &backgroundColourBox_, &fontColourBox_, &fontSizeBox_})
        *edit = new QLineEdit(this);
    for (QCheckBox** box : {&buildGraphCheck_, &showCaptionCheck_, &doubleClickCheck_})
        *box = new QCheckBox(this);
    for (auto& label : labels_) label = new QLabel(this);
    backgroundColourBox_->setMaxLength(settings_dialog::kColourTextLength);
    fontColourBox_->setMaxLength(settings_dialog::kColourTextLength);

    // Added empty because LoadLanguage later replaces the texts by index, and that works only on
    // entries that exist. The separator list and the tabs are prepared the same way.
    detectorTypeList_->addItem(QString());
    detectorTypeList_->addItem(QString());
    fill(*compressionList_, settings_dialog::kCompressionEntries);
    fill(*aviResolutionList_, settings_dialog::kResolutionEntries);
    fill(*aviFrameRateList_, settings_dialog::kFrameRateEntries);
    // Index and number differ by one: index 0 shows "1", index 1 shows "2".
    for (int n = 1; n <= settings_dialog::kColumnEntries; ++n)
        textColumnsList_->addItem(QString::number(n));
    for (int n = 0; n < settings_dialog::kSeparatorEntries; ++n)
        eventSeparatorList_->addItem(QString());
    fill(*languageList_, settings_dialog::kLanguageEntries);

    tabs_ = new QTabBar(this);
    // The first tab added becomes current and signals it. The handler is connected further down,
    // so it does not run on a half-built dialog.
    for (int n = 0; n < settings_dialog::kTabCount; ++n) tabs_->addTab(QString());

    // Takes the field's label from `labels_`, so a row and its caption are tied by the same enum
    // value.
    auto row = [this](QFormLayout* form, Label label, QWidget* field) {
        form->addRow(labels_[label], field);
    };
    // Tab 1: the wall's tiles and the language.
    tilesFrame_ = new QGroupBox(this);
    auto* tiles = new QFormLayout(tilesFrame_);
    tiles->addRow(doubleClickCheck_);
    tiles->addRow(showCaptionCheck_);
    row(tiles, kFontColour, fontColourBox_);
    row(tiles, kBackground, backgroundColourBox_);
    languageFrame_ = new QGroupBox(this);
    auto* language = new QFormLayout(languageFrame_);
    row(language, kLanguage, languageList_);
    // Tab 2: playback, with the motion search inside.
    playbackFrame_ = new QGroupBox(this);
    auto* playback = new QFormLayout(playbackFrame_);
    playback->addRow(buildGraphCheck_);
    row(playback, kJump, playbackJumpBox_);
    row(playback, kResolution, aviResolutionList_);
    row(playback, kRate, aviFrameRateList_);
    motionFrame_ = new QGroupBox(playbackFrame_);
    auto* motion = new QFormLayout(motionFrame_);
    row(motion, kType, detectorTypeList_);
    row(motion, kCompression, compressionList_);
    row(motion, kNoise, pixelNoiseBox_);
    row(motion, kTrigger, motionTriggerBox_);
    // The motion frame is a row of the playback frame and so is shown and hidden with it, without
    // a flag of its own.
    playback->addRow(motionFrame_);
    // Tab 3: the printout.
    printoutFrame_ = new QGroupBox(this);
    auto* printout = new QFormLayout(printoutFrame_);
    row(printout, kFontSize, fontSizeBox_);
    row(printout, kColumns, textColumnsList_);
    row(printout, kSeparator, eventSeparatorList_);

    okButton_ = new QPushButton(this);
    cancelButton_ = new QPushButton(this);
    saveDefaultsButton_ = new QPushButton(this);
    loadDefaultsButton_ = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveDefaultsButton_);
    buttons->addWidget(loadDefaultsButton_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    // All frames sit in one column under the tab bar, which has no pages; show() makes a tab by
    // hiding the frames that do not belong to it.
    layout->addWidget(tabs_);
    layout->addWidget(tilesFrame_);
    layout->addWidget(languageFrame_);
    layout->addWidget(playbackFrame_);
    layout->addWidget(printoutFrame_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(okButton_, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(saveDefaultsButton_, &QPushButton::clicked, this, [this] { SaveDefaultsClick(); });
    connect(loadDefaultsButton_, &QPushButton::clicked, this, [this] { LoadDefaultsClick(); });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (showing_) return;
        // What the user entered is saved first, since show() rewrites every control from the state
        // and would otherwise undo unapplied input on each change of tab.
        readControls();
        // Qt counts tabs from 0 and the state from 1, so a click on the second tab, index 1,
        // becomes tab 2.
        state_ = settings_dialog::ShowTab(state_, index + 1);
        show(state_);
    });

    // The load: the language list from the running language, then the captions.
    state_ = settings_dialog::ShowLanguage(state_, services_->Settings().LanguageCode);
    show(state_);
    LoadLanguage();

    // Every key passes here first: OK, Cancel, the focus cycle and the
    // shared hot keys.
    keys_.WatchWithChildren(*this);
    // The three number boxes select their whole text on focus.
    for (QLineEdit* box : {pixelNoiseBox_, motionTriggerBox_, playbackJumpBox_})
        SelectAllOnFocus(*box);
}

SettingsDialog::~SettingsDialog() = default;

// Brings the window into sight if needed and opens it on `tab`, counted from 1. The controls are
// read before the step so that the state it works on is current, and ShowData then brings in the
// running settings.
void SettingsDialog::Switch(int tab) {
    if (ToolWindowOutOfSight(*this, services_->SingleWindowMode()))
        ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
    readControls();
    state_ = settings_dialog::ShowTab(state_, tab);
    ShowData();
}

// Takes the running settings into the state and then refills every control from it. Callers that
// want the present input considered must call readControls first.
void SettingsDialog::ShowData() {
    state_ = settings_dialog::ShowData(state_, services_->Settings());
    show(state_);
}

// Changes captions only, neither `state_` nor a chosen or typed value, so it can run while the
// dialog holds input that is not yet applied. It must come after the constructor has made the list
// entries and tabs it renames.
void SettingsDialog::LoadLanguage() {
    setWindowTitle(uiText(22));
    tilesFrame_->setTitle(uiText(93));
    doubleClickCheck_->setText(uiText(156));
    showCaptionCheck_->setText(uiText(94));
    labels_[kFontColour]->setText(uiText(95));
    labels_[kBackground]->setText(uiText(96));
    languageFrame_->setTitle(uiText(92));
    labels_[kLanguage]->setText(uiText(122));
    playbackFrame_->setTitle(uiText(101));
    buildGraphCheck_->setText(uiText(110));
    labels_[kJump]->setText(uiText(102));
    labels_[kResolution]->setText(uiText(103));
    labels_[kRate]->setText(uiText(104));
    motionFrame_->setTitle(uiText(105));
    labels_[kType]->setText(uiText(106));
    labels_[kCompression]->setText(uiText(107));
    labels_[kNoise]->setText(uiText(108));
    labels_[kTrigger]->setText(uiText(109));
    printoutFrame_->setTitle(uiText(97));
    labels_[kFontSize]->setText(uiText(98));
    labels_[kColumns]->setText(uiText(100));
    labels_[kSeparator]->setText(uiText(99));
    // Replaced in place: the selections stay.
    detectorTypeList_->setItemText(0, uiText(123));
    detectorTypeList_->setItemText(1, uiText(124));
    eventSeparatorList_->setItemText(0, uiText(125));
    eventSeparatorList_->setItemText(1, uiText(66));
    eventSeparatorList_->setItemText(2, uiText(126));
    tabs_->setTabText(0, uiText(92));
    tabs_->setTabText(1, uiText(32));
    tabs_->setTabText(2, uiText(121));
    okButton_->setText(uiText(1));
    cancelButton_->setText(uiText(70));
    saveDefaultsButton_->setText(uiText(111));
    loadDefaultsButton_->setText(uiText(112));
}

// `s` is `state_` itself in the calls here. Setting the tab index signals a change, and without
// the guard the handler would read the controls, still holding their old values, over the state
// before they are filled from it.
void SettingsDialog::show(const SettingsDialogState& s) {
    showing_ = true;
    // The reverse of the tab handler's step: tab 3 is index 2.
    tabs_->setCurrentIndex(s.tab - 1);
    tilesFrame_->setVisible(s.generalFramesVisible);
    languageFrame_->setVisible(s.generalFramesVisible);
    playbackFrame_->setVisible(s.playbackFrameVisible);
    printoutFrame_->setVisible(s.printoutFrameVisible);
    detectorTypeList_->setCurrentIndex(s.detectorType);
    compressionList_->setCurrentIndex(s.compression);
    aviResolutionList_->setCurrentIndex(s.aviResolution);
    aviFrameRateList_->setCurrentIndex(s.aviFrameRate);
    textColumnsList_->setCurrentIndex(s.textColumns);
    eventSeparatorList_->setCurrentIndex(s.eventSeparator);
    languageList_->setCurrentIndex(s.language);
    pixelNoiseBox_->setText(QString::fromStdString(s.pixelNoise));
    motionTriggerBox_->setText(QString::fromStdString(s.motionTrigger));
    playbackJumpBox_->setText(QString::fromStdString(s.playbackJump));
    backgroundColourBox_->setText(QString::fromStdString(s.backgroundColour));
    fontColourBox_->setText(QString::fromStdString(s.fontColour));
    fontSizeBox_->setText(QString::fromStdString(s.fontSize));
    buildGraphCheck_->setChecked(s.buildGraph);
    showCaptionCheck_->setChecked(s.showCaption);
    doubleClickCheck_->setChecked(s.generalMonitorOnDoubleClick);
    showing_ = false;
}

// Copies every value control into `state_` but leaves the tab and the frame flags, which come from
// the ShowTab step. List values are indexes, with -1 if nothing is selected, and the boxes are
// kept as raw text, so a bad number is dealt with only when the settings are applied.
void SettingsDialog::readControls() {
    SettingsDialogState& s = state_;
    s.detectorType = detectorTypeList_->currentIndex();
    s.compression = compressionList_->currentIndex();
    s.aviResolution = aviResolutionList_->currentIndex();
    s.aviFrameRate = aviFrameRateList_->currentIndex();
    s.textColumns = textColumnsList_->currentIndex();
    s.eventSeparator = eventSeparatorList_->currentIndex();
    s.language = languageList_->currentIndex();
    // Numbers and hex digits only matter; anything else reads as a bad number.
    s.pixelNoise = pixelNoiseBox_->text().toStdString();
    s.motionTrigger = motionTriggerBox_->text().toStdString();
    s.playbackJump = playbackJumpBox_->text().toStdString();
    s.backgroundColour = backgroundColourBox_->text().toStdString();
    s.fontColour = fontColourBox_->text().toStdString();
    s.fontSize = fontSizeBox_->text().toStdString();
    s.buildGraph = buildGraphCheck_->isChecked();
    s.showCaption = showCaptionCheck_->isChecked();
    s.generalMonitorOnDoubleClick = doubleClickCheck_->isChecked();
}

// The new settings are worked out completely before the language reload, so nothing the reload
// does to the controls can alter them.
void SettingsDialog::applySettings() {
    readControls();
    const settings_dialog::AppliedSettings applied =
        settings_dialog::ApplySettings(state_, services_->Settings());
    // The language first: it reloads this dialog's captions too, and only it
    // sets the language code.
    services_->ReloadAllLanguages(applied.languageCode);
    ClientSettings settings = applied.settings;
    // The code is read back after the reload, so what is stored is the language the services now
    // report and not the one asked for. If 2 was chosen but the services still report 1, then 1 is
    // kept.
    settings.LanguageCode = services_->Settings().LanguageCode;
    services_->SetSettings(settings);
    // Sent after the settings are stored, so that whoever reacts reads the new values.
    if (applied.captionSettingsChanged) services_->CaptionSettingsChanged();
}

// The window is hidden, not closed, so closeEvent does not run and the dialog can be shown again
// with Switch.
void SettingsDialog::OkClick() {
    applySettings();
    hide();
}

// Nothing is applied, and the controls keep their unapplied contents while the window is hidden.
void SettingsDialog::CancelClick() { hide(); }

void SettingsDialog::SaveDefaultsClick() {
    // The services save the settings they hold, so the input must be applied first. It therefore
    // takes effect even when saving fails, and in both cases the dialog stays open.
    applySettings();
    if (!services_->SaveSettings()) {
        services_->ShowMessage(u"The settings could not be saved as the defaults.");
    }
}

void SettingsDialog::LoadDefaultsClick() {
    // The running language stays: the saved code would otherwise be held
    // while the windows keep their language.
    const std::int16_t language = services_->Settings().LanguageCode;
    // This replaces the services' settings, language code included, which is why the code was
    // noted beforehand. With 1 running and 3 in the saved defaults, the services hold 3 for a
    // moment and 1 again after SetSettings.
    services_->LoadSettings();
    ClientSettings loaded = services_->Settings();
    loaded.LanguageCode = language;
    services_->SetSettings(loaded);
    readControls();
    // The loaded values are already the running settings at this point; this only makes the
    // controls show them, and Cancel does not bring the earlier ones back.
    ShowData();
}

// Input that was not applied is dropped here, as neither this nor Cancel calls applySettings.
void SettingsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    services_->Unload();
}

// True means the key was used up, and an empty result means it is not one of this dialog's own and
// is left to others. Modified keys are left too: Shift+Enter does not act as OK.
std::optional<bool> SettingsDialog::ownKey(const QKeyEvent& key) {
    // Enter on the number pad arrives with the keypad modifier set. Masking it out lets that key
    // pass the test for no modifier, as the main Return key does.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)) {
        OkClick();
        return true;
    }
    if (mods == Qt::NoModifier && key.key() == Qt::Key_Escape) {
        CancelClick();
        return true;
    }
    return std::nullopt;
}

}  // namespace ostrel
