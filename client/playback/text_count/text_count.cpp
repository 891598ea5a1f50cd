/*
 * Shows the report wizard and ties its widgets to a form state and a counting session. User input
 * is copied from the widgets into state_ by readSelection and readPeriod, and render copies the
 * choices back and enables the search button; state_ is what a search uses. InitSearch has to run
 * before a search, since it fills the lists and the period. Search turns state_ into a snapshot
 * and hands it to the session, which calls back into this window for login, printer check,
 * progress, messages and the report itself. Whatever lies outside the window goes through
 * services_.
 */
#include "client/playback/text_count/text_count.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/playback/text_count/text_count_report.h"

namespace ostrel {

namespace {

// Day 0 of the date values.
QDate dayZero() { return QDate(1899, 12, 30); }
// Whole days since day 0: 17 December 2026 gives 46373.
double dateValue(const QDate& date) { return static_cast<double>(dayZero().daysTo(date)); }
// The cast cuts off a time of day, so 46373.75 gives the same date as 46373.
QDate dateOf(double value) { return dayZero().addDays(static_cast<qint64>(value)); }
std::int32_t secondsOf(const QTime& time) { return QTime(0, 0).secsTo(time); }
// Reverses secondsOf for 0 to 86399; QTime wraps at midnight, so 86400 would come out as 00:00:00.
QTime timeOf(std::int32_t seconds) { return QTime(0, 0).addSecs(seconds); }

// Clearing a list with selected rows would signal a selection change, and readSelection would then
// copy a half-filled list into state_. The blocker prevents that.
void fillList(QListWidget& list, const std::vector<ByteString>& names) {
    const QSignalBlocker block(&list);
    list.clear();
    for (const ByteString& name : names) list.addItem(toDisplayText(name));
}

// Signals are blocked because the first setSelected would otherwise run readSelection: with both
// entries chosen and no row selected yet, it would store true, false and lose the second choice.
void showChoice(QListWidget& list, const std::vector<bool>& chosen) {
    const QSignalBlocker block(&list);
    // Bounded by both sizes, so a list and a choice of different lengths cannot be read past the
    // end.
    for (int i = 0; i < list.count() && static_cast<std::size_t>(i) < chosen.size(); ++i)
        list.item(i)->setSelected(chosen[static_cast<std::size_t>(i)]);
}

}  // namespace

// The session is made from services_, so services_ has to be set up before it. Qt deletes the
// child widgets with their parents, and Qt::Window makes this a window of its own even with a
// parent.
TextCount::TextCount(std::unique_ptr<TextCountServices> services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      services_(std::move(services)),
      mainWindow_(mainWindow),
      filterFrame_(new QGroupBox(this)),
      filterList_(new QListWidget(filterFrame_)),
      filterButton_(new QPushButton(filterFrame_)),
      sourceFrame_(new QGroupBox(this)),
      sourceList_(new QListWidget(sourceFrame_)),
      periodFrame_(new QGroupBox(this)),
      startLabel_(new QLabel(periodFrame_)),
      startDate_(new QDateEdit(periodFrame_)),
      startTime_(new QTimeEdit(periodFrame_)),
      endLabel_(new QLabel(periodFrame_)),
      endDate_(new QDateEdit(periodFrame_)),
      endTime_(new QTimeEdit(periodFrame_)),
      progressBar_(new QProgressBar(this)),
      searchButton_(new QPushButton(this)),
      closeButton_(new QPushButton(this)),
      session_(std::make_unique<TextCountSession>(services_->MakeSessionPlatform(),
                                                  static_cast<TextCountHost&>(*this))) {
    auto* eventsLayout = new QVBoxLayout(filterFrame_);
    eventsLayout->addWidget(filterList_);
    eventsLayout->addWidget(filterButton_);
    auto* sourcesLayout = new QVBoxLayout(sourceFrame_);
    sourcesLayout->addWidget(sourceList_);
    auto* timeLayout = new QGridLayout(periodFrame_);
    timeLayout->addWidget(startLabel_, 0, 0);
    timeLayout->addWidget(startDate_, 0, 1);
    timeLayout->addWidget(startTime_, 0, 2);
    timeLayout->addWidget(endLabel_, 1, 0);
    timeLayout->addWidget(endDate_, 1, 1);
    timeLayout->addWidget(endTime_, 1, 2);
    auto* lists = new QHBoxLayout;
    lists->addWidget(filterFrame_);
    lists->addWidget(sourceFrame_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(searchButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(periodFrame_);
    layout->addWidget(progressBar_);
    layout->addLayout(buttons);

    // A click toggles an entry.
    for (QListWidget* list : {filterList_, sourceList_}) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        // State first, then render, because whether the search button is enabled is worked out
        // from state_.
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            readSelection();
            render();
        });
    }
    for (QTimeEdit* time : {startTime_, endTime_}) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(time, &QTimeEdit::timeChanged, this, [this] { readPeriod(); });
    }
    for (QDateEdit* date : {startDate_, endDate_}) {
        date->setCalendarPopup(true);
        connect(date, &QDateEdit::dateChanged, this, [this] { readPeriod(); });
    }
    progressBar_->setRange(0, 100);
    connect(searchButton_, &QPushButton::clicked, this, [this] { Search(); });
    // Besides hiding and stopping, this brings the main window forward, which the close box does
    // not do.
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        hide();
        StopCount();
        services_->MainWindowToFront();
    });
    connect(filterButton_, &QPushButton::clicked, this, [this] { services_->OpenFilterEditor(); });

    // Comes after all child widgets are made, so that both lists are among the children and ownKey
    // gets their keys.
    keys_.WatchWithChildren(*this);

    LoadLanguage();
    StopCount();
    progressBar_->hide();
    render();
    hide();
}

