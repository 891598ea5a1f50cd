#include "client/session/adapters/app_mod_browser.h"

#include <QPointer>

#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/browser/browser.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/app_mod_sources.h"

namespace ostrel {

namespace {

class AppModBrowserClient final : public AppModSourcesOf<BrowserClient> {
public:
    AppModBrowserClient(AppMod& app, QWidget* mainWindow)
        : AppModSourcesOf<BrowserClient>(app), mainWindow_(mainWindow) {}

    const std::vector<ArchiveFileItem>& ArchiveFileList() const override {
        return app_.lists().ArchiveFileList();
    }
    void SetPlayerFile(ByteView path, std::int32_t endDate) override {
        PlayerToolWindow& tool = app_.tools().PlayerTool();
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
    void Unload() override { app_.tools().UnloadTool(ToolWindowKind::Browser); }
    bool SingleWindowMode() const override { return app_.monitors().SingleWindowMode(); }

private:
    QPointer<QWidget> mainWindow_;
};

class BrowserToolWindow final : public ToolWindowHolder<BrowserWindow, Browser> {
public:
    BrowserToolWindow(AppMod& app, BrowserRequests& requests, QWidget* mainWindow)
        : ToolWindowHolder(
              app.monitors(), mainWindow,
              new Browser(requests, std::make_unique<AppModBrowserClient>(app, mainWindow),
                          mainWindow)) {}
    void RunBrowser(std::uint8_t mode) override {
        if (Browser* b = widget()) b->RunBrowser(mode);
    }
    void ShowFiles() override {
        if (Browser* b = widget()) b->ShowFiles();
    }
    void SetArchieveDirs(const std::vector<ByteString>& folders) override {
        if (Browser* b = widget()) b->SetArchieveDirs(folders);
    }
    void FileFunctionCompleted() override {
        if (Browser* b = widget()) b->FileFunctionCompleted();
    }
};

}  // namespace

std::unique_ptr<BrowserWindow> MakeBrowserWindow(AppMod& app, BrowserRequests& requests,
                                                 QWidget* mainWindow) {
    return std::make_unique<BrowserToolWindow>(app, requests, mainWindow);
}

}  // namespace ostrel
