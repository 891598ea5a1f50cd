/*
 * Shows a tree of corporate views and, when a node is clicked, lays the chosen view out into a
 * temporary profile and has the main window load it. The layouts are read from a file picked by
 * screen size once, in the constructor; ShowData rebuilds the tree from the corporate
 * configuration, and LoadCorpView combines both. A view's number is its index in the definitions,
 * in `nodes_` and in the data each item carries, with 0 meaning no view. The holder at the end
 * wraps the widget for the client and passes calls on while the widget exists.
 */
#include "client/session/corp_views_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/profiles/profile_file.h"
#include "client/profiles/qt_profile_main_window.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

namespace {

constexpr std::uint8_t kLogLevelLayoutFile = 6;
constexpr std::uint8_t kLogLevelError = 10;

QString toQt(ByteView text) { return QString::fromStdU16String(bytesToText(text)); }

// The main window's screen counts before this window's own, since the layout is meant for where
// the main window stands. The primary screen is the fallback, and with no screen at all the result
// is empty instead of a zero size. Pixels are multiplied up to twips.
std::optional<CorpScreenSize> screenOf(const QWidget& window, const QWidget* mainWindow) {
    const QScreen* screen = mainWindow != nullptr ? mainWindow->screen() : window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return std::nullopt;
    const QSize size = screen->geometry().size();
    return CorpScreenSize{size.width() * kCorpTwipsPerPixel, size.height() * kCorpTwipsPerPixel};
}

}  // namespace

CorpViews::CorpViews(AppMod& app, QWidget* mainWindow, CorpViewsHooks hooks)
    : QWidget(mainWindow, Qt::Window),
      app_(app),
      mainWindow_(mainWindow),
      hooks_(std::move(hooks)) {
    // No minimise or maximise button, and a size nothing changes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const double twips = TwipsPerPixel(mainWindow != nullptr ? *mainWindow : *this);
    // Rounds to the nearest pixel instead of cutting: at 15 twips per pixel, 3007 twips give
    // 200.47 and so 200 pixels, while 3010 give 200.67 and so 201.
    const auto pixels = [twips](int value) { return static_cast<int>(std::lround(value / twips)); };
    const int left = pixels(kCorpViewsTreeLeftTwips);
    const int top = pixels(kCorpViewsTreeTopTwips);
    const int width = pixels(kCorpViewsTreeWidthTwips);
    const int height = pixels(kCorpViewsTreeHeightTwips);
    auto* layout = new QVBoxLayout(this);  // owned by the window
    // The right and bottom margins are what the inner size leaves after the tree and its left or
    // top offset. An inner width of 300 with a tree of 280 at 10 leaves 10 on the right.
    layout->setContentsMargins(left, top, pixels(kCorpViewsInnerWidthTwips) - left - width,
                               pixels(kCorpViewsInnerHeightTwips) - top - height);
    // The window is held at the layout's size hint, so the margins and the fixed tree size
    // together decide how large it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setFixedSize(width, height);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_);
    // Only a click loads a view. Clearing or changing the selection from code does not reach
    // nodeClicked, so ShowData can rebuild the tree without loading anything.
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { nodeClicked(); });

    installEventFilter(this);
    // Key events go to the widget with the focus, which is usually the tree, so watching the
    // window alone would miss them.
    tree_->installEventFilter(this);

    loadLayouts();
    selectedView_ = 0;
    LoadLanguage();
}

CorpViews::~CorpViews() = default;

// Fills `corpLayouts_`, which LoadCorpView reads later. A size from the hook wins over the
// measured screen, and the file name is built even when no size is known.
void CorpViews::loadLayouts() {
    const std::optional<CorpScreenSize> screen =
        hooks_.screenSize ? hooks_.screenSize() : screenOf(*this, mainWindow_);
    layoutFileName_ = BuildCorpFileName(screen);
    const std::optional<std::filesystem::path> file = findAsset(layoutFileName_);
    const auto log = [this](std::uint8_t level, const std::string& text) {
        if (hooks_.log) hooks_.log(level, text);
    };
    log(kLogLevelLayoutFile, "CorpViews - layout file " + layoutFileName_ +
                                 (file ? " read from " + file->string() : " not found"));
    ProfileRecord unused;  // the client's temporary profile is not this file's
    if (!file) {
        // Without a file the layouts are put into their reset state, so later lookups work on
        // defined data.
        ResetProfiles(corpLayouts_, unused);
        return;
    }
    const ProfileFileReadResult read = LoadProfiles(corpLayouts_, unused, *file);
    // Read errors are only logged; of the failures, just a too high file version is also shown to
    // the user.
    if (!read.logText.empty()) log(kLogLevelError, read.logText);
    if (read.status == ProfileFileStatus::VersionTooHigh && hooks_.showMessage)
        hooks_.showMessage(Translation::GetText(kProfileVersionTooHighTextId));
}

void CorpViews::LoadLanguage() {
    setWindowTitle(QString::fromStdU16String(Translation::GetText(kCorpViewsCaptionTextId)));
}

// The number is reset even while the window is hidden. The tree's highlight may then stay behind,
// and eventFilter removes it when the tree next gets the focus.
void CorpViews::ClearSelectedView() {
    selectedView_ = 0;
    if (isVisible()) tree_->clearSelection();
}

