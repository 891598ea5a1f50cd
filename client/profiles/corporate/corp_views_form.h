#pragma once

// The corporate views window: the views of the corporate configuration as a
// tree; a click lays out the chosen view from the screen's corporate layout
// file (read once, when the window is made) as the temporary profile and
// applies it. It works in single-window mode only, as a small fixed panel
// of the main window in the tool-window frame; its close box hides it. It
// sees every key press before its tree: Ctrl+Tab moves the focus on, other
// keys reach the client's shared hot keys (and then the tree).
// The decisions are the pure functions of client/profiles/corporate/corp_views.h; the
// program is reached through CorpViewsServices.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/ui/window_keys.h"
#include "client/foundation/ui/window_services.h"
#include "client/profiles/corporate/corp_views.h"
#include "client/profiles/corporate/ostrel_corp.h"
#include "client/profiles/file/profile_records.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

// The inner area and the tree's place, in twips.
inline constexpr int kCorpViewsInnerWidthTwips = 3135;
inline constexpr int kCorpViewsInnerHeightTwips = 4515;
inline constexpr int kCorpViewsTreeLeftTwips = 120;
inline constexpr int kCorpViewsTreeTopTwips = 120;
inline constexpr int kCorpViewsTreeWidthTwips = 2895;
inline constexpr int kCorpViewsTreeHeightTwips = 4215;
// Each tree node keeps its view number under this role.
inline constexpr int kCorpViewRole = Qt::UserRole;

// What the window asks of the program.
class CorpViewsServices : public WindowServices {
public:
    // The views, servers and streams of the corporate configuration.
    virtual const CorporateConfig& Corporate() const = 0;
    // The screen the layout file is chosen for, given the screen the window
    // opens on (nothing when there is none).
    virtual std::optional<CorpScreenSize> LayoutScreenSize(
        std::optional<CorpScreenSize> shown) const = 0;
    // The temporary profile a view fills; null: no view applies.
    virtual ProfileRecord* TempProfile() = 0;
    // Applies profile n (-1 the temporary profile) or parks it while the
    // wall is busy.
    virtual void LoadProfileX(std::int16_t n) = 0;
    // The main window's tool bar follows the window's visibility.
    virtual void UpdateToolBar() = 0;
    // The debug log.
    virtual void LogDebug(std::uint8_t level, ByteView text) = 0;
    // The message window (a layout file of a newer version).
    virtual void ShowMessage(const std::u16string& text) = 0;
};

class CorpViews : public QWidget {
public:
    // Reads the layout file of the screen: Corp_<w>x<h>.dat from the data
    // folder, else from the assets beside the program; the name goes to the
    // debug log. Without a file every view lays out an empty wall.
    // `mainWindow` may be null (the window alone in tests).
    CorpViews(std::unique_ptr<CorpViewsServices> services, QWidget* mainWindow);
    ~CorpViews() override;

    void LoadLanguage();
    // No view selected; the tree's selection is cleared while it is shown.
    void ClearSelectedView();
    // Fills the tree from the views and shows the window as a panel of the
    // main window; in window mode only the caption is reloaded. A window
    // already shown keeps its place.
    void ShowData();
    // Applies view n as the temporary profile; nothing in window mode or
    // for a view or layout that does not exist.
    void LoadCorpView(std::int16_t view);

    std::int16_t SelectedView() const { return selectedView_; }
    const std::vector<ProfileRecord>& CorpLayouts() const { return corpLayouts_; }
    const std::string& LayoutFileName() const { return layoutFileName_; }
    QTreeWidget* tree() const { return tree_; }
    // The node of view n, or null.
    QTreeWidgetItem* node(std::int16_t view) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadLayouts();
    void nodeClicked();

    std::unique_ptr<CorpViewsServices> services_;
    QWidget* mainWindow_;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::ReachTheControl};
    QTreeWidget* tree_ = nullptr;
    std::vector<QTreeWidgetItem*> nodes_;  // node of view i at element i
    std::vector<ProfileRecord> corpLayouts_;
    std::string layoutFileName_;
    std::int16_t selectedView_ = 0;
};

}  // namespace ostrel
