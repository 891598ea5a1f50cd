#pragma once

// The archive browser window: the files of a live source or of an archive
// folder, and the mode's action on the chosen file (0 archive, 1 select for
// the player setup dialog, 2 delete). The window only shows its
// BrowserState (browser_state.h) and forwards the user's clicks to the
// functions that change it.

#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/foundation/ui/window_keys.h"
#include "client/playback/browser/browser_services.h"
#include "client/playback/browser/browser_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ostrel {

class Browser : public QWidget {
public:
    // `mainWindow` (may be null) is the Qt parent and the frame of
    // single-window mode.
    Browser(std::unique_ptr<BrowserServices> services, QWidget* mainWindow);
    ~Browser() override;

    void RunBrowser(std::uint8_t mode);
    void SetEnabled(bool flag);
    // Folder names from element 1.
    void SetArchieveDirs(const std::vector<ByteString>& dirs);
    // Shows the client's archive file list.
    void ShowFiles();
    void FileFunctionCompleted();
    void LoadLanguage();

    const BrowserState& state() const { return state_; }

    // The controls, for tests.
    QRadioButton& sourcesOption() { return *sourcesOption_; }
    QRadioButton& archiveOption() { return *archiveOption_; }
    QComboBox& sourceList() { return *sourceList_; }
    QComboBox& folderList() { return *folderList_; }
    QListWidget& fileList() { return *fileList_; }
    QLabel& totalLine() { return *totalLine_; }
    QPushButton& actionButton() { return *actionButton_; }
    QPushButton& closeButton() { return *closeButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void render();
    // The state after a step, its request sent.
    void apply(BrowserStep step);
    void act();
    void closeClicked();

    std::unique_ptr<BrowserServices> services_;
    QWidget* mainWindow_;
    BrowserState state_;
    WindowKeys keys_{*services_, WindowKeys::HandedOnKeys::StayHere};

    QGroupBox* sourceFrame_;
    QRadioButton* sourcesOption_;
    QComboBox* sourceList_;
    QRadioButton* archiveOption_;
    QComboBox* folderList_;
    QGroupBox* filesFrame_;
    QListWidget* fileList_;
    QGroupBox* totalFrame_;
    QLabel* totalLine_;
    QPushButton* actionButton_;
    QPushButton* closeButton_;
};

}  // namespace ostrel
