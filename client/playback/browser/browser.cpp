#include "client/playback/browser/browser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

namespace {

QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }
QString shown(ByteView bytes) { return QString::fromStdU16String(bytesToText(bytes)); }

void fill(QComboBox& box, const std::vector<ByteString>& items, int chosen) {
    QStringList texts;
    for (const ByteString& item : items) texts << shown(item);
    QStringList current;
    for (int i = 0; i < box.count(); ++i) current << box.itemText(i);
    if (current != texts) {
        box.clear();
        box.addItems(texts);
    }
    box.setCurrentIndex(chosen);
}

}  // namespace

Browser::Browser(BrowserRequests& requests, std::unique_ptr<BrowserClient> client,
                 QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      requests_(requests),
      client_(std::move(client)),
      mainWindow_(mainWindow),
      frame1_(new QGroupBox(this)),
      option1_(new QRadioButton(frame1_)),
      combo1_(new QComboBox(frame1_)),
      option2_(new QRadioButton(frame1_)),
      combo2_(new QComboBox(frame1_)),
      frame2_(new QGroupBox(this)),
      list1_(new QListWidget(frame2_)),
      frame3_(new QGroupBox(this)),
      label1_(new QLabel(frame3_)),
      command1_(new QPushButton(this)),
      command2_(new QPushButton(this)) {
    // The padded columns line up only in a fixed-pitch font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list1_->setFont(fixed);
    label1_->setFont(fixed);
    label1_->setTextFormat(Qt::PlainText);
    list1_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(72, u'0')));

    auto* paths = new QGridLayout(frame1_);
    paths->addWidget(option1_, 0, 0);
    paths->addWidget(combo1_, 0, 1);
    paths->addWidget(option2_, 1, 0);
    paths->addWidget(combo2_, 1, 1);
    paths->setColumnStretch(1, 1);
    (new QVBoxLayout(frame2_))->addWidget(list1_);
    (new QVBoxLayout(frame3_))->addWidget(label1_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1_);
    layout->addWidget(frame2_, 1);
    layout->addWidget(frame3_);
    layout->addLayout(buttons);

    // User input only: the state functions run the chains that follow a
    // change themselves, and render() changes the controls with their
    // signals blocked.
    connect(option1_, &QRadioButton::clicked, this, [this] {
        BrowserClickSources(state_, requests_, *client_);
        render();
    });
    connect(option2_, &QRadioButton::clicked, this, [this] {
        BrowserClickArchive(state_, requests_);
        render();
    });
    connect(combo1_, &QComboBox::activated, this, [this](int k) {
        BrowserChooseSource(state_, k, requests_, *client_);
        render();
    });
    connect(combo2_, &QComboBox::activated, this, [this](int k) {
        BrowserChooseFolder(state_, k, requests_);
        render();
    });
    connect(list1_, &QListWidget::currentRowChanged, this, [this](int row) {
        BrowserChooseLine(state_, row);
        render();
    });
    connect(command1_, &QPushButton::clicked, this, [this] { act(); });
    connect(command2_, &QPushButton::clicked, this, [this] { closeClicked(); });

    keys_.WatchWithChildren(*this);

    LoadLanguage();
    render();
    hide();
}

Browser::~Browser() = default;

void Browser::RunBrowser(std::uint8_t mode) {
    if (mode > 2) return;
    state_.Mode = static_cast<BrowserMode>(mode);
    render();  // the captions before the window shows
    ShowToolWindow(*this, mainWindow_, client_->SingleWindowMode());
    BrowserRun(state_, mode, requests_, *client_);
    render();
}

void Browser::SetEnabled(bool flag) {
    BrowserSetEnabled(state_, flag);
    render();
}

void Browser::SetArchieveDirs(const std::vector<ByteString>& dirs) {
    BrowserSetArchieveDirs(state_, dirs, requests_);
    render();
}

void Browser::ShowFiles() {
    BrowserShowFiles(state_, client_->ArchiveFileList(), requests_, *client_);
    render();
}

void Browser::FileFunctionCompleted() {
    BrowserFileFunctionCompleted(state_, requests_, *client_);
    render();
}

void Browser::LoadLanguage() {
    setWindowTitle(caption(50));
    frame1_->setTitle(caption(51));
    option1_->setText(caption(52));
    option2_->setText(caption(20));
    command2_->setText(caption(70));
    render();
}

void Browser::render() {
    const BrowserControls controls = BrowserControlsOf(state_);
    command1_->setText(caption(BrowserActionCaption(state_.Mode)));
    command2_->setText(caption(BrowserCloseCaption(state_.Mode)));
    {
        const QSignalBlocker b1(option1_), b2(option2_), b3(combo1_), b4(combo2_), b5(list1_);
        option1_->setChecked(state_.Option == BrowserOption::Sources);
        option2_->setChecked(state_.Option == BrowserOption::Archive);
        fill(*combo1_, state_.Sources, state_.ChosenSource);
        fill(*combo2_, state_.Folders, state_.ChosenFolder);
        QStringList lines;
        for (const ByteString& line : state_.Lines) lines << shown(line);
        QStringList current;
        for (int i = 0; i < list1_->count(); ++i) current << list1_->item(i)->text();
        if (current != lines) {
            list1_->clear();
            list1_->addItems(lines);
        }
        list1_->setCurrentRow(state_.ChosenLine);
    }
    label1_->setText(QString::fromStdU16String(state_.Total));
    frame1_->setEnabled(controls.browsing);
    frame2_->setEnabled(controls.browsing);
    frame3_->setEnabled(controls.browsing);
    option1_->setEnabled(controls.browsing);
    list1_->setEnabled(controls.browsing);
    option2_->setEnabled(controls.archiveOption);
    combo1_->setEnabled(controls.sourceList);
    combo2_->setEnabled(controls.folderList);
    command1_->setEnabled(controls.action);
}

void Browser::act() {
    const std::optional<SelectedFile> file = BrowserAct(state_, requests_);
    render();
    if (!file) return;
    hide();
    client_->SetPlayerFile(file->path, file->endDate);
}

void Browser::closeClicked() {
    hide();
    client_->MainWindowToFront();
}

void Browser::closeEvent(QCloseEvent* event) {
    event->accept();
    client_->Unload();
}

}  // namespace ostrel
