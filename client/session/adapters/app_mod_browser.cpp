/*
 * Puts the archive browser widget behind the client state's window interface and answers what the
 * widget asks. Calls on the window run through BrowserToolWindow to the widget, while the widget's
 * own questions go out through AppModBrowserServices: archive requests to the session, the file
 * list and the player tool to the client state. Both directions are tied together when the holder
 * is built, as it makes the services and hands them to the new widget.
 */
#include "client/session/adapters/app_mod_browser.h"

#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/browser/browser.h"
#include "client/session/adapters/app_mod_window_services.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/app_mod_sources.h"

namespace ostrel {

namespace {

class AppModBrowserServices final
    : public AppModWindowServicesOf<AppModSourcesOf<BrowserServices>> {
public:
    AppModBrowserServices(AppMod& app, BrowserSessionServices& session, QWidget* mainWindow)
        : AppModWindowServicesOf(app, ToolWindowKind::Browser, mainWindow, app),
          session_(session) {}

    bool BrowserSrcFileRequest(std::int16_t source, bool flag) override {
        return session_.BrowserSrcFileRequest(source, flag);
    }
    bool BrowserArchStructure() override { return session_.BrowserArchStructure(); }
    bool BrowserArchFileRequest(ByteView folder) override {
        return session_.BrowserArchFileRequest(folder);
    }
    bool BrowserFileFunction(ByteView path, std::uint8_t function) override {
        return session_.BrowserFileFunction(path, function);
    }

    const std::vector<ArchiveFileItem>& ArchiveFileList() const override {
        return app_.lists().ArchiveFileList();
    }
    // The file and end date are set first. Only a player that is already visible is then asked to
    // take the focus; a hidden one just keeps the file.
    void SetPlayerFile(ByteView path, std::int32_t endDate) override {
        PlayerToolWindow& tool = app_.tools().PlayerTool();
        tool.SetFile(path, endDate);
        if (tool.IsVisible()) tool.TakeFocus();
    }
    // Goes through the tools by kind rather than deleting the widget here, since the widget holds
    // these services and would take them along.
    void Unload() override { app_.tools().UnloadTool(ToolWindowKind::Browser); }

private:
    BrowserSessionServices& session_;
};

class BrowserToolWindow final : public ToolWindowHolder<BrowserWindow, Browser> {
public:
    BrowserToolWindow(AppMod& app, BrowserSessionServices& session, QWidget* mainWindow)
        : ToolWindowHolder(
              app.monitors(), mainWindow,
              new Browser(std::make_unique<AppModBrowserServices>(app, session, mainWindow),
                          mainWindow)) {}
    // widget() can be null, and the call is then dropped; the three calls below do the same.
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

std::unique_ptr<BrowserWindow> MakeBrowserWindow(AppMod& app, BrowserSessionServices& session,
                                                 QWidget* mainWindow) {
    return std::make_unique<BrowserToolWindow>(app, session, mainWindow);
}

}  // namespace ostrel
