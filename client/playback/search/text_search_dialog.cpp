/*
 * Ties the dialog's controls to a TextSearchState that the text_search functions replace step by
 * step. A user's change arrives by signal and goes through one of those functions; after a new
 * filter choice, show() writes the whole state back to the controls, with showing_ keeping that
 * from counting as input. InitSearch and UpdateFilters reload the filter names from the services,
 * and RunFind turns the state into at most one search or filter call.
 */
#include "client/playback/search/text_search_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/named_control.h"
#include "client/foundation/ui/select_all_on_focus.h"
#include "client/foundation/ui/tool_window_frame.h"

namespace ostrel {

std::vector<ByteString> FilterNames(const TextSearchServices& services) {
    std::vector<ByteString> names;
    // The services count filters from 1. With "-custom-" put in front later, entry i of the choice
    // is again filter i, which RunFind relies on.
    for (std::int16_t i = 1; i <= services.FilterCount(); ++i)
        names.push_back(services.FilterName(i));
    return names;
}

TextSearchOutcome RunFind(const TextSearchState& state, TextSearchServices& services) {
    // The player can go while the dialog stays open, so this is asked on each press, before a
    // definition is fetched.
    if (!services.IsPlayerSlotInUse(state.TargetPlayer)) return TextSearchOutcome::Nothing;
    // The state holds only names, so a listed filter's definition is looked up now, by number:
    // entry 2 asks for FilterDefinition(2). Entry 0 has no number in the list, and FindRequest
    // then ignores the empty text and uses what was typed.
    const TextSearchRequest request = text_search::FindRequest(
        state, state.filter >= 1
                   ? services.FilterDefinition(static_cast<std::int16_t>(state.filter))
                   : ByteString());
    if (!request.choose) {
        services.SearchText(request.player, request.origin, request.sourceId, request.definition,
                            request.caseSensitive);
        return TextSearchOutcome::Searched;
    }
    services.SetTextSearchFilter(request.player, request.description, request.definition,
                                 request.predefined, request.caseSensitive);
    return TextSearchOutcome::Chosen;
}

TextSearchDialog::TextSearchDialog(std::unique_ptr<TextSearchServices> services,
                                   QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), services_(std::move(services)), mainWindow_(mainWindow) {
    // The controls must exist first, since LoadLanguage writes to them through their pointers.
    build();
    LoadLanguage();
}

TextSearchDialog::~TextSearchDialog() = default;

void TextSearchDialog::build() {
    auto* layout = new QVBoxLayout(this);
    filterFrame_ = NamedControl<QGroupBox>("filterFrame", this);
    auto* grid = new QGridLayout(filterFrame_);
    filterLabel_ = NamedControl<QLabel>("filterLabel", filterFrame_);
    filterCombo_ = NamedControl<QComboBox>("filterCombo", filterFrame_);
    definitionEdit_ = NamedControl<QLineEdit>("definitionEdit", filterFrame_);
    caseSensitiveCheck_ = NamedControl<QCheckBox>("caseSensitiveCheck", filterFrame_);
    filtersButton_ = NamedControl<QPushButton>("filtersButton", filterFrame_);
    grid->addWidget(filterLabel_, 0, 0);
    grid->addWidget(filterCombo_, 0, 1);
    grid->addWidget(definitionEdit_, 1, 0, 1, 2);
    grid->addWidget(caseSensitiveCheck_, 2, 0);
    grid->addWidget(filtersButton_, 2, 1);
    layout->addWidget(filterFrame_);
    auto* buttons = new QHBoxLayout;
    findButton_ = NamedControl<QPushButton>("findButton", this);
    closeButton_ = NamedControl<QPushButton>("closeButton", this);
    buttons->addStretch(1);
    buttons->addWidget(findButton_);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);