// Stops the session while the widgets and services it calls back into still exist.
TextCount::~TextCount() { StopCount(); }

void TextCount::InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer,
                           std::int16_t targetNGN) {
    // A running count ends before the state it was started from is replaced.
    StopCount();
    state_.CallerMonitor = callerMonitor;
    state_.TargetPlayer = targetPlayer;
    state_.TargetNGN = targetNGN;
    if (ToolWindowOutOfSight(*this, services_->SingleWindowMode()))
        ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
    state_ = text_count::FillFilterList(state_, services_->FilterList());
    state_ = text_count::FillSourceList(state_, *services_);
    state_ = text_count::ResetPeriod(state_, dateValue(services_->Now().date()));
    fillList(*filterList_, state_.Filters);
    // Row i of the list is state_.Sources[i]; readSelection and showChoice rely on this shared
    // order.
    std::vector<ByteString> names;
    for (const TextCountSource& source : state_.Sources) names.push_back(source.name);
    fillList(*sourceList_, names);
    {
        // Without the blockers the first setter would run readPeriod, which stores all four
        // fields. A start time of 10:00:00 left from the last use would then overwrite the new 0
        // with 36000 before it was shown.
        const QSignalBlocker b1(startDate_), b2(startTime_), b3(endDate_), b4(endTime_);
        startDate_->setDate(dateOf(state_.Period.startDate));
        startTime_->setTime(timeOf(state_.Period.startSeconds));
        endDate_->setDate(dateOf(state_.Period.endDate));
        endTime_->setTime(timeOf(state_.Period.endSeconds));
    }
    progressBar_->hide();
    render();
}

void TextCount::LoadLanguage() {
    setWindowTitle(uiText(113));
    sourceFrame_->setTitle(uiText(52));
    periodFrame_->setTitle(uiText(116));
    filterFrame_->setTitle(uiText(114));
    searchButton_->setText(uiText(34));
    closeButton_->setText(uiText(2));
    filterButton_->setText(uiText(115));
    startLabel_->setText(uiText(117));
    endLabel_->setText(uiText(118));
}

void TextCount::StopCount() { session_->StopCount(); }

// Renders first so the button matches state_, then takes the button as the test for whether a
// search is possible.
void TextCount::Search() {
    render();
    if (!searchButton_->isEnabled()) return;
    // The filters and sources may have changed since InitSearch, so the snapshot compares the
    // choices with the current lists and reports what it leaves out.
    SnapshotTaken taken = text_count::TakeSnapshot(state_, services_->FilterList(), *services_);
    for (const ByteString& line : taken.leftOut) LogDebug(4, line);
    // Nothing usable was left of the choice; the log lines tell why and the window stays as it is.
    if (!taken.snapshot) return;
    session_->Search(std::move(*taken.snapshot));
}

