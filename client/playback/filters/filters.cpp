/*
 * Lets the user pick, edit, add and delete named filters. Choices and typing go through functions
 * of the filters namespace that return a new state, and render() then writes that state into the
 * controls. The New, Delete and Apply buttons pass through change(), which works on the services'
 * list and reports a successful change. The controls hold nothing of their own that must last, so
 * code that replaces state_ has to call render() afterwards.
 */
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

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

// Qt::Window makes this a window of its own even though it has a parent. The controls belong to
// their Qt parents and are deleted with them. keys_ is built from *services_, so services_ has to
// stay declared before it in the class.
Filters::Filters(std::unique_ptr<FiltersServices> services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window),
      services_(std::move(services)),
      mainWindow_(mainWindow),
      filterCombo_(new QComboBox(this)),
      setupFrame_(new QGroupBox(this)),
      nameLabel_(new QLabel(setupFrame_)),
      nameBox_(new QLineEdit(setupFrame_)),
      definitionLabel_(new QLabel(setupFrame_)),
      definitionBox_(new QLineEdit(setupFrame_)),
      newButton_(new QPushButton(this)),
      deleteButton_(new QPushButton(this)),
      applyButton_(new QPushButton(this)),
      closeButton_(new QPushButton(this)) {
    auto* frameLayout = new QGridLayout(setupFrame_);
    frameLayout->addWidget(nameLabel_, 0, 0);
    frameLayout->addWidget(nameBox_, 0, 1);
    frameLayout->addWidget(definitionLabel_, 1, 0);
    frameLayout->addWidget(definitionBox_, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {newButton_, deleteButton_, applyButton_, closeButton_})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterCombo_);
    layout->addWidget(setupFrame_);
    layout->addLayout(buttons);

    // activated is emitted only when the user picks an item, so the setCurrentIndex() in render()
    // does not lead back here.
    connect(filterCombo_, &QComboBox::activated, this, [this](int index) {
        state_ = filters::Select(state_, services_->FilterList(), index);
        render();
    });
    connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& value) {
        state_ = filters::EditName(state_, fromDisplayText(value));
        render();
    });
    connect(definitionBox_, &QLineEdit::textEdited, this, [this](const QString& value) {
        state_ = filters::EditDefinition(state_, fromDisplayText(value));
        render();
    });
    connect(applyButton_, &QPushButton::clicked, this,
            [this] { change(filters::Apply(state_, services_->FilterList())); });
    connect(newButton_, &QPushButton::clicked, this, [this] { change(filters::New()); });
    connect(deleteButton_, &QPushButton::clicked, this,
            [this] { change(filters::Delete(state_)); });
    // Hiding is not closing: closeEvent() does not run, so Unload() is not called and the editor
    // keeps its state for the next Switch().
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        hide();
        services_->MainWindowToFront();
    });

    keys_.WatchWithChildren(*this);
    SelectAllOnFocus(*nameBox_);
    SelectAllOnFocus(*definitionBox_);

    LoadLanguage();
    render();
    hide();
}

Filters::~Filters() = default;

void Filters::Switch() {
    // An editor already in sight is not placed again, but its list is still read afresh below.
    if (ToolWindowOutOfSight(*this, services_->SingleWindowMode()))
        ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
    state_ = filters::Changed(state_, services_->FilterList(), 0);
    render();
}

// Sets captions only and leaves state_ alone, so calling it again does not disturb text being
// edited.
void Filters::LoadLanguage() {
    setWindowTitle(uiText(19));
    newButton_->setText(uiText(53));
    deleteButton_->setText(uiText(54));
    setupFrame_->setTitle(uiText(55));
    nameLabel_->setText(uiText(5));
    definitionLabel_->setText(uiText(56));
    applyButton_->setText(uiText(57));
    closeButton_->setText(uiText(2));
}

// An empty result from ChangeFilterList means nothing was changed: the state stays as it was and
// nobody is told. render() runs either way.
void Filters::change(const std::optional<FilterChange>& asked) {
    std::optional<FiltersState> next = ChangeFilterList(state_, asked, services_->FilterList());
    if (next) state_ = std::move(*next);
    render();
    // Moving the state out does not empty the optional itself, so this test still tells whether
    // the change was made. The call comes last, when state_ and the window already show the new
    // list.
    if (next) services_->FiltersChanged();
}

void Filters::render() {
    QStringList names;
    for (const ByteString& name : state_.Combo) names << toDisplayText(name);
    {
        // Emptying and refilling the box changes its current index several times; the blocker
        // holds back those signals until the block ends. The index is set after the items are
        // added, because it has to refer to one of them.
        const QSignalBlocker block(filterCombo_);
        filterCombo_->clear();
        filterCombo_->addItems(names);
        filterCombo_->setCurrentIndex(state_.Selected);
    }
    // Only the user's typing counts as an edit; these do not emit textEdited.
    // A box that already shows its text keeps it, and so its cursor.
    for (const auto& [box, value] : {std::pair{nameBox_, &state_.NameText},
                                     std::pair{definitionBox_, &state_.DefinitionText}}) {
        const QString wanted = toDisplayText(*value);
        if (box->text() != wanted) box->setText(wanted);
    }
    // The filter box, New and Close are left out, so the user can still choose or add a filter, or
    // leave, when there is nothing to edit.
    for (QWidget* part : std::initializer_list<QWidget*>{
             deleteButton_, nameLabel_, definitionLabel_, nameBox_, definitionBox_, setupFrame_})
        part->setEnabled(state_.EditEnabled);
    applyButton_->setEnabled(state_.EditEnabled && state_.ApplyEnabled);
}

// Reached when the window itself is closed, for example from its title bar. Unlike the Close
// button, this also asks the services to unload.
void Filters::closeEvent(QCloseEvent* event) {
    event->accept();
    services_->Unload();
}

}  // namespace ostrel