    connect(filterCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (showing_) return;
        state_ = text_search::ChooseFilter(state_, i);
        show(state_);
    });
    // textEdited comes only from the user's typing, not from setText, so this handler needs no
    // showing_ test. The check box's toggled signal also comes from setChecked and does need it.
    connect(definitionEdit_, &QLineEdit::textEdited, this, [this](const QString& s) {
        state_ = text_search::EditDefinition(state_, fromDisplayText(s));
    });
    connect(caseSensitiveCheck_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) state_ = text_search::SetCaseSensitive(state_, on);
    });
    connect(findButton_, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { CloseClick(); });
    connect(filtersButton_, &QPushButton::clicked, this, [this] { services_->OpenFilters(); });

    keys_.WatchWithChildren(*this);
    SelectAllOnFocus(*definitionEdit_);
}

// Fills the controls from a state and does not open the window. Within this class the name hides
// QWidget::show().
void TextSearchDialog::show(const TextSearchState& s) {
    showing_ = true;
    {
        // clear() and the first addItem both move the current index, and neither is a choice by
        // the user. Unblocked, they would send signals from a half-filled list.
        const QSignalBlocker block(filterCombo_);
        filterCombo_->clear();
        for (const ByteString& name : s.filters) filterCombo_->addItem(toDisplayText(name));
        filterCombo_->setCurrentIndex(s.filter);
    }
    definitionEdit_->setText(toDisplayText(s.definition));
    definitionEdit_->setEnabled(s.definitionEnabled);
    caseSensitiveCheck_->setChecked(s.caseSensitive);
    showing_ = false;
    if (s.definitionEnabled && isVisible()) definitionEdit_->setFocus();
}

void TextSearchDialog::updateCaptions() {
    const TextSearchState& s = state_;
    // The title and the button keep the mode the dialog was opened in, also
    // after a language change.
    QString title = uiText(119);
    // The constructor sets the captions before any search has been opened, so the title then has
    // no source name.
    if (initialised_) title += QStringLiteral(":   ") + toDisplayText(s.title);
    setWindowTitle(title);
    findButton_->setText(uiText(s.chooseMode() ? 1 : 120));
}

void TextSearchDialog::InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer,
                                  std::int16_t targetNGN, ByteView title, std::uint8_t dialogType) {
    // The old state goes in, so the case switch carries over from the last search, while the
    // filter choice and the definition start afresh.
    state_ = text_search::InitSearch(state_, callerMonitor, targetPlayer, targetNGN, title,
                                     dialogType, FilterNames(*services_));
    initialised_ = true;
    updateCaptions();
    // The window comes up before the state is shown, because show() gives the focus to the
    // definition box only when the dialog is visible.
    if (ToolWindowOutOfSight(*this, services_->SingleWindowMode()))
        ShowToolWindow(*this, mainWindow_, services_->SingleWindowMode());
    show(state_);
}

void TextSearchDialog::UpdateFilters() {
    state_ = text_search::UpdateFilters(state_, FilterNames(*services_));
    show(state_);
}

void TextSearchDialog::LoadLanguage() {
    filterFrame_->setTitle(uiText(76));
    filterLabel_->setText(uiText(76));
    closeButton_->setText(uiText(2));
    filtersButton_->setText(uiText(115));
    caseSensitiveCheck_->setText(uiText(77));
    updateCaptions();
}

void TextSearchDialog::FindClick() {
    // The service call may lead to this dialog being deleted. The guard then turns null and hide()
    // is skipped; the outcome is a local and stays readable.
    QPointer<TextSearchDialog> alive(this);
    const TextSearchOutcome outcome = RunFind(state_, *services_);
    // After a search the dialog stays open, so the same settings can be searched again.
    if (alive && outcome == TextSearchOutcome::Chosen) hide();
}

void TextSearchDialog::CloseClick() {
    // Only hides, so the dialog and its state live on, unlike the close box, which unloads it.
    hide();
    services_->MainWindowToFront();
}

void TextSearchDialog::closeEvent(QCloseEvent* event) {
    // The close box unloads the dialog; the next search makes a new one.
    event->accept();
    // Kept last, since Unload may destroy the dialog and no member may be used after that.
    services_->Unload();
}

}  // namespace ostrel
