/*
 * Runs a window with a tree of views and turns a click into an applied profile. The constructor
 * chooses one layout file and reads it into corpLayouts_; ShowData builds the tree from the
 * configuration and stores each view's number in its item. A click goes through nodeClicked to
 * LoadCorpView, which joins the layouts with the configuration's current tables, copies the result
 * into the program's temporary profile and asks for profile -1. While no view is chosen
 * selectedView_ is 0, and nodes_ points to items that the tree owns.
 */
#include "client/profiles/corporate/corp_views_form.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/core/translation.h"
#include "client/foundation/ui/display_text.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/twips.h"
#include "client/profiles/file/profile_file.h"

namespace ostrel {

namespace {

constexpr std::uint8_t kLogLevelLayoutFile = 6;
constexpr std::uint8_t kLogLevelError = 10;

// Scales by the same 15 that CorpScreenSize has as its default ratio, so BuildCorpFileName gets
// the pixels back: 1920 becomes 28800 and then 1920 again.
std::optional<CorpScreenSize> screenOf(const QWidget& window, const QWidget* mainWindow) {
    const QScreen* screen = ScreenOf(mainWindow != nullptr ? *mainWindow : window);
    if (screen == nullptr) return std::nullopt;
    const QSize size = screen->geometry().size();
    return CorpScreenSize{size.width() * kCorpTwipsPerPixel, size.height() * kCorpTwipsPerPixel};
}

}  // namespace

CorpViews::CorpViews(std::unique_ptr<CorpViewsServices> services, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window), services_(std::move(services)), mainWindow_(mainWindow) {
    // No minimise or maximise button, and a size nothing changes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const double twips = TwipsPerPixel(mainWindow != nullptr ? *mainWindow : *this);
    const auto pixels = [twips](int value) { return static_cast<int>(std::lround(value / twips)); };
    const int left = pixels(kCorpViewsTreeLeftTwips);
    const int top = pixels(kCorpViewsTreeTopTwips);
    const int width = pixels(kCorpViewsTreeWidthTwips);
    const int height = pixels(kCorpViewsTreeHeightTwips);
    auto* layout = new QVBoxLayout(this);  // owned by the window
    // The right and bottom margins are what the inner area leaves over, so rounding lands there.
    // At 15 twips per pixel the right one is 209 - 8 - 193 = 8 and the bottom one 301 - 8 - 281 =
    // 12.
    layout->setContentsMargins(left, top, pixels(kCorpViewsInnerWidthTwips) - left - width,
                               pixels(kCorpViewsInnerHeightTwips) - top - height);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setFixedSize(width, height);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(tree_);
    connect(tree_, &QTreeWidget::itemClicked, this, [this] { nodeClicked(); });

    keys_.Watch(*this);
    keys_.Watch(*tree_);
    // Without this, eventFilter would not see the tree gain the focus.
    tree_->installEventFilter(this);

    loadLayouts();
    selectedView_ = 0;
    LoadLanguage();
}

CorpViews::~CorpViews() = default;

void CorpViews::loadLayouts() {
    const std::optional<CorpScreenSize> screen =
        services_->LayoutScreenSize(screenOf(*this, mainWindow_));
    layoutFileName_ = BuildCorpFileName(screen);
    const std::optional<std::filesystem::path> file = findAsset(layoutFileName_);
    const auto log = [this](std::uint8_t level, const std::string& text) {
        services_->LogDebug(level, text);
    };
    log(kLogLevelLayoutFile, "CorpViews - layout file " + layoutFileName_ +
                                 (file ? " read from " + file->string() : " not found"));
    ProfileRecord unused;  // the client's temporary profile is not this file's
    if (!file) {
        // The defaults keep the layout numbers of views valid, only with no monitors behind them.
        ResetProfiles(corpLayouts_, unused);
        return;
    }
    const ProfileFileReadResult read = LoadProfiles(corpLayouts_, unused, *file);
    if (!read.logText.empty()) log(kLogLevelError, read.logText);
    if (read.status == ProfileFileStatus::VersionTooHigh)
        services_->ShowMessage(Translation::GetText(kProfileVersionTooHighTextId));
}

void CorpViews::LoadLanguage() { setWindowTitle(uiText(kCorpViewsCaptionTextId)); }

void CorpViews::ClearSelectedView() {
    selectedView_ = 0;
    if (isVisible()) tree_->clearSelection();
}

void CorpViews::ShowData() {
    LoadLanguage();
    if (!services_->SingleWindowMode()) return;
    const std::vector<CorpViewRecord>& views = services_->Corporate().CorpViewDefs();
    const std::vector<CorpTreeNode> shape = CorpViewTree(views);
    tree_->clear();
    // clear() has deleted the old items, so the pointers to them must be replaced here.
    nodes_.assign(shape.size(), nullptr);
    // Every node is made before any is placed, so a child may come before
    // its parent in the table.
    std::vector<std::unique_ptr<QTreeWidgetItem>> made(shape.size());
    for (std::size_t i = 1; i < shape.size(); ++i) {
        made[i] = std::make_unique<QTreeWidgetItem>(QStringList{toDisplayText(views[i].Name)});
        made[i]->setData(0, kCorpViewRole, static_cast<int>(i));
        nodes_[i] = made[i].get();
    }
    // CorpViewTree gives parents inside the table and no cycles, so the parent's pointer is always
    // set and each item ends up under a top node.
    for (std::size_t i = 1; i < shape.size(); ++i) {
        QTreeWidgetItem* item = made[i].release();  // owned by the tree or its parent from here
        if (shape[i].parent > 0)
            nodes_[static_cast<std::size_t>(shape[i].parent)]->addChild(item);
        else
            tree_->addTopLevelItem(item);
    }
    for (std::size_t i = 1; i < shape.size(); ++i) {
        if (shape[i].collapsed) nodes_[i]->setExpanded(false);
    }
    tree_->clearSelection();
    // NoUpdate drops the current item without changing the selection just cleared.
    tree_->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    if (!isVisible()) ShowToolWindow(*this, mainWindow_, true);
}

void CorpViews::LoadCorpView(std::int16_t view) {
    const CorporateConfig& corporate = services_->Corporate();
    // The prefix picks the free function, which this method's own name would otherwise hide.
    const std::optional<ProfileRecord> laidOut = ostrel::LoadCorpView(
        {corpLayouts_, corporate.CorpServers(), corporate.CorpStreams(), corporate.CorpViewDefs()},
        view, services_->SingleWindowMode());
    if (!laidOut) return;
    ProfileRecord* temp = services_->TempProfile();
    if (temp == nullptr) return;
    CopyProfile(*laidOut, *temp);
    services_->LoadProfileX(-1);
}

QTreeWidgetItem* CorpViews::node(std::int16_t view) const {
    if (view < 1 || static_cast<std::size_t>(view) >= nodes_.size()) return nullptr;
    return nodes_[static_cast<std::size_t>(view)];
}

void CorpViews::nodeClicked() {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // A Ctrl+click on the selected node deselects it; selectedView_ and the applied profile then
    // stay as they were.
    if (selected.isEmpty()) return;
    // The number is kept even when LoadCorpView finds nothing to lay out.
    selectedView_ = static_cast<std::int16_t>(selected.front()->data(0, kCorpViewRole).toInt());
    LoadCorpView(selectedView_);
}

void CorpViews::closeEvent(QCloseEvent* event) {
    // The close box only hides the window.
    event->ignore();
    hide();
    // Called after hide(), so that the tool bar can find the window already hidden.
    services_->UpdateToolBar();
}

bool CorpViews::eventFilter(QObject* watched, QEvent* event) {
    // With no view chosen, the selection is cleared as the focus arrives. The event is not
    // consumed here; the base class decides.
    if (watched == tree_ && event->type() == QEvent::FocusIn && selectedView_ < 1)
        tree_->clearSelection();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ostrel
