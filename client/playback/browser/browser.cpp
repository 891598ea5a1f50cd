/*
 * Draws a BrowserState in Qt controls and turns the user's input into calls of the functions in
 * namespace browser. A click or a server answer yields a BrowserStep; apply() sends its request,
 * stores the state that results in state_, and render() rewrites the controls from it. Choosing a
 * line and SetEnabled need no request, so they store the state and render directly. The controls
 * are an image of state_ alone: a change made to a control but not to state_ is undone by the next
 * render().
 */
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

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

namespace {

// Rebuilds the items only when their texts or order differ, so a render without news leaves the
// box alone. The index is set in both cases, and -1 leaves nothing chosen. render() calls this
// with the box's signals blocked.
void fill(QComboBox& box, const std::vector<ByteString>& items, int chosen) {
    QStringList texts;
    for (const ByteString& item : items) texts << toDisplayText(item);
    QStringList current;
    for (int i = 0; i < box.count(); ++i) current << box.itemText(i);
    if (current != texts) {
        box.clear();
        box.addItems(texts);
    }
    box.setCurrentIndex(chosen);
}

}  // namespace

// keys_ is built from *services_ by its default initializer, so services_ must not be null and
// must stay declared before it. The controls belong to their Qt parents, which delete them; the
// frames are declared before the controls they hold because each is passed as a parent here.
Browser::Browser(std::unique_ptr<BrowserServices> services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      services_(std::move(services)),
      mainWindow_(mainWindow),
      sourceFrame_(new QGroupBox(this)),
      sourcesOption_(new QRadioButton(sourceFrame_)),
      sourceList_(new QComboBox(sourceFrame_)),
      archiveOption_(new QRadioButton(sourceFrame_)),
      folderList_(new QComboBox(sourceFrame_)),
      filesFrame_(new QGroupBox(this)),
      fileList_(new QListWidget(filesFrame_)),
      totalFrame_(new QGroupBox(this)),
      totalLine_(new QLabel(totalFrame_)),
      actionButton_(new QPushButton(this)),
      closeButton_(new QPushButton(this)) {
    // The padded columns line up only in a fixed-pitch font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fileList_->setFont(fixed);
    totalLine_->setFont(fixed);
    // Without this the label would guess the format and could take a text that looks like markup
    // for rich text.
    totalLine_->setTextFormat(Qt::PlainText);
    // A line has 15 + 9 + 19 + 3 + 19 = 65 characters, so 72 digits leave room for the frame and
    // the scroll bar.
    fileList_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(72, u'0')));

    auto* paths = new QGridLayout(sourceFrame_);
    paths->addWidget(sourcesOption_, 0, 0);
    paths->addWidget(sourceList_, 0, 1);
    paths->addWidget(archiveOption_, 1, 0);
    paths->addWidget(folderList_, 1, 1);
    paths->setColumnStretch(1, 1);
    (new QVBoxLayout(filesFrame_))->addWidget(fileList_);
    (new QVBoxLayout(totalFrame_))->addWidget(totalLine_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(actionButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceFrame_);
    // The stretch of 1 gives the file list the extra height when the window grows.
    layout->addWidget(filesFrame_, 1);
    layout->addWidget(totalFrame_);
    layout->addLayout(buttons);

    // User input only: the state functions run the chains that follow a
    // change themselves, and render() changes the controls with their
    // signals blocked.
    connect(sourcesOption_, &QRadioButton::clicked, this,
            [this] { apply(browser::ClickSources(state_, *services_)); });
    connect(archiveOption_, &QRadioButton::clicked, this,
            [this] { apply(browser::ClickArchive(state_)); });
    // activated also comes when the user picks the entry already shown, so picking it again asks
    // for its files anew.
    connect(sourceList_, &QComboBox::activated, this,
            [this](int k) { apply(browser::ChooseSource(state_, k, *services_)); });
    connect(folderList_, &QComboBox::activated, this,
            [this](int k) { apply(browser::ChooseFolder(state_, k)); });
    // Unlike clicked and activated, this signal also follows changes made by code, which is why
    // render() must block fileList_. ChooseLine has no request to send, so apply() is not needed.
    connect(fileList_, &QListWidget::currentRowChanged, this, [this](int row) {
        state_ = browser::ChooseLine(state_, row);
        render();
    });
    connect(actionButton_, &QPushButton::clicked, this, [this] { act(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { closeClicked(); });

    keys_.WatchWithChildren(*this);

    LoadLanguage();
    render();
    hide();
}

Browser::~Browser() = default;

// Modes above 2 are dropped before the cast, so Mode holds one of the three enumerators.
// browser::Run sets the mode again in its own copy of the state; the step then fills the source
// list and asks for the first source's files.
void Browser::RunBrowser(std::uint8_t mode) {
    if (mode > 2) return;
    state_.Mode = static_cast<BrowserMode>(mode);
    render();  // the captions before the window shows
    ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
    if (std::optional<BrowserStep> step = browser::Run(state_, mode, *services_)) {
        apply(std::move(*step));
    } else {
        render();
    }
}

void Browser::SetEnabled(bool flag) {
    state_ = browser::SetEnabled(state_, flag);
    render();
}

void Browser::SetArchieveDirs(const std::vector<ByteString>& dirs) {
    apply(browser::SetArchieveDirs(state_, dirs));
}

// Reads the list from services_ at the time of the call, so the answer must be stored there first.
void Browser::ShowFiles() {
    apply(browser::ShowFiles(state_, services_->ArchiveFileList(), *services_));
}

void Browser::FileFunctionCompleted() { apply(browser::FileFunctionCompleted(state_, *services_)); }

void Browser::LoadLanguage() {
    setWindowTitle(uiText(50));
    sourceFrame_->setTitle(uiText(51));
    sourcesOption_->setText(uiText(52));
    archiveOption_->setText(uiText(20));
    closeButton_->setText(uiText(70));
    // The total is the one translated text kept in state_, so it is put together again from its
    // two numbers. The captions that depend on the mode come from render().
    state_.Total = browser::TotalLine(state_.TotalMegabytes, state_.TotalFiles);
    render();
}

// Renders only after the send, so a request that did not go out leaves the controls enabled
// without showing them disabled in between.
void Browser::apply(BrowserStep step) {
    state_ = SendRequest(std::move(step), *services_);
    render();
}

void Browser::render() {
    const BrowserControls controls = browser::ControlsOf(state_);
    actionButton_->setText(uiText(browser::ActionCaption(state_.Mode)));
    closeButton_->setText(uiText(browser::CloseCaption(state_.Mode)));
    {
        // The blockers last to the end of this block. Without them clear() would report row -1,
        // and ChooseLine would wipe state_.ChosenLine before setCurrentRow reads it.
        const QSignalBlocker b1(sourcesOption_), b2(archiveOption_), b3(sourceList_),
            b4(folderList_), b5(fileList_);
        // The two buttons share a parent and exclude each other: Qt ignores unchecking the checked
        // one, but checking the other then clears it, so both orders end right.
        sourcesOption_->setChecked(state_.Option == BrowserOption::Sources);
        archiveOption_->setChecked(state_.Option == BrowserOption::Archive);
        fill(*sourceList_, state_.Sources, state_.ChosenSource);
        fill(*folderList_, state_.Folders, state_.ChosenFolder);
        QStringList lines;
        for (const ByteString& line : state_.Lines) lines << toDisplayText(line);
        QStringList current;
        for (int i = 0; i < fileList_->count(); ++i) current << fileList_->item(i)->text();
        // An unchanged list is not refilled, which keeps its scroll position when only the chosen
        // line or the flags change.
        if (current != lines) {
            fileList_->clear();
            fileList_->addItems(lines);
        }
        fileList_->setCurrentRow(state_.ChosenLine);
    }
    totalLine_->setText(QString::fromStdU16String(state_.Total));
    // closeButton_ is not among these, so the user can leave while a request is out.
    sourceFrame_->setEnabled(controls.browsing);
    filesFrame_->setEnabled(controls.browsing);
    totalFrame_->setEnabled(controls.browsing);
    sourcesOption_->setEnabled(controls.browsing);
    fileList_->setEnabled(controls.browsing);
    archiveOption_->setEnabled(controls.archiveOption);
    sourceList_->setEnabled(controls.sourceList);
    folderList_->setEnabled(controls.folderList);
    actionButton_->setEnabled(controls.action);
}

void Browser::act() {
    BrowserStep step = browser::Act(state_);
    // Taken out before the step moves into apply(), which keeps only the state. It holds a file in
    // select mode alone; in the other modes the window stays open.
    const std::optional<SelectedFile> file = std::move(step.selected);
    apply(std::move(step));
    if (!file) return;
    // Hidden first, because SetPlayerFile hands the focus to the setup dialog.
    hide();
    services_->SetPlayerFile(file->path, file->endDate);
}

// Only hides: the widget and state_ stay for the next RunBrowser, whereas the close box below
// unloads the browser.
void Browser::closeClicked() {
    hide();
    services_->MainWindowToFront();
}

void Browser::closeEvent(QCloseEvent* event) {
    event->accept();
    services_->Unload();
}

}  // namespace ostrel
