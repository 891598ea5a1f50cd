#include "client/session/adapters/app_mod_text_count.h"

#include <QPointer>

#include "client/foundation/core/data_folder.h"
#include "client/foundation/ui/open_document.h"
#include "client/foundation/ui/tool_window_frame.h"
#include "client/foundation/ui/tool_window_holder.h"
#include "client/playback/text_count/text_count.h"
#include "client/session/adapters/app_mod_filters.h"
#include "client/session/commands/key_codes.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/app_mod_sources.h"
#include "pdf/system_printer.h"

namespace ostrel {

namespace {

class AppModTextCountClient final : public AppModSourcesOf<TextCountClient> {
public:
    AppModTextCountClient(AppMod& app, TextCountServices services, QWidget* mainWindow)
        : AppModSourcesOf<TextCountClient>(app),
          services_(std::move(services)),
          filters_(app),
          mainWindow_(mainWindow) {}

    FilterListAccess& FilterList() override { return filters_; }
    void OpenFilterEditor() override { app_.tools().Filters().Switch(); }
    SessionPlatform MakeSessionPlatform() override {
        return services_.sessionPlatform ? services_.sessionPlatform() : makeQtSessionPlatform();
    }
    TextCountLogin Login() const override {
        return {app_.login().ServerAddress(), app_.login().ServerPort(), app_.login().UserName(),
                app_.login().PasswordHash()};
    }
    void LogDebug(std::uint8_t level, ByteView text) override {
        if (services_.logDebug) services_.logDebug(level, text);
    }
    void ShowMessage(const std::u16string& text) override {
        if (services_.showMessage) services_.showMessage(text);
    }
    void ShowModalMessage(const std::u16string& text) override {
        if (services_.showModalMessage) services_.showModalMessage(text);
    }
    std::shared_ptr<SystemPrinter> Printer() override {
        return services_.printer ? services_.printer : SystemPrinter::Default();
    }
    std::filesystem::path ReportPath() const override { return dataFilePath("Report.pdf"); }
    bool OpenDocument(const std::filesystem::path& path) override {
        return services_.openDocument ? services_.openDocument(path) : ostrel::OpenDocument(path);
    }
    QDateTime Now() const override {
        return services_.now ? services_.now() : QDateTime::currentDateTime();
    }
    QLocale Locale() const override { return services_.locale.value_or(QLocale::system()); }
    void MainWindowToFront() override {
        if (mainWindow_ == nullptr) return;
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
    void HandleKey(int qtKey, int qtModifiers) override {
        app_.HandleWindowKey(ToKeyPress(qtKey, Qt::KeyboardModifiers(qtModifiers)),
                             StageAfter(ToolWindowKind::TextCount));
    }
    bool SingleWindowMode() const override { return app_.monitors().SingleWindowMode(); }

private:
    TextCountServices services_;
    AppModFilterList filters_;
    QPointer<QWidget> mainWindow_;
};

class TextCountToolWindow final : public ToolWindowHolder<TextCountWindow, TextCount> {
public:
    TextCountToolWindow(AppMod& app, TextCountServices services, QWidget* mainWindow)
        : ToolWindowHolder(app.monitors(), mainWindow,
                           new TextCount(std::make_unique<AppModTextCountClient>(
                                             app, std::move(services), mainWindow),
                                         mainWindow)) {}
    ~TextCountToolWindow() override {
        if (TextCount* wizard = widget()) wizard->StopCount();
    }
    void InitSearch(std::int16_t origin, std::int16_t player, std::int16_t sourceId) override {
        if (TextCount* wizard = widget()) wizard->InitSearch(origin, player, sourceId);
    }
};

}  // namespace

std::unique_ptr<TextCountWindow> MakeTextCountWindow(AppMod& app, TextCountServices services,
                                                     QWidget* mainWindow) {
    return std::make_unique<TextCountToolWindow>(app, std::move(services), mainWindow);
}

}  // namespace ostrel
