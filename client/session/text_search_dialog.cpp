/*
 * Shows the text search dialog and passes what the user does in it to logic_, whose state is the
 * one source for what the widgets display. A user action goes from a widget signal to logic_, and
 * show() copies the resulting state back into the list, text field and check box. The logic
 * reaches filters and players through a services adapter over AppMod, while callers reach the
 * dialog through a holder that implements TextSearchWindow. InitSearch has to run before the
 * caption above the dialog can name what is searched.
 */
#include "client/session/text_search_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/session/commands/hot_keys.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

// These helpers sit at the border between the widgets, which hold QString, and the logic and
// services, which hold byte strings. Text going to a widget passes through shown(), and text
// coming from one through typed().
QString caption(int id) { return QString::fromStdU16String(Translation::GetText(id)); }
QString shown(const ByteString& s) { return QString::fromStdU16String(bytesToText(s)); }
ByteString typed(const QString& s) { return textToBytes(s.toStdU16String()); }

// Keeps only a reference, so the AppMod must outlive the dialog that owns this adapter.
class AppModTextSearchServices final : public TextSearchServices {
public:
    explicit AppModTextSearchServices(AppMod& app) : app_(app) {}
    std::int16_t FilterCount() const override { return app_.files().FilterList().Count(); }
    ByteString FilterName(std::int16_t n) const override {
        // A null record gives an empty name here and an empty definition below, so the logic needs
        // no check of its own.
        const FilterRecord* f = app_.files().FilterList().at(n);
        return f != nullptr ? f->Name : ByteString();
    }
    ByteString FilterDefinition(std::int16_t n) const override {
        const FilterRecord* f = app_.files().FilterList().at(n);
        return f != nullptr ? f->Definition : ByteString();
    }
    bool IsPlayerSlotInUse(std::int16_t slot) const override {
        return app_.players().IsPlayerSlotInUse(slot);
    }
    void SearchText(std::int16_t slot, std::int16_t origin, std::int16_t sourceId, ByteView filter,
                    bool caseSensitive) override {
        // The returned object lives until the end of the function, so it spans both the player
        // lookup and the search. A slot without a player is ignored.
        auto scope = app_.players().PlayerHandler();
        if (PlayerWindow* p = app_.players().Player(slot))
            p->SearchText(origin, sourceId, filter, caseSensitive, false);
    }
    void SetTextSearchFilter(std::int16_t slot, ByteView description, ByteView definition,
                             bool predefined, bool caseSensitive) override {
        if (PlayerWindow* p = app_.players().Player(slot))
            p->SetTextSearchFilter(description, definition, predefined, caseSensitive);
    }

private:
    AppMod& app_;
};

}  // namespace

// logic_ is built from *services_, so services_ must be declared before it in the class, as
// members initialise in declaration order. build() has to precede LoadLanguage(), which sets texts
// on the widgets it creates.
TextSearchDialog::TextSearchDialog(AppMod& app, QWidget* mainWindow, MainWindowHooks* hooks)
    : QWidget(mainWindow, Qt::Window),
      app_(app),
      mainWindow_(mainWindow),
      hooks_(hooks),
      services_(std::make_unique<AppModTextSearchServices>(app)),
      logic_(*services_) {
    build();
    LoadLanguage();
}

TextSearchDialog::~TextSearchDialog() = default;

