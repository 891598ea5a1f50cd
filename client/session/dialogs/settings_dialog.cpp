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
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

// Control numbers as the captions table names them.
enum Label {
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

template <std::size_t N>
void fill(QComboBox& box, const std::array<const char*, N>& entries) {
    for (const char* entry : entries) box.addItem(QString::fromLatin1(entry));
}

}  // namespace

SettingsDialog::SettingsDialog(AppMod& app, QWidget* mainWindow,
                               std::function<void(const std::u16string&)> showMessage)
    : QWidget(mainWindow, Qt::Window),
      app_(app),
      mainWindow_(mainWindow),
      showMessage_(std::move(showMessage)) {
    for (auto& box : combos_) {
        box = new QComboBox(this);
        box->setEditable(false);
    }
    for (auto& edit : texts_) edit = new QLineEdit(this);
    for (auto& box : checks_) box = new QCheckBox(this);
    for (auto& label : labels_) label = new QLabel(this);
    texts_[3]->setMaxLength(settings_dialog::kColourTextLength);
    texts_[4]->setMaxLength(settings_dialog::kColourTextLength);

    combos_[0]->addItem(QString());
    combos_[0]->addItem(QString());
    fill(*combos_[1], settings_dialog::kCompressionEntries);
    fill(*combos_[2], settings_dialog::kResolutionEntries);
    fill(*combos_[3], settings_dialog::kFrameRateEntries);
    for (int n = 1; n <= settings_dialog::kColumnEntries; ++n)
        combos_[4]->addItem(QString::number(n));
    for (int n = 0; n < settings_dialog::kSeparatorEntries; ++n) combos_[5]->addItem(QString());
    fill(*combos_[6], settings_dialog::kLanguageEntries);

    tabs_ = new QTabBar(this);
    for (int n = 0; n < settings_dialog::kTabCount; ++n) tabs_->addTab(QString());

    auto row = [this](QFormLayout* form, Label label, QWidget* field) {
        form->addRow(labels_[label], field);
    };
    // Tab 1: the wall's tiles and the language.
    frame2_ = new QGroupBox(this);
    auto* f2 = new QFormLayout(frame2_);
    f2->addRow(checks_[2]);
    f2->addRow(checks_[1]);
    row(f2, kFontColour, texts_[4]);
    row(f2, kBackground, texts_[3]);
    frame5_ = new QGroupBox(this);
    auto* f5 = new QFormLayout(frame5_);
    row(f5, kLanguage, combos_[6]);
    // Tab 2: playback, with the motion search inside.
    frame4_ = new QGroupBox(this);
    auto* f4 = new QFormLayout(frame4_);
    f4->addRow(checks_[0]);
    row(f4, kJump, texts_[2]);
    row(f4, kResolution, combos_[2]);
    row(f4, kRate, combos_[3]);
    frame1_ = new QGroupBox(frame4_);
    auto* f1 = new QFormLayout(frame1_);
    row(f1, kType, combos_[0]);
    row(f1, kCompression, combos_[1]);
    row(f1, kNoise, texts_[0]);
    row(f1, kTrigger, texts_[1]);
    f4->addRow(frame1_);
    // Tab 3: the printout.
    frame3_ = new QGroupBox(this);
    auto* f3 = new QFormLayout(frame3_);
    row(f3, kFontSize, texts_[5]);
    row(f3, kColumns, combos_[4]);
    row(f3, kSeparator, combos_[5]);

    ok_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    load_ = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    buttons->addWidget(load_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(frame2_);
    layout->addWidget(frame5_);
    layout->addWidget(frame4_);
    layout->addWidget(frame3_);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(save_, &QPushButton::clicked, this, [this] { SaveDefaultsClick(); });
    connect(load_, &QPushButton::clicked, this, [this] { LoadDefaultsClick(); });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (showing_) return;
        readControls();
        state_ = settings_dialog::ShowTab(state_, index + 1);
        show(state_);
    });

    // The load: the language list from the running language, then the captions.
    state_ = settings_dialog::ShowLanguage(state_, app_.settings().Values().LanguageCode);
    show(state_);
    LoadLanguage();

    // Every key passes here first: OK, Cancel, the focus cycle and the
    // shared hot keys.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::Switch(int tab) {
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, app_.monitors().SingleWindowMode());
    readControls();
    state_ = settings_dialog::ShowTab(state_, tab);
    ShowData();
}

void SettingsDialog::ShowData() {
    state_ = settings_dialog::ShowData(state_, app_.settings().Values());
    show(state_);
}

void SettingsDialog::LoadLanguage() {
    setWindowTitle(caption(22));
    frame2_->setTitle(caption(93));
    checks_[2]->setText(caption(156));
    checks_[1]->setText(caption(94));
    labels_[kFontColour]->setText(caption(95));
    labels_[kBackground]->setText(caption(96));
    frame5_->setTitle(caption(92));
    labels_[kLanguage]->setText(caption(122));
    frame4_->setTitle(caption(101));
    checks_[0]->setText(caption(110));
    labels_[kJump]->setText(caption(102));
    labels_[kResolution]->setText(caption(103));
    labels_[kRate]->setText(caption(104));
    frame1_->setTitle(caption(105));
    labels_[kType]->setText(caption(106));
    labels_[kCompression]->setText(caption(107));
    labels_[kNoise]->setText(caption(108));
    labels_[kTrigger]->setText(caption(109));
    frame3_->setTitle(caption(97));
    labels_[kFontSize]->setText(caption(98));
    labels_[kColumns]->setText(caption(100));
    labels_[kSeparator]->setText(caption(99));
    // Replaced in place: the selections stay.
    combos_[0]->setItemText(0, caption(123));
    combos_[0]->setItemText(1, caption(124));
    combos_[5]->setItemText(0, caption(125));
    combos_[5]->setItemText(1, caption(66));
    combos_[5]->setItemText(2, caption(126));
    tabs_->setTabText(0, caption(92));
    tabs_->setTabText(1, caption(32));
    tabs_->setTabText(2, caption(121));
    ok_->setText(caption(1));
    cancel_->setText(caption(70));
    save_->setText(caption(111));
    load_->setText(caption(112));
}