void CorpViews::ShowData() {
    LoadLanguage();
    // Outside single window mode only the caption is refreshed; the tree and the window's
    // visibility stay as they are.
    if (!app_.monitors().SingleWindowMode()) return;
    const std::vector<CorpViewRecord>& views = app_.corporate().CorpViewDefs();
    const std::vector<CorpTreeNode> shape = CorpViewTree(views);
    tree_->clear();
    // Clearing the tree has deleted the old items, so the old pointers are replaced at once. Slot
    // 0 stays null because the loops start at 1.
    nodes_.assign(shape.size(), nullptr);
    // Every node is made before any is placed, so a child may come before
    // its parent in the table.
    std::vector<std::unique_ptr<QTreeWidgetItem>> made(shape.size());
    for (std::size_t i = 1; i < shape.size(); ++i) {
        made[i] = std::make_unique<QTreeWidgetItem>(QStringList{toQt(views[i].Name)});
        made[i]->setData(0, kCorpViewRole, static_cast<int>(i));
        nodes_[i] = made[i].get();
    }
    for (std::size_t i = 1; i < shape.size(); ++i) {
        QTreeWidgetItem* item = made[i].release();  // owned by the tree or its parent from here
        // A parent of 0 or less makes a top-level node. If node 1 has parent 2 and node 2 has
        // parent 0, node 1 is attached first, to an item that is already made but not yet in the
        // tree.
        if (shape[i].parent > 0)
            nodes_[static_cast<std::size_t>(shape[i].parent)]->addChild(item);
        else
            tree_->addTopLevelItem(item);
    }
    for (std::size_t i = 1; i < shape.size(); ++i) {
        if (shape[i].collapsed) nodes_[i]->setExpanded(false);
    }
    tree_->clearSelection();
    // Drops the current item as well, which clearing the selection does not do; NoUpdate keeps
    // this from touching the selection again.
    tree_->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, true);
}

// Does nothing when the view yields no layout or there is no temporary profile to fill. The
// `ostrel::` prefix is needed because this method's own name hides the free function that builds
// the layout.
void CorpViews::LoadCorpView(std::int16_t view) {
    const CorporateConfig& corporate = app_.corporate();
    const std::optional<ProfileRecord> laidOut = ostrel::LoadCorpView(
        {corpLayouts_, corporate.CorpServers(), corporate.CorpStreams(), corporate.CorpViewDefs()},
        view, app_.monitors().SingleWindowMode());
    if (!laidOut) return;
    ProfileRecord* temp = hooks_.tempProfile ? hooks_.tempProfile() : nullptr;
    if (temp == nullptr) return;
    CopyProfile(*laidOut, *temp);
    // The load comes after the copy, so that it finds the new layout in the temporary profile.
    if (hooks_.loadProfileX) hooks_.loadProfileX(-1);
}

QTreeWidgetItem* CorpViews::node(std::int16_t view) const {
    if (view < 1 || static_cast<std::size_t>(view) >= nodes_.size()) return nullptr;
    return nodes_[static_cast<std::size_t>(view)];
}

void CorpViews::nodeClicked() {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // A Ctrl+click on the selected node deselects it and still counts as a click; the last view
    // number is then kept and nothing is loaded.
    if (selected.isEmpty()) return;
    selectedView_ = static_cast<std::int16_t>(selected.front()->data(0, kCorpViewRole).toInt());
    LoadCorpView(selectedView_);
}

void CorpViews::closeEvent(QCloseEvent* event) {
    // The close box only hides the window.
    event->ignore();
    // Hidden before the tool bar is updated, so the update already sees the window as gone.
    hide();
    if (hooks_.updateToolBar) hooks_.updateToolBar();
}

bool CorpViews::eventFilter(QObject* watched, QEvent* event) {
    // This does not consume the event: the tree still gets its focus change unless `keys_` decides
    // otherwise.
    if (watched == tree_ && event->type() == QEvent::FocusIn && selectedView_ < 1)
        tree_->clearSelection();
    if (const std::optional<bool> consumed = keys_.Filter(watched, event, {})) return *consumed;
    return QWidget::eventFilter(watched, event);
}

namespace {

// Each call asks for the widget again and does nothing if it is gone.
class CorpViewsHolder final : public ToolWindowHolder<CorpViewsWindow, CorpViews> {
public:
    CorpViewsHolder(AppMod& app, QWidget* mainWindow, CorpViewsHooks hooks)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new CorpViews(app, mainWindow, std::move(hooks))) {}
    void ShowData() override {
        if (CorpViews* views = widget()) views->ShowData();
    }
    void ClearSelectedView() override {
        if (CorpViews* views = widget()) views->ClearSelectedView();
    }
    void LoadCorpView(std::int16_t view) override {
        if (CorpViews* views = widget()) views->LoadCorpView(view);
    }
    CorpViews* views() const { return widget(); }
    // The focus cycle's turn: the tree takes the keys, also as a panel.
    void TakeFocus() override {
        ToolWindowHolder::TakeFocus();
        if (CorpViews* views = widget()) views->tree()->setFocus(Qt::OtherFocusReason);
    }
};

}  // namespace

std::unique_ptr<CorpViewsWindow> MakeCorpViewsWindow(AppMod& app, QWidget* mainWindow,
                                                     CorpViewsHooks hooks) {
    return std::make_unique<CorpViewsHolder>(app, mainWindow, std::move(hooks));
}

// Gives null for a null window and for any window that is not this holder; the holder type is
// local to this file, so callers cannot make the cast themselves.
CorpViews* CorpViewsWidget(ClientWindow* window) {
    auto* holder = dynamic_cast<CorpViewsHolder*>(window);
    return holder != nullptr ? holder->views() : nullptr;
}

}  // namespace ostrel
