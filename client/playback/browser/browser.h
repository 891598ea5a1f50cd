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
#include "client/playback/browser/browser_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace ostrel {

// The rest of the client as the browser window needs it.
class BrowserClient : public BrowserSources {
public:
    // The last file-list answer, from element 1.
    virtual const std::vector<ArchiveFileItem>& ArchiveFileList() const = 0;
    // Select mode: the chosen file for the player setup dialog, which then
    // takes the focus when it is visible.
    virtual void SetPlayerFile(ByteView path, std::int32_t endDate) = 0;
    virtual void MainWindowToFront() = 0;
    // A key the browser hands on: Ctrl+Tab moves the focus on through the
    // client's windows, the others go to the shared hot keys.
    virtual void HandleKey(int qtKey, int qtModifiers) = 0;
    // The close box: the browser is unloaded (its widget deleted later).
    virtual void Unload() = 0;
    virtual bool SingleWindowMode() const = 0;
};

class Browser : public QWidget {
public:
    // `requests` must outlive the window; `mainWindow` (may be null) is the
    // Qt parent and the frame of single-window mode.
    Browser(BrowserRequests& requests, std::unique_ptr<BrowserClient> client, QWidget* mainWindow);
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
    QRadioButton& sourcesOption() { return *option1_; }
    QRadioButton& archiveOption() { return *option2_; }
    QComboBox& sourceList() { return *combo1_; }
    QComboBox& folderList() { return *combo2_; }
    QListWidget& fileList() { return *list1_; }
    QLabel& totalLine() { return *label1_; }
    QPushButton& actionButton() { return *command1_; }
    QPushButton& closeButton() { return *command2_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void render();
    void act();
    void closeClicked();

    BrowserRequests& requests_;
    std::unique_ptr<BrowserClient> client_;
    QWidget* mainWindow_;
    BrowserState state_;
    WindowKeys keys_{[this](int key, int modifiers) { client_->HandleKey(key, modifiers); },
                     WindowKeys::HandedOnKeys::StayHere};

    QGroupBox* frame1_;
    QRadioButton* option1_;
    QComboBox* combo1_;
    QRadioButton* option2_;
    QComboBox* combo2_;
    QGroupBox* frame2_;
    QListWidget* list1_;
    QGroupBox* frame3_;
    QLabel* label1_;
    QPushButton* command1_;
    QPushButton* command2_;
};

}  // namespace ostrel
