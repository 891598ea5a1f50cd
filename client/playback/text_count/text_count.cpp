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

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/playback/text_count/text_count_report.h"

namespace ostrel {

namespace {

QString shown(ByteView bytes) { return QString::fromStdU16String(bytesToText(bytes)); }
QString text(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

// Day 0 of the date values.
QDate dayZero() { return QDate(1899, 12, 30); }
double dateValue(const QDate& date) { return static_cast<double>(dayZero().daysTo(date)); }
QDate dateOf(double value) { return dayZero().addDays(static_cast<qint64>(value)); }
std::int32_t secondsOf(const QTime& time) { return QTime(0, 0).secsTo(time); }
QTime timeOf(std::int32_t seconds) { return QTime(0, 0).addSecs(seconds); }

void fillList(QListWidget& list, const std::vector<ByteString>& names) {
    const QSignalBlocker block(&list);
    list.clear();
    for (const ByteString& name : names) list.addItem(shown(name));
}

void showChoice(QListWidget& list, const std::vector<bool>& chosen) {
    const QSignalBlocker block(&list);
    for (int i = 0; i < list.count() && static_cast<std::size_t>(i) < chosen.size(); ++i)
        list.item(i)->setSelected(chosen[static_cast<std::size_t>(i)]);
}

}  // namespace

TextCount::TextCount(std::unique_ptr<TextCountClient> client, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      client_(std::move(client)),
      mainWindow_(mainWindow),
      frame3_(new QGroupBox(this)),
      list1_(new QListWidget(frame3_)),
      command3_(new QPushButton(frame3_)),
      frame1_(new QGroupBox(this)),
      list2_(new QListWidget(frame1_)),
      frame2_(new QGroupBox(this)),
      label1_(new QLabel(frame2_)),
      dtPicker1_(new QDateEdit(frame2_)),
      dtPicker2_(new QTimeEdit(frame2_)),
      label2_(new QLabel(frame2_)),
      dtPicker3_(new QDateEdit(frame2_)),
      dtPicker4_(new QTimeEdit(frame2_)),
      progressBar1_(new QProgressBar(this)),
      command1_(new QPushButton(this)),
      command2_(new QPushButton(this)),
      session_(std::make_unique<TextCountSession>(client_->MakeSessionPlatform(),
                                                  static_cast<TextCountHost&>(*this))) {
    auto* eventsLayout = new QVBoxLayout(frame3_);
    eventsLayout->addWidget(list1_);
    eventsLayout->addWidget(command3_);
    auto* sourcesLayout = new QVBoxLayout(frame1_);
    sourcesLayout->addWidget(list2_);
    auto* timeLayout = new QGridLayout(frame2_);
    timeLayout->addWidget(label1_, 0, 0);
    timeLayout->addWidget(dtPicker1_, 0, 1);
    timeLayout->addWidget(dtPicker2_, 0, 2);
    timeLayout->addWidget(label2_, 1, 0);
    timeLayout->addWidget(dtPicker3_, 1, 1);
    timeLayout->addWidget(dtPicker4_, 1, 2);
    auto* lists = new QHBoxLayout;
    lists->addWidget(frame3_);
    lists->addWidget(frame1_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(frame2_);
    layout->addWidget(progressBar1_);
    layout->addLayout(buttons);

    // A click toggles an entry.
    for (QListWidget* list : {list1_, list2_}) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        connect(list, &QListWidget::itemSelectionChanged, this, [this] {
            readSelection();
            render();
        });
    }
    for (QTimeEdit* time : {dtPicker2_, dtPicker4_}) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(time, &QTimeEdit::timeChanged, this, [this] { readPeriod(); });
    }
    for (QDateEdit* date : {dtPicker1_, dtPicker3_}) {
        date->setCalendarPopup(true);
        connect(date, &QDateEdit::dateChanged, this, [this] { readPeriod(); });
    }
    progressBar1_->setRange(0, 100);
    connect(command1_, &QPushButton::clicked, this, [this] { Search(); });
    connect(command2_, &QPushButton::clicked, this, [this] {
        hide();
        StopCount();
        client_->MainWindowToFront();
    });
    connect(command3_, &QPushButton::clicked, this, [this] { client_->OpenFilterEditor(); });

    keys_.WatchWithChildren(*this);

    LoadLanguage();
    StopCount();
    progressBar1_->hide();
    render();
    hide();
}

TextCount::~TextCount() { StopCount(); }

void TextCount::InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer,
                           std::int16_t targetNGN) {
    StopCount();
    state_.CallerMonitor = callerMonitor;
    state_.TargetPlayer = targetPlayer;
    state_.TargetNGN = targetNGN;
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, client_->SingleWindowMode());
    FillFilterList(state_, client_->FilterList());
    FillSourceList(state_, *client_);
    ResetPeriod(state_, dateValue(client_->Now().date()));
    fillList(*list1_, state_.Filters);
    std::vector<ByteString> names;
    for (const TextCountSource& source : state_.Sources) names.push_back(source.name);
    fillList(*list2_, names);
    {
        const QSignalBlocker b1(dtPicker1_), b2(dtPicker2_), b3(dtPicker3_), b4(dtPicker4_);
        dtPicker1_->setDate(dateOf(state_.Period.startDate));
        dtPicker2_->setTime(timeOf(state_.Period.startSeconds));
        dtPicker3_->setDate(dateOf(state_.Period.endDate));
        dtPicker4_->setTime(timeOf(state_.Period.endSeconds));
    }
    progressBar1_->hide();
    render();
}