void TextCount::readSelection() {
    for (int i = 0; i < filterList_->count(); ++i)
        state_ = text_count::ChooseFilter(state_, i, filterList_->item(i)->isSelected());
    for (int i = 0; i < sourceList_->count(); ++i)
        state_ = text_count::ChooseSource(state_, i, sourceList_->item(i)->isSelected());
}

// Reads all four fields whichever one changed, so the period is always replaced as a whole.
void TextCount::readPeriod() {
    state_.Period = {dateValue(startDate_->date()), secondsOf(startTime_->time()),
                     dateValue(endDate_->date()), secondsOf(endTime_->time())};
}

void TextCount::render() {
    showChoice(*filterList_, state_.FilterChosen);
    showChoice(*sourceList_, state_.SourceChosen);
    searchButton_->setEnabled(text_count::SearchEnabled(state_));
}

void TextCount::closeEvent(QCloseEvent* event) {
    // The close box only hides the wizard.
    event->ignore();
    // Puts the session back to idle and closes its connection, so no count goes on behind a hidden
    // window.
    StopCount();
    hide();
}

// Handles Ctrl+A and Ctrl+U on the two lists; an empty result means the key was not one of these.
// Ctrl has to be the sole modifier, so Ctrl+Shift+A is not taken.
std::optional<bool> TextCount::ownKey(const QKeyEvent& key, QObject* watched) {
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list == nullptr || key.modifiers() != Qt::ControlModifier ||
        (key.key() != Qt::Key_A && key.key() != Qt::Key_U))
        return std::nullopt;
    const bool chosen = key.key() == Qt::Key_A;
    // Changes state_ and leaves the rows to render, the reverse of a click, where the rows change
    // first.
    for (int i = 0; i < list->count(); ++i) {
        if (list == filterList_) state_ = text_count::ChooseFilter(state_, i, chosen);
        if (list == sourceList_) state_ = text_count::ChooseSource(state_, i, chosen);
    }
    render();
    return true;
}

// --- what the session asks of the window ----------------------------------------------------

void TextCount::LogDebug(std::uint8_t level, ByteView line) {
    // The prefix is 16 characters long and is added only where missing, so a line that already has
    // it does not get it twice. A shorter line just compares unequal.
    services_->LogDebug(level, line.substr(0, 16) == "Report Wizard - "
                                   ? ByteString(line)
                                   : "Report Wizard - " + ByteString(line));
}

TextCountLogin TextCount::Login() const { return services_->Login(); }

// The qualifier is needed: inside the class the plain name would find this method and not the free
// function.
bool TextCount::CheckPrinter() { return ostrel::CheckPrinter(*services_->Printer()); }

void TextCount::ShowModalMessage(const std::u16string& message) {
    services_->ShowModalMessage(message);
}

void TextCount::ShowMessage(const std::u16string& message) { services_->ShowMessage(message); }

// The value is set before the bar is shown, so it does not appear with the value of the last
// count. QProgressBar ignores values outside 0 to 100.
void TextCount::SetProgress(int value) {
    progressBar_->setValue(value);
    progressBar_->show();
}

void TextCount::HideProgress() { progressBar_->hide(); }

// Takes the time once, so date and time cannot fall on different sides of midnight. The time has a
// fixed pattern because a locale's short form may drop the seconds; a German locale gives
// "17.12.26 09:05:07".
std::string TextCount::CreatedAtText() {
    const QDateTime now = services_->Now();
    const QLocale locale = services_->Locale();
    return (locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
            locale.toString(now.time(), QStringLiteral("HH:mm:ss")))
        .toStdString();
}

// ReportPath is asked again for the message and for opening, so it has to give the same path
// throughout one count.
std::string TextCount::WriteReport(const TextCountReportData& data) {
    const auto canvas = MakeScrivelerCanvas(services_->Printer());
    return DrawTextCountReport(*canvas, data, services_->ReportPath().string());
}

std::u16string TextCount::ReportPathText() const { return services_->ReportPath().u16string(); }

// False means no program could open the file; the user is then told the path.
bool TextCount::OpenReport() { return services_->OpenDocument(services_->ReportPath()); }

void TextCount::HideWizard() { hide(); }

}  // namespace ostrel
