#include "client/playback/filters/filters.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

namespace {

QString shown(ByteView bytes) { return QString::fromStdU16String(bytesToText(bytes)); }
ByteString typed(const QString& text) { return textToBytes(text.toStdU16String()); }
QString text(int id) { return QString::fromStdU16String(Translation::GetText(id)); }

}  // namespace

Filters::Filters(std::unique_ptr<FiltersClient> client, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      client_(std::move(client)),
      mainWindow_(mainWindow),
      combo1_(new QComboBox(this)),
      frame1_(new QGroupBox(this)),
      label2_(new QLabel(frame1_)),
      text2_(new QLineEdit(frame1_)),
      label3_(new QLabel(frame1_)),
      text3_(new QLineEdit(frame1_)),
      command3_(new QPushButton(this)),
      command4_(new QPushButton(this)),
      command1_(new QPushButton(this)),
      command2_(new QPushButton(this)) {
    auto* frameLayout = new QGridLayout(frame1_);
    frameLayout->addWidget(label2_, 0, 0);
    frameLayout->addWidget(text2_, 0, 1);
    frameLayout->addWidget(label3_, 1, 0);
    frameLayout->addWidget(text3_, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {command3_, command4_, command1_, command2_})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(combo1_);
    layout->addWidget(frame1_);
    layout->addLayout(buttons);

    connect(combo1_, &QComboBox::activated, this, [this](int index) {
        SelectFilter(state_, client_->FilterList(), index);
        render();
    });
    connect(text2_, &QLineEdit::textEdited, this, [this](const QString& value) {
        EditName(state_, typed(value));
        render();
    });
    connect(text3_, &QLineEdit::textEdited, this, [this](const QString& value) {
        EditDefinition(state_, typed(value));
        render();
    });
    connect(command1_, &QPushButton::clicked, this,
            [this] { changed(ApplyFilter(state_, client_->FilterList())); });
    connect(command3_, &QPushButton::clicked, this,
            [this] { changed(NewFilter(state_, client_->FilterList())); });
    connect(command4_, &QPushButton::clicked, this,
            [this] { changed(DeleteFilter(state_, client_->FilterList())); });
    connect(command2_, &QPushButton::clicked, this, [this] {
        hide();
        client_->MainWindowToFront();
    });

    keys_.WatchWithChildren(*this);
    SelectAllOnFocus(*text2_);
    SelectAllOnFocus(*text3_);

    LoadLanguage();
    render();
    hide();
}

Filters::~Filters() = default;

void Filters::Switch() {
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, client_->SingleWindowMode());
    FillFilterCombo(state_, client_->FilterList());
    SelectFilter(state_, client_->FilterList(), 0);
    render();
}

void Filters::LoadLanguage() {
    setWindowTitle(text(19));
    command3_->setText(text(53));
    command4_->setText(text(54));
    frame1_->setTitle(text(55));
    label2_->setText(text(5));
    label3_->setText(text(56));
    command1_->setText(text(57));
    command2_->setText(text(2));
}

void Filters::changed(bool listChanged) {
    render();
    if (listChanged) client_->FiltersChanged();
}

void Filters::render() {
    QStringList names;
    for (const ByteString& name : state_.Combo) names << shown(name);
    {
        const QSignalBlocker block(combo1_);
        combo1_->clear();
        combo1_->addItems(names);
        combo1_->setCurrentIndex(state_.Selected);
    }
    // Only the user's typing counts as an edit; these do not emit textEdited.
    // A box that already shows its text keeps it, and so its cursor.
    for (const auto& [box, value] :
         {std::pair{text2_, &state_.NameText}, std::pair{text3_, &state_.DefinitionText}}) {
        const QString wanted = shown(*value);
        if (box->text() != wanted) box->setText(wanted);
    }
    for (QWidget* part :
         std::initializer_list<QWidget*>{command4_, label2_, label3_, text2_, text3_, frame1_})
        part->setEnabled(state_.EditEnabled);
    command1_->setEnabled(state_.EditEnabled && state_.ApplyEnabled);
}

void Filters::closeEvent(QCloseEvent* event) {
    event->accept();
    client_->Unload();
}

}  // namespace ostrel