void TextCount::LoadLanguage() {
    setWindowTitle(text(113));
    frame1_->setTitle(text(52));
    frame2_->setTitle(text(116));
    frame3_->setTitle(text(114));
    command1_->setText(text(34));
    command2_->setText(text(2));
    command3_->setText(text(115));
    label1_->setText(text(117));
    label2_->setText(text(118));
}

void TextCount::StopCount() { session_->StopCount(); }

void TextCount::Search() {
    render();
    if (!command1_->isEnabled()) return;
    auto snapshot = TakeSnapshot(state_, client_->FilterList(), *client_,
                                 [this](const ByteString& line) { LogDebug(4, line); });
    if (!snapshot) return;
    session_->Search(std::move(*snapshot));
}

void TextCount::readSelection() {
    for (int i = 0; i < list1_->count(); ++i)
        ChooseFilter(state_, i, list1_->item(i)->isSelected());
    for (int i = 0; i < list2_->count(); ++i)
        ChooseSource(state_, i, list2_->item(i)->isSelected());
}

void TextCount::readPeriod() {
    state_.Period = {dateValue(dtPicker1_->date()), secondsOf(dtPicker2_->time()),
                     dateValue(dtPicker3_->date()), secondsOf(dtPicker4_->time())};
}

void TextCount::render() {
    showChoice(*list1_, state_.FilterChosen);
    showChoice(*list2_, state_.SourceChosen);
    command1_->setEnabled(SearchEnabled(state_));
}

void TextCount::closeEvent(QCloseEvent* event) {
    // The close box only hides the wizard.
    event->ignore();
    StopCount();
    hide();
}

std::optional<bool> TextCount::ownKey(const QKeyEvent& key, QObject* watched) {
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list == nullptr || key.modifiers() != Qt::ControlModifier ||
        (key.key() != Qt::Key_A && key.key() != Qt::Key_U))
        return std::nullopt;
    const bool chosen = key.key() == Qt::Key_A;
    for (int i = 0; i < list->count(); ++i) {
        if (list == list1_) ChooseFilter(state_, i, chosen);
        if (list == list2_) ChooseSource(state_, i, chosen);
    }
    render();
    return true;
}

// --- what the session asks of the window ----------------------------------------------------

void TextCount::LogDebug(std::uint8_t level, ByteView line) {
    client_->LogDebug(level, line.substr(0, 16) == "Report Wizard - "
                                 ? ByteString(line)
                                 : "Report Wizard - " + ByteString(line));
}

TextCountLogin TextCount::Login() const { return client_->Login(); }

bool TextCount::CheckPrinter() { return ostrel::CheckPrinter(*client_->Printer()); }

void TextCount::ShowModalMessage(const std::u16string& message) {
    client_->ShowModalMessage(message);
}

void TextCount::ShowMessage(const std::u16string& message) { client_->ShowMessage(message); }

void TextCount::SetProgress(int value) {
    progressBar1_->setValue(value);
    progressBar1_->show();
}

void TextCount::HideProgress() { progressBar1_->hide(); }

std::string TextCount::CreatedAtText() {
    const QDateTime now = client_->Now();
    const QLocale locale = client_->Locale();
    return (locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
            locale.toString(now.time(), QStringLiteral("HH:mm:ss")))
        .toStdString();
}

std::string TextCount::WriteReport(const TextCountReportData& data) {
    const auto canvas = MakeScrivelerCanvas(client_->Printer());
    return DrawTextCountReport(*canvas, data, client_->ReportPath().string());
}

std::u16string TextCount::ReportPathText() const { return client_->ReportPath().u16string(); }

bool TextCount::OpenReport() { return client_->OpenDocument(client_->ReportPath()); }

void TextCount::HideWizard() { hide(); }

}  // namespace ostrel
