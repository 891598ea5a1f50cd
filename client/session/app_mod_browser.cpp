/*
 * Joins the archive browser widget to the AppMod in both directions. One adapter answers the
 * widget's questions and passes on its requests; the other lets the AppMod show, hide and fill the
 * widget. The widget owns the first adapter, while the second holds the widget through a QPointer,
 * so calls made after the widget has been destroyed do nothing.
 */
#include "client/session/app_mod_browser.h"

#include <QPointer>

#include "client/foundation/ui/tool_window_frame.h"
#include "client/playback/browser.h"
#include "client/session/app_mod.h"
#include "client/session/app_mod_sources.h"
#include "client/session/key_codes.h"

namespace ostrel {

namespace {

class AppModBrowserClient final : public AppModSourcesOf<BrowserClient> {
public:
    AppModBrowserClient(AppMod& app, QWidget* mainWindow)
        : AppModSourcesOf<BrowserClient>(app), mainWindow_(mainWindow) {}

    const std::vector<ArchiveFileItem>& ArchiveFileList() const override {
        return app_.ArchiveFileList;
    }
    // A visible player comes to the front with its new file; a hidden one takes the file and stays
    // hidden as far as this call goes.
    void SetPlayerFile(ByteView path, std::int32_t endDate) override {
        PlayerToolWindow& tool = app_.PlayerTool();
        tool.SetFile(path, endDate);
        if (tool.IsVisible()) tool.TakeFocus();
    }
    void MainWindowToFront() override {
        if (mainWindow_ == nullptr) return;
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
    void HandleKey(int qtKey, int qtModifiers) override {
        app_.HandleWindowKey(ToKeyPress(qtKey, Qt::KeyboardModifiers(qtModifiers)),
                             StageAfter(ToolWindowKind::Browser));
    }
    // Destroys the tool window but not this object at once: it belongs to the widget, whose
    // deletion is deferred, so the calling handler can still return through it.
    void Unload() override { app_.UnloadTool(ToolWindowKind::Browser); }
    bool SingleWindowMode() const override { return app_.SingleWindowMode(); }

private:
    // Turns null if the main window is destroyed first, which MainWindowToFront checks.
    QPointer<QWidget> mainWindow_;
};

// The widget goes at the next turn of the event loop: an unload can come
// from inside its own close event or key handler.
class BrowserToolWindow final : public BrowserWindow {
public:
    BrowserToolWindow(AppMod& app, BrowserRequests& requests, QWidget* mainWindow)
        : app_(app),
          mainWindow_(mainWindow),
          browser_(new Browser(requests, std::make_unique<AppModBrowserClient>(app, mainWindow),
                               mainWindow)) {}
    // Hidden immediately because the widget would otherwise stay on screen until the deferred
    // deletion runs.
    ~BrowserToolWindow() override {
        if (browser_) {
            browser_->hide();
            browser_->deleteLater();
        }
    }
    bool IsVisible() const override { return browser_ && browser_->isVisible(); }
    void SetVisible(bool visible) override {
        if (!browser_) return;
        if (visible) {
            // The mode is read at each showing, so a change of mode takes effect the next time the
            // browser is shown.
            ShowToolWindow(*browser_, mainWindow_, app_.SingleWindowMode());
        } else {
            browser_->hide();
        }
    }
    void TakeFocus() override {
        if (!browser_) return;
        browser_->raise();
        browser_->activateWindow();
    }
    void LoadLanguage() override {
        if (browser_) browser_->LoadLanguage();
    }
    void RunBrowser(std::uint8_t mode) override {
        if (browser_) browser_->RunBrowser(mode);
    }
    void ShowFiles() override {
        if (browser_) browser_->ShowFiles();
    }
    void SetArchieveDirs(const std::vector<ByteString>& folders) override {
        if (browser_) browser_->SetArchieveDirs(folders);
    }
    void FileFunctionCompleted() override {
        if (browser_) browser_->FileFunctionCompleted();
    }

private:
    AppMod& app_;
    QPointer<QWidget> mainWindow_;
    QPointer<Browser> browser_;
};

}  // namespace

std::unique_ptr<BrowserWindow> MakeBrowserWindow(AppMod& app, BrowserRequests& requests,
                                                 QWidget* mainWindow) {
    return std::make_unique<BrowserToolWindow>(app, requests, mainWindow);
}

}  // namespace ostrel