void SettingsDialog::show(const SettingsDialogState& s) {
    showing_ = true;
    tabs_->setCurrentIndex(s.tab - 1);
    frame2_->setVisible(s.generalFramesVisible);
    frame5_->setVisible(s.generalFramesVisible);
    frame4_->setVisible(s.playbackFrameVisible);
    frame3_->setVisible(s.printoutFrameVisible);
    const std::array<int, 7> lists = {s.detectorType, s.compression, s.aviResolution,
                                      s.aviFrameRate, s.textColumns, s.eventSeparator,
                                      s.language};
    for (std::size_t i = 0; i < lists.size(); ++i) combos_[i]->setCurrentIndex(lists[i]);
    const std::array<const std::string*, 6> texts = {&s.pixelNoise,   &s.motionTrigger,
                                                     &s.playbackJump, &s.backgroundColour,
                                                     &s.fontColour,   &s.fontSize};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts_[i]->setText(QString::fromStdString(*texts[i]));
    checks_[0]->setChecked(s.buildGraph);
    checks_[1]->setChecked(s.showCaption);
    checks_[2]->setChecked(s.generalMonitorOnDoubleClick);
    showing_ = false;
}

void SettingsDialog::readControls() {
    SettingsDialogState& s = state_;
    s.detectorType = combos_[0]->currentIndex();
    s.compression = combos_[1]->currentIndex();
    s.aviResolution = combos_[2]->currentIndex();
    s.aviFrameRate = combos_[3]->currentIndex();
    s.textColumns = combos_[4]->currentIndex();
    s.eventSeparator = combos_[5]->currentIndex();
    s.language = combos_[6]->currentIndex();
    // Numbers and hex digits only matter; anything else reads as a bad number.
    s.pixelNoise = texts_[0]->text().toStdString();
    s.motionTrigger = texts_[1]->text().toStdString();
    s.playbackJump = texts_[2]->text().toStdString();
    s.backgroundColour = texts_[3]->text().toStdString();
    s.fontColour = texts_[4]->text().toStdString();
    s.fontSize = texts_[5]->text().toStdString();
    s.buildGraph = checks_[0]->isChecked();
    s.showCaption = checks_[1]->isChecked();
    s.generalMonitorOnDoubleClick = checks_[2]->isChecked();
}

void SettingsDialog::applySettings() {
    readControls();
    const settings_dialog::AppliedSettings applied =
        settings_dialog::ApplySettings(state_, app_.settings().Values());
    // The language first: it reloads this dialog's captions too, and only it
    // sets the language code.
    app_.ReloadAllLanguages(applied.languageCode);
    ClientSettings settings = applied.settings;
    settings.LanguageCode = app_.settings().Values().LanguageCode;
    app_.settings().SetValues(settings);
    if (applied.captionSettingsChanged) app_.settings().SetCaptionSettingsChanged(true);
}

void SettingsDialog::OkClick() {
    applySettings();
    hide();
}

void SettingsDialog::CancelClick() { hide(); }

void SettingsDialog::SaveDefaultsClick() {
    applySettings();
    if (!app_.settings().SaveSettings() && showMessage_) {
        showMessage_(u"The settings could not be saved as the defaults.");
    }
}

void SettingsDialog::LoadDefaultsClick() {
    // The running language stays: the saved code would otherwise be held
    // while the windows keep their language.
    const std::int16_t language = app_.settings().Values().LanguageCode;
    app_.settings().LoadSettings();
    app_.settings().SetLanguageCode(language);
    readControls();
    ShowData();
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    app_.tools().UnloadTool(ToolWindowKind::SettingsTool);
}

std::optional<bool> SettingsDialog::ownKey(const QKeyEvent& key) {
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

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // The three number boxes select their whole text on focus.
    if (const std::optional<bool> consumed =
            keys_.Filter(watched, event, {texts_[0], texts_[1], texts_[2]}))
        return *consumed;
    return QWidget::eventFilter(watched, event);
}

namespace {

class SettingsToolHolder final : public ToolWindowHolder<SettingsToolWindow, SettingsDialog> {
public:
    SettingsToolHolder(AppMod& app, QWidget* mainWindow,
                       std::function<void(const std::u16string&)> showMessage)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new SettingsDialog(app, mainWindow, std::move(showMessage))) {}
    void Switch(std::uint8_t tab) override {
        if (SettingsDialog* dialog = widget()) dialog->Switch(tab);
    }

protected:
    // The dialog places itself, on the tab it shows.
    void show() override { widget()->Switch(widget()->state().tab); }
};

}  // namespace

std::unique_ptr<SettingsToolWindow> MakeSettingsToolWindow(
    AppMod& app, QWidget* mainWindow, std::function<void(const std::u16string&)> showMessage) {
    return std::make_unique<SettingsToolHolder>(app, mainWindow, std::move(showMessage));
}

}  // namespace ostrel