void TextSearchDialog::build() {
    auto* layout = new QVBoxLayout(this);
    frame1_ = new QGroupBox(this);
    frame1_->setObjectName("Frame1");
    auto* grid = new QGridLayout(frame1_);
    label1_ = new QLabel(frame1_);
    label1_->setObjectName("Label1");
    combo2_ = new QComboBox(frame1_);
    combo2_->setObjectName("Combo2");
    text1_ = new QLineEdit(frame1_);
    text1_->setObjectName("Text1");
    check1_ = new QCheckBox(frame1_);
    check1_->setObjectName("Check1");
    command3_ = new QPushButton(frame1_);
    command3_->setObjectName("Command3");
    grid->addWidget(label1_, 0, 0);
    grid->addWidget(combo2_, 0, 1);
    grid->addWidget(text1_, 1, 0, 1, 2);
    grid->addWidget(check1_, 2, 0);
    grid->addWidget(command3_, 2, 1);
    layout->addWidget(frame1_);
    auto* buttons = new QHBoxLayout;
    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton(this);
    command2_->setObjectName("Command2");
    buttons->addStretch(1);
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);
    layout->addLayout(buttons);

    connect(combo2_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // showing_ marks changes made by show() itself, which must not return to the logic as user
        // choices. A real choice can change the definition and whether it may be edited, hence the
        // refresh.
        if (showing_) return;
        logic_.ChooseFilter(i);
        show(logic_.state());
    });
    // textEdited fires for typing but not for setText(), so this connection needs no showing_
    // test. toggled, below, also fires for setChecked() and does need it.
    connect(text1_, &QLineEdit::textEdited, this,
            [this](const QString& s) { logic_.DefinitionEdited(typed(s)); });
    connect(check1_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_) logic_.SetCaseSensitive(on);
    });
    connect(command1_, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(command2_, &QPushButton::clicked, this, [this] { CloseClick(); });
    connect(command3_, &QPushButton::clicked, this, [this] { app_.tools().Filters().Switch(); });

    // Runs last because findChildren() sees only widgets that already exist; a child added after
    // this loop would bypass eventFilter().
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void TextSearchDialog::show(const TextSearchState& s) {
    showing_ = true;
    {
        // Without the blocker, refilling would emit index changes: clear() moves to -1 and the
        // first addItem() to 0, before the state's own index is set.
        const QSignalBlocker block(combo2_);
        combo2_->clear();
        for (const ByteString& name : s.filters) combo2_->addItem(shown(name));
        combo2_->setCurrentIndex(s.filter);
    }
    text1_->setText(shown(s.definition));
    text1_->setEnabled(s.definitionEnabled);
    check1_->setChecked(s.caseSensitive);
    showing_ = false;
    // Focus moves to the text only when it can be edited and the dialog is on screen, so a refresh
    // of a hidden dialog leaves the focus alone.
    if (s.definitionEnabled && isVisible()) text1_->setFocus();
}

void TextSearchDialog::updateCaptions() {
    const TextSearchState& s = logic_.state();
    // The title and the button keep the mode the dialog was opened in, also
    // after a language change.
    QString title = caption(119);
    // Until the first InitSearch there is no title to append. Afterwards a title of "Till 1" gives
    // text 119 followed by ":   Till 1".
    if (initialised_) title += QStringLiteral(":   ") + shown(s.title);
    setWindowTitle(title);
    command1_->setText(caption(s.chooseMode() ? 1 : 120));
}

// The order matters: the captions read the state the logic has just set, and the window is shown
// before show() so that its visibility test passes and the text field can take the focus. A dialog
// already visible is refilled in place.
void TextSearchDialog::InitSearch(std::int16_t callerMonitor, std::int16_t targetPlayer,
                                  std::int16_t targetNGN, ByteView title, std::uint8_t dialogType) {
    logic_.InitSearch(callerMonitor, targetPlayer, targetNGN, title, dialogType);
    initialised_ = true;
    updateCaptions();
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, app_.monitors().SingleWindowMode());
    show(logic_.state());
}

void TextSearchDialog::UpdateFilters() {
    logic_.UpdateFilters();
    show(logic_.state());
}

void TextSearchDialog::LoadLanguage() {
    frame1_->setTitle(caption(76));
    label1_->setText(caption(76));
    command2_->setText(caption(2));
    command3_->setText(caption(115));
    check1_->setText(caption(77));
    updateCaptions();
}

void TextSearchDialog::FindClick() {
    // The search runs code outside this dialog that may delete it, so the guard is tested before
    // any member is touched. Outcomes other than Chosen leave the dialog open.
    QPointer<TextSearchDialog> alive(this);
    const TextSearchLogic::Outcome outcome = logic_.FindClick();
    if (alive && outcome == TextSearchLogic::Outcome::Chosen) hide();
}

// Hides the dialog but keeps it and its state, unlike the close box, which unloads it. hooks_ may
// be null, and then no focus request is made.
void TextSearchDialog::CloseClick() {
    hide();
    if (hooks_ != nullptr) hooks_->TakeFocus();
}

void TextSearchDialog::closeEvent(QCloseEvent* event) {
    // The close box unloads the dialog; the next search makes a new one.
    event->accept();
    app_.tools().UnloadTool(ToolWindowKind::TextSearch);
}

bool TextSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // An empty result means the key filter has no verdict and the event takes QWidget's default
    // path. Otherwise its value is final, and true stops the event from reaching the watched
    // widget.
    if (const std::optional<bool> consumed = keys_.Filter(watched, event, {text1_}))
        return *consumed;
    return QWidget::eventFilter(watched, event);
}

namespace {

// Forwards the TextSearchWindow calls to the dialog while it exists. Once widget() is null,
// InitSearch and UpdateFilters do nothing and the target player reads as -1.
class TextSearchHolder final : public ToolWindowHolder<TextSearchWindow, TextSearchDialog> {
public:
    TextSearchHolder(AppMod& app, QWidget* mainWindow, MainWindowHooks* hooks)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new TextSearchDialog(app, mainWindow, hooks)) {}
    std::int16_t GetTargetPlayer() const override {
        const TextSearchDialog* d = widget();
        return d != nullptr ? d->state().TargetPlayer : std::int16_t{-1};
    }
    void InitSearch(std::int16_t origin, std::int16_t targetPlayer, std::int16_t sourceId,
                    ByteView title, std::uint8_t mode) override {
        if (TextSearchDialog* d = widget())
            d->InitSearch(origin, targetPlayer, sourceId, title, mode);
    }
    void UpdateFilters() override {
        if (TextSearchDialog* d = widget()) d->UpdateFilters();
    }
    TextSearchDialog* dialog() const { return widget(); }
};

}  // namespace

std::unique_ptr<TextSearchWindow> MakeTextSearchWindow(AppMod& app, QWidget* mainWindow,
                                                       MainWindowHooks* hooks) {
    return std::make_unique<TextSearchHolder>(app, mainWindow, hooks);
}

// Returns null when the window is another implementation of the interface, or when its dialog is
// gone.
TextSearchDialog* TextSearchDialogOf(TextSearchWindow& window) {
    auto* holder = dynamic_cast<TextSearchHolder*>(&window);
    return holder != nullptr ? holder->dialog() : nullptr;
}

}  // namespace ostrel
